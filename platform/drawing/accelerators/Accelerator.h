#pragma once
// Internal to the platform: includes SDL.
#include "platform/display/Matrix.h"
#include "platform/drawing/ColorTransform.h"
#include "platform/drawing/PendingDraw.h"
#include "platform/drawing/SmoothStretch.h"
#include "platform/drawing/accelerators/AcceleratorHost.h"
#include <cstddef>
#include <cstdint>

namespace platform {

class Tilesheet;

// A tile part of a drawing (Graphics::drawTiles), before its quads are built into vertices.
struct TilePart {
    const Tilesheet& sheet;
    const double* data;
    size_t count; // values in `data`
    int flags;
    size_t record;            // values a tile, as the flags ask (Tilesheet::recordLength)
    PendingDraw::Blend blend; // as the flags ask (PendingDraw::blendOf)
    bool smooth;
    const Matrix& m;
    const ColorTransform& ct;
    bool firstOfDrawing; // the first tile part of its drawing
    // Set by an accelerator that keeps the part's vertices from frame to frame, to stand in for it once
    // they come back unchanged: the part is then built into vertices, and the accelerators after it in
    // the list leave it to be.
    bool watched = false;
};

// A faster way to draw some of what the renderer's plain path draws, with the very same pixels. The
// renderer asks its accelerators in turn at each step of a draw, and any of them may decline anything:
// the plain path then draws it, so leaving an accelerator out changes the cost of a frame, never a pixel.
class Accelerator {
public:
    virtual ~Accelerator() = default;

    // A frame begins; `frame` counts the frames since the renderer was made or retargeted, from 1.
    virtual void beginFrame(AcceleratorHost& host, uint64_t frame) {}
    // The frame's held clear lands, to the colour `rgb` (0xRRGGBB): true when it was written here.
    virtual bool clear(AcceleratorHost& host, uint32_t rgb) { return false; }
    // A tile part, before the renderer builds its quads: true when it was drawn (or is held back, to land
    // with landHeld), false leaves it to the renderer. One that watches the part marks it so.
    virtual bool drawTilePart(AcceleratorHost& host, TilePart& part) { return false; }
    // The draw while the frame's clear may still be held back: true when it was held back, to land
    // beneath the clear's later draws, or drawn from a layer kept from earlier frames.
    virtual bool standIn(AcceleratorHost& host, PendingDraw& draw) { return false; }
    // The draw once the clear has landed, cut to its clip and with its blend settled, bound for SDL: true
    // when it was drawn here (or is held back, to land with landHeld).
    virtual bool drawPending(AcceleratorHost& host, PendingDraw& draw) { return false; }
    // Something else is about to draw on the target: draws held back within a drawing land first.
    virtual void landHeld() {}
    // The frame's held clear is about to land, or to take a covering fill's colour: draws held back
    // beneath it land first.
    virtual void landBeneathClear(AcceleratorHost& host) {}
    // A picture's smooth stretch (SmoothStretch, whose plain way makes it otherwise): true when it was
    // written here, with the plain way's very bytes, and the job's blocks seen marked as the plain way marks
    // them.
    virtual bool stretchSmooth(const SmoothStretch::Job& job) { return false; }
    // The SDL renderer is about to change or go: what was made through it is freed, and the accelerator
    // starts over as if just made.
    virtual void release() {}
};

} // namespace platform
