#include "engine/text/TypeSound.h"

#include "platform/files/FileSystem.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace feather {

TypeSound::TypeSound(bool forcePlayAsMusic) {
    std::ifstream in(platform::FileSystem::executableDirectory() + resourcePath, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // A missing clip leaves a silent sound, as any unlisted sound does.
    if (!bytes.empty()) loadCompressedDataFromByteArray(bytes.data(), bytes.size(), forcePlayAsMusic);
}

} // namespace feather
