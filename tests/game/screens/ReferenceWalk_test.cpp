// The whole game walked as a player walks it, headless, with every random draw seeded or scripted, and
// the frame at each named moment held pixel for pixel against a reference picture kept in the
// repository: at 1920 x 1080, and at 1280 x 720 as a player's window of that size draws it (the game
// scaled to the stage), each drawn once with the renderer's accelerators and once by its plain path
// alone. The accelerators draw the plain path's very bytes, so one picture serves both.
//
// QV_UPDATE_REFERENCES=1 writes this run's pictures as the references instead of comparing. A failing
// moment writes the picture it got, its reference and a picture of where they differ to a folder under
// the build folder, which the failure names.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeSave.h"
#include "engine/effects/FeFlicker.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/input/FeKey.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "game/core/KeyMap.h"
#include "game/core/Reg.h"
#include "game/match/Ball.h"
#include "game/match/CampaignPlayState.h"
#include "game/match/CrowdMember.h"
#include "game/match/Cursor.h"
#include "game/match/EditorState.h"
#include "game/match/Goal.h"
#include "game/match/MemberAt.h"
#include "game/match/PlayState.h"
#include "game/match/Player.h"
#include "game/match/Tackle.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/CampaignVsState.h"
#include "game/screens/CreditsState.h"
#include "game/screens/LevelSelectState.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/TeamSelectState.h"
#include "game/screens/TrainingMontage.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/Renderer.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PictureLoad.h"
#include "platform/files/SharedObject.h"
#include "platform/process/Random.h"
#include "tests/support/AssetLoads.h"
#include "tests/support/KeyboardPilot.h"
#include "tests/support/PinkGoal.h"
#include "tests/support/ScreenHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using feather::FeG;
using feather::FeKey;
using qvtest::current;

struct WalkCase {
    int width;
    int height;
    bool accelerated;
    std::string name() const {
        return "w" + std::to_string(width) + "x" + std::to_string(height) +
               (accelerated ? "_accelerated" : "_plain");
    }
    std::string size() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// Holds each named moment's frame against its reference, or writes it as the reference.
class ReferenceFrames {
public:
    explicit ReferenceFrames(const WalkCase& walk)
        : _references(fs::path(QV_SOURCE_DIR) / "tests/game/screens/reference/walk" / walk.size()),
          _failures(fs::path(platform::FileSystem::executableDirectory()).parent_path().parent_path() /
                    "reference-walk" / walk.name()),
          _update(std::getenv("QV_UPDATE_REFERENCES") != nullptr) {
        std::error_code ignored;
        fs::remove_all(_failures, ignored);
    }

    void check(const qvtest::EngineHarness& h, const std::string& moment) {
        auto got = h.frame();
        ASSERT_TRUE(got) << moment << ": no frame";
        const fs::path reference = _references / (moment + ".png");
        if (_update) {
            fs::create_directories(_references);
            // Written whole under another name first: the other entries of the walk may be reading it.
            const fs::path part = _references / (moment + ".png.part");
            ASSERT_TRUE(got->savePNG(part.string())) << moment << ": cannot write " << reference;
            fs::rename(part, reference);
            return;
        }
        auto expected = platform::BitmapData::load(reference.string());
        std::ostringstream what;
        if (!expected) {
            what << "no reference picture " << reference;
        } else if (expected->width != got->width || expected->height != got->height) {
            what << "the reference is " << expected->width << " x " << expected->height << ", the frame "
                 << got->width << " x " << got->height;
        } else {
            const int differing = differences(*got, *expected, what);
            if (differing == 0) return;
        }
        fs::create_directories(_failures);
        const fs::path gotPath = _failures / (moment + ".got.png");
        got->savePNG(gotPath.string());
        if (expected) {
            expected->savePNG((_failures / (moment + ".reference.png")).string());
            differencePicture(*got, *expected)->savePNG((_failures / (moment + ".difference.png")).string());
        }
        ADD_FAILURE() << "moment " << moment << ": " << what.str() << "; its pictures (.got, .reference, "
                      << ".difference) are in " << _failures
                      << " (QV_UPDATE_REFERENCES=1 writes this run's pictures as the references)";
    }

private:
    static std::uint32_t rgb(std::uint32_t argb) { return argb & 0xFFFFFFu; }

    // The number of pixels whose colour differs, and where the first is.
    static int differences(const platform::BitmapData& got, const platform::BitmapData& expected,
                           std::ostringstream& what) {
        int differing = 0;
        const std::uint32_t* a = got.pixels();
        const std::uint32_t* b = expected.pixels();
        const int count = got.width * got.height;
        for (int i = 0; i < count; ++i) {
            if (rgb(a[i]) == rgb(b[i])) continue;
            if (differing++ == 0)
                what << "first difference at (" << i % got.width << ", " << i / got.width << "): got 0x"
                     << std::hex << rgb(a[i]) << ", reference 0x" << rgb(b[i]) << std::dec << "; ";
        }
        what << differing << " of " << count << " pixels differ";
        return differing;
    }

    // The frame faded to a quarter, with every differing pixel in full red.
    static std::shared_ptr<platform::BitmapData> differencePicture(const platform::BitmapData& got,
                                                                   const platform::BitmapData& expected) {
        auto picture = std::make_shared<platform::BitmapData>(got.width, got.height, false, 0xFF000000u);
        for (int y = 0; y < got.height; ++y)
            for (int x = 0; x < got.width; ++x) {
                const std::uint32_t a = got.getPixel32(x, y);
                if (rgb(a) != rgb(expected.getPixel32(x, y))) {
                    picture->setPixel32(x, y, 0xFFFF0000u);
                    continue;
                }
                const std::uint32_t r = (a >> 16 & 0xFF) / 4, g = (a >> 8 & 0xFF) / 4, b = (a & 0xFF) / 4;
                picture->setPixel32(x, y, 0xFF000000u | r << 16 | g << 8 | b);
            }
        return picture;
    }

    fs::path _references;
    fs::path _failures;
    bool _update;
};

// The bird of the keyboard, or of a pad.
std::shared_ptr<game::Player> birdSteeredBy(game::PlayState& match, const game::KeyMap& keys) {
    for (int32_t i = 0; i < match.players->length; ++i)
        if (auto bird = game::memberAt(*match.players, i); bird && bird->input == &keys) return bird;
    return nullptr;
}
std::shared_ptr<game::Player> keyboardBird(game::PlayState& match) {
    return birdSteeredBy(match, game::Reg::keyboardInput);
}

// Whether the sprite is drawn in its own picture this frame: alive and visible, not blinking out, not
// flashing its silhouette.
bool drawnInItsPicture(const std::shared_ptr<game::ExtendedSprite>& sprite) {
    return sprite && sprite->alive && sprite->visible && !feather::FeFlicker::isFlickering(sprite) &&
           sprite->graphic && sprite->graphic->bitmap == sprite->baseBitmap;
}

// How much of a sprite's picture a frame shows: the pixels whose colour lies within 12 of the one most of
// its picture's opaque pixels have, in the sprite's box widened by a quarter on each side (a turned bird
// leaves its box); and how many pixels of that colour one frame of its picture holds on average, at the
// sprite's scale on a stage `toScreen` times the game's size.
struct PictureShown {
    int seen = 0;
    double inOneFrame = 0;
};
PictureShown pictureShown(const platform::BitmapData& shown, const game::ExtendedSprite& sprite,
                          double toScreen) {
    const platform::BitmapData& sheet = *sprite.baseBitmap;
    std::map<std::uint32_t, int> opaque;
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            if (sheet.getPixel32(x, y) >> 24 == 0xFF) ++opaque[sheet.getPixel32(x, y)];
    PictureShown result;
    if (opaque.empty() || sprite.frameWidth <= 0 || sprite.frameHeight <= 0) return result;
    const auto [colour, inSheet] =
        *std::max_element(opaque.begin(), opaque.end(), [](auto& a, auto& b) { return a.second < b.second; });
    const int frames = (sheet.width / sprite.frameWidth) * (sheet.height / sprite.frameHeight);
    result.inOneFrame = static_cast<double>(inSheet) / std::max(frames, 1) * std::abs(sprite.scale->x) *
                        std::abs(sprite.scale->y) * toScreen * toScreen;
    const int left = std::max(0, static_cast<int>((sprite.x - sprite.width / 4) * toScreen));
    const int top = std::max(0, static_cast<int>((sprite.y - sprite.height / 4) * toScreen));
    const int right = std::min(shown.width, static_cast<int>((sprite.x + sprite.width * 1.25) * toScreen));
    const int bottom = std::min(shown.height, static_cast<int>((sprite.y + sprite.height * 1.25) * toScreen));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const std::uint32_t pixel = shown.getPixel32(x, y);
            bool near = true;
            for (int shift : {16, 8, 0})
                near = near && std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                                        static_cast<int>((colour >> shift) & 0xFF)) <= 12;
            result.seen += near;
        }
    return result;
}

class Walk : public ::testing::TestWithParam<WalkCase> {
protected:
    void SetUp() override {
        platform::SharedObject::setStorageDirectory(_store.path().string());
        platform::Renderer::leaveOutEveryAccelerator(!GetParam().accelerated);
        // The engine's generator is seeded from the platform's source as the game starts.
        platform::Random::setSource([engine = std::mt19937(84)]() mutable {
            return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
        });
        h = std::make_unique<qvtest::ScreenHarness>(GetParam().width, GetParam().height);
        h->platform().gamepadAdded(0);
        // The match's own draws: every one the same, the trophy's among them.
        h->script({}, 0.5);
        frames = std::make_unique<ReferenceFrames>(GetParam());
    }
    void TearDown() override {
        h.reset();
        game::Reg::playersData.clear();
        platform::Random::setSource(nullptr);
        platform::Renderer::leaveOutEveryAccelerator(false);
        platform::SharedObject::setStorageDirectory("");
    }

    // A frame, with what the asset worker and the preview pictures' loading thread were asked for read
    // before it: the frames never depend on how fast those threads run.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(qvtest::settleAssetLoads());
            platform::PictureLoad::waitForAll();
            h->step();
        }
    }
    void tap(int key) {
        h->key(true, key);
        step();
        h->key(false, key);
        step();
    }
    void hold(int key, int count) {
        h->key(true, key);
        step(count);
        h->key(false, key);
    }
    template <class T> void until(int limit) {
        for (int frame = 0; frame < limit && !current<T>(); ++frame)
            step();
        ASSERT_TRUE(current<T>()) << "the screen never came";
    }
    void moment(const std::string& name) { frames->check(*h, name); }
    // The sprite's picture is in the last frame: at least half of what one frame of it holds of its
    // main colour.
    void expectShown(const game::ExtendedSprite& sprite, const std::string& what) {
        auto shown = h->frame();
        ASSERT_TRUE(shown);
        const PictureShown picture = pictureShown(*shown, sprite, GetParam().width / 1920.0);
        EXPECT_GT(picture.seen, picture.inOneFrame / 2) << what << " is not on screen";
    }

    qvtest::TempDir _store{"referenceWalk"};
    qvtest::TempDir _courts{"referenceWalkCourts"};
    std::unique_ptr<qvtest::ScreenHarness> h;
    std::unique_ptr<ReferenceFrames> frames;
};

TEST_P(Walk, Screens) {
    FeG::save->bind("feather");
    // A court of the player's own, beside the built-in ones.
    game::EditorState::customLevelsFolder = _courts.string() + "/";
    fs::copy_file(fs::path(platform::FileSystem::executableDirectory()) / "assets/levels/level3.png",
                  _courts.path() / "mine.png");

    // The splash, fading in, and the title.
    step(40);
    moment("splash");
    ASSERT_NO_FATAL_FAILURE(until<game::MainMenuState>(400));
    step(40);
    moment("title");

    // Versus: the keyboard joins the yellow side, and the pad the pink one.
    tap(FeKey::ENTER);
    ASSERT_NO_FATAL_FAILURE(until<game::TeamSelectState>(30));
    step(20);
    tap(FeKey::LEFT);
    step(5);
    h->platform().gamepadButton(true, 0, feather::FeGamepadInputID::DPAD_RIGHT);
    step();
    h->platform().gamepadButton(false, 0, feather::FeGamepadInputID::DPAD_RIGHT);
    step(10);
    moment("team_selection");
    tap(FeKey::T);
    ASSERT_NO_FATAL_FAILURE(until<game::LevelSelectState>(30));
    h->settlePictures();
    step(40);
    moment("court_selection");
    // The drawn court, after the five built-in ones, on the second row of three.
    tap(FeKey::DOWN);
    step(3);
    tap(FeKey::RIGHT);
    step(3);
    tap(FeKey::RIGHT);
    h->settlePictures();
    step(20);
    moment("court_selection_drawn");
    tap(FeKey::UP);
    step(3);
    tap(FeKey::LEFT);
    step(3);
    tap(FeKey::LEFT);
    step(20);

    // The first court's match, its card, and its birds.
    tap(FeKey::ENTER);
    ASSERT_NO_FATAL_FAILURE(until<game::PlayState>(60));
    step(40);
    moment("how_to_play");
    tap(FeKey::SPACE);
    auto match = current<game::PlayState>();
    for (int frame = 0; frame < 300 && !keyboardBird(*match); ++frame)
        step();
    auto bird = keyboardBird(*match);
    ASSERT_TRUE(bird);
    step(60);
    moment("match_standing");
    hold(FeKey::X, 14);
    moment("match_flying");
    h->key(true, FeKey::X);
    hold(FeKey::RIGHT, 12);
    h->key(false, FeKey::X);
    moment("match_turning");
    step(20);
    hold(FeKey::Z, 20);
    step(3);
    EXPECT_TRUE(bird->tackle->tackling);
    moment("match_tackling");
    step(60);
    // The ball flown to and carried.
    {
        qvtest::KeyboardPilot pilot(*h, qvtest::pinkGoal(*match));
        for (int frame = 0; frame < 1500 && !bird->carrying; ++frame) {
            pilot.steer(*bird, game::memberAt(*match->balls, 0));
            step();
        }
        ASSERT_TRUE(bird->carrying) << "the bird never took the ball";
        for (int frame = 0; frame < 20; ++frame) {
            pilot.steer(*bird, game::memberAt(*match->balls, 0));
            step();
        }
    }
    for (int key : {FeKey::LEFT, FeKey::RIGHT, FeKey::X})
        h->key(false, key);
    moment("match_carrying");
    // A goal.
    const int before = match->score1;
    for (int frame = 0; frame < 10 && match->score1 == before; ++frame) {
        ASSERT_TRUE(qvtest::putOnPinkGoal(*match));
        step();
    }
    ASSERT_EQ(match->score1, before + 1);
    step(20);
    moment("goal");
    // The win, with its crowd and trophy.
    step(30);
    match->score1 = match->scoreToWin - 1;
    step(60);
    for (int frame = 0; frame < 10 && match->score1 < match->scoreToWin; ++frame) {
        ASSERT_TRUE(qvtest::putOnPinkGoal(*match));
        step();
    }
    ASSERT_EQ(match->score1, match->scoreToWin);
    step(60);
    // The winner bounces off the crowd, blinking out for a moment each time: it is held between bounces,
    // drawn in its own picture and clear of the crowd, which wears its colour.
    auto clearOfTheCrowd = [&match, &bird] {
        double crowdTop = FeG::height;
        for (int32_t i = 0; i < match->crowd->length; ++i)
            if (auto member = game::memberAt(*match->crowd, i)) crowdTop = std::min(crowdTop, member->y);
        return bird->y + bird->height * 1.25 < crowdTop;
    };
    for (int frame = 0; frame < 120 && !(drawnInItsPicture(bird) && clearOfTheCrowd()); ++frame)
        step();
    ASSERT_TRUE(drawnInItsPicture(bird) && clearOfTheCrowd()) << "the winner was never held whole";
    ASSERT_NO_FATAL_FAILURE(expectShown(*bird, "the winner's body"));
    moment("win");
    match = nullptr;
    bird = nullptr;
    ASSERT_NO_FATAL_FAILURE(until<game::LevelSelectState>(600));
    h->settlePictures();
    step(30);

    // The court editor, from the pencil after the drawn court.
    tap(FeKey::DOWN);
    step(3);
    tap(FeKey::DOWN);
    step(3);
    h->settlePictures();
    step(20);
    tap(FeKey::ENTER);
    ASSERT_NO_FATAL_FAILURE(until<game::EditorState>(120));
    step(40);
    moment("editor_how_to_play");
    tap(FeKey::SPACE);
    auto editor = current<game::EditorState>();
    // The birds come in one after the other: the pad's and the keyboard's.
    for (int frame = 0;
         frame < 300 && !(keyboardBird(*editor) && birdSteeredBy(*editor, game::Reg::gamepadInput)); ++frame)
        step();
    auto drawer = keyboardBird(*editor);
    auto flyer = birdSteeredBy(*editor, game::Reg::gamepadInput);
    ASSERT_TRUE(drawer && flyer) << "the birds never came";
    step(30);
    // The keyboard's human draws: its cursor comes where its bird is and steps up and to the right.
    tap(FeKey::SPACE);
    std::shared_ptr<game::Cursor> cursor;
    for (int32_t i = 0; i < editor->cursors->length; ++i)
        if (auto c = game::memberAt(*editor->cursors, i); c && c->player == drawer) cursor = c;
    ASSERT_TRUE(cursor && cursor->isActive) << "the keyboard's cursor never came";
    for (int i = 0; i < 8; ++i)
        tap(FeKey::UP);
    for (int i = 0; i < 10; ++i)
        tap(FeKey::RIGHT);
    // The pad's bird takes off.
    const double standing = flyer->y;
    h->platform().gamepadButton(true, 0, feather::FeGamepadInputID::A);
    step(14);
    h->platform().gamepadButton(false, 0, feather::FeGamepadInputID::A);
    ASSERT_TRUE(drawnInItsPicture(cursor)) << "the cursor is not drawn";
    ASSERT_TRUE(drawnInItsPicture(flyer)) << "the flying bird is not drawn";
    ASSERT_LT(flyer->y, standing - flyer->height) << "the pad's bird never took off";
    ASSERT_NO_FATAL_FAILURE(expectShown(*cursor, "the cursor"));
    ASSERT_NO_FATAL_FAILURE(expectShown(*flyer, "the flying bird"));
    moment("editor");
    editor = nullptr;
    drawer = flyer = nullptr;
    cursor = nullptr;
    // Left from its pause menu, and the court selection left for the title.
    tap(FeKey::ESCAPE);
    step(10);
    tap(FeKey::DOWN);
    step(5);
    tap(FeKey::ENTER);
    ASSERT_NO_FATAL_FAILURE(until<game::LevelSelectState>(60));
    step(30);
    tap(FeKey::ESCAPE);
    ASSERT_NO_FATAL_FAILURE(until<game::TeamSelectState>(60));
    step(30);
    tap(FeKey::ESCAPE);
    ASSERT_NO_FATAL_FAILURE(until<game::MainMenuState>(60));
    step(30);

    // The career: the player selection, the opponents, the versus intro, the match, the story.
    tap(FeKey::RIGHT);
    step(5);
    tap(FeKey::ENTER);
    ASSERT_NO_FATAL_FAILURE(until<game::CampaignTeamSelectState>(30));
    step(20);
    tap(FeKey::LEFT);
    step(10);
    moment("player_selection");
    tap(FeKey::ENTER);
    ASSERT_NO_FATAL_FAILURE(until<game::CampaignLevelSelectState>(30));
    step(40);
    moment("opponent_selection");
    tap(FeKey::ENTER);
    ASSERT_NO_FATAL_FAILURE(until<game::CampaignVsState>(30));
    step(40);
    moment("versus_intro");
    tap(FeKey::SPACE);
    ASSERT_NO_FATAL_FAILURE(until<game::CampaignPlayState>(60));
    step(40);
    tap(FeKey::SPACE);
    step(200);
    moment("career_match");
    auto career = current<game::CampaignPlayState>();
    career->score1 = career->scoreToWin - 1;
    step(60);
    for (int frame = 0; frame < 10 && career->score1 < career->scoreToWin; ++frame) {
        ASSERT_TRUE(qvtest::putOnPinkGoal(*career));
        step();
    }
    ASSERT_EQ(career->score1, career->scoreToWin);
    career = nullptr;
    ASSERT_NO_FATAL_FAILURE(until<game::TrainingMontage>(600));
    step(60);
    moment("story_montage");
    auto montage = current<game::TrainingMontage>();
    for (int frame = 0; frame < 3000 && !(montage->canSkip && montage->dialogue.empty()); ++frame) {
        if (montage->canSkip)
            tap(FeKey::SPACE);
        else
            step();
    }
    step(10);
    moment("story_montage_last");
    montage = nullptr;
    tap(FeKey::SPACE);
    ASSERT_NO_FATAL_FAILURE(until<game::CampaignLevelSelectState>(120));
    step(30);
    tap(FeKey::ESCAPE);
    ASSERT_NO_FATAL_FAILURE(until<game::CampaignTeamSelectState>(60));
    step(30);
    tap(FeKey::ESCAPE);
    ASSERT_NO_FATAL_FAILURE(until<game::MainMenuState>(60));
    step(30);

    // The credits, below VERSUS, which the title highlights.
    tap(FeKey::DOWN);
    step(5);
    tap(FeKey::ENTER);
    ASSERT_NO_FATAL_FAILURE(until<game::CreditsState>(60));
    step(60);
    moment("credits");
}

INSTANTIATE_TEST_SUITE_P(Reference, Walk,
                         ::testing::Values(WalkCase{1920, 1080, true}, WalkCase{1920, 1080, false},
                                           WalkCase{1280, 720, true}, WalkCase{1280, 720, false}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name(); });

} // namespace
