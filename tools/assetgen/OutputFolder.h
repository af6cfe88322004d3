#pragma once
#include "tools/assetgen/Bytes.h"

#include <filesystem>
#include <string>

namespace assetgen {

// The folder that receives every generated file. Paths are relative to it, with "/" as separator, so
// they read exactly like the asset ids and manifest paths that name them.
class OutputFolder {
public:
    explicit OutputFolder(std::filesystem::path root);

    std::filesystem::path resolve(const std::string& relativePath) const;

    // Creates missing folders and writes through a temporary file and a rename, so a reader never sees
    // half a file. Throws std::runtime_error when the file cannot be written.
    void write(const std::string& relativePath, const Bytes& bytes) const;

private:
    std::filesystem::path root_;
};

// Reads a whole file; throws std::runtime_error naming the path when it cannot.
Bytes readFile(const std::filesystem::path& path);

} // namespace assetgen
