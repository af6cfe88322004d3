#pragma once
#include <vector>

namespace platform {

// The classic display-list key code for an SDL key code; 0 for keys it does not name.
int keyCodeFromSdl(int sdlKey);
// The character code sent with a key: the key's own unshifted ASCII character, 0 for keys without one.
// It depends on the key alone, so a key's down and up events always carry the same pair.
int charCodeFromSdl(int sdlKey);
// Every SDL key code that keyCodeFromSdl names, for checks that walk the whole table.
const std::vector<int>& mappedSdlKeys();
// The character code the window sends with a key code, for injected events that must look like real ones.
int charCodeForKeyCode(int keyCode);

} // namespace platform
