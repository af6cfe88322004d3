#pragma once

namespace platform {

// The classic display-list key code for an SDL key code; 0 for keys it does not name.
int keyCodeFromSdl(int sdlKey);

} // namespace platform
