#include "game/screens/SplashState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/effects/FeBackdrop.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/input/FeKey.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "engine/tweens/FeTimer.h"
#include "game/screens/CreditsState.h"
#include "game/screens/ImageMenuItem.h"
#include "game/screens/MainMenu.h"
#include "game/screens/MainMenuState.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/Assets.h"
#include "platform/files/FileSystem.h"
#include "shell/AssetLoad.h"
#include "shell/DefaultAssetLibrary.h"
#include "tests/support/AssetLoads.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/GeneratedAssets.h"
#include "tests/support/OneColourPng.h"
#include "tests/support/ScreenHarness.h"
#include "tests/support/TempDir.h"

namespace {

using feather::FeG;
using feather::FeGamepadInputID;
using feather::FeKey;
using qvtest::current;

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<qvtest::ScreenHarness>(640, 360);
        h->step();
        splash = current<game::SplashState>();
        ASSERT_NE(splash, nullptr);
    }
    void TearDown() override {
        splash = nullptr;
        h = nullptr;
    }
    std::shared_ptr<feather::FeSprite> overlay() const {
        for (int i = 0; i < splash->length; ++i) {
            auto member =
                std::dynamic_pointer_cast<feather::FeSprite>((*splash->members)[static_cast<std::size_t>(i)]);
            if (member && member != splash->pattern) return member;
        }
        return nullptr;
    }
    // The widest spread of one colour channel across the square of `size` at (x, y): none where it holds
    // only the background, however far a fade has gone; more where a picture is drawn.
    static int channelSpread(const platform::BitmapData& frame, int x, int y, int size) {
        int spread = 0;
        for (int shift : {16, 8, 0}) {
            int low = 255, high = 0;
            for (int row = y; row < y + size; ++row)
                for (int column = x; column < x + size; ++column) {
                    const int c = static_cast<int>((frame.getPixel32(column, row) >> shift) & 0xFF);
                    low = std::min(low, c);
                    high = std::max(high, c);
                }
            spread = std::max(spread, high - low);
        }
        return spread;
    }
    std::unique_ptr<qvtest::ScreenHarness> h;
    std::shared_ptr<game::SplashState> splash;
};

TEST_F(SplashTest, TheGameOpensOnAPineapplePatternUnderTheOverlay) {
    EXPECT_EQ(FeG::camera->bgColor, 0xFF0000FFu);
    EXPECT_TRUE(FeG::camera->antialiasing);
    ASSERT_NE(splash->pattern, nullptr);
    EXPECT_EQ(splash->pattern->scrollFactor->x, 0);
    EXPECT_EQ(splash->pattern->scrollFactor->y, 1);
    auto cover = overlay();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->frameWidth, 1920);
    EXPECT_EQ(cover->frameHeight, 1080);
    EXPECT_EQ(cover->scale->x, 1);
    EXPECT_EQ(cover->x, 0);
    EXPECT_EQ(cover->y, 0);

    // Under the overlay the picture is drawn and repeats across and down the whole screen: a square of
    // one copy's size shows it in every corner of the frame.
    cover->visible = false;
    h->step();
    auto frame = h->frame();
    ASSERT_NE(frame, nullptr);
    auto picture = platform::Assets::getBitmapData(game::SplashState::PATTERN);
    ASSERT_NE(picture, nullptr) << "the pattern picture is missing";
    const int copy = (picture->width * frame->width + FeG::width - 1) / FeG::width;
    const int right = frame->width - copy;
    const int bottom = frame->height - copy;
    constexpr int kDrawn = 4;
    EXPECT_GT(channelSpread(*frame, 0, 0, copy), kDrawn) << "the pattern picture is missing";
    EXPECT_GT(channelSpread(*frame, right, 0, copy), kDrawn) << "the pattern does not repeat across";
    EXPECT_GT(channelSpread(*frame, 0, bottom, copy), kDrawn) << "the pattern does not repeat down";
    EXPECT_GT(channelSpread(*frame, right, bottom, copy), kDrawn)
        << "the pattern does not repeat across and down";
}

TEST_F(SplashTest, ThePatternMovesTwoPixelsEachFrameHoweverLongTheFrame) {
    const double y = splash->pattern->y;
    h->step(1, 16);
    EXPECT_EQ(splash->pattern->y, y + 2);
    h->step(1, 90);
    EXPECT_EQ(splash->pattern->y, y + 4);
    h->step(3, 5);
    EXPECT_EQ(splash->pattern->y, y + 10);
}

TEST_F(SplashTest, AfterThreeSecondsItFadesToTheTitleScreen) {
    h->step(180); // 2.88 s
    EXPECT_FALSE(splash->skipped);
    h->step(10);
    EXPECT_TRUE(splash->skipped);
    EXPECT_NE(h->framesUntil<game::MainMenuState>(40), -1);
    auto title = current<game::MainMenuState>();
    EXPECT_EQ(title->gametype, game::MainMenuState::GameType::Regular);
}

// The title's pictures are decoded while the splash plays, so that the title is drawn on the frame after
// the splash ends rather than after the title has decoded them; they stay when the title goes, for every
// screen leads back to it.
TEST_F(SplashTest, TheFrameAfterTheSplashEndsShowsTheTitleFromPicturesMadeWhileTheSplashPlayed) {
    const auto pictures = game::MainMenuState::openingPictures();
    auto allCached = [&pictures] {
        for (const auto& id : pictures)
            if (!FeG::bitmap->checkCache(id)) return false;
        return true;
    };
    h->step(180); // 2.88 s
    ASSERT_FALSE(splash->skipped);
    // They are decoded beside the frames, in real time: the game's clock stands still meanwhile.
    h->stepUntilInRealTime(allCached);
    ASSERT_TRUE(allCached()) << "the title's pictures were not made while the splash played";
    std::vector<std::shared_ptr<feather::FeGraphic>> made;
    for (const auto& id : pictures)
        made.push_back(FeG::bitmap->get(id));

    ASSERT_NE(h->framesUntil<game::MainMenuState>(60), -1);
    // Drawn in that same frame, without a fade: the title's background, not the splash's blue.
    EXPECT_EQ(h->pixel(0, 0), 0xFF292A28u);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(FeG::bitmap->get(pictures[i]), made[i]) << pictures[i] << " was made again";

    FeG::switchState(std::make_shared<game::CreditsState>());
    h->step();
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(FeG::bitmap->get(pictures[i]), made[i]) << pictures[i] << " left with the title";
}

struct SplashPress {
    const char* name;
    bool pad;
    int code; // a key, or a pad button
    bool skips;
};

class SplashSkip : public qvtest::SharedScreenTest, public ::testing::WithParamInterface<SplashPress> {};

TEST_P(SplashSkip, AnyKeyOrPadAOrXSkipsButNotStart) {
    const auto& p = GetParam();
    auto splash = h->open(std::make_shared<game::SplashState>());
    if (p.pad)
        h->tapPad(0, p.code);
    else
        h->tapKey(p.code);
    EXPECT_EQ(splash->skipped, p.skips);
    const int frames = h->framesUntil<game::MainMenuState>(40);
    if (p.skips) {
        EXPECT_NE(frames, -1);
        EXPECT_GE(frames, 30); // the half-second fade
    } else {
        EXPECT_EQ(frames, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, SplashSkip,
                         ::testing::Values(SplashPress{"Space", false, FeKey::SPACE, true},
                                           SplashPress{"Escape", false, FeKey::ESCAPE, true},
                                           SplashPress{"PadA", true, FeGamepadInputID::A, true},
                                           SplashPress{"PadX", true, FeGamepadInputID::X, true},
                                           SplashPress{"PadStart", true, FeGamepadInputID::START, false},
                                           SplashPress{"PadB", true, FeGamepadInputID::B, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashTest, APadPluggedInWhileItShowsSkipsAtOnce) {
    h->platform().gamepadAdded(0);
    h->step();
    h->tapPad(0, FeGamepadInputID::A);
    EXPECT_TRUE(splash->skipped);
}

TEST_F(SplashTest, AKeyInTheFrameTheTimerEndsStartsOneFade) {
    auto camera = h->recordCamera();
    while (splash->timer->get_timeLeft() > 0.016)
        h->step();
    ASSERT_FALSE(splash->skipped);
    h->key(true, FeKey::SPACE);
    h->step();
    EXPECT_TRUE(splash->skipped);
    EXPECT_EQ(camera->fades, 1);
    h->key(false, FeKey::SPACE);
    h->tapKey(FeKey::X);
    EXPECT_EQ(camera->fades, 1);
}

// Something else asks for another screen in the very frame the fade ends: that request stands.
class SwitchingMember : public feather::FeBasic {
public:
    std::shared_ptr<feather::FeState> next;
    bool armed = false;
    void update(double) override {
        if (armed) feather::FeG::switchState(next);
        armed = false;
    }
};

TEST_F(SplashTest, AFadeEndingAfterTheScreenWasLeftDoesNotSwitchAgain) {
    auto other = std::make_shared<feather::FeState>();
    auto member = std::make_shared<SwitchingMember>();
    member->next = other;
    splash->add(member);
    h->tapKey(FeKey::SPACE);
    ASSERT_TRUE(splash->skipped);
    // Arm the member for the frame in which the fade completes.
    for (int i = 0; i < 60 && !current<game::MainMenuState>(); ++i) {
        if (FeG::camera->_fxFadeAlpha + 0.016 / 0.5 >= 1) member->armed = true;
        h->step();
        if (FeG::get_state() == other) break;
    }
    h->step(3);
    EXPECT_EQ(FeG::get_state(), other);
}

// The game's library (on the assets in `folder`, or the build's), whose asynchronous loads of the pictures
// in `held` wait until the test lets them go, and which counts the pictures it is asked for on the calling
// thread (a frame's).
class HeldPictureLibrary : public game::DefaultAssetLibrary {
public:
    explicit HeldPictureLibrary(std::set<std::string> held = {}, const std::string& folder = {})
        : DefaultAssetLibrary(folder, {}, folder.empty() ? std::string() : folder + "/builtin"),
          _holding(std::move(held)) {}

    std::map<std::string, int> gets;
    // When set, held loads are let go at the first poll at which it holds.
    std::function<bool()> letGoWhen;

    std::shared_ptr<platform::BitmapData> getBitmapData(const std::string& id) override {
        ++gets[id];
        return DefaultAssetLibrary::getBitmapData(id);
    }
    void loadBitmapData(const std::string& id, Handler<platform::BitmapData> handler) override {
        if (_holding.count(id) == 0) {
            DefaultAssetLibrary::loadBitmapData(id, std::move(handler));
            return;
        }
        _held.emplace_back(id, std::move(handler));
    }
    void poll(std::int64_t nowMs) override {
        if (letGoWhen && letGoWhen()) {
            letGoWhen = nullptr;
            letGo();
        }
        DefaultAssetLibrary::poll(nowMs);
    }
    std::size_t held() const { return _held.size(); }
    // Reads the pictures it holds now, so that letting them go hands them over at once, as a worker
    // taking no time would.
    void readAhead() {
        for (const std::string& id : _holding)
            _readAhead[id] = DefaultAssetLibrary::getBitmapData(id);
    }
    // Hands every load held so far to the worker (or over at once, when read ahead), and those asked for
    // later to the worker at once.
    void letGo() {
        _holding.clear();
        auto held = std::move(_held);
        _held.clear();
        for (auto& [id, handler] : held) {
            auto ready = _readAhead.find(id);
            if (ready == _readAhead.end())
                DefaultAssetLibrary::loadBitmapData(id, std::move(handler));
            else if (handler)
                handler(ready->second);
        }
    }

private:
    std::set<std::string> _holding;
    std::map<std::string, std::shared_ptr<platform::BitmapData>> _readAhead;
    std::vector<std::pair<std::string, Handler<platform::BitmapData>>> _held;
};

// Frames stepped until the title is the current state, or -1 when it is not within `limit`.
int framesUntilTitle(qvtest::EngineHarness& h, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
        h.step();
        if (current<game::MainMenuState>()) return frame;
    }
    return -1;
}

std::unique_ptr<qvtest::EngineHarness> bootWith(const std::shared_ptr<game::DefaultAssetLibrary>& library) {
    qvtest::EngineHarness::Options options;
    options.stageWidth = 640;
    options.stageHeight = 360;
    options.libraries = {{"default", library}};
    return qvtest::EngineHarness::bootGame(options);
}

// The title's sprite that shows `id`: the logo, or the picture of a menu entry.
std::shared_ptr<feather::FeSprite> titleSprite(game::MainMenuState& title, const std::string& id) {
    if (id == game::MainMenuState::LOGO)
        return std::dynamic_pointer_cast<feather::FeSprite>((*title.members)[0]);
    const std::size_t entry = id == game::MainMenuState::VERSUS_PICTURE ? 0 : 1;
    auto item = std::dynamic_pointer_cast<game::ImageMenuItem>(title.menu->menuItems.at(entry));
    return item ? item->image : nullptr;
}

// What a sprite of the title shows of the picture `id`, as one line, for comparing a sprite that took it
// late with one that had it from the start.
std::string shown(const std::shared_ptr<feather::FeSprite>& sprite, const std::string& id) {
    if (!sprite) return "no sprite";
    std::ostringstream out;
    out << (sprite->visible ? "shown" : "hidden") << " " << (sprite->graphic ? sprite->graphic->key : "none")
        << (sprite->graphic && sprite->graphic->key == id ? "" : " (another picture)") << " frame "
        << sprite->frameWidth << "x" << sprite->frameHeight << " at " << sprite->x << "," << sprite->y
        << " scale " << sprite->scale->x << " playing "
        << (sprite->animation && sprite->animation->get_curAnim() ? sprite->animation->get_name()
                                                                  : "nothing");
    return out.str();
}

// A caller stepping frames faster than real time (a headless tool or test) reaches the end of the fade
// before the asset worker has read the title's pictures, which it reads behind every sound the game asks
// for at its start: the title still opens on the frame after the one the fade ends on, with every
// picture shown. At the fastest, the pictures come only as the fade ends, at once.
struct UnpacedWalk {
    const char* name;
    int msPerFrame;
    int secondKeyAfterMs; // after the first key
    int thenMs;           // after the second key
    bool fromFadeEnd;     // the pictures come as the fade ends
    bool titleOpen;
};

class SplashUnpaced : public ::testing::TestWithParam<UnpacedWalk> {};

TEST_P(SplashUnpaced, TheTitleOpensWhenTheFadeEndsShowingItsPicturesFromItsFirstFrame) {
    const auto& p = GetParam();
    const auto pictures = game::MainMenuState::openingPictures();
    auto library = std::make_shared<HeldPictureLibrary>(
        p.fromFadeEnd ? std::set<std::string>(pictures.begin(), pictures.end()) : std::set<std::string>{});
    library->letGoWhen = [] { return FeG::camera && FeG::camera->_fxFadeAlpha >= 1; };
    library->readAhead();
    auto h = bootWith(library);
    h->step(1, p.msPerFrame);
    ASSERT_NE(current<game::SplashState>(), nullptr);
    int frame = 0, fadeEnded = -1, opened = -1;
    auto stepOne = [&] {
        h->step(1, p.msPerFrame);
        ++frame;
        auto splash = current<game::SplashState>();
        if (splash && splash->skipped && FeG::camera->_fxFadeAlpha >= 1 && fadeEnded < 0) fadeEnded = frame;
        auto title = current<game::MainMenuState>();
        if (!title || opened >= 0) return;
        opened = frame;
        for (const std::string& id : pictures) {
            const std::string seen = shown(titleSprite(*title, id), id);
            EXPECT_EQ(seen.rfind("shown " + id + " frame", 0), 0u) << seen;
            EXPECT_EQ(library->gets[id], 0) << id << " was read on a frame";
        }
    };
    auto tap = [&](int key) {
        h->key(true, key);
        stepOne();
        h->key(false, key);
    };
    auto walk = [&](int ms) {
        for (int frames = (ms + p.msPerFrame - 1) / p.msPerFrame; frames > 0; --frames)
            stepOne();
    };
    tap(FeKey::SPACE);
    walk(p.secondKeyAfterMs);
    tap(FeKey::X);
    walk(p.thenMs);
    EXPECT_EQ(current<game::MainMenuState>() != nullptr, p.titleOpen);
    EXPECT_EQ(current<game::SplashState>() != nullptr, !p.titleOpen);
    if (p.titleOpen) {
        ASSERT_NE(fadeEnded, -1);
        EXPECT_EQ(opened, fadeEnded + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Walks, SplashUnpaced,
    ::testing::Values(UnpacedWalk{"KeyThenAKeyAfterAFadeOfHalfASecond", 16, 300, 250, false, true},
                      UnpacedWalk{"KeyThenAKeyAfterTheFadeAtTheFastest", 16, 300, 250, true, true},
                      UnpacedWalk{"KeyThenAKeyBeforeTheFadeHasEnded", 16, 300, 150, true, false},
                      UnpacedWalk{"LongFramesPastTheFadeAtTheFastest", 50, 300, 250, true, true},
                      UnpacedWalk{"ShortFramesPastTheFadeAtTheFastest", 4, 300, 250, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A title picture that takes the asset worker longer than the splash (a logo of 16384 x 2048 pixels at 16
// bits a channel, 268 MB, takes it seconds) is waited for a bounded while past the fade: the title then
// opens on the frame the fade gives without it, and takes it when it comes, as it would have shown it from
// the start; it is never read on a frame, which it would hold for as long.
struct SlowPicture {
    const char* name;
    const char* id;
};

// The picture as the title shows it when the splash had every picture ready, past the highlight's pop; of
// the assets in `folder`, or the build's. Read ahead and handed over at the first frame, as a worker taking
// no time would, however long its file takes to read.
std::string shownOnTime(const std::string& id, const std::string& folder = {}) {
    auto library = std::make_shared<HeldPictureLibrary>(std::set<std::string>{id}, folder);
    library->readAhead();
    library->letGoWhen = [] { return true; };
    auto h = bootWith(library);
    h->step();
    h->tapKey(FeKey::SPACE);
    if (framesUntilTitle(*h, 60) == -1) {
        ADD_FAILURE() << "the title did not open with every picture ready";
        return "no title";
    }
    h->step(60);
    return shown(titleSprite(*current<game::MainMenuState>(), id), id);
}

class SplashWait : public ::testing::TestWithParam<SlowPicture> {};

TEST_P(SplashWait, TheTitleOpensWithoutAPictureStillComingAndShowsItWhenItComes) {
    const std::string id = GetParam().id;
    // As the title shows it when the splash had every picture ready.
    const std::string onTime = shownOnTime(id);
    ASSERT_EQ(onTime.rfind("shown " + id + " frame", 0), 0u) << onTime;

    auto library = std::make_shared<HeldPictureLibrary>(std::set<std::string>{id});
    auto h = bootWith(library);
    h->step();
    ASSERT_NE(current<game::SplashState>(), nullptr);
    EXPECT_EQ(library->held(), 1u);
    h->tapKey(FeKey::SPACE);
    const int frames = framesUntilTitle(*h, 60);
    ASSERT_NE(frames, -1) << "the faded splash waits for a picture that has not come";
    EXPECT_GE(frames, 30); // the half-second fade
    auto title = current<game::MainMenuState>();
    h->step();
    EXPECT_EQ(titleSprite(*title, id)->visible, false) << "a picture not yet come shows as another";
    for (const std::string& other : game::MainMenuState::openingPictures())
        if (other != id) {
            EXPECT_EQ(shown(titleSprite(*title, other), other).rfind("shown " + other, 0), 0u);
        }

    library->letGo();
    ASSERT_TRUE(qvtest::settleAssetLoads(*library));
    h->step(60);
    EXPECT_EQ(shown(titleSprite(*title, id), id), onTime);
    EXPECT_EQ(library->gets[id], 0) << id << " was read on a frame";
    // Kept for the whole run, as the title keeps its pictures.
    FeG::switchState(std::make_shared<game::CreditsState>());
    h->step();
    EXPECT_TRUE(FeG::bitmap->checkCache(id)) << id << " left with the title";
}

INSTANTIATE_TEST_SUITE_P(Pictures, SplashWait,
                         ::testing::Values(SlowPicture{"Logo", game::MainMenuState::LOGO},
                                           SlowPicture{"HighlightedEntry",
                                                       game::MainMenuState::VERSUS_PICTURE},
                                           SlowPicture{"OtherEntry", game::MainMenuState::CAREER_PICTURE}),
                         [](const auto& info) { return std::string(info.param.name); });

// What reading a logo of 16384 x 2048 pixels at 16 bits a channel (268 MB) costs: its file as large as
// its image data, read once and inflated twice, and its pixels made.
constexpr std::uint64_t kLargeLogoCost =
    3 * (std::uint64_t{2048} * (16384 * 8 + 1)) + std::uint64_t{16384} * 2048 * 4;

// The game's library (on the assets in `folder`, or the build's), in which the picture `slow` costs
// `cost` to read (its own reckoning when none), as a logo of 16384 x 2048 pixels at 16 bits a channel
// does, and holds the asset worker until the test lets it go, as such a logo holds it for seconds:
// whatever the worker reads after it waits as long. Counts its polls.
class SlowPictureLibrary : public game::DefaultAssetLibrary {
public:
    explicit SlowPictureLibrary(std::string slow, std::optional<std::uint64_t> cost = kLargeLogoCost,
                                const std::string& folder = {})
        : DefaultAssetLibrary(folder, {}, folder.empty() ? std::string() : folder + "/builtin"),
          _slow(std::move(slow)), _cost(cost) {}
    // The worker, held, would never end.
    ~SlowPictureLibrary() override { letGo(); }

    int polls = 0;

    std::optional<std::uint64_t> pictureLoadCost(const std::string& id) override {
        if (id == _slow && _cost) return _cost;
        return DefaultAssetLibrary::pictureLoadCost(id);
    }
    void loadBitmapData(const std::string& id, Handler<platform::BitmapData> handler) override {
        if (id == _slow) startLoad(std::make_unique<Held>(_gate));
        DefaultAssetLibrary::loadBitmapData(id, std::move(handler));
    }
    void poll(std::int64_t nowMs) override {
        ++polls;
        DefaultAssetLibrary::poll(nowMs);
    }
    void letGo() {
        std::lock_guard<std::mutex> lock(_gate->mutex);
        _gate->open = true;
        _gate->opened.notify_all();
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    // A load on the worker that takes as long as the test says.
    class Held : public game::AssetLoad {
    public:
        explicit Held(std::shared_ptr<Gate> gate) : _gate(std::move(gate)) {}
        void decode() override {
            std::unique_lock<std::mutex> lock(_gate->mutex);
            _gate->opened.wait(lock, [this] { return _gate->open; });
        }
        void deliver() override {}

    private:
        std::shared_ptr<Gate> _gate;
    };

    std::string _slow;
    std::optional<std::uint64_t> _cost;
    std::shared_ptr<Gate> _gate = std::make_shared<Gate>();
};

// Frames no faster than real time, as a player's, from the splash's fade until the title shows, at most
// 60: the fade ends when it would for the player. How many, and the most polls of `library` in one.
struct Fade {
    int frames = 0;
    int mostPolls = 0;
};
Fade fadeInRealTime(qvtest::EngineHarness& h, const SlowPictureLibrary& library) {
    Fade fade;
    while (fade.frames < 60 && !current<game::MainMenuState>()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int before = library.polls;
        h.step();
        ++fade.frames;
        fade.mostPolls = std::max(fade.mostPolls, library.polls - before);
    }
    return fade;
}

// On the title the picture `id`, which has not come, is not shown while every other one is; let come, it
// shows as it does when it comes on time (`onTime`).
void expectOnlyTheLatePictureHeld(qvtest::EngineHarness& h, SlowPictureLibrary& library,
                                  game::MainMenuState& title, const std::string& id,
                                  const std::string& onTime) {
    h.step();
    EXPECT_EQ(titleSprite(title, id)->visible, false) << "a picture not yet come shows as another";
    for (const std::string& other : game::MainMenuState::openingPictures())
        if (other != id) {
            const std::string seen = shown(titleSprite(title, other), other);
            EXPECT_EQ(seen.rfind("shown " + other + " frame", 0), 0u) << seen << " waited for " << id;
        }

    library.letGo();
    ASSERT_TRUE(qvtest::settleAssetLoads(library));
    h.step(60);
    EXPECT_EQ(shown(titleSprite(title, id), id), onTime);
}

// A title picture that takes the worker seconds to read holds only itself: the title's other pictures
// are read before it and shown from the title's first frame, and the faded splash does not wait for it
// past the fade, however long it takes; the title shows it when it comes.
class SplashSlowPicture : public ::testing::TestWithParam<SlowPicture> {};

TEST_P(SplashSlowPicture, HoldsNeitherTheOtherPicturesNorTheFadesLastFrame) {
    const std::string id = GetParam().id;
    const std::string onTime = shownOnTime(id);

    auto library = std::make_shared<SlowPictureLibrary>(id);
    auto h = bootWith(library);
    h->step();
    ASSERT_NE(current<game::SplashState>(), nullptr);
    h->tapKey(FeKey::SPACE);
    const auto [frames, mostPolls] = fadeInRealTime(*h, *library);
    auto title = current<game::MainMenuState>();
    ASSERT_NE(title, nullptr) << "the faded splash waits for a picture that has not come";
    EXPECT_GE(frames, 30); // the half-second fade
    // Waiting for it a second, the frame would poll the library every millisecond.
    EXPECT_LE(mostPolls, 3) << "a frame waited for the slow picture";
    expectOnlyTheLatePictureHeld(*h, *library, *title, id, onTime);
}

INSTANTIATE_TEST_SUITE_P(Pictures, SplashSlowPicture,
                         ::testing::Values(SlowPicture{"Logo", game::MainMenuState::LOGO},
                                           SlowPicture{"HighlightedEntry",
                                                       game::MainMenuState::VERSUS_PICTURE},
                                           SlowPicture{"OtherEntry", game::MainMenuState::CAREER_PICTURE}),
                         [](const auto& info) { return std::string(info.param.name); });

// A title picture whose file is far larger than what it declares (a chunk of 256 MB beside its pixels,
// which the decoder passes by but reads) is slow for its bytes: read after the others, whatever it
// declares, it holds neither them nor the fade's last frame, and the title shows it when it comes as it
// would have shown the same file had it been ready from the start. The shipped picture with the chunk
// beside it, or one of a single pixel.
struct LargeFile {
    const char* name;
    const char* id;
    bool onePixel;
};

class SplashLargeFile : public ::testing::TestWithParam<LargeFile> {};

TEST_P(SplashLargeFile, IsReadLastAndHoldsOnlyItself) {
    const std::string id = GetParam().id;
    qvtest::TempDir dir("qv-splash");
    qvtest::copyGeneratedAssets(dir.path());
    const std::string file = (dir / id).string();
    const std::uint32_t white = 0xFFFFFF;
    const std::string shipped = platform::FileSystem::readFile(file).value_or(std::string());
    const std::vector<std::uint8_t> picture = GetParam().onePixel
                                                  ? qvtest::oneColourPng(1, 1, white)
                                                  : std::vector<std::uint8_t>(shipped.begin(), shipped.end());
    // Replaced, never written through: the copy may be linked to the build's own file.
    std::filesystem::remove(file);
    qvtest::writePngCarrying(file, picture, std::uint64_t{256} << 20);
    const std::string onTime = shownOnTime(id, dir.string());

    auto library = std::make_shared<SlowPictureLibrary>(id, std::nullopt, dir.string());
    auto h = bootWith(library);
    h->step();
    ASSERT_NE(current<game::SplashState>(), nullptr);
    h->tapKey(FeKey::SPACE);
    const int mostPolls = fadeInRealTime(*h, *library).mostPolls;
    auto title = current<game::MainMenuState>();
    ASSERT_NE(title, nullptr) << "the faded splash waits for a picture that has not come";
    // Waiting for it a second, the frame would poll the library every millisecond.
    EXPECT_LE(mostPolls, 3) << "the fade's last frame waited for the large file";
    expectOnlyTheLatePictureHeld(*h, *library, *title, id, onTime);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, SplashLargeFile,
    ::testing::Values(LargeFile{"Logo", game::MainMenuState::LOGO, false},
                      LargeFile{"HighlightedEntry", game::MainMenuState::VERSUS_PICTURE, false},
                      LargeFile{"OtherEntry", game::MainMenuState::CAREER_PICTURE, false},
                      LargeFile{"OnePixelOtherEntry", game::MainMenuState::CAREER_PICTURE, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
