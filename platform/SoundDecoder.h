#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Interleaved stereo float samples at the mixer's rate; immutable once decoded.
struct SoundData {
    std::vector<float> samples;
    std::size_t frames() const { return samples.size() / 2; }
};

// Turns WAV (through SDL) or Ogg Vorbis (through stb_vorbis) into the mixer's format.
class SoundDecoder {
public:
    static std::shared_ptr<const SoundData> decode(const std::uint8_t* bytes, std::size_t length);
};

} // namespace platform
