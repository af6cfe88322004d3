#pragma once
#include "tools/assetgen/Bytes.h"
#include "tools/assetgen/Synth.h"

#include <cstdint>

namespace assetgen {

// Ogg Vorbis at kSampleRate, variable bit rate at `quality` (-0.1 .. 1.0). The stream's serial number is
// fixed by the caller, so the same samples always give the same bytes. Music keeps both channels; sound
// effects are written with one channel, the average of the two.
Bytes encodeVorbis(const StereoBuffer& samples, double quality, std::uint32_t serialNumber, int channels = 2);

} // namespace assetgen
