#include "platform/input/PadDatabase.h"

#include "platform/files/FileSystem.h"
#include "platform/process/Trace.h"

#include <SDL.h>

namespace platform {

int PadDatabase::add(const std::string& path) {
    FileSystem::Refusal refusal = FileSystem::Refusal::NONE;
    const auto text = FileSystem::readFile(path, MAX_BYTES, &refusal);
    if (refusal == FileSystem::Refusal::NOT_A_FILE)
        Trace::trace("Skipped the pad database \"" + path + "\": it is not a regular file");
    else if (refusal == FileSystem::Refusal::TOO_LARGE)
        Trace::trace("Skipped the pad database \"" + path + "\": it is larger than " +
                     std::to_string(MAX_BYTES >> 20) + " MB");
    if (!text) return -1;
    SDL_RWops* rw = SDL_RWFromConstMem(text->data(), static_cast<int>(text->size()));
    return rw != nullptr ? SDL_GameControllerAddMappingsFromRW(rw, 1) : -1;
}

} // namespace platform
