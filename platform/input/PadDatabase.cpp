#include "platform/input/PadDatabase.h"

#include "platform/files/FileSystem.h"
#include "platform/process/Trace.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace platform {

namespace {

constexpr std::string_view PLATFORM_FIELD = "platform:";
// SDL copies a line's platform into a buffer of this size and skips a line whose platform does not fit.
constexpr std::size_t PLATFORM_ROOM = 64;

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether SDL would hand this line to its parser on `platform`: as SDL reads a database, the text from
// the first "platform:" to the comma after it names the line's system.
bool forPlatform(std::string_view line, std::string_view platform) {
    const auto field = line.find(PLATFORM_FIELD);
    if (field == std::string_view::npos) return false;
    const std::string_view rest = line.substr(field + PLATFORM_FIELD.size());
    const auto comma = rest.find(',');
    if (comma == std::string_view::npos || comma + 2 >= PLATFORM_ROOM) return false;
    return sameLetters(rest.substr(0, comma), platform);
}

} // namespace

std::string PadDatabase::linesFor(const std::string& text, const std::string& platform, std::size_t most,
                                  std::size_t& found) {
    found = 0;
    std::string lines;
    const std::string_view all(text);
    for (std::size_t at = 0; at < all.size();) {
        const auto end = std::min(all.find('\n', at), all.size());
        const std::string_view line = all.substr(at, end - at);
        at = end + 1;
        if (!forPlatform(line, platform)) continue;
        if (++found > most) continue;
        lines.append(line);
        lines += '\n';
    }
    return lines;
}

int PadDatabase::add(const std::string& path) {
    FileSystem::Refusal refusal = FileSystem::Refusal::NONE;
    auto text = FileSystem::readFile(path, MAX_BYTES, &refusal);
    if (refusal == FileSystem::Refusal::NOT_A_FILE)
        Trace::trace("Skipped the pad database \"" + path + "\": it is not a regular file");
    else if (refusal == FileSystem::Refusal::TOO_LARGE)
        Trace::trace("Skipped the pad database \"" + path + "\": it is larger than " +
                     std::to_string(MAX_BYTES >> 20) + " MB");
    if (!text) return -1;
    // SDL reads a text up to its first NUL byte only.
    if (const auto nul = text->find('\0'); nul != std::string::npos) text->resize(nul);
    const std::string platform = SDL_GetPlatform();
    std::size_t found = 0;
    const std::string lines = linesFor(*text, platform, MAX_MAPPINGS, found);
    if (found > MAX_MAPPINGS)
        Trace::trace("Read only the first " + std::to_string(MAX_MAPPINGS) + " of the " +
                     std::to_string(found) + " pad mappings for " + platform + " in the pad database \"" +
                     path + "\"");
    if (lines.empty()) return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(lines.data(), static_cast<int>(lines.size()));
    return rw != nullptr ? SDL_GameControllerAddMappingsFromRW(rw, 1) : -1;
}

} // namespace platform
