#pragma once

namespace feather {

// Kept for completeness of the mappings; no mapping reads it.
enum class Manufacturer {
    GooglePepper = 0,
    DesktopWindows = 1,
    Unknown = 2,
};

} // namespace feather
