#pragma once
#include "tools/assetgen/Bytes.h"
#include "tools/assetgen/Synth.h"

#include <cstdint>

namespace assetgen {

// Ogg Vorbis, 2 channels at kSampleRate, variable bit rate at `quality` (-0.1 .. 1.0). The stream's
// serial number is fixed by the caller, so the same samples always give the same bytes.
Bytes encodeVorbis(const StereoBuffer& samples, double quality, std::uint32_t serialNumber);

} // namespace assetgen
