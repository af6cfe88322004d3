#pragma once
// Helpers for the tests that check what the asset generator wrote next to the test programs.
#include "engine/core/base/FeSerializer.h"
#include "platform/files/FileSystem.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

// A whole Ogg Vorbis file decoded to 16-bit samples; no channels and no samples when it cannot be read.
struct Decoded {
    int channels = 0, rate = 0;
    std::vector<short> samples; // interleaved
    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0; }
    double sample(std::size_t frame, int channel) const {
        return samples[frame * channels + channel] / 32768.0;
    }
    double peak() const {
        double peak = 0;
        for (short s : samples)
            peak = std::max(peak, std::abs(s / 32768.0));
        return peak;
    }
};

inline Decoded decodeOgg(const std::filesystem::path& path) {
    const Bytes ogg = readBytes(path);
    Decoded result;
    short* output = nullptr;
    const int frames = stb_vorbis_decode_memory(ogg.data(), static_cast<int>(ogg.size()), &result.channels,
                                                &result.rate, &output);
    if (frames > 0 && output)
        result.samples.assign(output, output + static_cast<std::size_t>(frames) * result.channels);
    std::free(output);
    return result;
}

// The manifest as the game reads it: a list of records with "id", "path" and "type".
inline nlohmann::ordered_json readManifest() {
    const Bytes bytes = readBytes(binFolder() / "manifest");
    return feather::FeSerializer::unserialize(std::string(bytes.begin(), bytes.end()));
}

// The record listed under an id, or null.
inline nlohmann::ordered_json manifestRecord(const nlohmann::ordered_json& manifest, const std::string& id) {
    for (const auto& record : manifest)
        if (record.is_object() && record.value("id", "") == id) return record;
    return nullptr;
}

// A picture decoded to straight RGBA rows; empty when it cannot be read.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
    std::uint32_t argb(int x, int y) const {
        const std::uint8_t* p = at(x, y);
        return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
    double luminance(int x, int y) const {
        return 0.299 * at(x, y)[0] + 0.587 * at(x, y)[1] + 0.114 * at(x, y)[2];
    }
};

inline Pixels decodePng(const std::filesystem::path& path) {
    const Bytes png = readBytes(path);
    Pixels result;
    int channels = 0;
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> data(
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &result.width, &result.height,
                              &channels, 4),
        &stbi_image_free);
    if (data)
        result.rgba.assign(data.get(),
                           data.get() + static_cast<std::size_t>(result.width) * result.height * 4);
    else
        result.width = result.height = 0;
    return result;
}

} // namespace assetgen_test
