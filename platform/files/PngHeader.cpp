/*
 * Recognises a PNG by its fixed opening bytes and takes width and height from them; the file
 * variant only fetches those bytes and hands them to the in-memory check.
 */
#include "platform/files/PngHeader.h"

#include "platform/files/FileSystem.h"

#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Bytes 00 00 01 00 give 256.
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

} // namespace

std::optional<PngHeader::Size> PngHeader::size(const std::uint8_t* bytes, std::size_t count) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested before any byte is read, which keeps every fixed offset below in
    // bounds.
    if (bytes == nullptr || count < LENGTH || std::memcmp(bytes, signature, 8) != 0) return std::nullopt;
    if (bigEndian32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return std::nullopt;
    return Size{bigEndian32(bytes + 16), bigEndian32(bytes + 20)};
}

std::optional<PngHeader::Size> PngHeader::read(const std::string& path) {
    std::FILE* in = FileSystem::openRegularFile(path);
    if (in == nullptr) return std::nullopt;
    std::uint8_t head[LENGTH];
    const std::size_t got = std::fread(head, 1, sizeof head, in);
    std::fclose(in);
    // After a short read, got is below LENGTH, so the unfilled rest of head is never examined.
    return size(head, got);
}

} // namespace platform
