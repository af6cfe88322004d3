#pragma once

namespace platform {

// Window: an SDL window and renderer with vertical sync. Headless: a software renderer on an
// in-memory surface, a fixed-step clock and only injected input.
enum class Backend { Window, Headless };

} // namespace platform
