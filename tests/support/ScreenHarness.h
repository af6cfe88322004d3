#pragma once
// The game's screens on the match harness: the whole game booted headless, the screen of the test's
// choosing made current, sounds recorded by id, and presses of keys and pad buttons that
// last one frame (EngineHarness::tapKey, tapPad).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/objects/CameraFrontEnd.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/FeSoundGroup.h"
#include "engine/sound/FeSoundSource.h"
#include "engine/sound/SoundFrontEnd.h"
#include "game/screens/LevelPreview.h"
#include "platform/files/PictureLoad.h"
#include "tests/support/MatchHarness.h"

#include <gtest/gtest.h>

namespace qvtest {

// The sound front end with a record of every effect asked for by id.
class RecordingSoundFrontEnd : public feather::SoundFrontEnd {
public:
    std::vector<std::string> played;
    std::shared_ptr<feather::FeSound> play(const feather::FeSoundSource& EmbeddedSound, double Volume = 1.0,
                                           bool Looped = false,
                                           std::shared_ptr<feather::FeSoundGroup> Group = nullptr,
                                           bool AutoDestroy = true,
                                           std::function<void()> OnComplete = nullptr) override;
    int count(const std::string& id) const;
};

class ScreenHarness : public MatchHarness {
public:
    // The whole game on a stage of this size; the game area stays 1920 by 1080. No frame has run yet.
    explicit ScreenHarness(int stageWidth = 320, int stageHeight = 180)
        : MatchHarness({true, stageWidth, stageHeight, 0, true}) {}

    // Puts a recording sound front end in the game's place, keeping its music and sound tray.
    std::shared_ptr<RecordingSoundFrontEnd> recordSounds();

    // Makes `screen` the current screen and runs its first frame.
    template <class T> std::shared_ptr<T> open(std::shared_ptr<T> screen) {
        feather::FeG::switchState(screen);
        step();
        return screen;
    }
    // Steps until every preview picture asked for has been handed to its preview or turned away.
    // Pictures are read on the platform's loading thread: each frame first waits for it, so the number
    // of frames never depends on how fast that thread runs.
    void settlePictures(int limit = 200);
};

// A table's cases share one booted game (booting is most of a case's time); each case opens the screen
// it needs afresh. One pad is plugged in from the start.
class SharedScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        h = std::make_unique<ScreenHarness>();
        h->platform().gamepadAdded(0);
        h->step();
    }
    static void TearDownTestSuite() { h = nullptr; }
    static inline std::unique_ptr<ScreenHarness> h;
};

} // namespace qvtest
