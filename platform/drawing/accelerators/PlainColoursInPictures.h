#pragma once
// Internal to the platform: includes SDL.
// Serves screen_change_editor_entry_*, screen_change_court_to_match_* and
// screen_change_career_intro_to_match_* (screenchange_bench): the court's outline and the editor's guide
// lines, drawn into transparent pictures of the whole screen as a court opens.
#include "platform/drawing/accelerators/Accelerator.h"
#include <SDL.h>
#include <cstdint>
#include <vector>

namespace platform {

// Drawing into a transparent picture keeps the area a draw covers premultiplied while it is drawn and
// turns it back at the end, two passes over every pixel of the draw's bounds, which for the outline of a
// rectangle are nearly the whole picture; and a clear fill inside that outline is blended over every pixel
// it covers. Plain colours that are fully clear change no pixel, and fully opaque ones replace the pixels
// they cover outright, which premultiplied or not then read the same. A draw of such triangles alone is
// handed to SDL as the renderer hands it, without the passes; of the rectangles and triangles SDL finds in
// it, those of clear colour are left out.
class PlainColoursInPictures final : public Accelerator {
public:
    bool standIn(AcceleratorHost& host, PendingDraw& draw) override;
    void release() override { _taken = 0; }

    // Draws taken since the renderer was made or retargeted: left undrawn or drawn without the passes.
    uint64_t taken() const { return _taken; }

private:
    // A rectangle (six corners) or a triangle (three) as SDL finds it in a call.
    struct Unit {
        int corners[6];
        int count;
    };
    uint64_t _taken = 0;
    // Kept from draw to draw, with their room.
    std::vector<Unit> _units;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
};

} // namespace platform
