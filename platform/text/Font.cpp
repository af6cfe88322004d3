/*
 * Reads fonts into memory, keeps a registry of them shared by the whole program, and opens SDL_ttf
 * faces from their bytes on demand. A font is opened once to learn its name and style before it
 * can be registered; FontFaces::get then looks one up by name and style, falls back to a default
 * file, and caches the face it opens. Registering a font or resetting the registry closes every
 * cached face, so a face pointer must not be kept across either.
 */
#include "platform/text/Font.h"
#include "platform/text/Utf8.h"

#include "platform/files/FileSystem.h"
#include "platform/text/FontFaces.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace platform {

namespace {

struct FontRegistry {
    std::vector<std::shared_ptr<Font>> fonts; // in registration order
    // Goes up with each registration and reset, so a caller that remembers the value can tell when
    // results drawn from the registry are out of date.
    std::uint64_t changes = 0;
};

FontRegistry& fontRegistry() {
    static FontRegistry instance;
    return instance;
}

std::uint16_t be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
std::uint32_t be32(const std::uint8_t* p) {
    // Widened before the shift, since a first byte of 0x80 or more would not fit an int once moved
    // up 24 bits.
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

bool ensureTtf() {
    // TTF_Init counts its calls, so it is called only while none is in force; after a failure the
    // next call tries again.
    return TTF_WasInit() > 0 || TTF_Init() == 0;
}

FontStyle styleOf(TTF_Font* face) {
    const char* styleName = TTF_FontFaceStyleName(face);
    std::string style = styleName ? styleName : "";
    // Substrings decide, with case: "SemiBold" counts as bold, "Black Oblique" as bold italic, and
    // a name with none of these words as regular.
    bool bold = style.find("Bold") != std::string::npos || style.find("Black") != std::string::npos;
    bool italic = style.find("Italic") != std::string::npos || style.find("Oblique") != std::string::npos;
    if (bold && italic) return FontStyle::BOLD_ITALIC;
    if (bold) return FontStyle::BOLD;
    if (italic) return FontStyle::ITALIC;
    return FontStyle::REGULAR;
}

// Reads the name and style of font bytes; false when SDL_ttf cannot open them.
bool describe(Font& font) {
    if (!font.bytes || font.bytes->empty() || !ensureTtf()) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(font.bytes->data(), static_cast<int>(font.bytes->size()));
    // The size is of no account here, as only names are read. The 1 hands the RWops to SDL_ttf,
    // which closes it even when opening fails.
    TTF_Font* face = rw ? TTF_OpenFontRW(rw, 1, 12) : nullptr;
    if (!face) return false;
    font.fontStyle = styleOf(face);
    font.fontName = Font::nameFromData(font.bytes->data(), font.bytes->size());
    if (font.fontName.empty()) {
        const char* family = TTF_FontFaceFamilyName(face);
        font.fontName = family ? family : "";
    }
    TTF_CloseFont(face);
    return true;
}

struct FaceKey {
    // Compared by address only; the key does not keep the font alive.
    const Font* font;
    int size;
    int style;
    auto operator<=>(const FaceKey&) const = default;
};

struct FaceCache {
    std::map<FaceKey, TTF_Font*> faces;
    std::shared_ptr<Font> fallback;
    // Set at the first attempt, so a missing default font is not looked for on disk at every
    // lookup.
    bool fallbackTried = false;
    ~FaceCache() { close(); }
    void close() {
        // Once SDL_ttf has shut down, as it may have when this static is destroyed, its faces can
        // no longer be closed and are only forgotten.
        if (TTF_WasInit() > 0) {
            for (auto& entry : faces)
                TTF_CloseFont(entry.second);
        }
        faces.clear();
    }
};

FaceCache& faceCache() {
    static FaceCache instance;
    return instance;
}

} // namespace

std::shared_ptr<Font> Font::fromFile(const std::string& path) {
    // Read straight into the bytes the font keeps: every built-in font is read at start-up, and a copy
    // through a string would touch twice the memory.
    if (!FileSystem::isRegularFile(path)) return nullptr;
    std::FILE* in = FileSystem::openRegularFile(path);
    if (in == nullptr) return nullptr;
    std::vector<std::uint8_t> bytes;
    if (std::fseek(in, 0, SEEK_END) == 0) {
        const long size = std::ftell(in);
        bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
        std::rewind(in);
    }
    // The size found by seeking is only a first guess: the buffer shrinks to what was really read,
    // and the loop below gathers whatever lies beyond, or the whole file when seeking failed.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::uint8_t more[4096];
    for (std::size_t got; (got = std::fread(more, 1, sizeof more, in)) > 0;)
        bytes.insert(bytes.end(), more, more + got);
    // A short read looks the same at the end of the file and after an error; only ferror tells
    // them apart.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return nullptr;
    return fromBytes(std::move(bytes));
}

std::shared_ptr<Font> Font::fromBytes(std::vector<std::uint8_t> bytes) {
    auto font = std::make_shared<Font>();
    font->bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    if (!describe(*font)) return nullptr;
    return font;
}

bool Font::registerFont(const std::shared_ptr<Font>& font) {
    if (!font || !font->bytes || font->bytes->empty() || font->fontName.empty()) return false;
    auto& fonts = fontRegistry().fonts;
    // A later registration of the same name and style replaces the earlier one.
    fonts.erase(std::remove_if(fonts.begin(), fonts.end(),
                               [&](const std::shared_ptr<Font>& f) {
                                   return f->fontName == font->fontName && f->fontStyle == font->fontStyle;
                               }),
                fonts.end());
    fonts.push_back(font);
    ++fontRegistry().changes;
    // Cached faces are keyed by font address, and a new font may be given the address of one just
    // replaced, which would then find the old face.
    FontFaces::closeAll();
    return true;
}

bool Font::registerFont(const std::string& name, const std::string& path, FontStyle style) {
    auto font = fromFile(path);
    if (!font) return false;
    // Set before registering, because the name and style decide which earlier font is replaced.
    font->fontName = name;
    font->fontStyle = style;
    return registerFont(font);
}

std::vector<std::shared_ptr<Font>> Font::enumerateFonts() {
    return fontRegistry().fonts;
}

std::shared_ptr<Font> Font::find(const std::string& name, FontStyle style) {
    std::shared_ptr<Font> regular;
    for (const auto& font : fontRegistry().fonts) {
        if (font->fontName != name) continue;
        if (font->fontStyle == style) return font;
        // Without an exact match the regular style wins, else the first registered of that name:
        // with only BOLD and then ITALIC present, a request for BOLD_ITALIC gets BOLD.
        if (font->fontStyle == FontStyle::REGULAR || !regular) regular = font;
    }
    return regular;
}

void Font::reset() {
    // Open faces read the fonts' bytes in place, so they close before the fonts are released.
    FontFaces::closeAll();
    fontRegistry().fonts.clear();
    ++fontRegistry().changes;
}

std::uint64_t Font::changes() {
    return fontRegistry().changes;
}

std::string Font::nameFromData(const std::uint8_t* data, std::size_t length) {
    if (!data || length < 12) return {};
    std::uint16_t tables = be16(data + 4);
    for (std::size_t t = 0; t < tables; ++t) {
        std::size_t record = 12 + t * 16;
        if (record + 16 > length) return {};
        if (std::string(reinterpret_cast<const char*>(data + record), 4) != "name") continue;
        std::size_t offset = be32(data + record + 8);
        std::size_t size = be32(data + record + 12);
        // The first test keeps length - offset from wrapping below zero in the second.
        if (offset + 6 > length || size > length - offset) return {};
        const std::uint8_t* table = data + offset;
        std::uint16_t count = be16(table + 2);
        std::size_t strings = be16(table + 4);
        std::string best;
        int bestRank = 0;
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t r = 6 + i * 12;
            if (r + 12 > size) break;
            std::uint16_t platformId = be16(table + r);
            std::uint16_t nameId = be16(table + r + 6);
            std::size_t len = be16(table + r + 8);
            std::size_t off = strings + be16(table + r + 10);
            // String offsets count from the start of the name table, so this bound keeps the reads
            // below inside it.
            if ((nameId != 4 && nameId != 1) || off + len > size) continue;
            // Full name beats family name; Windows (UTF-16) beats Macintosh (Roman).
            int rank = (nameId == 4 ? 4 : 2) + (platformId == 3 ? 1 : 0);
            if (platformId != 3 && platformId != 1) continue;
            // Ranks run from 5 (Windows full name) through 4 (Macintosh full) and 3 (Windows
            // family) to 2 (Macintosh family); among equals the first record stays.
            if (rank <= bestRank) continue;
            std::string text;
            const std::uint8_t* s = table + off;
            if (platformId == 3) {
                for (std::size_t k = 0; k + 1 < len; k += 2) {
                    char32_t c = be16(s + k);
                    if (c >= 0xD800 && c < 0xDC00 && k + 3 < len) {
                        char32_t low = be16(s + k + 2);
                        // Joins a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200
                        // = 0x1F600.
                        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                        k += 2;
                    }
                    appendUtf8(text, c);
                }
            } else {
                // Mac Roman agrees with Unicode only below 0x80, so other bytes become question
                // marks.
                for (std::size_t k = 0; k < len; ++k)
                    appendUtf8(text, s[k] < 0x80 ? s[k] : U'?');
            }
            if (text.empty()) continue;
            best = text;
            bestRank = rank;
        }
        return best;
    }
    return {};
}

const char* FontFaces::defaultFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// The cache owns the face returned, so callers must not close it. Null when SDL_ttf will not
// start, no font is found or the face does not open; a failed opening is not cached.
TTF_Font* FontFaces::get(const std::string& name, double size, bool bold, bool italic, bool underline) {
    if (!ensureTtf()) return nullptr;
    FontStyle wanted = bold ? (italic ? FontStyle::BOLD_ITALIC : FontStyle::BOLD)
                            : (italic ? FontStyle::ITALIC : FontStyle::REGULAR);
    auto& cache = faceCache();
    std::shared_ptr<Font> font = Font::find(name, wanted);
    if (!font) {
        if (!cache.fallbackTried) {
            cache.fallbackTried = true;
            cache.fallback = Font::fromFile(defaultFontPath());
        }
        font = cache.fallback;
        // Without the default file, the earliest font still registered stands in, whatever its
        // name.
        if (!font && !fontRegistry().fonts.empty()) font = fontRegistry().fonts.front();
        if (!font) return nullptr;
    }
    // Clamped before rounding so the result fits: 0.4 gives 1, 12.5 gives 13, and NaN or an
    // infinity gives 12.
    int pixels = std::isfinite(size) ? static_cast<int>(std::lround(std::clamp(size, 1.0, 1000.0))) : 12;
    // Only what the face itself lacks is synthesised.
    bool faceBold = font->fontStyle == FontStyle::BOLD || font->fontStyle == FontStyle::BOLD_ITALIC;
    bool faceItalic = font->fontStyle == FontStyle::ITALIC || font->fontStyle == FontStyle::BOLD_ITALIC;
    // If bold italic was asked for and only an ITALIC face was found, just the bold is added.
    int style = (bold && !faceBold ? TTF_STYLE_BOLD : 0) | (italic && !faceItalic ? TTF_STYLE_ITALIC : 0) |
                (underline ? TTF_STYLE_UNDERLINE : 0);
    FaceKey key{font.get(), pixels, style};
    auto found = cache.faces.find(key);
    if (found != cache.faces.end()) return found->second;
    SDL_RWops* rw = SDL_RWFromConstMem(font->bytes->data(), static_cast<int>(font->bytes->size()));
    TTF_Font* face = rw ? TTF_OpenFontRW(rw, 1, pixels) : nullptr;
    if (!face) return nullptr;
    TTF_SetFontStyle(face, style);
    TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
    cache.faces[key] = face;
    return face;
}

void FontFaces::closeAll() {
    faceCache().close();
}

} // namespace platform
