#pragma once
// What the screen tests share: the whole game booted headless, sounds recorded by id, fades counted,
// and presses of keys and pad buttons that last one frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/objects/CameraFrontEnd.h"
#include "engine/objects/FeCamera.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/FeSoundGroup.h"
#include "engine/sound/FeSoundSource.h"
#include "engine/sound/SoundFrontEnd.h"
#include "game/screens/LevelPreview.h"
#include "platform/PictureLoad.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

namespace screentest {

// The sound front end with a record of every effect asked for by id.
class RecordingSoundFrontEnd : public feather::SoundFrontEnd {
public:
    std::vector<std::string> played;
    std::shared_ptr<feather::FeSound> play(const feather::FeSoundSource& EmbeddedSound, double Volume = 1.0,
                                           bool Looped = false,
                                           std::shared_ptr<feather::FeSoundGroup> Group = nullptr,
                                           bool AutoDestroy = true,
                                           std::function<void()> OnComplete = nullptr) override {
        if (const auto* id = std::get_if<std::string>(&EmbeddedSound)) played.push_back(*id);
        return feather::SoundFrontEnd::play(EmbeddedSound, Volume, Looped, std::move(Group), AutoDestroy,
                                            std::move(OnComplete));
    }
    int count(const std::string& id) const {
        int n = 0;
        for (const auto& p : played)
            n += p == id ? 1 : 0;
        return n;
    }
};

inline std::shared_ptr<RecordingSoundFrontEnd> recordSounds() {
    auto recorder = std::make_shared<RecordingSoundFrontEnd>();
    if (feather::FeG::sound) {
        recorder->music = feather::FeG::sound->music;
        recorder->soundTrayEnabled = feather::FeG::sound->soundTrayEnabled;
    }
    feather::FeG::sound = recorder;
    return recorder;
}

// A camera that counts the fades started on it.
class FadeCountingCamera : public feather::FeCamera {
public:
    FadeCountingCamera() : feather::FeCamera(0, 0, feather::FeG::width, feather::FeG::height) {}
    int fades = 0;
    void fade(std::uint32_t Color = 0xFF000000u, double Duration = 1.0, bool FadeIn = false,
              std::function<void()> OnComplete = {}, bool Force = false) override {
        ++fades;
        feather::FeCamera::fade(Color, Duration, FadeIn, std::move(OnComplete), Force);
    }
};

// Replaces the current screen's camera with a counting one.
inline std::shared_ptr<FadeCountingCamera> countFades() {
    auto camera = std::make_shared<FadeCountingCamera>();
    feather::FeG::cameras->reset(camera);
    return camera;
}

inline void tapKey(qvtest::EngineHarness& h, int code) {
    h.key(true, code);
    h.step();
    h.key(false, code);
}

inline void tapPad(qvtest::EngineHarness& h, int device, int button) {
    h.platform().gamepadButton(true, device, button);
    h.step();
    h.platform().gamepadButton(false, device, button);
}

template <class T> std::shared_ptr<T> current() {
    return std::dynamic_pointer_cast<T>(feather::FeG::get_state());
}

// Steps until the current state is a T; the number of frames it took, or -1 after `limit` frames.
template <class T> int framesUntil(qvtest::EngineHarness& h, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
        h.step();
        if (current<T>()) return frame;
    }
    return -1;
}

// Makes `state` the current screen and runs its first frame.
template <class T> std::shared_ptr<T> open(qvtest::EngineHarness& h, std::shared_ptr<T> state) {
    feather::FeG::switchState(state);
    h.step();
    return state;
}

// Steps until every preview picture asked for has been handed to its preview or turned away. Pictures
// are read on the platform's loading thread: each frame first waits for it, so the number of frames
// never depends on how fast that thread runs.
inline void settlePictures(qvtest::EngineHarness& h, int limit = 200) {
    for (int frame = 0; frame < limit && game::PreviewLoader::pending() > 0; ++frame) {
        platform::PictureLoad::waitForAll();
        h.step();
    }
}

// A table's cases share one booted game (booting is most of a case's time); each case opens the screen
// it needs afresh. One pad is plugged in from the start.
class SharedGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        h = qvtest::EngineHarness::bootGame({320, 180, {}});
        h->platform().gamepadAdded(0);
        h->step();
    }
    static void TearDownTestSuite() { h = nullptr; }
    static inline std::unique_ptr<qvtest::EngineHarness> h;
};

} // namespace screentest
