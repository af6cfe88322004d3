#pragma once
// Helpers for the tests that check what the asset generator wrote next to the test programs.
#include "platform/FileSystem.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen_test {

using Bytes = std::vector<std::uint8_t>;

// The build's bin folder, where the "assets" target wrote everything before the tests were built.
inline std::filesystem::path binFolder() {
    return platform::FileSystem::executableDirectory();
}

inline std::filesystem::path builtinFile(const std::string& assetId) {
    return binFolder() / "builtin" / assetId;
}

// Empty when the file cannot be read.
inline Bytes readBytes(const std::filesystem::path& path) {
    auto content = platform::FileSystem::readFile(path.string());
    return content ? Bytes(content->begin(), content->end()) : Bytes{};
}

inline std::uint32_t be16(const Bytes& b, std::size_t at) {
    return (std::uint32_t(b.at(at)) << 8) | b.at(at + 1);
}
inline std::uint32_t be32(const Bytes& b, std::size_t at) {
    return (be16(b, at) << 16) | be16(b, at + 2);
}
inline std::uint32_t le16(const Bytes& b, std::size_t at) {
    return b.at(at) | (std::uint32_t(b.at(at + 1)) << 8);
}
inline std::uint32_t le32(const Bytes& b, std::size_t at) {
    return le16(b, at) | (le16(b, at + 2) << 16);
}

} // namespace assetgen_test
