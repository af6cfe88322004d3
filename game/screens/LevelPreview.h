#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/core/base/FeTypedGroup.h"
#include "game/match/ExtendedSprite.h"

namespace feather {
class FeSprite;
class FeTween;
} // namespace feather

namespace platform {
class BitmapData;
class PictureLoad;
} // namespace platform

namespace game {

class LevelPreview;

// Hands preview pictures to their previews a few per frame. The files are read and decoded on the
// platform's loading thread, so no frame waits for one, however large; each pump delivers what has been
// read, in the order they are read, until its time or its pixels are spent. Only a few are read ahead of
// their delivery, nearest the focus first (in the order asked while there is none), so that the entries
// around a screen's cursor come first however many there are, and no pump walks every request. A
// preview that goes before its picture arrives withdraws its request, and a picture not yet read is then
// never read.
class PreviewLoader {
public:
    // How long one pump may spend handing pictures over; at least one is handed over per pump.
    static constexpr double BUDGET_SECONDS = 0.004;
    // How many pixels one pump hands over, its first picture aside: each picture handed over is copied
    // to the renderer when it is next drawn, so one frame takes no more than one large picture. A
    // picture with more pixels than this is read down to the width its box shows it at, on the loading
    // thread, so that its first drawing copies no more than is shown.
    static constexpr std::size_t PIXEL_BUDGET = std::size_t{1} << 20;
    // How many pictures are read ahead of their delivery at most.
    static constexpr std::size_t READS_AHEAD = 32;

    struct Request {
        LevelPreview* preview = nullptr;
        std::string path;
        // Started by the first pump after the request, when the preview knows its bound.
        std::shared_ptr<platform::PictureLoad> load;
    };

    // Queues the picture at `path` (relative paths are taken from the executable's folder).
    static std::shared_ptr<Request> request(LevelPreview* preview, const std::string& path);
    // The request's preview has gone: its picture is never read, or dropped if read already.
    static void withdraw(Request& request);
    // The point (in the world) whose nearest previews are read next; kept until every request is done.
    static void focus(double x, double y);
    // Starts the reading of newly queued pictures and hands those read to their previews for up to
    // `budgetSeconds`; returns how many reached their preview.
    static int pump(double budgetSeconds = BUDGET_SECONDS);
    // Requests neither handed over nor dropped yet.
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
    // The largest picture the box reads, judged by its file's header; a larger one leaves the box black.
    // Court boxes take no picture larger than a court the match plays.
    std::int32_t maxPictureWidth = 0;
    std::int32_t maxPictureHeight = 0;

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
    void withdrawRequest();
    std::shared_ptr<PreviewLoader::Request> _request;
    void setScales(double boxScale);
};

} // namespace game
