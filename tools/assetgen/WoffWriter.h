#pragma once
#include "tools/assetgen/Bytes.h"
#include "tools/assetgen/SfntFont.h"

namespace assetgen {

// WOFF 1.0: each table zlib-compressed when that makes it smaller, stored as it is otherwise. The
// header's total sfnt size is that of the original file, which must hold its tables back to back.
Bytes wrapWoff(const SfntFont& font);

} // namespace assetgen
