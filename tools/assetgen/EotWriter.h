#pragma once
#include "tools/assetgen/Bytes.h"
#include "tools/assetgen/SfntFont.h"

namespace assetgen {

// Embedded OpenType, version 0x00020001, not compressed: the little-endian header with the font's
// names, then the font file unchanged.
Bytes wrapEot(const SfntFont& font);

} // namespace assetgen
