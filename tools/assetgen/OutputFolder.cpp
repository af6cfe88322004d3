#include "tools/assetgen/OutputFolder.h"

#include "platform/files/FileSystem.h"

#include <stdexcept>

namespace assetgen {

OutputFolder::OutputFolder(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path OutputFolder::resolve(const std::string& relativePath) const {
    const std::filesystem::path relative(relativePath);
    // Asset paths are written by this program, but a slip such as "../" would scatter files outside
    // the build; refuse it rather than write there.
    if (relative.empty() || relative.is_absolute())
        throw std::runtime_error("assetgen: not a relative path: \"" + relativePath + "\"");
    for (const auto& part : relative)
        if (part == "..")
            throw std::runtime_error("assetgen: path leaves the output folder: " + relativePath);
    return root_ / relative;
}

void OutputFolder::write(const std::string& relativePath, const Bytes& bytes) const {
    const std::string target = resolve(relativePath).string();
    if (!platform::FileSystem::writeFile(target, std::string(bytes.begin(), bytes.end())))
        throw std::runtime_error("assetgen: cannot write " + target);
}

Bytes readFile(const std::filesystem::path& path) {
    auto content = platform::FileSystem::readFile(path.string());
    if (!content) throw std::runtime_error("assetgen: cannot read " + path.string());
    return Bytes(content->begin(), content->end());
}

} // namespace assetgen
