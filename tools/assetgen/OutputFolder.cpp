#include "tools/assetgen/OutputFolder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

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
    const std::filesystem::path target = resolve(relativePath);
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) throw std::runtime_error("assetgen: cannot create " + target.parent_path().string());

    std::filesystem::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) throw std::runtime_error("assetgen: cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, target, error);
    if (error) throw std::runtime_error("assetgen: cannot replace " + target.string());
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("assetgen: cannot read " + path.string());
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) throw std::runtime_error("assetgen: cannot read " + path.string());
    return bytes;
}

} // namespace assetgen
