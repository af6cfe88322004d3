#include "platform/drawing/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/drawing/BitmapDataChannel.h"
#include "platform/drawing/BlendCompositor.h"
#include "platform/drawing/PngDecoder.h"
#include "platform/drawing/Renderer.h"
#include "platform/drawing/SdlDrawingCall.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PngHeader.h"
#include "platform/files/PngImageData.h"
#include <SDL.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <utility>

namespace platform {

namespace {

// Whole pixels toward zero, with values beyond any bitmap clamped so the cast stays defined.
int toPixel(double v) {
    if (std::isnan(v)) return 0;
    v = std::clamp(v, -1073741824.0, 1073741824.0);
    return static_cast<int>(v);
}

// Lays src over dst, both unpremultiplied.
uint32_t over(uint32_t src, uint32_t dst) {
    uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    uint32_t da = dst >> 24;
    uint32_t outA = sa + da * (255 - sa) / 255;
    if (outA == 0) return 0;
    auto mix = [&](int shift) {
        uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        return (s * sa * 255 + d * da * (255 - sa)) / (outA * 255);
    };
    return (outA << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
}

// Bitmaps are made on the asset library's worker too.
uint64_t nextSerial() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

int channelShift(unsigned channel) {
    switch (channel) {
    case BitmapDataChannel::RED:
        return 16;
    case BitmapDataChannel::GREEN:
        return 8;
    case BitmapDataChannel::BLUE:
        return 0;
    case BitmapDataChannel::ALPHA:
        return 24;
    default:
        return -1;
    }
}

} // namespace

BitmapData::BitmapData(int w, int h, bool transparent_, uint32_t fillColor)
    : width(std::max(0, w)), height(std::max(0, h)), transparent(transparent_),
      rect(0.0, 0.0, std::max(0, w), std::max(0, h)), _serial(nextSerial()) {
    _plainColour = normalize(fillColor);
    _pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), *_plainColour);
}

BitmapData::~BitmapData() {
    releaseTexture();
}

namespace {

// The largest picture accepted, per side and in all: the size of the largest texture a renderer
// commonly takes, and 128 MB of pixels. A header declaring more is refused before anything is decoded,
// so a few bytes of a file can never ask for gigabytes.
constexpr uint32_t kMaxPictureSide = 16384;
constexpr uint64_t kMaxPicturePixels = 32ull << 20;
static_assert(BitmapData::MAX_FILE_BYTES == 2 * kMaxPicturePixels * 8);
// Whether a picture of the size its header declares is within those bounds.
bool declaredWithinBounds(uint32_t width, uint32_t height) {
    return width <= kMaxPictureSide && height <= kMaxPictureSide &&
           uint64_t(width) * height <= kMaxPicturePixels;
}
// Image data may inflate to twice what the header's rows hold and this much more before it is refused.
constexpr uint64_t kImageDataSlack = 64ull << 10;

// Decodes the PNG where its bytes lie, without a copy of them.
std::shared_ptr<BitmapData> decodePNG(const uint8_t* data, size_t size, BitmapData::LoadFailure& failure) {
    using Failure = BitmapData::LoadFailure;
    failure = Failure::NOT_A_PICTURE;
    if (data == nullptr || size == 0 || size > static_cast<size_t>(INT32_MAX)) return nullptr;
    // The decoder underneath would take any format it knows; only PNG is a picture here.
    const auto declared = PngHeader::size(data, size);
    if (!declared) return nullptr;
    const auto [declaredWidth, declaredHeight] = *declared;
    // A picture of no pixels is a failed load, not an empty bitmap.
    if (declaredWidth == 0 || declaredHeight == 0) return nullptr;
    if (!declaredWithinBounds(declaredWidth, declaredHeight)) {
        failure = Failure::TOO_LARGE;
        return nullptr;
    }
    // The decoder underneath learns how far the image data inflates only by inflating it, growing its
    // buffer as it goes: data that inflates far past what the header declares is refused before it
    // starts. Encoders in the wild leave a little trailing data, which the decoder takes on purpose, so
    // only a bomb is refused: the slack costs no more than the picture's own rows.
    const auto declaredData = PngImageData::declaredSize(data, size);
    if (!declaredData) return nullptr;
    switch (PngImageData::inflate(data, size, 2 * *declaredData + kImageDataSlack)) {
    case PngImageData::Inflation::WITHIN:
        break;
    case PngImageData::Inflation::OUT_OF_MEMORY:
        failure = Failure::OUT_OF_MEMORY;
        return nullptr;
    case PngImageData::Inflation::PAST_THE_BOUND:
        failure = Failure::INFLATES_PAST_ITS_HEADER;
        return nullptr;
    case PngImageData::Inflation::BROKEN:
        return nullptr;
    }
    PngDecoder::Decoded decoded = PngDecoder::decode(data, size);
    if (!decoded.rgba) {
        if (decoded.memoryRefused) failure = Failure::OUT_OF_MEMORY;
        return nullptr;
    }
    const int w = decoded.width, h = decoded.height;
    if (w <= 0 || h <= 0 || uint32_t(w) != declaredWidth || uint32_t(h) != declaredHeight) return nullptr;
    std::shared_ptr<BitmapData> bmp;
    try {
        bmp = std::make_shared<BitmapData>(w, h, true, 0);
    } catch (const std::bad_alloc&) {
        failure = Failure::OUT_OF_MEMORY;
        return nullptr;
    }
    uint32_t* pixels = bmp->mutablePixels();
    const uint8_t* rgba = decoded.rgba.get();
    for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i) {
        const uint8_t* p = rgba + i * 4;
        pixels[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    failure = Failure::NONE;
    return bmp;
}

} // namespace

std::shared_ptr<BitmapData> BitmapData::fromPNG(const std::vector<uint8_t>& bytes, LoadFailure* failure) {
    LoadFailure why = LoadFailure::NONE;
    auto picture = decodePNG(bytes.data(), bytes.size(), why);
    if (failure != nullptr) *failure = why;
    return picture;
}

std::shared_ptr<BitmapData> BitmapData::load(const std::string& path, LoadFailure* failure) {
    FileSystem::Refusal refusal = FileSystem::Refusal::NONE;
    std::optional<std::string> bytes;
    try {
        bytes = FileSystem::readFile(path, MAX_FILE_BYTES, &refusal);
    } catch (const std::bad_alloc&) {
        if (failure != nullptr) *failure = LoadFailure::OUT_OF_MEMORY;
        return nullptr;
    }
    LoadFailure why = LoadFailure::NONE;
    std::shared_ptr<BitmapData> picture;
    if (!bytes) {
        why = refusal == FileSystem::Refusal::MISSING      ? LoadFailure::MISSING
              : refusal == FileSystem::Refusal::NOT_A_FILE ? LoadFailure::NOT_A_FILE
              : refusal == FileSystem::Refusal::TOO_LARGE  ? LoadFailure::FILE_TOO_LARGE
                                                           : LoadFailure::UNREADABLE;
    } else {
        picture = decodePNG(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), why);
    }
    if (failure != nullptr) *failure = why;
    return picture;
}

uint64_t BitmapData::loadCost(const std::string& path) {
    std::FILE* in = FileSystem::openRegularFile(path);
    if (in == nullptr) return 0;
    uint8_t head[PngHeader::LENGTH];
    const size_t got = std::fread(head, 1, sizeof head, in);
    struct stat info {};
    const uint64_t fileBytes =
        ::fstat(::fileno(in), &info) == 0 && info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : got;
    std::fclose(in);
    // Refused by its size before a byte is read.
    if (fileBytes > MAX_FILE_BYTES) return 0;
    const auto declared = PngHeader::size(head, got);
    const auto declaredData = PngImageData::declaredSize(head, got);
    if (!declared || !declaredData || !declaredWithinBounds(declared->width, declared->height))
        return fileBytes;
    return fileBytes + 2 * *declaredData + uint64_t(declared->width) * declared->height * 4;
}

std::string BitmapData::failureText(LoadFailure failure, const std::string& path, bool named) {
    const std::string subject = named ? "\"" + path + "\"" : "it";
    switch (failure) {
    case LoadFailure::NONE:
        return {};
    case LoadFailure::MISSING:
        return subject + " is missing";
    case LoadFailure::NOT_A_FILE:
        return subject + " is " + FileSystem::whatIsAt(path) + "; only a regular file is read";
    case LoadFailure::UNREADABLE:
        return subject + " cannot be read";
    case LoadFailure::FILE_TOO_LARGE:
        return subject + " is larger than " + std::to_string(MAX_FILE_BYTES >> 20) +
               " MB, the most a picture's file may take";
    case LoadFailure::NOT_A_PICTURE:
        return subject + " is no PNG picture, or a damaged one";
    case LoadFailure::TOO_LARGE:
        return subject + " declares more pixels than any picture may have, " +
               std::to_string(kMaxPictureSide) + " a side and " + std::to_string(kMaxPicturePixels) +
               " in all";
    case LoadFailure::INFLATES_PAST_ITS_HEADER:
        return (named ? "the image data of " + subject : std::string("its image data")) +
               " inflates far past the size its header declares";
    case LoadFailure::OUT_OF_MEMORY:
        return subject + " cannot be read for lack of memory";
    case LoadFailure::NO_THREAD:
        return subject + " cannot be read: the system gave no thread to read it";
    }
    return {};
}

std::vector<uint8_t> BitmapData::encodePNG() const {
    std::vector<uint8_t> out;
    if (width == 0 || height == 0) return out;
    std::vector<unsigned char> rgba(_pixels.size() * 4);
    for (size_t i = 0; i < _pixels.size(); ++i) {
        uint32_t c = _pixels[i];
        rgba[i * 4] = (c >> 16) & 0xFF;
        rgba[i * 4 + 1] = (c >> 8) & 0xFF;
        rgba[i * 4 + 2] = c & 0xFF;
        rgba[i * 4 + 3] = c >> 24;
    }
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(context);
            auto* b = static_cast<uint8_t*>(data);
            v->insert(v->end(), b, b + size);
        },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

bool BitmapData::savePNG(const std::string& path) const {
    std::vector<uint8_t> bytes = encodePNG();
    return !bytes.empty() && FileSystem::writeFile(path, std::string(bytes.begin(), bytes.end()));
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    auto copy = std::make_shared<BitmapData>(width, height, transparent, 0);
    copy->_pixels = _pixels;
    copy->_plainColour = _plainColour;
    copy->_disposed = _disposed;
    return copy;
}

std::shared_ptr<BitmapData> BitmapData::silhouette(uint32_t colour) const {
    auto copy = std::make_shared<BitmapData>(0, 0, transparent, 0);
    const uint32_t rgb = colour & 0xFFFFFFu;
    copy->_pixels.resize(_pixels.size());
    std::transform(_pixels.begin(), _pixels.end(), copy->_pixels.begin(),
                   [rgb](uint32_t c) { return (c & 0xFF000000u) | rgb; });
    copy->width = width;
    copy->height = height;
    copy->rect = rect;
    copy->_plainColour.reset();
    copy->_disposed = _disposed;
    return copy;
}

void BitmapData::keepSilhouette(uint32_t colour, std::shared_ptr<BitmapData> silhouette) {
    if (!silhouette) return;
    const uint32_t rgb = colour & 0xFFFFFFu;
    std::erase_if(_silhouettes, [rgb](const KeptSilhouette& kept) { return kept.rgb == rgb; });
    const uint64_t made = silhouette->version();
    _silhouettes.push_back({rgb, std::move(silhouette), _version, made});
}

std::shared_ptr<BitmapData> BitmapData::takeSilhouette(uint32_t colour) {
    const uint32_t rgb = colour & 0xFFFFFFu;
    for (auto kept = _silhouettes.begin(); kept != _silhouettes.end(); ++kept) {
        if (kept->rgb != rgb) continue;
        std::shared_ptr<BitmapData> taken = std::move(kept->bitmap);
        const bool same = kept->ofVersion == _version && taken->version() == kept->version;
        _silhouettes.erase(kept);
        return same ? taken : nullptr;
    }
    return nullptr;
}

void BitmapData::dispose() {
    releaseTexture();
    _silhouettes.clear();
    _pixels.clear();
    _pixels.shrink_to_fit();
    width = height = 0;
    rect = Rectangle();
    _disposed = true;
    markChanged();
}

void BitmapData::adoptPixels(BitmapData& other) {
    if (&other == this) return;
    releaseTexture();
    _pixels = std::move(other._pixels);
    width = other.width;
    height = other.height;
    rect = Rectangle(0.0, 0.0, width, height);
    _disposed = other._disposed;
    other.dispose();
    markChanged();
}

void BitmapData::adoptPixels(BitmapData& other, int w, int h, uint32_t fillColor) {
    if (&other == this) return;
    const bool sameRows = !other._disposed && other.width == std::max(0, w);
    releaseTexture();
    _pixels = std::move(other._pixels);
    width = std::max(0, w);
    height = std::max(0, h);
    rect = Rectangle(0.0, 0.0, width, height);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (sameRows)
        _pixels.resize(count, normalize(fillColor));
    else
        _pixels.assign(count, normalize(fillColor));
    _disposed = false;
    other.dispose();
    markChanged();
}

void BitmapData::reservePixels(size_t count) {
    if (!_disposed) _pixels.reserve(count);
}

void BitmapData::unlock() {
    if (_lockDepth > 0) --_lockDepth;
    markChanged();
}

void BitmapData::fillRect(const Rectangle& r, uint32_t color) {
    auto [x0, y0, x1, y1] = clipArea(r);
    if (x1 <= x0 || y1 <= y0) return;
    uint32_t c = normalize(color);
    for (int y = y0; y < y1; ++y)
        std::fill_n(_pixels.begin() + static_cast<ptrdiff_t>(y) * width + x0, x1 - x0, c);
    markRowsChanged(y0, y1);
}

BitmapData::Area BitmapData::clipArea(const Rectangle& r) const {
    return Area{std::max(0, toPixel(r.x)), std::max(0, toPixel(r.y)), std::min(width, toPixel(r.x + r.width)),
                std::min(height, toPixel(r.y + r.height))};
}

std::optional<BitmapData::Span> BitmapData::clipCopy(const BitmapData& source, const Rectangle& sourceRect,
                                                     const Point& destPoint) const {
    Span s{toPixel(sourceRect.x), toPixel(sourceRect.y),     toPixel(destPoint.x),
           toPixel(destPoint.y),  toPixel(sourceRect.width), toPixel(sourceRect.height)};
    // Clip against the source, moving the destination along.
    if (s.sx < 0) {
        s.w += s.sx;
        s.dx -= s.sx;
        s.sx = 0;
    }
    if (s.sy < 0) {
        s.h += s.sy;
        s.dy -= s.sy;
        s.sy = 0;
    }
    s.w = std::min(s.w, source.width - s.sx);
    s.h = std::min(s.h, source.height - s.sy);
    // Then against this bitmap.
    if (s.dx < 0) {
        s.w += s.dx;
        s.sx -= s.dx;
        s.dx = 0;
    }
    if (s.dy < 0) {
        s.h += s.dy;
        s.sy -= s.dy;
        s.dy = 0;
    }
    s.w = std::min(s.w, width - s.dx);
    s.h = std::min(s.h, height - s.dy);
    if (s.w <= 0 || s.h <= 0) return std::nullopt;
    return s;
}

std::pair<const uint32_t*, int> BitmapData::sourceOf(const BitmapData& source, const Span& s,
                                                     std::vector<uint32_t>& snapshot) const {
    const uint32_t* corner = source._pixels.data() + static_cast<size_t>(s.sy) * source.width + s.sx;
    if (&source != this) return {corner, source.width};
    snapshot.resize(static_cast<size_t>(s.w) * s.h);
    for (int y = 0; y < s.h; ++y)
        std::memcpy(&snapshot[static_cast<size_t>(y) * s.w], corner + static_cast<size_t>(y) * width,
                    sizeof(uint32_t) * static_cast<size_t>(s.w));
    return {snapshot.data(), s.w};
}

void BitmapData::copyPixels(const std::shared_ptr<BitmapData>& source, const Rectangle& sourceRect,
                            const Point& destPoint, const std::shared_ptr<BitmapData>& alphaBitmapData,
                            const std::optional<Point>& alphaPoint, bool mergeAlpha) {
    if (!source || _disposed) return;
    auto span = clipCopy(*source, sourceRect, destPoint);
    if (!span) return;
    const Span& s = *span;
    std::vector<uint32_t> snapshot;
    auto [src, srcStride] = sourceOf(*source, s, snapshot);
    // The alpha bitmap lines up with sourceRect at alphaPoint; clipping may have moved the span inside it.
    Point ap = alphaPoint.value_or(Point());
    int ax = toPixel(ap.x) + s.sx - toPixel(sourceRect.x), ay = toPixel(ap.y) + s.sy - toPixel(sourceRect.y);
    for (int y = 0; y < s.h; ++y) {
        for (int x = 0; x < s.w; ++x) {
            uint32_t c = src[static_cast<size_t>(y) * srcStride + x];
            if (!source->transparent) c |= 0xFF000000u;
            if (alphaBitmapData) {
                uint32_t am = alphaBitmapData->getPixel32(ax + x, ay + y) >> 24;
                c = (((c >> 24) * am / 255) << 24) | (c & 0xFFFFFF);
            }
            uint32_t& d = _pixels[static_cast<size_t>(s.dy + y) * width + s.dx + x];
            d = normalize(mergeAlpha && transparent ? over(c, d) : c);
        }
    }
    markChanged();
}

namespace {

// Draws through a software renderer whose target is `pixels` (ARGB8888, `width` by `height`, `stride`
// pixels from one row to the next): `draw` is given the Renderer and the SDL renderer under it.
// The SDL surface and renderer a draw into a bitmap's pixels goes through, and the Renderer over them, kept
// for the next draw on this thread into the same pixels: a bitmap redrawn every frame (an aim line) then
// asks SDL for no surface, renderer or texture, and SDL's own lists keep their room.
class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget() { drop(); }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Whether it draws into `pixels` already.
    bool holds(const uint32_t* pixels, int width, int height, int stride) const {
        return _sdl && pixels == _pixels && width == _width && height == _height && stride == _stride;
    }
    // Ready to draw into `pixels`, as a surface and renderer just made for them would: false when SDL
    // made none.
    bool aimAt(uint32_t* pixels, int width, int height, int stride) {
        if (holds(pixels, width, height, stride)) {
            SDL_RenderSetClipRect(_sdl, nullptr);
            return true;
        }
        drop();
        _surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, stride * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
        if (!_surface) return false;
        _sdl = SDL_CreateSoftwareRenderer(_surface);
        if (!_sdl) {
            drop();
            return false;
        }
        _pixels = pixels;
        _width = width;
        _height = height;
        _stride = stride;
        _renderer.retarget(_sdl);
        return true;
    }
    Renderer& renderer() { return _renderer; }
    SDL_Renderer* sdl() const { return _sdl; }
    // What the draw made for its sources goes; the renderer starts the next draw as if just made.
    void finishDraw() { _renderer.startOver(); }
    // Everything made through the SDL renderer goes before it does.
    void drop() {
        _renderer.retarget(nullptr);
        if (_sdl) SDL_DestroyRenderer(_sdl);
        if (_surface) SDL_FreeSurface(_surface);
        _sdl = nullptr;
        _surface = nullptr;
        _pixels = nullptr;
        _width = _height = _stride = 0;
    }

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdl = nullptr;
    uint32_t* _pixels = nullptr;
    int _width = 0, _height = 0, _stride = 0;
    Renderer _renderer{nullptr, false};
};

// A few targets serve the draws into bitmaps on one thread, each kept for the pixels it last drew into
// (the aim lines of a match's birds, each redrawn every frame), the longest unused one taken for other
// pixels.
struct KeptTargets {
    static constexpr size_t kCount = 8;
    std::array<OffscreenTarget, kCount> targets;
    std::array<uint64_t, kCount> lastUse{};
    uint64_t uses = 0;
    bool busy = false;
};

template <class Draw> void drawOffscreen(uint32_t* pixels, int width, int height, int stride, Draw&& draw) {
    // Made by a thread's first such draw: as thread-local storage itself, its quarter of a megabyte (a
    // Renderer each) would be zeroed on the stack of every thread the process starts, and kept resident
    // there by every stack the C library caches, the decoding threads of each streamed play among them.
    thread_local std::unique_ptr<KeptTargets> kept;
    if (!kept) kept = std::make_unique<KeptTargets>();
    KeptTargets& k = *kept;
    // A draw made while they are busy (a drawn object that draws into a bitmap of its own) gets one of
    // its own.
    std::optional<OffscreenTarget> own;
    OffscreenTarget* chosen = nullptr;
    if (k.busy) {
        chosen = &own.emplace();
    } else {
        size_t at = 0;
        for (size_t i = 0; i < KeptTargets::kCount; ++i)
            if (k.targets[i].holds(pixels, width, height, stride)) {
                at = i;
                break;
            } else if (k.lastUse[i] < k.lastUse[at]) {
                at = i;
            }
        k.lastUse[at] = ++k.uses;
        chosen = &k.targets[at];
    }
    OffscreenTarget& target = *chosen;
    if (!target.aimAt(pixels, width, height, stride)) return;
    // What the draw made for its sources goes before anything else draws through the target, however
    // the draw ends.
    struct Finish {
        OffscreenTarget& target;
        KeptTargets* kept;
        ~Finish() {
            target.finishDraw();
            if (kept) kept->busy = false;
        }
    } finish{target, k.busy ? nullptr : &k};
    if (finish.kept) k.busy = true;
    draw(target.renderer(), target.sdl());
}

// The layer a blended draw gathers its source in, kept from draw to draw like the Renderer (up to a size a
// sprite's pixels have; a larger one goes with its draw); a draw made while it is in use gets one of its own.
class LayerPixels {
public:
    LayerPixels() : _kept(!busy()) {
        if (_kept) busy() = true;
    }
    ~LayerPixels() {
        if (!_kept) return;
        constexpr size_t kKeptPixels = size_t(1) << 20;
        if (kept().capacity() > kKeptPixels) std::vector<uint32_t>().swap(kept());
        busy() = false;
    }
    LayerPixels(const LayerPixels&) = delete;
    LayerPixels& operator=(const LayerPixels&) = delete;
    std::vector<uint32_t>& pixels() { return _kept ? kept() : _own; }

private:
    static bool& busy() {
        thread_local bool inUse = false;
        return inUse;
    }
    static std::vector<uint32_t>& kept() {
        thread_local std::vector<uint32_t> pixels;
        return pixels;
    }
    bool _kept;
    std::vector<uint32_t> _own;
};

} // namespace

// Drawing into a bitmap goes through the same renderer as the screen, on a software renderer whose target
// is this bitmap's own pixels within the clip: SDL's own clip would shift the pixels of a stretched picture
// that it cuts. A blend other than normal draws the source onto a cleared layer first, as a group, and
// BlendCompositor lays that layer over the pixels. `reach`: the pixels the source can cover.
template <class Draw>
void BitmapData::rasterise(const Matrix& m, const std::optional<Rectangle>& clipRect, BlendMode blend,
                           bool smoothing, const Area& reach, Draw&& draw) {
    const bool blended = blend != BlendMode::NORMAL && blend != BlendMode::LAYER;
    Area area{0, 0, width, height};
    if (clipRect) {
        const int x = toPixel(clipRect->x), y = toPixel(clipRect->y);
        area = Area{std::max(0, x), std::max(0, y),
                    static_cast<int>(std::min<int64_t>(width, int64_t(x) + toPixel(clipRect->width))),
                    static_cast<int>(std::min<int64_t>(height, int64_t(y) + toPixel(clipRect->height)))};
    }
    // A layer covers no more than the source can reach, unless the mode changes pixels nothing is drawn on.
    if (blended && BlendCompositor::keepsWhereNothingIsDrawn(blend))
        area = Area{std::max(area.x0, reach.x0), std::max(area.y0, reach.y0), std::min(area.x1, reach.x1),
                    std::min(area.y1, reach.y1)};
    if (area.x1 <= area.x0 || area.y1 <= area.y0) return;
    const int w = area.x1 - area.x0, h = area.y1 - area.y0;
    uint32_t* const corner = _pixels.data() + static_cast<size_t>(area.y0) * width + area.x0;
    Matrix shifted = m;
    shifted.translate(-area.x0, -area.y0);
    if (!blended) {
        drawOffscreen(corner, w, h, width, [&](Renderer& renderer, SDL_Renderer* sdl) {
            renderer.setSmoothPictures(smoothing);
            if (transparent) renderer.beginUnpremultipliedTarget(corner, w, h, width);
            draw(renderer, shifted);
            {
                const SdlDrawingCall drawing;
                SDL_RenderFlush(sdl);
            }
            renderer.endUnpremultipliedTarget();
        });
    } else {
        LayerPixels layer;
        std::vector<uint32_t>& pixels = layer.pixels();
        pixels.assign(static_cast<size_t>(w) * h, 0u);
        drawOffscreen(pixels.data(), w, h, w, [&](Renderer& renderer, SDL_Renderer* sdl) {
            renderer.setSmoothPictures(smoothing);
            renderer.setPremultipliedTarget(true);
            draw(renderer, shifted);
            {
                const SdlDrawingCall drawing;
                SDL_RenderFlush(sdl);
            }
        });
        BlendCompositor::composite(blend, pixels.data(), w, h, corner, width, !transparent);
    }
    if (!transparent)
        for (auto& p : _pixels)
            p |= 0xFF000000u;
    markChanged();
}

void BitmapData::draw(const std::shared_ptr<BitmapData>& source, const std::optional<Matrix>& matrix,
                      const std::optional<ColorTransform>& colorTransform,
                      const std::optional<BlendMode>& blendMode, const std::optional<Rectangle>& clipRect,
                      bool smoothing) {
    if (!source || source->_disposed || _disposed || width == 0 || height == 0) return;
    const Matrix m = matrix.value_or(Matrix());
    const BlendMode blend = blendMode.value_or(BlendMode::NORMAL);
    if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == std::floor(m.tx) &&
        m.ty == std::floor(m.ty) && (!colorTransform || *colorTransform == ColorTransform()) &&
        (blend == BlendMode::NORMAL || blend == BlendMode::LAYER)) {
        // Unturned, unscaled and on whole pixels a draw is a copy that lays the source over these pixels:
        // the same arithmetic as copyPixels, so the two give the same picture.
        Rectangle from = source->rect;
        Point to(m.tx, m.ty);
        if (clipRect) {
            const double left = std::max(to.x, static_cast<double>(toPixel(clipRect->x)));
            const double top = std::max(to.y, static_cast<double>(toPixel(clipRect->y)));
            const double right = std::min(
                to.x + source->width, static_cast<double>(toPixel(clipRect->x) + toPixel(clipRect->width)));
            const double bottom = std::min(
                to.y + source->height, static_cast<double>(toPixel(clipRect->y) + toPixel(clipRect->height)));
            if (right <= left || bottom <= top) return;
            from = Rectangle(left - to.x, top - to.y, right - left, bottom - top);
            to = Point(left, top);
        }
        copyPixels(source, from, to, nullptr, std::nullopt, true);
        return;
    }
    // Vertex colours can only multiply: offsets are applied to a copy of the source first.
    std::shared_ptr<BitmapData> src = source;
    ColorTransform ct = colorTransform.value_or(ColorTransform());
    if (ct.hasOffsets()) {
        src = source->clone();
        src->colorTransform(src->rect, ct);
        ct = ColorTransform();
    }
    // The picture's corners bound what it can cover.
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (const Point corner :
         {Point(0, 0), Point(src->width, 0), Point(0, src->height), Point(src->width, src->height)}) {
        const Point p = m.transformPoint(corner);
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    const Area reach = std::isfinite(left + top + right + bottom)
                           ? Area{toPixel(std::floor(left)), toPixel(std::floor(top)),
                                  toPixel(std::ceil(right)), toPixel(std::ceil(bottom))}
                           : kEverywhere;
    rasterise(m, clipRect, blend, smoothing, reach, [&](Renderer& renderer, const Matrix& at) {
        // Any blend but normal is the layer's: the picture is drawn into it as it is.
        renderer.drawBitmap(*src, at, ct, smoothing, BlendMode::NORMAL);
    });
}

void BitmapData::draw(const std::shared_ptr<DisplayObject>& source, const std::optional<Matrix>& matrix,
                      const std::optional<ColorTransform>& colorTransform,
                      const std::optional<BlendMode>& blendMode, const std::optional<Rectangle>& clipRect,
                      bool smoothing) {
    if (!source || _disposed || width == 0 || height == 0) return;
    const ColorTransform ct = colorTransform.value_or(ColorTransform());
    rasterise(matrix.value_or(Matrix()), clipRect, blendMode.value_or(BlendMode::NORMAL), smoothing,
              kEverywhere,
              [&](Renderer& renderer, const Matrix& at) { renderer.renderContent(*source, at, ct); });
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return _pixels[static_cast<size_t>(y) * width + x];
}

void BitmapData::setPixel32(int x, int y, uint32_t color) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    _pixels[static_cast<size_t>(y) * width + x] = normalize(color);
    markChanged();
}

void BitmapData::setPixel(int x, int y, uint32_t color) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint32_t& p = _pixels[static_cast<size_t>(y) * width + x];
    p = (p & 0xFF000000u) | (color & 0xFFFFFF);
    markChanged();
}

std::shared_ptr<ByteArray> BitmapData::getPixels(const Rectangle& r) const {
    auto bytes = std::make_shared<ByteArray>();
    auto [x0, y0, x1, y1] = clipArea(r);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint32_t c = _pixels[static_cast<size_t>(y) * width + x];
            bytes->data.push_back(static_cast<uint8_t>(c >> 24));
            bytes->data.push_back(static_cast<uint8_t>(c >> 16));
            bytes->data.push_back(static_cast<uint8_t>(c >> 8));
            bytes->data.push_back(static_cast<uint8_t>(c));
        }
    return bytes;
}

void BitmapData::colorTransform(const Rectangle& r, const ColorTransform& transform) {
    auto [x0, y0, x1, y1] = clipArea(r);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint32_t& p = _pixels[static_cast<size_t>(y) * width + x];
            p = normalize(transform.apply(p));
        }
    markChanged();
}

void BitmapData::copyChannel(const std::shared_ptr<BitmapData>& source, const Rectangle& sourceRect,
                             const Point& destPoint, unsigned sourceChannel, unsigned destChannel) {
    int from = channelShift(sourceChannel), to = channelShift(destChannel);
    if (!source || from < 0 || to < 0 || (to == 24 && !transparent)) return;
    auto span = clipCopy(*source, sourceRect, destPoint);
    if (!span) return;
    const Span& s = *span;
    std::vector<uint32_t> snapshot;
    auto [src, srcStride] = sourceOf(*source, s, snapshot);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            uint32_t v = (src[static_cast<size_t>(y) * srcStride + x] >> from) & 0xFF;
            uint32_t& d = _pixels[static_cast<size_t>(s.dy + y) * width + s.dx + x];
            d = (d & ~(0xFFu << to)) | (v << to);
        }
    markChanged();
}

SDL_Texture* BitmapData::textureFor(SDL_Renderer* renderer, bool premultiplied) {
    if (_disposed || width == 0 || height == 0) return nullptr;
    if (_texture && (_textureRenderer != renderer || _texturePremultiplied != premultiplied))
        releaseTexture();
    if (!_texture) {
        _texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!_texture) return nullptr;
        SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_BLEND);
        _textureRenderer = renderer;
        _texturePremultiplied = premultiplied;
        _textureVersion = 0;
        _texturedPrevious = nullptr;
        _texturedNext = _texturedHead;
        if (_texturedHead != nullptr) _texturedHead->_texturedPrevious = this;
        _texturedHead = this;
    }
    if (_textureVersion != _version) {
        // A texture that holds the pixels of an earlier version takes only the rows changed since: a
        // tall picture changed in a few rows (a typed letter) costs those rows, not the whole picture.
        const bool fresh = _textureVersion == 0;
        const int top = fresh ? 0 : _changedTop;
        const int bottom = fresh ? height : _changedBottom;
        if (bottom > top) {
            const SDL_Rect rows{0, top, width, bottom - top};
            const uint32_t* from = _pixels.data() + static_cast<size_t>(top) * width;
            if (premultiplied) {
                // The caller's pixels stay as they are; the texture gets them premultiplied, which
                // filtering needs to leave clear pixels' colours out.
                thread_local std::vector<uint32_t> scratch;
                scratch.resize(static_cast<size_t>(width) * (bottom - top));
                std::transform(from, from + scratch.size(), scratch.begin(), [](uint32_t c) {
                    const uint32_t a = c >> 24;
                    if (a == 255) return c;
                    auto ch = [&](int shift) { return ((((c >> shift) & 0xFF) * a + 127) / 255) << shift; };
                    return (a << 24) | ch(16) | ch(8) | ch(0);
                });
                from = scratch.data();
            }
            SDL_UpdateTexture(_texture, &rows, from, width * 4);
            _uploadedPixels += static_cast<uint64_t>(width) * static_cast<uint64_t>(bottom - top);
        }
        _textureVersion = _version;
        _changedTop = height;
        _changedBottom = 0;
    }
    return _texture;
}

void BitmapData::releaseTexture() {
    if (!_texture) return;
    SDL_DestroyTexture(_texture);
    _texture = nullptr;
    _textureRenderer = nullptr;
    if (_texturedPrevious != nullptr)
        _texturedPrevious->_texturedNext = _texturedNext;
    else
        _texturedHead = _texturedNext;
    if (_texturedNext != nullptr) _texturedNext->_texturedPrevious = _texturedPrevious;
    _texturedPrevious = nullptr;
    _texturedNext = nullptr;
}

void BitmapData::releaseTexturesOf(SDL_Renderer* renderer) {
    for (BitmapData* b = _texturedHead; b != nullptr;) {
        // Read before the release unlinks this bitmap.
        BitmapData* next = b->_texturedNext;
        if (b->_textureRenderer == renderer) b->releaseTexture();
        b = next;
    }
}

} // namespace platform
