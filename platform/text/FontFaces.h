#pragma once
#include <SDL_ttf.h>

#include <string>

namespace platform {

// Opened SDL_ttf faces by font name, pixel size and style, shared by every text field. A face of a
// registered bold or italic font is used when there is one; otherwise the regular face is emboldened or
// slanted by SDL_ttf. A name nobody registered falls back to the platform's default face.
class FontFaces {
public:
    FontFaces() = delete;

    // Nothing when no face at all can be opened (no registered font and no system default).
    static TTF_Font* get(const std::string& name, double size, bool bold, bool italic, bool underline);
    // Closes every face (the registry changed, or the process ends).
    static void closeAll();
    // The font file used when a name is not registered.
    static const char* defaultFontPath();
};

} // namespace platform
