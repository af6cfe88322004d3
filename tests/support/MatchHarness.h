#pragma once
// A headless game with a match of the test's choosing as the current state, random draws and sounds
// scripted or recorded, and the slots filled as the test says.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FeG.h"
#include "game/core/Reg.h"
#include "game/match/MatchLog.h"
#include "game/match/MatchRandom.h"
#include "game/match/MatchSound.h"
#include "game/match/PlayState.h"
#include "game/core/Reg.h"
#include "tests/game/match/HowToPlaySkip.h"
#include "tests/support/EngineHarness.h"

namespace qvtest {

class MatchHarness {
public:
    // A small stage keeps the software frames cheap; the game area stays 1920 by 1080.
    explicit MatchHarness(int stageWidth = 640, int stageHeight = 360) {
        game->step(1);
        game::MatchSound::onPlay = [this](const std::string& id) { sounds.push_back(id); };
        game::MatchLog::clear();
        (void)stageWidth;
        (void)stageHeight;
    }
    ~MatchHarness() {
        game::MatchRandom::set(nullptr);
        game::MatchSound::onPlay = nullptr;
        feather::FeG::timeScale = 1;
    }

    // Every slot disabled, then the given ones enabled: (teamName, controller), named as the slots name
    // them.
    static void slots(const std::vector<std::pair<std::string, std::string>>& enabled) {
        for (auto& slot : game::Reg::playersData)
            slot.enabled = false;
        for (std::size_t i = 0; i < enabled.size() && i < game::Reg::playersData.size(); ++i) {
            auto& slot = game::Reg::playersData[i];
            const bool yellow = enabled[i].first == "yellow";
            slot.enabled = true;
            EXPECT_TRUE(slot.setText("teamName", enabled[i].first));
            EXPECT_TRUE(slot.setText("controller", enabled[i].second));
            slot.teamColour = yellow ? game::Reg::yellow : game::Reg::pink;
            slot.birdType = "10player";
            slot.gamepadID = static_cast<int32_t>(i);
        }
    }

    // Makes the state current (its create runs on the next frame) and steps once.
    template <class S> std::shared_ptr<S> enter(std::shared_ptr<S> state) {
        feather::FeG::switchState(state);
        game->step(1);
        skipHowToPlay();
        return state;
    }

    // Random fractions come from this queue first, then from the fallback value.
    void script(std::vector<double> values, double fallback = 0.5) {
        queue = std::deque<double>(values.begin(), values.end());
        game::MatchRandom::set([this, fallback] {
            if (queue.empty()) return fallback;
            double v = queue.front();
            queue.pop_front();
            return v;
        });
    }

    void step(int frames = 1) { game->step(frames); }

    bool played(const std::string& id) const {
        for (const auto& s : sounds)
            if (s == id) return true;
        return false;
    }

    std::unique_ptr<EngineHarness> game = EngineHarness::bootGame({640, 360, {}});
    std::vector<std::string> sounds;
    std::deque<double> queue;
};

} // namespace qvtest
