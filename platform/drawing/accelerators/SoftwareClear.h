#pragma once
// Internal to the platform: includes SDL.
// Serves match_frame_vs_budget (match_bench) and the software window of bench/match_window.sh.
#include "platform/drawing/accelerators/Accelerator.h"

namespace platform {

// SDL fills the software renderer's surface with stores that bypass the cache, so every picture drawn
// after a clear waits for its rows to come back from memory. The same colour written with ordinary
// stores leaves the frame in cache for them.
class SoftwareClear final : public Accelerator {
public:
    bool clear(AcceleratorHost& host, uint32_t rgb) override;
};

} // namespace platform
