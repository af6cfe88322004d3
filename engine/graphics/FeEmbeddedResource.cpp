/*
 * Turns a resource name into a file path beside the executable and reads that file as raw bytes or
 * as a picture.
 */
#include "engine/graphics/FeEmbeddedResource.h"

#include "platform/drawing/BitmapData.h"
#include "platform/files/FileSystem.h"

namespace feather {

// Distinct names can share a path, as other characters become underscores: "__ASSET__:file_a-b"
// and "file_a_b" both end in file_a_b.
std::string FeEmbeddedResource::path(const std::string& resourceName) {
    std::string name = resourceName;
    const std::string prefix = "__ASSET__:";
    // Searching backwards from position 0 matches the prefix at the start only.
    if (name.rfind(prefix, 0) == 0) name = name.substr(prefix.size());
    // Only the name's own characters: a replaced resource name must not reach outside the folder.
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            c = '_';
    return platform::FileSystem::executableDirectory() + "builtin/resources/" + name;
}

std::optional<std::string> FeEmbeddedResource::bytes(const std::string& resourceName) {
    return platform::FileSystem::readFile(path(resourceName));
}

std::shared_ptr<platform::BitmapData> FeEmbeddedResource::bitmap(const std::string& resourceName) {
    return platform::BitmapData::load(path(resourceName));
}

} // namespace feather
