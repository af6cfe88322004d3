/*
 * Drives the volume tray through show and update and checks its drawing, its timing, its beep and
 * what it saves. show puts the tray at the top of the screen; update, fed milliseconds, keeps it
 * there for a second, slides it up and, once it is out of view, hides it and writes volume and
 * mute to FeG::save. The fixture supplies the globals this depends on: the save, the sound front
 * end and the game height. The last test boots the engine and reaches the tray through the volume
 * keys.
 */
#include "engine/sound/FeSoundTray.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeSave.h"
#include "engine/core/base/FeStateClass.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeState.h"
#include "engine/input/FeKey.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "platform/display/Bitmap.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/Assets.h"
#include "platform/files/SharedObject.h"
#include "platform/sound/AudioMixer.h"
#include "platform/text/TextField.h"
#include "shell/ApplicationMain.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

using namespace feather;

namespace {

// A record that counts its writes instead of making them.
class CountingSave : public FeSave {
public:
    int flushes = 0;
    // Reports success, so the tray meets no failed write, and leaves data in memory for the tests
    // to read.
    bool flush(int, std::function<void(bool)>) override {
        ++flushes;
        return true;
    }
};

class FeSoundTrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::AudioMixer::instance().setMode(platform::AudioMixer::Mode::MANUAL);
        save = std::make_shared<CountingSave>();
        // This save is never bound, so it is given an empty object for the tray to put its values
        // in.
        save->data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
        FeG::save = save;
        FeG::sound = std::make_shared<SoundFrontEnd>();
        // Sets the sliding speed: twice 1080 is 2160 pixels a second, or 36 in a frame of 1/60 s.
        FeG::height = 1080;
    }
    void TearDown() override {
        platform::AudioMixer::instance().stopAll();
        // Drops the asset libraries that the beep test registers, so that they do not carry over
        // into later tests.
        platform::Assets::reset();
        FeG::save.reset();
        FeG::sound.reset();
        FeG::height = 0;
    }
    // Frames of 1/60 s until the tray is hidden (at most ten seconds); the milliseconds it took.
    static double runUntilHidden(FeSoundTray& tray) {
        double ms = 0;
        // The limit of 600 frames makes a tray that never hides fail its test instead of hanging
        // it.
        for (int frame = 0; frame < 600 && tray.active; ++frame) {
            tray.update(1000.0 / 60.0);
            ms += 1000.0 / 60.0;
        }
        return ms;
    }
    std::shared_ptr<CountingSave> save;
};

TEST_F(FeSoundTrayTest, IsABoxWithVolumeTextAndTenBarsAboveTheScreen) {
    FeSoundTray tray;
    EXPECT_DOUBLE_EQ(tray.scaleX, 2.0);
    EXPECT_DOUBLE_EQ(tray.scaleY, 2.0);
    EXPECT_FALSE(tray.visible);
    EXPECT_FALSE(tray.active);
    // The order of the children matters to these tests: the box is 0, the text 1 and the bars 2 to
    // 11, which is why bars are fetched at 2 + i.
    ASSERT_EQ(tray.numChildren(), 12);
    auto box = std::dynamic_pointer_cast<platform::Bitmap>(tray.getChildAt(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->bitmapData->width, 80);
    EXPECT_EQ(box->bitmapData->height, 30);
    EXPECT_EQ(box->bitmapData->getPixel32(40, 15), 0x7F000000u);
    auto text = std::dynamic_pointer_cast<platform::TextField>(tray.getChildAt(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->get_text(), "VOLUME");
    EXPECT_DOUBLE_EQ(text->y, 16);
    EXPECT_FALSE(text->selectable);
    EXPECT_EQ(text->get_defaultTextFormat().align, "center");
    for (int i = 0; i < 10; ++i) {
        auto bar = std::dynamic_pointer_cast<platform::Bitmap>(tray.getChildAt(2 + i));
        ASSERT_NE(bar, nullptr) << i;
        EXPECT_DOUBLE_EQ(bar->x, 10 + 6 * i);
        // Top and height change together, so the bars share one bottom edge: 14 + 1 for the first
        // and 5 + 10 for the last are both 15.
        EXPECT_DOUBLE_EQ(bar->y, 14 - i);
        EXPECT_EQ(bar->bitmapData->width, 4);
        EXPECT_EQ(bar->bitmapData->height, i + 1);
        EXPECT_EQ(bar->bitmapData->getPixel32(0, 0), 0xFFFFFFFFu);
    }
    // The text reaches lowest (16 + 30), scaled by 2.
    EXPECT_DOUBLE_EQ(tray.get_height(), 92.0);
    // Exactly its own height above the top edge, so it starts just out of view.
    EXPECT_DOUBLE_EQ(tray.y, -92.0);
}

// A front end setting and the number of bars it should light. Volume is rounded to tenths with
// halves going up: 0.45 gives 5 bars and 0.44 gives 4. Muting gives 0 whatever the volume is.
struct TrayBarsCase {
    const char* name;
    double volume;
    bool muted;
    int lit;
};

class FeSoundTrayBars : public FeSoundTrayTest, public ::testing::WithParamInterface<TrayBarsCase> {};

TEST_P(FeSoundTrayBars, LightUpToTheNearestTenth) {
    FeG::sound->volume = GetParam().volume;
    FeG::sound->muted = GetParam().muted;
    FeSoundTray tray;
    // The argument asks for a silent show, so no beep is needed here. Lit bars are opaque and the
    // others are at half alpha.
    tray.show(true);
    for (int i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(tray.getChildAt(2 + i)->alpha, i < GetParam().lit ? 1.0 : 0.5) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, FeSoundTrayBars,
    ::testing::Values(TrayBarsCase{"Half", 0.5, false, 5}, TrayBarsCase{"HalfUp", 0.45, false, 5},
                      TrayBarsCase{"JustBelow", 0.44, false, 4}, TrayBarsCase{"Full", 1.0, false, 10},
                      TrayBarsCase{"Zero", 0.0, false, 0}, TrayBarsCase{"Muted", 0.8, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A second of display, then up at twice the game's height a second; saved once, when out of view.
TEST_F(FeSoundTrayTest, StaysASecondSlidesAwayAndSavesOnce) {
    FeG::sound->volume = 0.4;
    // Muted with a volume that is not zero, to show that the two are saved separately: the record
    // must hold 0.4 and not the silence that is heard.
    FeG::sound->muted = true;
    FeSoundTray tray;
    tray.show(true);
    EXPECT_TRUE(tray.visible);
    EXPECT_DOUBLE_EQ(tray.y, 0);
    // 59 frames are about 983 ms, just short of the second.
    for (int frame = 0; frame < 59; ++frame)
        tray.update(1000.0 / 60.0);
    EXPECT_DOUBLE_EQ(tray.y, 0);
    // The sixtieth frame uses up the second and the one after it slides, which puts the tray 36
    // pixels up.
    tray.update(1000.0 / 60.0);
    tray.update(1000.0 / 60.0);
    EXPECT_LT(tray.y, 0);
    EXPECT_GT(tray.y, -92);
    EXPECT_NEAR(tray.y, -1080 * 2 / 60.0, 1.0); // one frame of sliding
    EXPECT_EQ(save->flushes, 0);
    runUntilHidden(tray);
    EXPECT_FALSE(tray.active);
    EXPECT_FALSE(tray.visible);
    EXPECT_LE(tray.y, -92);
    EXPECT_EQ(save->flushes, 1);
    EXPECT_DOUBLE_EQ((*save->data)["volume"].get<double>(), 0.4);
    EXPECT_TRUE((*save->data)["mute"].get<bool>());
    // Hidden, nothing more happens.
    tray.update(1000.0 / 60.0);
    EXPECT_EQ(save->flushes, 1);
}

TEST_F(FeSoundTrayTest, AShowWhileSlidingPutsItBackForAnotherSecond) {
    FeSoundTray tray;
    tray.show(true);
    // The second ends with frame 60, so frames 61 and 62 have slid the tray by 72 of its 92
    // pixels. One more frame would take it out of view and save, and the test would no longer
    // interrupt a slide.
    for (int frame = 0; frame < 62; ++frame)
        tray.update(1000.0 / 60.0);
    ASSERT_LT(tray.y, 0);
    tray.show(true);
    EXPECT_DOUBLE_EQ(tray.y, 0);
    // A whole second again, then it slides.
    double ms = 0;
    for (int frame = 0; frame < 61; ++frame) {
        tray.update(1000.0 / 60.0);
        ms += 1000.0 / 60.0;
        // The 59th update since the second show, about 983 ms in: the wait has started afresh and
        // has not carried on from the first show.
        if (frame == 58) {
            EXPECT_DOUBLE_EQ(tray.y, 0);
        }
    }
    EXPECT_LT(tray.y, 0);
    ms += runUntilHidden(tray);
    EXPECT_GE(ms, 1000.0);
    // Shown twice but saved once, because the interrupted slide never reached the point of saving.
    EXPECT_EQ(save->flushes, 1);
}

// The volume that cannot be written when the tray has gone is said in one line and stays in the record.
TEST_F(FeSoundTrayTest, AVolumeThatCannotBeWrittenIsLoggedOnce) {
    qvtest::TempDir store("qv_tray_record");
    platform::SharedObject::setStorageDirectory(store.string());
    auto record = std::make_shared<FeSave>();
    const bool bound = record->bind("feather");
    platform::SharedObject::setStorageDirectory("");
    // Asserted only after the storage directory has been set again, since a failure here leaves
    // the test at once and would skip that call.
    ASSERT_TRUE(bound);
    FeG::save = record;
    // Puts a directory where the record's file belongs. The entry inside keeps it from being
    // empty, so it can neither be opened for writing nor be replaced by renaming a file over it.
    std::filesystem::create_directories(store.path() / "feather.sol" / "in the way");
    FeG::sound->volume = 0.3;
    FeSoundTray tray;
    qvtest::TraceLines trace;
    tray.show(true);
    runUntilHidden(tray);
    ASSERT_EQ(trace.lines.size(), 1u);
    // rfind with position 0 matches only at the start of the line, so whatever follows the
    // record's name is left open.
    EXPECT_EQ(trace.lines[0].rfind("Could not write the saved record \"feather\"", 0), 0u) << trace.lines[0];
    EXPECT_TRUE(record->unwritten());
    EXPECT_DOUBLE_EQ((*record->data)["volume"].get<double>(), 0.3);
}

// The beep goes through the front end's list, not freed at its end, so the list keeps it till a switch.
TEST_F(FeSoundTrayTest, ShowBeepsUnlessSilent) {
    // The beep is a built-in asset, so the libraries have to be set up before the tray asks for
    // it.
    game::ApplicationMain::initAssets();
    FeSoundTray tray;
    tray.show(true);
    EXPECT_EQ(FeG::sound->list->length, 0);
    tray.show();
    ASSERT_EQ(FeG::sound->list->length, 1) << "no built-in beep beside the tests";
    std::shared_ptr<FeSound> beep = (*FeG::sound->list->members)[0];
    EXPECT_TRUE(beep->get_playing());
    EXPECT_FALSE(beep->autoDestroy);
}

// The engine's own tray through the game object: the volume keys show it only while it is enabled.
TEST(FeSoundTrayInGame, ShowsOnVolumeKeysOnlyWhileEnabled) {
    auto harness = qvtest::EngineHarness::bootEngine(feStateClassOf<FeState>(), 640, 360, 640, 360);
    harness->step();
    auto tray = FeG::game->soundTray;
    ASSERT_NE(tray, nullptr);
    // Disabling the tray must not disable the keys: the volume still drops from 1.0 to 0.9 while
    // the tray stays hidden.
    FeG::sound->soundTrayEnabled = false;
    FeG::sound->set_volume(1.0);
    // A whole key stroke needs a step after the press and another after the release, so that the
    // engine sees each state in a frame of its own.
    harness->key(true, FeKey::MINUS);
    harness->step();
    harness->key(false, FeKey::MINUS);
    harness->step();
    EXPECT_NEAR(FeG::sound->volume, 0.9, 1e-12);
    EXPECT_FALSE(tray->active);
    EXPECT_FALSE(tray->visible);

    FeG::sound->soundTrayEnabled = true;
    harness->key(true, FeKey::MINUS);
    harness->step();
    EXPECT_FALSE(tray->active); // held: nothing yet
    harness->key(false, FeKey::MINUS);
    harness->step();
    EXPECT_NEAR(FeG::sound->volume, 0.8, 1e-12);
    EXPECT_TRUE(tray->active);
    EXPECT_TRUE(tray->visible);
    EXPECT_DOUBLE_EQ(tray->y, 0);
    // Centred in the game's width: the box is 80 wide and scaled by 2, so 160, which leaves 240 on
    // either side.
    EXPECT_DOUBLE_EQ(tray->x, (640 - 160) / 2.0);
}

} // namespace
