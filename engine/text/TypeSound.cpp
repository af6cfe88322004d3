#include "engine/text/TypeSound.h"

#include "platform/files/FileSystem.h"

namespace feather {

TypeSound::TypeSound(bool) {
    // A missing clip leaves a silent sound, as any unlisted sound does.
    load(platform::FileSystem::executableDirectory() + resourcePath);
}

} // namespace feather
