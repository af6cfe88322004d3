#pragma once
// Internal to the platform: includes SDL.
// Serves sprites_one_graphic_*_vs_copyex and sprites_two_graphics_*_vs_copyex (sprite_bench); passing
// the clear blocks of large pictures by serves editor_overlay_frame_vs_budget (match_bench) and the software
// windows of bench/match_window.sh, whose court outline and guide lines are pictures of the whole screen;
// its smooth stretches serve screen_change_splash_after_first_frame_*
// (screenchange_bench) and montage_*_longest_frame_vs_budget (text_bench), and the room it keeps for them
// and for clear blocks serves match_allocations_per_frame (match_bench); the small stretches it keeps and
// its kept stretches' clear blocks serve steady_match_1280x720_* and steady_editor_1280x720_*
// (screenchange_bench); its blended fills of pictures all of one colour (the how-to card's dimmed
// backdrop) serve screen_change_how_to_play_card_to_play_*, screen_change_court_to_match_*,
// screen_change_editor_entry_* and screen_change_career_intro_to_match_* (screenchange_bench).
#include "platform/drawing/SmoothCopies.h"
#include "platform/drawing/SmoothStretch.h"
#include "platform/drawing/accelerators/Accelerator.h"
#include "platform/drawing/accelerators/ClearBlocks.h"
#include <SDL.h>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

// How a copy's pixels mix with the target's, as SDL's generic blitter mixes them.
struct ModulatedCopy;

// Upright textured quads copied straight into the ARGB8888 or XRGB8888 (a window's) surface behind SDL's
// software renderer, with the very bytes SDL_RenderGeometry gives there (SDL 2.26 on x86-64). SDL searches
// the triangles it is given for pairs that make an upright rectangle of one colour, rounds each to a source
// and a target rectangle and copies it with SDL_RenderCopyF; an unscaled copy ends in SDL_BlitSurface and
// the blitter SDL picks for ARGB8888 pixels, a nearest-neighbour stretch (a width that truncates a pixel
// short is one) that needs no clipping in its scaling blitter. Each of those steps is reproduced here, the
// blitters' arithmetic bit for bit, a row at a time. A smooth stretch is the renderer's own (SmoothCopies:
// the source stretched in premultiplied form into a picture of the target's size, copied unscaled as
// above); here it is made whole, once, and kept while the same copy comes back frame after frame (a
// repeated backdrop's tiles, each drawn a pixel larger than its step). Copies this does not reproduce
// (nearest stretches over the clip's edge, mirrored pictures, fills) go to SDL in their turn, so the order
// of drawing stays as asked, smooth ones the renderer's own way (SmoothCopies).
//
// As the renderer's accelerator it copies upright pictures and tiles onto the software renderer's own
// surface, and holds back the copies of a run of tile parts until something else draws. A copy of a large
// picture drawn unchanged frame after frame, plainly blended, or of a picture drawn smoothly scaled in any
// way, passes its clear blocks by (ClearBlocks): SDL's blitters, blending or adding, tinted or not, leave
// the target alone under every clear pixel (but for the top byte of a target without alpha, which the
// generic one zeroes). A copy of a picture known to be all one colour reads one pixel of it: each target
// byte then goes through the same function of itself, a blended fill.
class RectangleCopies final : public Accelerator {
public:
    // `widest`: rows go through the widest vectors the processor has; else through SSE2 (the same bytes).
    explicit RectangleCopies(bool widest = true) : _widest(widest) {}

    // Stretches no copy used in the last kKeptStretchFrames frames go.
    void beginFrame(AcceleratorHost& host, uint64_t frame) override;
    // Holds the copies of a tile part's quads planned straight from its records (holdQuad), when drawing
    // them through the renderer would do just that: the same copies, in the same order. A part that an
    // accelerator before it watches is left to be built into vertices; a clear still held back lands
    // first.
    bool drawTilePart(AcceleratorHost& host, TilePart& part) override;
    bool drawPending(AcceleratorHost& host, PendingDraw& draw) override;
    void landHeld() override;
    // Tile parts drawn since the frame began by copies planned straight from their records.
    int tilePartsCopiedStraight() const { return _partsCopiedStraight; }

    // What SDL would copy from: the texture's pixels (ARGB8888, `width` to a row), and the bitmap they are
    // (BitmapData::serial and version; 0: not known), whose clear blocks a blended copy may then pass by.
    struct Source {
        const uint32_t* pixels = nullptr;
        int width = 0, height = 0;
        // Which picture, and which state of its pixels (BitmapData::serial and version): a smooth stretch
        // of a known picture is kept for the frames after, as are the clear blocks of a large one. 0:
        // unknown, its stretches live until flush().
        uint64_t serial = 0, version = 0;
        // The colour of every pixel, when the picture is known to be all one (BitmapData::plainColour):
        // its smooth stretches are then that colour's, unread.
        std::optional<uint32_t> plain = std::nullopt;
    };

    // Draws the triangles (indices, or the vertices three by three when `indexCount` is 0) with `texture`
    // as SDL_RenderGeometry would on `renderer`, SDL's software renderer drawing into `target` (ARGB8888 or
    // XRGB8888) with no render target set, when SDL would copy every one of them as a rectangle. `texture`
    // holds the source's pixels; it is given `blend` (SDL_BLENDMODE_BLEND or _ADD) and `scale` only if a
    // copy has to go to SDL. False: nothing was drawn and the texture was left as it was (a triangle SDL
    // does not pair into a rectangle, a call SDL refuses, a renderer or target this does not reproduce).
    //
    // `hold`: copies made here are only planned, to be made by flush() with those of the calls after
    // this one, so that each copy's target rows are asked for while earlier copies are made. The caller
    // then draws nothing on the target, through SDL or otherwise, and changes neither the sources'
    // pixels nor the target until it has called flush(). A call with a copy left to SDL first makes
    // the copies held so far and then draws as a call without `hold` does, so the order stays as asked.
    bool draw(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* texture, const Source& source,
              const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
              SDL_BlendMode blend, SDL_ScaleMode scale, bool hold = false);
    // Makes the copies held back, in the order they were asked for.
    void flush();

    // Quads planned one by one by a caller that has their corners but no triangle lists: the corners of
    // each are those SDL_RenderGeometry would be given, drawn as the triangles 0 1 2 and 0 2 3, so that
    // each quad is the rectangle, the copy and the bytes draw() finds in such a list, without building
    // it. beginQuads reads the target's state once for the quads after it: the caller changes nothing of
    // the renderer's (its clip, viewport, scale or target) before calling it again. False: copies onto
    // `target` through `renderer` are not reproduced here.
    bool beginQuads(SDL_Renderer* renderer, SDL_Surface* target);
    enum class Quad : uint8_t {
        HELD,    // its copy is held, to be made by flush() as draw() with `hold` holds its copies
        NOTHING, // SDL would draw nothing of it
        REFUSED, // SDL would not copy it as this does: nothing was held, it is the caller's to draw
    };
    Quad holdQuad(const Source& source, const SDL_Vertex corners[4], SDL_BlendMode blend,
                  SDL_ScaleMode scale);
    // Copies held so far, and forgetting those held after the first `count` (the quads of a batch the
    // caller then draws another way, as one).
    size_t heldCount() const { return _held.size(); }
    void forgetHeldAfter(size_t count) {
        if (count < _held.size()) _held.resize(count);
    }

    // Rectangles copied here so far (the rest went to SDL or drew nothing); held ones count once made.
    uint64_t copiesDrawn() const { return _drawn; }
    // Of them, those that passed by their picture's clear blocks.
    uint64_t copiesPassingClearBlocks() const { return _passingClear; }
    // Smooth stretches made (SDL_SoftStretchLinear) so far, and those kept for later frames now.
    uint64_t stretchesMade() const { return _stretchesMade; }
    size_t stretchesKept() const { return _stretches.size(); }

    // The most pixels of smooth stretches kept from frame to frame: four screens of 1920 by 1080.
    static constexpr size_t kKeptStretchPixels = size_t{4} * 1920 * 1080;
    // Frames a stretch is kept for unused: a second's, so that the frames of a picture's animation,
    // shown a few times a second each in turn (the title's and the credits' full-screen pictures), are
    // stretched once each rather than at every change.
    static constexpr uint64_t kKeptStretchFrames = 60;
    // A picture of this many pixels or more among a frame's first draws is copied straight over the clear
    // rather than given a texture: half a screen of 1920 by 1080.
    static constexpr size_t kLargePicture = size_t{1920} * 1080 / 2;
    // A smooth stretch larger than this is left to SDL, which makes a picture of the same size for it.
    static constexpr size_t kLargestStretch = size_t{2} * 1920 * 1080;

    void release() override;
    // The smooth copies left to SDL go through `owner`'s scratch texture (SmoothCopies).
    void shareScratchOf(SmoothCopies& owner) { _plain.shareScratchOf(owner); }

private:
    // The smooth stretches made from now on ask the host's accelerators first; until a host is seen, none.
    void askFirst(AcceleratorHost& host);
    // OURS: unscaled; STRETCHED: nearest-neighbour, scaled straight onto the target; SMOOTH: from a smooth
    // stretch made ahead.
    enum class Way : uint8_t { OURS, STRETCHED, SMOOTH, SDL, NONE };
    // What every copy onto the target depends on, read from the renderer as its software backend sets
    // the surface up for a draw.
    struct Target {
        SDL_Renderer* renderer = nullptr;
        SDL_Surface* surface = nullptr;
        SDL_Rect viewport{0, 0, 0, 0};
        SDL_Rect clip{0, 0, 0, 0}; // the viewport cut to the clip rectangle moved into it and to the surface
        bool visible = false;      // whether anything of the surface is left inside the clip
        bool targetAlpha = false;
    };
    // False: a renderer or target whose copies are not reproduced here.
    static bool readTarget(SDL_Renderer* renderer, SDL_Surface* surface, Target& target);
    static bool takes(const Source& source);
    // A copy ready to be made: cut to the clip, its first target and source pixels found.
    struct Ready {
        uint32_t* to;
        const uint32_t* from;
        int pitch;              // of the target, in pixels
        int sourceWidth;        // of the source, in pixels
        int w, h;               // target pixels (source pixels too, unless stretched)
        SDL_Rect stretchedFrom; // a stretched copy's source rectangle; w 0 for a plain copy
        SDL_Color color;
        bool blend; // else added
        bool targetAlpha;
        int sx, sy;                    // the source pixel `from` points at (a plain copy's)
        const ClearBlocks::Map* clear; // an unstretched copy's source's clear blocks, when known
        bool plain;                    // every pixel it copies is the one at `from`
    };
    // The source's clear blocks (of `blocks`, which knows it), for a copy `make` passes them by in: any
    // unstretched copy with `anyCopy`, else a plain blended one only.
    static void findClearBlocks(ClearBlocks& blocks, const Source& source, Ready& r, bool anyCopy);
    // An unstretched copy, mixed as `mix` says, that passes by the source's clear blocks.
    void copyPassingClearBlocks(const Ready& r, const ModulatedCopy& mix);
    void make(const Ready& copy);
    void prefetch(const Ready& copy) const;
    // One rectangle as SDL's search finds it: the six corners of its two triangles, and for a copy made
    // here the pixels it takes and where they land (truncated as SDL truncates), before clipping.
    struct Copy {
        int corners[6];
        Way way;
        SDL_Color color;
        SDL_Rect from;
        int toX, toY, toW, toH;
        // A smooth copy's stretch, toW by toH, once made (of a plain picture, its one pixel).
        const uint32_t* stretched = nullptr;
        // The kept stretch it is (Stretch::id), whose clear blocks a copy of it may pass by; 0: one made
        // for this flush alone.
        uint64_t stretchId = 0;
        // Its picture is all one colour (Source::plain), and so is its stretch.
        bool plain = false;
    };
    // The rectangle SDL copies for the corners `a` (top left) and `b` (bottom right) of a pair of
    // triangles, and whether it is made here, left to SDL or dropped (corners not filled in).
    static Copy plan(const Target& target, const Source& source, const SDL_Vertex& a, const SDL_Vertex& b,
                     SDL_Color color, SDL_ScaleMode scale);
    // A stretched copy is SDL's unless it lies wholly inside the clip: SDL then scales it straight onto
    // the surface without cutting it (stretchRows).
    static bool inside(const Target& target, const Copy& copy);
    // Finds or makes the copy's stretch.
    void stretch(const Source& source, Copy& copy);
    // The copy of a smooth stretch as an unscaled copy of it.
    bool readySmooth(const Target& target, const Copy& copy, bool blend, Ready& r);
    // The copy made here, cut to the clip as SDL_UpperBlit cuts the target, moving the source with it;
    // false when nothing of it is left.
    static bool ready(const Target& target, const Source& source, const Copy& copy, bool blend, Ready& r);

    // The tile part's copies, planned one quad at a time; false when they are not made here.
    bool copyTilePart(AcceleratorHost& host, const TilePart& part);

    SmoothStretch _smooth;
    SmoothCopies _plain;       // the renderer's way with a smooth copy this leaves to SDL
    std::vector<Copy> _copies; // keeps its room from call to call
    static constexpr size_t kCopiesRoom = 1024;
    std::vector<Ready> _held; // likewise
    ClearBlocks _clearBlocks;
    Target _quads; // of beginQuads; no renderer: not begun, or not reproduced
    uint64_t _drawn = 0;
    uint64_t _passingClear = 0;
    bool _widest;

    // Smooth stretches of known pictures, by what was stretched to what size; each kept while a frame
    // uses it.
    struct StretchKey {
        uint64_t serial, version;
        int x, y, w, h, toW, toH;
        bool operator==(const StretchKey&) const = default;
    };
    struct StretchHash {
        size_t operator()(const StretchKey& k) const;
    };
    struct Stretch {
        std::unique_ptr<uint32_t[]> pixels;
        // Which stretch its pixels hold, new each time they are made: a full-screen picture drawn scaled
        // (the court's outline at 1280 by 720) passes its stretch's clear blocks by (_stretchClearBlocks)
        // as it passes its own when drawn unscaled, from the frame the stretch is made in: the stretch
        // marks them as it makes its pixels.
        uint64_t id = 0;
        size_t room = 0; // pixels `pixels` holds; the stretch may use fewer
        uint64_t usedInFrame = 0;
    };
    using Stretches = std::unordered_map<StretchKey, Stretch, StretchHash>;
    Stretches _stretches;
    // Stretches that went, kept with their room for the next ones: a picture drawn now and then a pixel
    // short (a bird between two pixels), or one redrawn every frame (an aim line), needs a new stretch
    // each time, which must not cost an allocation once as many have been kept at once as ever.
    std::vector<Stretches::node_type> _spareStretches;
    // The room of the stretches kept and spare, in pixels, at most kKeptStretchPixels.
    size_t _keptPixels = 0;
    // A kept stretch for `key`, of `pixels` pixels at least: spare room when some holds it, else new room
    // within kKeptStretchPixels. None when the room is not there.
    Stretch* keepStretch(const StretchKey& key, size_t pixels);
    // The stretch goes, its room kept for later ones.
    Stretches::iterator putAway(Stretches::iterator it);
    // Stretches of unknown pictures, or beyond what is kept, for the copies held until flush().
    std::vector<std::vector<uint32_t>> _passing;
    // Small stretches are not kept with the large ones: a sprite whose scale moves frame after frame needs a
    // new one every frame, which must not cost an allocation once the frames have come that draw the most
    // of them. Those of unknown pictures are made afresh at every copy, into room reused from flush to
    // flush, as are those of known ones that find no room among the small stretches kept (below).
    static constexpr size_t kSmallStretch = 64 * 64;
    static constexpr size_t kScratchChunk = size_t{256} << 10;
    std::vector<std::vector<uint32_t>> _scratch;
    size_t _scratchChunk = 0, _scratchUsed = 0;
    uint32_t* scratch(size_t pixels);
    // Small stretches of known pictures are kept in fixed room of their own, made once: a sprite drawn at
    // one size frame after frame (a bird's trail puffs, a dozen of one picture in every frame at 1280 by
    // 720; the editor's court tiles, hundreds) is stretched once, not at every copy. A stretch that a copy
    // held back may still read is not given up before the flush that makes that copy; when every slot is
    // held so, the stretch is made afresh into scratch room.
    static constexpr size_t kSmallKept = 64;
    struct SmallStretch {
        StretchKey key{}; // serial 0: a slot not used yet
        uint64_t usedInFrame = 0;
        uint64_t usedInFlush = 0; // of _flushes
    };
    std::array<SmallStretch, kSmallKept> _small{};
    std::unique_ptr<uint32_t[]> _smallRoom; // kSmallKept slots of kSmallStretch pixels
    // Flushes that let the stretches of their copies go, counted from 1.
    uint64_t _flushes = 1;
    // The kept small stretch for `key` (`found`: its pixels are already made), else room for it, taken
    // from the slot used least recently; null when every slot is held.
    uint32_t* smallStretch(const StretchKey& key, bool& found);
    ClearBlocks _stretchClearBlocks; // by Stretch::id
    uint64_t _stretchIds = 0;
    bool _drawing = false;
    uint64_t _frame = 0;
    uint64_t _stretchesMade = 0;
    // Whether the target's state was read for the tile parts of a drawing and is still good (nothing but
    // their copies drew since), or copies onto it are not made, which nothing in one drawing changes.
    enum class PartsTarget : uint8_t { UNREAD, READ, REFUSED };
    PartsTarget _partsTarget = PartsTarget::UNREAD;
    int _partsCopiedStraight = 0;
};

} // namespace platform
