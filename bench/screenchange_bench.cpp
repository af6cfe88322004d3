// The frames a player waits through when the screen changes: the whole game booted headless at
// 1920 x 1080 on the software renderer, driven with keys from the title as a player goes, frames paced
// at 60 a second. For each change, the longest single frame from the key that starts it (for the
// winning goal, the frame the ball crosses the line; for the changes the game makes itself, the moment
// each names) until the new screen has run half a second, as a share of the 16.7 ms a frame may take: the
// longest of all the repetitions. Every change is the first of its run: each repetition boots the game
// afresh, so nothing the change needs was read by an earlier one. A change that did not happen (a screen
// that never came, a goal not scored) fails its line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "bench/support/BenchRatio.h"
#include "bench/support/FrameBudget.h"
#include "engine/core/base/FeG.h"
#include "engine/input/FeKey.h"
#include "game/core/Reg.h"
#include "game/match/Ball.h"
#include "game/match/CampaignPlayState.h"
#include "game/match/EditorState.h"
#include "game/match/Goal.h"
#include "game/match/MemberAt.h"
#include "game/match/PlayState.h"
#include "game/match/Player.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/CampaignVsState.h"
#include "game/screens/CreditsState.h"
#include "game/screens/LevelSelectState.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/TeamSelectState.h"
#include "game/screens/TrainingMontage.h"
#include "platform/window/Application.h"
#include "shell/ApplicationMain.h"
#include "tests/support/EngineHarness.h"

namespace {

namespace fs = std::filesystem;
using feather::FeG;
using feather::FeKey;

// What counts as the new screen settled: half a second of it.
constexpr int kSteadyFrames = 30;

template <class T> bool showing() {
    return std::dynamic_pointer_cast<T>(FeG::get_state()) != nullptr;
}

class Walk {
public:
    Walk() {
        _folder = fs::temp_directory_path() / ("qv-screenchange-" + std::to_string(::getpid()));
        fs::create_directories(_folder / "courts");
        // The editor's new court goes to a folder of the bench's own, which starts empty.
        game::EditorState::customLevelsFolder = (_folder / "courts").string() + "/";
        qvtest::EngineHarness::Options options;
        options.title = "bench";
        options.flags = 0;
        _harness = qvtest::EngineHarness::bootGame(options);
    }
    ~Walk() {
        _harness.reset();
        game::Reg::playersData.clear();
        game::EditorState::customLevelsFolder = "assets/customLevels/";
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    // One frame, then a wait for the rest of its sixtieth of a second, as a display would make; the
    // frame's own time in seconds.
    double step() {
        const double seconds = qvbench::pacedFrame(*_harness);
        _longest = std::max(_longest, seconds);
        return seconds;
    }
    void steps(int frames) {
        for (int i = 0; i < frames; ++i)
            step();
    }
    // A press of one frame.
    void tap(int key) {
        _harness->key(true, key);
        step();
        _harness->key(false, key);
        step();
    }
    template <class T> bool until(int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (showing<T>()) return true;
            step();
        }
        return showing<T>();
    }

    // The longest frame from now until T has run its steady frames.
    template <class T>
    double measure(const std::function<void()>& start, const char* screen, int limit = 600) {
        _longest = 0;
        start();
        if (!until<T>(limit)) throw qvbench::Missed(std::string(screen) + " never showed");
        steps(kSteadyFrames);
        return _longest;
    }

    // The title, as the splash gives way to it.
    void toTitle() {
        until<game::MainMenuState>(400);
        steps(20);
    }
    // Versus: the keyboard joins the yellow side alone and starts with one team.
    void toCourtSelect() {
        toTitle();
        tap(FeKey::ENTER);
        until<game::TeamSelectState>(30);
        steps(20);
        tap(FeKey::LEFT);
        steps(5);
        tap(FeKey::T);
        until<game::LevelSelectState>(30);
        steps(60);
    }
    // The ball on the pink goal, or the bird that carries it: the yellow side's next point, scored by the
    // frame's overlaps.
    static void putOnPinkGoal(game::PlayState& match) {
        auto ball = game::memberAt(*match.balls, 0);
        std::shared_ptr<game::Goal> goal;
        for (int32_t i = 0; i < match.goals->length && !goal; ++i)
            if (auto g = game::memberAt(*match.goals, i); g && g->goalColour == game::Reg::goalPink) goal = g;
        if (!ball || !goal) return;
        auto putOnGoal = [&goal](feather::FeObject& o) {
            o.setPosition(goal->x + goal->width / 2 - o.width / 2, goal->y + goal->height / 2 - o.height / 2);
            o.velocity->set(0, 0);
        };
        if (auto carrier = ball->owner.lock()) {
            putOnGoal(*carrier);
            return;
        }
        if (!ball->alive) ball->revive();
        putOnGoal(*ball);
    }
    // A match begun: the how-to-play page goes, the birds come in and the first ball is spun out; then
    // the yellow side one goal from winning, for a second, as its fourth goal leaves it.
    std::shared_ptr<game::PlayState> toMatchPoint() {
        tap(FeKey::SPACE);
        steps(240);
        auto match = std::dynamic_pointer_cast<game::PlayState>(FeG::get_state());
        if (!match) throw qvbench::Missed("the match never began");
        match->score1 = match->scoreToWin - 1;
        steps(60);
        return match;
    }
    // The winning goal put in, and the frame that scores it: a bird standing on the goal may take the ball
    // first, and is then put on it with the ball, a frame later.
    void scoreTheWinningGoal(game::PlayState& match) {
        if (match.score1 != match.scoreToWin - 1)
            throw qvbench::Missed("the yellow side was not at match point");
        constexpr int kTries = 10;
        for (int frame = 0; frame < kTries && match.score1 < match.scoreToWin; ++frame) {
            putOnPinkGoal(match);
            step();
        }
        if (match.score1 < match.scoreToWin) throw qvbench::Missed("the winning goal was not scored");
    }
    // Career: the first opponent's intro.
    void toCareerIntro() {
        toTitle();
        tap(FeKey::RIGHT);
        steps(5);
        tap(FeKey::ENTER);
        until<game::CampaignTeamSelectState>(30);
        steps(20);
        tap(FeKey::LEFT);
        steps(5);
        tap(FeKey::ENTER);
        until<game::CampaignLevelSelectState>(30);
        steps(60);
        tap(FeKey::ENTER);
        until<game::CampaignVsState>(30);
        steps(60);
    }

private:
    fs::path _folder;
    std::unique_ptr<qvtest::EngineHarness> _harness;
    double _longest = 0;
};

void BM_EditorEntry(benchmark::State& state) {
    qvbench::timeLongest(state, [] {
        Walk walk;
        walk.toCourtSelect();
        // The pencil is the last entry: below the built-in courts, as there are no own ones.
        auto courts = std::dynamic_pointer_cast<game::LevelSelectState>(FeG::get_state());
        const int pencil = courts ? static_cast<int>(courts->levels.size()) - 1 : 0;
        for (int row = 0; row < pencil / courts->maxCol; ++row) {
            walk.tap(FeKey::DOWN);
            walk.steps(3);
        }
        for (int column = 0; column < pencil % courts->maxCol; ++column) {
            walk.tap(FeKey::RIGHT);
            walk.steps(3);
        }
        walk.steps(20);
        return walk.measure<game::EditorState>([&walk] { walk.tap(FeKey::ENTER); }, "the editor");
    });
}

void BM_CourtToMatch(benchmark::State& state) {
    qvbench::timeLongest(state, [] {
        Walk walk;
        walk.toCourtSelect();
        return walk.measure<game::PlayState>([&walk] { walk.tap(FeKey::ENTER); }, "the match");
    });
}

void BM_WinningGoal(benchmark::State& state) {
    qvbench::timeLongest(state, [] {
        Walk walk;
        walk.toCourtSelect();
        walk.tap(FeKey::ENTER);
        walk.until<game::PlayState>(30);
        walk.steps(30);
        // Its next ball comes out of the spawner's spin seconds later.
        auto match = walk.toMatchPoint();
        return walk.measure<game::PlayState>(
            [&walk, &match] {
                walk.scoreTheWinningGoal(*match);
                // The crowd rising, the trophy flying and the music.
                walk.steps(60);
            },
            "the match");
    });
}

void BM_CareerIntroToMatch(benchmark::State& state) {
    qvbench::timeLongest(state, [] {
        Walk walk;
        walk.toCareerIntro();
        return walk.measure<game::CampaignPlayState>([&walk] { walk.tap(FeKey::SPACE); }, "the career match");
    });
}

void BM_BackToTitle(benchmark::State& state) {
    qvbench::timeLongest(state, [] {
        Walk walk;
        walk.toTitle();
        walk.tap(FeKey::ENTER);
        walk.until<game::TeamSelectState>(30);
        walk.steps(60);
        return walk.measure<game::MainMenuState>([&walk] { walk.tap(FeKey::ESCAPE); }, "the title");
    });
}

// The splash's frames after its first (the game's first frame, which makes it), through its change to
// the title.
void BM_Splash(benchmark::State& state) {
    qvbench::timeLongest(state, [] {
        Walk walk;
        walk.step();
        return walk.measure<game::MainMenuState>([] {}, "the title", 400);
    });
}

// The credits opened from the title, twice in a run: every visit, not only the first.
void BM_TitleToCredits(benchmark::State& state) {
    qvbench::timeLongest(state, [] {
        Walk walk;
        walk.toTitle();
        double longest = 0;
        for (int visit = 0; visit < 2; ++visit) {
            // CREDITS lies below VERSUS, which the title highlights as it opens.
            walk.tap(FeKey::DOWN);
            walk.steps(5);
            if (!showing<game::MainMenuState>()) throw qvbench::Missed("the title was not showing");
            longest = std::max(longest, walk.measure<game::CreditsState>([&walk] { walk.tap(FeKey::ENTER); },
                                                                         "the credits"));
            walk.tap(FeKey::SPACE);
            walk.until<game::MainMenuState>(60);
            walk.steps(30);
        }
        return longest;
    });
}

// The career's first match won, its story told and left: from its winners' screen a second in, through
// the fade, to the story montage's steady frames; then from the skip of its last line, through its fade,
// to the opponent selection's. One walk gives both changes: each line takes the next walk made so far and
// makes one when none is left, so that a run of both walks the career once a repetition.
class CareerStory {
public:
    enum Change { WIN_TO_MONTAGE, MONTAGE_TO_OPPONENTS };
    static double next(Change change) {
        static std::vector<std::array<Measured, 2>> walks;
        static std::array<std::size_t, 2> taken{0, 0};
        if (taken[change] >= walks.size()) walks.push_back(walkOnce());
        const Measured& measured = walks[taken[change]++][change];
        if (!measured.missed.empty()) throw qvbench::Missed(measured.missed);
        return measured.seconds;
    }

private:
    // The longest frame of a change, or why it did not happen.
    struct Measured {
        double seconds = 0;
        std::string missed;
    };
    static std::array<Measured, 2> walkOnce() {
        std::array<Measured, 2> measured;
        Change change = WIN_TO_MONTAGE;
        try {
            Walk walk;
            walk.toCareerIntro();
            walk.tap(FeKey::SPACE);
            walk.until<game::CampaignPlayState>(60);
            walk.steps(30);
            auto match = walk.toMatchPoint();
            walk.scoreTheWinningGoal(*match);
            walk.steps(59);
            match = nullptr;
            measured[WIN_TO_MONTAGE].seconds =
                walk.measure<game::TrainingMontage>([] {}, "the story montage");
            change = MONTAGE_TO_OPPONENTS;
            auto montage = std::dynamic_pointer_cast<game::TrainingMontage>(FeG::get_state());
            // Each line skipped as soon as it is typed, until the last is up.
            for (int frame = 0; frame < 3000 && !(montage->canSkip && montage->dialogue.empty()); ++frame) {
                if (montage->canSkip)
                    walk.tap(FeKey::SPACE);
                else
                    walk.step();
            }
            if (!(montage->canSkip && montage->dialogue.empty()))
                throw qvbench::Missed("the montage's last line never came");
            walk.steps(10);
            montage = nullptr;
            measured[MONTAGE_TO_OPPONENTS].seconds = walk.measure<game::CampaignLevelSelectState>(
                [&walk] { walk.tap(FeKey::SPACE); }, "the opponent selection");
        } catch (const qvbench::Missed& missed) {
            for (int later = change; later < 2; ++later)
                measured[static_cast<std::size_t>(later)].missed = missed.what();
        }
        return measured;
    }
};

void BM_CareerWinToMontage(benchmark::State& state) {
    qvbench::timeLongest(state, [] { return CareerStory::next(CareerStory::WIN_TO_MONTAGE); });
}

void BM_MontageToOpponents(benchmark::State& state) {
    qvbench::timeLongest(state, [] { return CareerStory::next(CareerStory::MONTAGE_TO_OPPONENTS); });
}

// The baseline: the frame budget itself.
using qvbench::BM_FrameBudget;
BENCHMARK(BM_FrameBudget)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The process as the game's own start makes it: its heap set up for frame-sized pictures.
    game::ApplicationMain::prepareProcess();
    // "--smoke" (the test suite's run, last on the line): each change once, which keeps the walk working.
    const bool smoke = qvbench::takeSmokeFlag(argc, argv);
    const int runs = smoke ? 1 : 3;
    const std::string budget = "BM_FrameBudget/manual_time";
    struct Change {
        const char* name;
        const char* bench;
        void (*run)(benchmark::State&);
    };
    const Change changes[] = {{"editor_entry", "BM_EditorEntry", BM_EditorEntry},
                              {"winning_goal", "BM_WinningGoal", BM_WinningGoal},
                              {"court_to_match", "BM_CourtToMatch", BM_CourtToMatch},
                              {"career_intro_to_match", "BM_CareerIntroToMatch", BM_CareerIntroToMatch},
                              {"back_to_title", "BM_BackToTitle", BM_BackToTitle},
                              {"splash_after_first_frame", "BM_Splash", BM_Splash},
                              {"title_to_credits", "BM_TitleToCredits", BM_TitleToCredits},
                              {"career_win_to_montage", "BM_CareerWinToMontage", BM_CareerWinToMontage},
                              {"montage_to_opponents", "BM_MontageToOpponents", BM_MontageToOpponents}};
    std::vector<qvbench::Ratio> ratios;
    for (const Change& change : changes) {
        benchmark::RegisterBenchmark(change.bench, change.run)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(runs);
        ratios.push_back({std::string("screen_change_") + change.name + "_longest_frame_vs_budget",
                          std::string(change.bench) + "/iterations:" + std::to_string(runs) + "/manual_time",
                          budget, qvbench::Ratio::Take::LONGEST});
    }
    return qvbench::runWithRatios(argc, argv, ratios);
}
