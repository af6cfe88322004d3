#pragma once
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/drawing/BlendMode.h"
#include "platform/drawing/ColorTransform.h"
#include "platform/files/ByteArray.h"
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct SDL_Texture;
struct SDL_Renderer;

namespace platform {

class DisplayObject;

// Pixels live on the CPU as unpremultiplied 0xAARRGGBB; a texture is uploaded only when the bitmap is
// drawn after a change. Rectangles and points are truncated to whole pixels and clipped to the bitmap.
class BitmapData {
public:
    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    // Why a picture gave null: its file (missing, no regular file, unreadable, larger than MAX_FILE_BYTES),
    // or its bytes (no PNG, or one that does not decode; more pixels than any picture may have; image data
    // that inflates far past what the header declares).
    enum class LoadFailure : uint8_t {
        NONE,
        MISSING,
        NOT_A_FILE,
        UNREADABLE,
        FILE_TOO_LARGE,
        NOT_A_PICTURE,
        TOO_LARGE,
        INFLATES_PAST_ITS_HEADER,
        OUT_OF_MEMORY,
        NO_THREAD
    };
    // The largest picture file load reads: twice the largest picture's pixels at 16 bits a channel, stored
    // without compression. A larger file holds no picture that may be decoded, and reading it whole would
    // take its size in memory first.
    static constexpr uint64_t MAX_FILE_BYTES = 512ull << 20;
    // Decoding failures give null, and their reason in `failure` when one is given.
    static std::shared_ptr<BitmapData> fromPNG(const std::vector<uint8_t>& bytes,
                                               LoadFailure* failure = nullptr);
    static std::shared_ptr<BitmapData> load(const std::string& path, LoadFailure* failure = nullptr);
    // What a load of the picture file at `path` costs, as far as its size and its header tell without
    // reading it: the bytes the load goes through, its file read whole, its image data inflated twice
    // (checked against the header, then decoded) and its pixels made. A file no larger than this of many
    // times more pixels (a picture of one colour) and one far larger than its pixels (a small picture with
    // hundreds of megabytes beside it) cost what they cost. 0 where no file can be read; a file larger than
    // MAX_FILE_BYTES, or no PNG, or one of more pixels than any picture may have, costs what is read of it.
    static uint64_t loadCost(const std::string& path);
    // Why the picture file at `path` gave no picture, as a clause for the line that says so, about "it"
    // or, when `named`, about the file by its path in quotes; empty for NONE.
    static std::string failureText(LoadFailure failure, const std::string& path, bool named = false);
    std::vector<uint8_t> encodePNG() const;
    bool savePNG(const std::string& path) const;

    int width = 0;
    int height = 0;
    bool transparent = true;
    Rectangle rect;

    std::shared_ptr<BitmapData> clone() const;
    // A copy in which every pixel has the red, green and blue of `colour` and keeps its own alpha: the
    // picture's shape in one colour.
    std::shared_ptr<BitmapData> silhouette(uint32_t colour) const;
    // Keeps `silhouette`, made of this bitmap as it is now in `colour` (silhouette) off the frame, for
    // `takeSilhouette` to hand out once: a copy of a large picture is more than a frame's work.
    void keepSilhouette(uint32_t colour, std::shared_ptr<BitmapData> silhouette);
    // The silhouette in `colour` kept, taken out; none when none is kept, or when either bitmap has changed
    // since it was kept (the silhouette would no longer be this bitmap's as it is).
    std::shared_ptr<BitmapData> takeSilhouette(uint32_t colour);
    // Frees the pixels; the bitmap becomes 0 by 0 and every operation on it does nothing.
    void dispose();
    // This bitmap takes the other one's size and pixels, as a picture decoded elsewhere becomes the
    // content of a bitmap made to receive it; the other is left disposed.
    void adoptPixels(BitmapData& other);
    // As above, at a size of this bitmap's own: at the other's width its rows stay as they were and rows
    // beyond them are `fillColor`; at another width every pixel is. The memory comes along, room kept
    // beyond the pixels included, so a picture made again a few rows taller or shorter at a time (a text
    // typed line by line) is written into memory made once.
    void adoptPixels(BitmapData& other, int width, int height, uint32_t fillColor);
    // Keeps memory for `count` pixels in all, of which the bitmap uses its own, so that a bitmap that
    // takes these pixels at a larger size needs none more; reserved, not written, until it is used.
    void reservePixels(size_t count);
    // The pixels the bitmap's memory holds, its own and those kept beyond them.
    size_t reservedPixels() const { return _pixels.capacity(); }
    bool isDisposed() const { return _disposed; }
    // Kept for the interface: pixels are already on the CPU.
    void dumpBits() {}
    void lock() { ++_lockDepth; }
    void unlock();

    void fillRect(const Rectangle& r, uint32_t color);
    void copyPixels(const std::shared_ptr<BitmapData>& source, const Rectangle& sourceRect,
                    const Point& destPoint, const std::shared_ptr<BitmapData>& alphaBitmapData = nullptr,
                    const std::optional<Point>& alphaPoint = std::nullopt, bool mergeAlpha = false);
    void draw(const std::shared_ptr<BitmapData>& source, const std::optional<Matrix>& matrix = std::nullopt,
              const std::optional<ColorTransform>& colorTransform = std::nullopt,
              const std::optional<BlendMode>& blendMode = std::nullopt,
              const std::optional<Rectangle>& clipRect = std::nullopt, bool smoothing = false);
    void draw(const std::shared_ptr<DisplayObject>& source,
              const std::optional<Matrix>& matrix = std::nullopt,
              const std::optional<ColorTransform>& colorTransform = std::nullopt,
              const std::optional<BlendMode>& blendMode = std::nullopt,
              const std::optional<Rectangle>& clipRect = std::nullopt, bool smoothing = false);

    // Outside the bitmap: 0 and no change.
    uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, uint32_t color);
    uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel(int x, int y, uint32_t color);
    // Alpha, red, green, blue bytes per pixel, row by row.
    std::shared_ptr<ByteArray> getPixels(const Rectangle& r) const;
    void colorTransform(const Rectangle& r, const ColorTransform& transform);
    void copyChannel(const std::shared_ptr<BitmapData>& source, const Rectangle& sourceRect,
                     const Point& destPoint, unsigned sourceChannel, unsigned destChannel);

    // Direct access for the platform's renderer and for tests.
    const uint32_t* pixels() const { return _pixels.data(); }
    uint32_t* mutablePixels() {
        markChanged();
        return _pixels.data();
    }
    // The pixels of rows [top, bottom) only, for a writer that changes nothing outside them: the next
    // upload then sends those rows rather than the whole picture.
    uint32_t* mutableRows(int top, int bottom) {
        markRowsChanged(top, bottom);
        return _pixels.data();
    }
    uint64_t version() const { return _version; }
    // The colour of every pixel while the bitmap holds the pixels it was made with, or a copy of such a
    // bitmap's (none from its first change on): a stretch of it is then that colour throughout, found
    // without reading a pixel.
    std::optional<uint32_t> plainColour() const {
        if (_pixels.empty()) return std::nullopt;
        return _plainColour;
    }
    // Different for every bitmap the program makes, unlike its address, which a later bitmap may reuse.
    uint64_t serial() const { return _serial; }
    void markChanged() { markRowsChanged(0, height); }
    void markRowsChanged(int top, int bottom) {
        ++_version;
        _plainColour.reset();
        _changedTop = std::min(_changedTop, std::max(0, top));
        _changedBottom = std::max(_changedBottom, std::min(height, bottom));
    }
    // Pixels sent to textures by every bitmap since the program started.
    static uint64_t uploadedPixels() { return _uploadedPixels; }

    // The texture for `renderer`, uploaded when the pixels changed since the last upload; with the pixels
    // premultiplied where asked (the renderer blends them so), while these stay as they are.
    SDL_Texture* textureFor(SDL_Renderer* renderer, bool premultiplied = false);
    void releaseTexture();
    // Whether a texture was made of the pixels (for any renderer, up to date or not).
    bool hasTexture() const { return _texture != nullptr; }
    // Frees every bitmap's texture made for `renderer`, before that renderer goes away.
    static void releaseTexturesOf(SDL_Renderer* renderer);

private:
    struct Span {
        int sx, sy, dx, dy, w, h;
    };
    // Whole pixels [x0, x1) by [y0, y1) of `r` inside the bitmap; empty when x1 <= x0 or y1 <= y0.
    struct Area {
        int x0, y0, x1, y1;
    };
    // Every pixel: the reach of a source that can cover any of them.
    static constexpr Area kEverywhere{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    Area clipArea(const Rectangle& r) const;
    std::optional<Span> clipCopy(const BitmapData& source, const Rectangle& sourceRect,
                                 const Point& destPoint) const;
    // The pixel at the span's source corner and the row stride to read it with. A copy within one bitmap
    // reads from a snapshot of the span, taken into `snapshot`, so overlapping areas come out unsmeared.
    std::pair<const uint32_t*, int> sourceOf(const BitmapData& source, const Span& s,
                                             std::vector<uint32_t>& snapshot) const;
    uint32_t normalize(uint32_t color) const { return transparent ? color : (color | 0xFF000000u); }
    template <class Draw>
    void rasterise(const Matrix& m, const std::optional<Rectangle>& clipRect, BlendMode blend, bool smoothing,
                   const Area& reach, Draw&& draw);

    std::vector<uint32_t> _pixels;
    uint64_t _version = 1;
    struct KeptSilhouette {
        uint32_t rgb;
        std::shared_ptr<BitmapData> bitmap;
        uint64_t ofVersion, version;
    };
    std::vector<KeptSilhouette> _silhouettes;
    // Kept with the pixels rather than read from the version: a bitmap that takes another's pixels whole
    // (a clone, a unique graphic's copy of a decoded picture) is at its first version with none of the
    // colour it was made with.
    std::optional<uint32_t> _plainColour;
    uint64_t _serial;
    bool _disposed = false;
    int _lockDepth = 0;
    SDL_Texture* _texture = nullptr;
    SDL_Renderer* _textureRenderer = nullptr;
    bool _texturePremultiplied = false;
    uint64_t _textureVersion = 0;
    // The rows changed since the texture was last uploaded; empty when top >= bottom.
    int _changedTop = 0;
    int _changedBottom = 0;
    static inline uint64_t _uploadedPixels = 0;
    // The bitmaps holding a texture, so that a renderer can free them all before it goes away, linked
    // through themselves: a bitmap's first texture, made in the middle of play, adds nothing to the heap.
    static inline BitmapData* _texturedHead = nullptr;
    BitmapData* _texturedPrevious = nullptr;
    BitmapData* _texturedNext = nullptr;
};

} // namespace platform
