#pragma once
// The long track of the stream benches: 22 minutes at 384 kHz, made as links of four minutes of silence
// at 44.1 kHz relabelled as 384 kHz (each then plays about 27.6 seconds), one after another in one file.
#include <ogg/ogg.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/OggVorbisEncoder.h"

namespace qvbench {

// One link of silence, `seconds` long at 44.1 kHz, its header relabelled as 384 kHz.
inline std::vector<std::uint8_t> silentLink(double seconds) {
    qvtest::OggVorbisSettings settings;
    settings.quality = 0.0f;
    settings.serialNumber = 1;
    std::vector<std::uint8_t> out = qvtest::encodeOggVorbis(
        static_cast<int>(seconds * 44100), settings, [](float* const* channels, int, int count) {
            for (int c = 0; c < 2; ++c)
                std::memset(channels[c], 0, sizeof(float) * static_cast<std::size_t>(count));
        });
    // The identification header opens the first page: type, "vorbis", version, channels, then the rate.
    const std::size_t header = 27 + out[26];
    const std::uint32_t rate = 384000;
    std::memcpy(&out[header + 12], &rate, 4);
    ogg_page first{&out[0], static_cast<long>(header), &out[header], static_cast<long>(out[27])};
    ogg_page_checksum_set(&first);
    return out;
}

// `links` copies of the link one after another, each a logical stream of its own serial number: a chained
// file that plays them in turn.
inline std::vector<std::uint8_t> chained(const std::vector<std::uint8_t>& link, int links) {
    std::vector<std::uint8_t> out;
    out.reserve(link.size() * static_cast<std::size_t>(links));
    for (int n = 0; n < links; ++n) {
        const std::size_t start = out.size();
        out.insert(out.end(), link.begin(), link.end());
        for (std::size_t at = start; at + 27 <= out.size();) {
            const std::size_t segments = out[at + 26];
            std::size_t body = 0;
            for (std::size_t i = 0; i < segments; ++i)
                body += out[at + 27 + i];
            const auto serial = static_cast<std::uint32_t>(n + 1);
            std::memcpy(&out[at + 14], &serial, 4);
            ogg_page page{&out[at], static_cast<long>(27 + segments), &out[at + 27 + segments],
                          static_cast<long>(body)};
            ogg_page_checksum_set(&page);
            at += 27 + segments + body;
        }
    }
    return out;
}

// Writes the long track to `path`: 22 minutes, or three links in a smoke run.
inline void writeLongTrack(const std::string& path, bool smoke) {
    constexpr double kLinkSeconds = 240.0;
    const double linkPlays = kLinkSeconds * 44100.0 / 384000.0;
    const int links = smoke ? 3 : static_cast<int>(std::ceil(22.0 * 60.0 / linkPlays));
    const std::vector<std::uint8_t> bytes = chained(silentLink(kLinkSeconds), links);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace qvbench
