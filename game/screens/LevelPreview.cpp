#include "game/screens/LevelPreview.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeStatics.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeSprite.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenOptions.h"
#include "engine/tweens/NumTween.h"
#include "game/core/Reg.h"
#include "game/match/MatchLog.h"
#include "game/match/PlayState.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PictureLoad.h"

namespace game {

using feather::FeG;

namespace {

// A preview's frame and lock. The frame shows one solid colour: every frame of one size and colour
// shares one cached picture, so a grid of hundreds of courts holds a handful of pictures, and a change
// of colour or a flash swaps this sprite's picture rather than repainting a shared one.
class PreviewSprite : public ExtendedSprite {
public:
    using ExtendedSprite::ExtendedSprite;

    // Only the frame's outline colour is kept; the lock keeps its loaded picture.
    void graphicLoaded() override {}

    void paint(int width, int height, std::uint32_t colour) {
        _width = width;
        _height = height;
        _colour = colour;
        if (!_flashing) show(colour);
    }
    std::uint32_t colour() const { return _colour; }

    void flash(double duration) override {
        if (_width <= 0 || _height <= 0) return;
        _flashing = true;
        show(fillColour);
        std::weak_ptr<PreviewSprite> weak = std::static_pointer_cast<PreviewSprite>(shared_from_this());
        const int serial = ++_flashSerial;
        std::make_shared<feather::FeTimer>()->start(
            duration,
            [weak, serial](const std::shared_ptr<feather::FeTimer>&) {
                auto self = weak.lock();
                // A newer flash runs on: it puts the colour back when it ends.
                if (!self || serial != self->_flashSerial) return;
                self->_flashing = false;
                self->show(self->_colour);
            },
            1);
    }
    bool flashing() const { return _flashing; }

private:
    void show(std::uint32_t colour) {
        char key[64];
        std::snprintf(key, sizeof key, "levelPreviewFrame:%dx%d:%08X", _width, _height, colour);
        const double keepAlpha = alpha;
        makeGraphic(_width, _height, colour, false, key);
        set_alpha(keepAlpha);
    }

    int _width = 0;
    int _height = 0;
    std::uint32_t _colour = 0;
    bool _flashing = false;
    int _flashSerial = 0;
};

PreviewSprite& frameOf(const std::shared_ptr<ExtendedSprite>& square) {
    return static_cast<PreviewSprite&>(*square);
}

void setScale(feather::FeSprite& sprite, double s) {
    if (sprite.scale) sprite.scale->set(s, s);
}

} // namespace

// ---- loading ----

namespace {
// The pencil's picture is ours, not a player's court: when it cannot be read the player hears of it,
// once, however often the court selection opens.
std::set<std::string>& pencilsSaid() {
    static std::set<std::string> said;
    return said;
}
} // namespace

const feather::FeStatics::Entry pencilsSaidReset{feather::FeStatics::Stage::Values,
                                                 [] { pencilsSaid().clear(); }};

std::deque<std::shared_ptr<PreviewLoader::Request>>& PreviewLoader::queue() {
    static std::deque<std::shared_ptr<Request>> requests;
    return requests;
}

std::shared_ptr<PreviewLoader::Request> PreviewLoader::request(LevelPreview* preview,
                                                               const std::string& path) {
    auto made = std::make_shared<Request>();
    made->preview = preview;
    made->path = path;
    queue().push_back(made);
    return made;
}

std::size_t PreviewLoader::pending() {
    return queue().size();
}

namespace {

struct LoaderFocus {
    bool set = false;
    bool changed = false;
    double x = 0;
    double y = 0;
    std::size_t withdrawn = 0;
};

LoaderFocus& loaderFocus() {
    static LoaderFocus focus;
    return focus;
}

} // namespace

void PreviewLoader::withdraw(Request& r) {
    if (r.preview == nullptr) return;
    r.preview = nullptr;
    // A picture not read yet is then never read, and one read already goes now.
    r.load = nullptr;
    ++loaderFocus().withdrawn;
}

void PreviewLoader::focus(double x, double y) {
    LoaderFocus& f = loaderFocus();
    if (f.set && f.x == x && f.y == y) return;
    f.set = true;
    f.changed = true;
    f.x = x;
    f.y = y;
}

int PreviewLoader::pump(double budgetSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto& requests = queue();
    LoaderFocus& focus = loaderFocus();
    if (focus.withdrawn > 0) {
        std::erase_if(requests, [](const std::shared_ptr<Request>& r) { return r->preview == nullptr; });
        focus.withdrawn = 0;
    }
    if (focus.changed) {
        focus.changed = false;
        // Those being read keep their places at the front; the rest follow nearest the focus first, each
        // distance measured once.
        const auto waiting =
            std::stable_partition(requests.begin(), requests.end(),
                                  [](const std::shared_ptr<Request>& r) { return r->load != nullptr; });
        std::vector<std::pair<double, std::shared_ptr<Request>>> byDistance;
        byDistance.reserve(static_cast<std::size_t>(requests.end() - waiting));
        for (auto it = waiting; it != requests.end(); ++it) {
            const LevelPreview& p = *(*it)->preview;
            const double dx = p.x + p.pixelWidth / 2.0 + p.lineThickness - focus.x;
            const double dy = p.y + p.pixelHeight / 2.0 + p.lineThickness - focus.y;
            byDistance.emplace_back(dx * dx + dy * dy, std::move(*it));
        }
        std::stable_sort(byDistance.begin(), byDistance.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        auto to = waiting;
        for (auto& entry : byDistance)
            *to++ = std::move(entry.second);
    }
    // Handed over first and started after, so a picture always arrives in a later frame than the one
    // that asked for it, once its screen has finished building.
    int delivered = 0;
    std::size_t pixels = 0;
    while (!requests.empty()) {
        const std::shared_ptr<Request> next = requests.front();
        if (next->preview != nullptr && (!next->load || !next->load->done())) break;
        // A missing file, a folder, a link that leads to no regular file, a file that is no picture and a
        // picture larger than the box's bound never arrive: the box stays black.
        auto picture = next->preview != nullptr ? next->load->picture() : nullptr;
        const std::size_t size =
            picture ? static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height)
                    : 0;
        if (picture && delivered > 0 &&
            (pixels + size > PIXEL_BUDGET ||
             std::chrono::duration<double>(Clock::now() - start).count() >= budgetSeconds))
            break;
        requests.pop_front();
        if (!picture) {
            if (next->preview != nullptr && next->preview->isLevelEditor &&
                pencilsSaid().insert(next->path).second) {
                const std::string why =
                    platform::BitmapData::failureText(next->load->failure(), next->load->file);
                MatchLog::warn("Cannot read the picture \"" + next->path + "\"" +
                               (why.empty() ? std::string() : " (" + why + ")") + "; it is not drawn");
            }
            continue;
        }
        pixels += size;
        next->preview->onLoadImage(picture);
        ++delivered;
    }
    // Those being read stand at the front: only the first few requests are ever looked at.
    std::size_t reading = 0;
    for (const auto& r : requests) {
        if (reading >= READS_AHEAD) break;
        if (r->preview == nullptr) continue;
        ++reading;
        if (r->load) continue;
        const std::string file = !r->path.empty() && r->path.front() == '/'
                                     ? r->path
                                     : platform::FileSystem::executableDirectory() + r->path;
        // The pencil is ours, shown at its own size; every other picture is held to its box's bound, and
        // one with more pixels than a pump hands over arrives at the width the box shows it at.
        const LevelPreview& preview = *r->preview;
        const auto side = [&](std::int32_t bound) {
            return preview.isLevelEditor ? 0u : static_cast<std::uint32_t>(std::max(bound, 0));
        };
        r->load = platform::PictureLoad::start(
            file, side(preview.maxPictureWidth), side(preview.maxPictureHeight),
            platform::PictureLoad::Reduction{side(preview.pixelWidth), PIXEL_BUDGET});
    }
    if (requests.empty()) focus.set = false;
    return delivered;
}

// ---- the preview ----

LevelPreview::LevelPreview(double X, double Y, const std::string& ImagePath, std::uint32_t UnselectedColour,
                           std::int32_t PixelWidth, std::int32_t PixelHeight)
    : imagePath(ImagePath), pixelWidth(PixelWidth), pixelHeight(PixelHeight), selectedColour(Reg::darkBlue),
      unselectedColour(UnselectedColour), maxPictureWidth(PlayState::MAX_COURT_WIDTH),
      maxPictureHeight(PlayState::MAX_COURT_HEIGHT) {
    const double w = pixelWidth, h = pixelHeight, t = lineThickness;
    x = X - w / 2;
    y = Y - h / 2;

    image = std::make_shared<feather::FeSprite>(x + t, y + t);
    image->set_visible(false);

    black = std::make_shared<feather::FeSprite>(x + t, y + t);
    black->makeGraphic(pixelWidth, pixelHeight, 0xFF000000u);

    auto frame = std::make_shared<PreviewSprite>(x, y, Reg::red);
    frame->paint(pixelWidth + 2 * lineThickness, pixelHeight + 2 * lineThickness, unselectedColour);
    square = frame;

    // The lock never flashes and looks the same on every box, so every box shares one picture.
    lockSprite = std::make_shared<PreviewSprite>(x, y, Reg::red);
    lockSprite->loadGraphic(std::string(LOCK_PICTURE), true, LOCK_FRAME_SIZE, LOCK_FRAME_SIZE);
    lockSprite->set_x(square->x + square->width / 2 - lockSprite->width / 2);
    lockSprite->set_y(square->y + square->height / 2 - lockSprite->height / 2);
    lockSprite->set_visible(false);

    add(square);
    add(black);
    add(image);
    add(lockSprite);

    _request = PreviewLoader::request(this, imagePath);
}

LevelPreview::~LevelPreview() {
    withdrawRequest();
}

void LevelPreview::withdrawRequest() {
    if (!_request) return;
    PreviewLoader::withdraw(*_request);
    _request = nullptr;
}

void LevelPreview::destroy() {
    withdrawRequest();
    feather::FeTypedGroup<feather::FeBasic>::destroy();
}

void LevelPreview::onLoadImage(const std::shared_ptr<platform::BitmapData>& loaded) {
    _request = nullptr;
    if (!exists || !image || !loaded) return;
    bitmapData = loaded;
    // Outside the graphic cache: finding a picture there, or a free key for it, walks every graphic the
    // cache holds, and a screen of thousands of entries would walk thousands for each picture.
    image->set_frames(feather::FeGraphic::fromBitmapData(bitmapData, false, "", false)->get_imageFrame());
    afterImageLoaded();
}

void LevelPreview::afterImageLoaded() {
    if (!image) return;
    image->set_x(image->x + pixelWidth / 2.0 - image->width / 2);
    image->set_y(image->y + pixelHeight / 2.0 - image->height / 2);
    if (!isLevelEditor && image->width > 0) imageScale = pixelWidth / image->width;
    setScale(*image, selected ? imageScale : imageScale * UNSELECTED_SCALE);
    image->set_alpha(0);
    image->set_visible(true);
    feather::FeTweenOptions options;
    options.ease = feather::FeEase::quadInOut;
    feather::FeTween::tween(image, nlohmann::ordered_json{{"alpha", 1}}, 0.25, options);
}

void LevelPreview::setLevelEditor() {
    isLevelEditor = true;
}

void LevelPreview::unlockFail() {
    if (square) square->flash();
    if (FeG::sound) FeG::sound->play(REFUSAL_SOUND);
}

void LevelPreview::lock() {
    locked = true;
    if (lockSprite) lockSprite->set_visible(true);
}

void LevelPreview::unlock() {
    locked = false;
    if (lockSprite) lockSprite->set_visible(false);
}

void LevelPreview::setScales(double boxScale) {
    if (square) setScale(*square, boxScale);
    if (black) setScale(*black, boxScale);
    if (lockSprite) setScale(*lockSprite, boxScale);
    if (image) setScale(*image, imageScale * boxScale);
}

void LevelPreview::paintFrame(std::uint32_t colour) {
    PreviewSprite& frame = frameOf(square);
    if (frame.colour() != colour)
        frame.paint(pixelWidth + 2 * lineThickness, pixelHeight + 2 * lineThickness, colour);
}

bool LevelPreview::frameFlashing() const {
    return square && frameOf(square).flashing();
}

void LevelPreview::select() {
    selected = true;
    setScales(1);
    if (square) paintFrame(selectedColour);
}

void LevelPreview::deselect() {
    selected = false;
    setScales(UNSELECTED_SCALE);
    if (square) paintFrame(unselectedColour);
}

void LevelPreview::fade() {
    if (square) square->set_alpha(FADED_ALPHA);
    if (image) image->set_alpha(FADED_ALPHA);
}

void LevelPreview::unfade() {
    if (square) square->set_alpha(1);
    if (image) image->set_alpha(1);
}

void LevelPreview::scaleTween(double from, double to) {
    feather::FeTweenOptions options;
    options.ease = feather::FeEase::quadInOut;
    // Each tween holds its sprite weakly: a preview that goes mid-tween leaves it nothing to move.
    auto scaleOf = [&](const std::shared_ptr<feather::FeSprite>& sprite) {
        setScale(*sprite, from);
        std::weak_ptr<feather::FeSprite> weak = sprite;
        return feather::FeTween::num(from, to, 0.1, options, [weak](double v) {
            if (auto target = weak.lock()) setScale(*target, v);
        });
    };
    if (square) squareTween = scaleOf(square);
    if (black) squareTween = scaleOf(black);
    if (image) imageTween = scaleOf(image);
}

} // namespace game
