/*
 * Builds the screen shown before a career match and uses the time it is up to load what the match
 * opens with. A picture read ahead goes in through takePortrait, which must be called before
 * create, as create uses it up by way of opponentPortrait. The frames, fills and names are all
 * measured from the two placed portraits. After that update waits for a press, skip fades out and
 * switches to the match state, and destroy lets go of the sprites and the preloaded assets.
 */
#include "game/screens/CampaignVsState.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "engine/text/FeText.h"
#include "game/core/Reg.h"
#include "game/match/CampaignPlayState.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/NextScreenAssets.h"
#include "game/screens/Screen.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/AssetType.h"
#include "platform/files/Assets.h"
#include "platform/files/PictureLoad.h"
#include "platform/process/Trace.h"

namespace game {

using feather::FeG;

CampaignVsState::CampaignVsState(std::string CampaignPath, std::int32_t LevelIndex)
    : campaignPath(std::move(CampaignPath)), levelIndex(LevelIndex) {}

// The gap between the portraits is two portrait widths, shared evenly about the middle. With a
// game width of 1920 and a bird 345 wide, x is 960 - 690 = 270 on the left and 960 + 345 = 1305 on
// the right. The size comes from the sprite, so its picture must be loaded or made before this is
// called.
void CampaignVsState::place(feather::FeSprite& bird, bool left) const {
    const double W = FeG::width, H = FeG::height;
    bird.set_x(left ? W / 2 - 2 * bird.width : W / 2 + bird.width);
    bird.set_y(H / 2 - bird.height / 2);
    bird.set_antialiasing(true);
}

std::shared_ptr<feather::FeSprite> CampaignVsState::portrait(const std::string& assetId, bool left) {
    auto bird = std::make_shared<feather::FeSprite>(0, 0);
    bird->loadGraphic(assetId, true, PORTRAIT_SIZE, PORTRAIT_SIZE);
    place(*bird, left);
    return bird;
}

namespace {

// The file the asset library reads for `assetId`, taken from the executable's folder as the library
// takes the manifest's paths; none when the library does not list it as a picture.
std::optional<std::string> portraitFile(const std::string& assetId) {
    if (!platform::Assets::exists(assetId, platform::AssetType::IMAGE)) return std::nullopt;
    const auto file = platform::Assets::getPath(assetId);
    if (!file) return std::nullopt;
    return LevelSelectState::onDisk(*file);
}

// A portrait is read only up to this size a side, judged by its file's header.
std::shared_ptr<platform::PictureLoad> boundedRead(const std::string& file, bool now) {
    const auto side = static_cast<std::uint32_t>(CampaignLevelSelectState::MAX_PORTRAIT_SIDE);
    return now ? platform::PictureLoad::readNow(file, side, side)
               : platform::PictureLoad::start(file, side, side);
}

} // namespace

std::shared_ptr<platform::PictureLoad> CampaignVsState::readPortrait(const std::string& campaignPath) {
    // The path is joined as it stands, so it must end with its separator. create builds the same
    // id, which is how opponentPortrait finds that this read belongs to its file.
    const auto file = portraitFile(campaignPath + "portrait.png");
    return file ? boundedRead(*file, false) : nullptr;
}

std::size_t CampaignVsState::openingHeapBytes() {
    // A negative size counts as 0, since the cast to an unsigned type would make it huge. At 1920
    // x 1080 a frame takes 1920 * 1080 * 4 = 8294400 bytes, and the result is twice that,
    // 16588800.
    const std::size_t frame = static_cast<std::size_t>(std::max(FeG::width, 0)) *
                              static_cast<std::size_t>(std::max(FeG::height, 0)) * sizeof(std::uint32_t);
    return 2 * frame;
}

void CampaignVsState::takePortrait(std::shared_ptr<platform::PictureLoad> read) {
    _portraitAhead = std::move(read);
}

std::shared_ptr<feather::FeSprite> CampaignVsState::opponentPortrait(const std::string& assetId) {
    // An id the library does not list loads nothing, and one already decoded costs nothing to show.
    const auto file = portraitFile(assetId);
    if (!file || (FeG::bitmap && FeG::bitmap->checkCache(assetId))) return portrait(assetId, false);
    // Taken out of the field, so that the read is let go when this method ends and not when the
    // screen does.
    auto read = std::move(_portraitAhead);
    // Read ahead for another file, or not read yet: then here, as nothing else shows it from the first
    // frame. A read still waiting for the loading thread is dropped with the last hold on it.
    if (!read || read->file != *file || !read->done()) read = boundedRead(*file, true);
    auto bird = std::make_shared<feather::FeSprite>(0, 0);
    if (const auto picture = read->picture()) {
        bird->loadGraphic(picture, true, PORTRAIT_SIZE, PORTRAIT_SIZE, false, assetId);
    } else {
        // The clear picture has a portrait's size because place, backing and the name texts all
        // measure this sprite; an empty one would collapse the right side.
        bird->makeGraphic(PORTRAIT_SIZE, PORTRAIT_SIZE, 0x00000000u);
        // Too large is the game's own limit and gets its own wording. Any other failure is traced
        // with its reason, and one whose reason is empty is passed over.
        if (read->state() == platform::PictureLoad::State::TOO_LARGE)
            platform::Trace::trace("The portrait " + assetId + " is larger than " +
                                   std::to_string(CampaignLevelSelectState::MAX_PORTRAIT_SIDE) +
                                   " pixels a side and is not shown");
        else if (const std::string why = platform::BitmapData::failureText(read->failure(), *file, true);
                 !why.empty())
            platform::Trace::trace("The portrait " + assetId + " is not shown: " + why);
    }
    place(*bird, false);
    return bird;
}

std::shared_ptr<feather::FeSprite> CampaignVsState::backing(const feather::FeSprite& bird, int grow,
                                                            std::uint32_t colour) {
    // With grow = 10 a portrait of 345 pixels gets a sprite that starts 10 pixels further up and
    // left and is 345 + 20 = 365 a side, which leaves a rim of 10 all round once the fill lies on
    // it.
    auto sprite = std::make_shared<feather::FeSprite>(bird.x - grow, bird.y - grow);
    sprite->makeGraphic(static_cast<int32_t>(bird.width) + 2 * grow,
                        static_cast<int32_t>(bird.height) + 2 * grow, colour, true);
    return sprite;
}

void CampaignVsState::create() {
    feather::FeState::create();
    const double W = FeG::width, H = FeG::height;
    const int t = lineThickness;
    // The name is all this screen needs of the description; one that cannot be read shows no name, and
    // the match explains what is wrong with the opponent.
    const std::string opponentName = CampaignLevelSelectState::opponentName(campaignPath);

    Screen::setUpCamera(Reg::black);
    if (FeG::camera) FeG::camera->fade(Reg::black, Screen::FADE_SECONDS, true);

    // Made before the backings and names, which take their position and size from these two, but
    // added to the screen after them.
    birdLeft = portrait(PLAYER_PORTRAIT, true);
    birdRight = opponentPortrait(campaignPath + "portrait.png");
    borderLeft = backing(*birdLeft, t, Reg::yellow);
    fillLeft = backing(*birdLeft, 0, Reg::solidBlack);
    borderRight = backing(*birdRight, t, Reg::pink);
    fillRight = backing(*birdRight, 0, Reg::solidBlack);

    auto vs = std::make_shared<feather::FeText>(0, 0.4 * H, W, std::string("VS"));
    vs->setFormat(std::string(FONT), static_cast<int>(std::floor(H / 4.5 + 0.5)), Reg::blue,
                  std::string("center"));
    add(vs);

    // Adding 0.5 before floor rounds to the nearest whole size: at a height of 1080 the names get
    // 36 and the "VS" 240.
    const int nameSize = static_cast<int>(std::floor(H / 30 + 0.5));
    // Of these 40 pixels below the portrait the frame covers lineThickness, 10 by default, so 30
    // stay clear.
    const double nameY = birdLeft->y + birdLeft->height + 40;
    // Three portraits wide and starting one to the portrait's left, the box centres the name under
    // the portrait. It ends at the middle of the screen, just where the rival's box begins.
    auto playerName = std::make_shared<feather::FeText>(birdLeft->x - birdLeft->width, nameY,
                                                        3 * birdLeft->width, std::string(PLAYER_NAME));
    playerName->setFormat(std::string(FONT), nameSize, Reg::yellow, std::string("center"));
    add(playerName);
    auto rivalName = std::make_shared<feather::FeText>(birdRight->x - birdRight->width, nameY,
                                                       3 * birdRight->width, opponentName);
    rivalName->setFormat(std::string(FONT), nameSize, Reg::pink, std::string("center"));
    CampaignLevelSelectState::drawOnScreenOnly(*rivalName);
    add(rivalName);

    // Members are drawn in the order they are added: the coloured frames, then the black fills
    // that leave their rims showing, then the birds. In another order the solid sprites would hide
    // the portraits.
    add(borderLeft);
    add(borderRight);
    add(fillLeft);
    add(fillRight);
    add(birdLeft);
    add(birdRight);

    // With what its birds read and make as they come in, one after another from a second into play.
    CampaignPlayState::Entry entry = CampaignPlayState::entryAhead(campaignPath);
    match = std::make_shared<NextScreenAssets>(PlayState::openingPictures(false), PlayState::openingSounds(),
                                               std::move(entry.blanks), std::move(entry.pictures),
                                               entry.heapBytes);
    match->start();
}

void CampaignVsState::update(double elapsed) {
    static const std::vector<int> skipButtons{feather::FeGamepadInputID::A, feather::FeGamepadInputID::X};
    // A pad press leaves before the members are updated, while a key press still lets them have
    // this frame.
    if (Screen::padJustPressed(skipButtons)) {
        skip();
        return;
    }
    if (Screen::keyJustPressed()) skip();
    feather::FeState::update(elapsed);
}

void CampaignVsState::skip() {
    if (skipped) return;
    // Set before the fade starts, so that further presses during it neither restart it nor build a
    // second match state.
    skipped = true;
    // The fade can outlast the screen, so its callback holds the screen weakly and does nothing
    // once it is gone. shared_from_this needs the screen to be owned by a shared_ptr.
    std::weak_ptr<CampaignVsState> weak = std::static_pointer_cast<CampaignVsState>(shared_from_this());
    auto leave = [weak] {
        auto self = weak.lock();
        if (!self) return;
        Screen::switchFrom(self.get(),
                           std::make_shared<CampaignPlayState>(self->campaignPath, self->levelIndex));
    };
    if (FeG::camera)
        FeG::camera->fade(Reg::black, Screen::FADE_SECONDS, false, leave, true);
    else
        leave();
}

void CampaignVsState::destroy() {
    feather::FeState::destroy();
    borderLeft = borderRight = fillLeft = fillRight = birdLeft = birdRight = nullptr;
    // A read is still here if create never ran, or if it found the portrait unlisted or already
    // cached.
    _portraitAhead = nullptr;
    // There is no match to release when create never ran. The release has to come before the
    // pointer is cleared, and it is given the blank pictures of the state requested next.
    if (match)
        match->release(PlayState::blankPicturesOf(FeG::game ? FeG::game->_requestedState.get() : nullptr));
    match = nullptr;
}

} // namespace game
