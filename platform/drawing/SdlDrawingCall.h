#pragma once

namespace platform {

// Marks the calling thread as inside a call that hands SDL something to draw (SDL_RenderGeometry,
// SDL_RenderCopy, SDL_RenderPresent, and SDL_ttf's measuring and rendering of a text) for as long as it
// lives. SDL allocates inside some of those calls on its own (the software renderer rebuilds a texture's
// blit map whenever the colour it is tinted with turns on or off; SDL_ttf shapes each text in a buffer
// it makes, and renders only into a surface of its own), which no caller can avoid; a count of the
// frame's allocations tells those apart by this mark from everything else, asking SDL for a texture or
// surface included.
class SdlDrawingCall {
public:
    SdlDrawingCall() { ++_depth; }
    ~SdlDrawingCall() { --_depth; }
    SdlDrawingCall(const SdlDrawingCall&) = delete;
    SdlDrawingCall& operator=(const SdlDrawingCall&) = delete;
    // Whether the calling thread is inside one now.
    static bool inside();

private:
    static thread_local int _depth;
};

} // namespace platform
