#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/core/FeTypedGroup.h"
#include "game/match/ExtendedSprite.h"

namespace feather {
class FeSprite;
class FeTween;
} // namespace feather

namespace platform {
class BitmapData;
}

namespace game {

class LevelPreview;

// Reads preview pictures from their files a few at a time, so a grid of hundreds of courts opens without
// a long frame: each pump decodes pictures until its time is spent and hands each to its preview. A
// preview that goes before its picture is read withdraws its request.
class PreviewLoader {
public:
    // How long one pump may spend reading pictures; at least one picture is read per pump.
    static constexpr double BUDGET_SECONDS = 0.004;

    struct Request {
        LevelPreview* preview = nullptr;
        std::string path;
    };

    // Queues the picture at `path` (relative paths are taken from the executable's folder).
    static std::shared_ptr<Request> request(LevelPreview* preview, const std::string& path);
    // Reads queued pictures for up to `budgetSeconds`; returns how many reached their preview.
    static int pump(double budgetSeconds = BUDGET_SECONDS);
    static std::size_t pending();

private:
    static std::deque<std::shared_ptr<Request>>& queue();
};

// One entry of a court or opponent grid: a frame in the entry's colour, a black area, the entry's
// picture read from a file (it arrives in a later frame and fades in) and a lock. A selected entry shows
// at full size in the selected colour, the others at 70 %.
class LevelPreview : public feather::FeTypedGroup<feather::FeBasic> {
public:
    static constexpr const char* LOCK_PICTURE = "assets/images/locked.png";
    static constexpr int LOCK_FRAME_SIZE = 345;
    static constexpr const char* REFUSAL_SOUND = "buzzer2";
    static constexpr double UNSELECTED_SCALE = 0.7;
    static constexpr double FADED_ALPHA = 0.3;

    LevelPreview(double X, double Y, const std::string& imagePath, std::uint32_t unselectedColour,
                 std::int32_t pixelWidth = 310, std::int32_t pixelHeight = 175);
    ~LevelPreview() override;

    std::shared_ptr<ExtendedSprite> square;
    std::shared_ptr<feather::FeSprite> image;
    std::shared_ptr<feather::FeSprite> black;
    std::string imagePath;
    std::int32_t lineThickness = 10;
    double x = 0;
    double y = 0;
    std::shared_ptr<feather::FeTween> squareTween;
    std::shared_ptr<feather::FeTween> imageTween;
    bool selected = false;
    std::shared_ptr<platform::BitmapData> bitmapData;
    bool locked = false;
    std::shared_ptr<ExtendedSprite> lockSprite;
    std::int32_t pixelWidth = 310;
    std::int32_t pixelHeight = 175;
    double imageScale = 1;
    std::uint32_t selectedColour = 0;
    std::uint32_t unselectedColour = 0;
    bool isLevelEditor = false;

    void destroy() override;

    // The picture has been read; ignored once the preview no longer exists.
    virtual void onLoadImage(const std::shared_ptr<platform::BitmapData>& loaded);
    virtual void afterImageLoaded();
    virtual void setLevelEditor();
    // The refusal: the frame flashes red for a tenth of a second and the buzzer sounds.
    virtual void unlockFail();
    virtual void lock();
    virtual void unlock();
    virtual void select();
    virtual void deselect();
    virtual void fade();
    virtual void unfade();
    virtual void scaleTween(double from, double to);
    // The frame shows its flash colour now.
    bool frameFlashing() const;

private:
    void paintFrame(std::uint32_t colour);
    std::shared_ptr<PreviewLoader::Request> _request;
    void setScales(double boxScale);
};

} // namespace game
