// The frames a player waits through when the screen changes, and the frames of the screens a player
// stays on: the whole game driven with keys from the title as a player goes, in a window of 1920 x 1080
// and of 1280 x 720 (the game scaled to it) under a display, drawn by SDL's software renderer, as a
// player's window of that size draws; frames paced at 60 a second.
//
// - screen_change_<change>_<size>_longest_frame_vs_budget: the longest single frame from the key that
//   starts the change (for the winning goal, the frame the ball crosses the line; for the changes the
//   game makes itself, the moment each names) until the new screen has run half a second, as a share of
//   the 16.7 ms a frame may take: the longest of all the repetitions. Every repetition is a fresh process
//   (this program again, with "--child"), which walks as a player walks from the title: each change it
//   measures is the first of its kind in that process, so nothing the change needs was read by an earlier
//   one of its kind.
// - story_opening_<window|headless>_<size>_frame_vs_budget: the frame thread's own processor time in the
//   frame the career's story (the montage) opens on, after the career's first match is won as above, the
//   most of the repetitions, against the budget: in the window, and headless (the game drawn into a
//   surface of its own, as the tests draw it), each repetition again a fresh process.
// - steady_<screen>_<size>_longest_frame_vs_budget: the longest of six seconds of a settled screen's
//   frames, of all the repetitions, against the budget; steady_<screen>_1280x720_p95_frame_vs_1920x1080:
//   the frame thread's own processor time in the 95th percentile of the smaller window's frames (those of
//   all its repetitions together) against the same of the larger's, and ..._mean_frame_vs_1920x1080: in
//   the mean frame of the repetition of the most, both sizes taken in turn in the same run. A percentile
//   of over a thousand frames reads the heavy frames a size makes, where a single busiest frame reads
//   whatever one frame met (a stopped processor, a page the system had to find).
//
// Beside each line the program prints every repetition's figures and the frame thread's own processor
// time in the same frames: on a machine busy with other work a frame can wait for the processor far longer
// than it works, and the two figures tell waiting from working; beside those, when QV_SEEN_RUNNING asks
// for it, the time the frame thread was seen running, which tells a frame whose processor the host stopped
// from one that worked (bench/support/SeenRunning.h). A change that did not happen (a screen that never
// came, a goal not scored) fails its line. Without a display the lines drawn in a window read "skipped";
// the test suite's smoke run ("--smoke") walks each change once, headless, at 1280 x 720 only, which keeps
// the walks working (its timings mean nothing).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "bench/support/BenchRatio.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/FrameBudget.h"
#include "bench/support/FreshProcessLines.h"
#include "bench/support/VirtualDisplay.h"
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
#include "platform/display/Stage.h"
#include "platform/files/Assets.h"
#include "platform/files/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Lib.h"
#include "platform/window/WindowFlags.h"
#include "shell/ApplicationMain.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/PinkGoal.h"

namespace {

namespace fs = std::filesystem;
using feather::FeG;
using feather::FeKey;

constexpr int kDefaultRuns = 3;
// What counts as the new screen settled: half a second of it.
constexpr int kSettledFrames = 30;
// A steady screen's frames measured: six seconds, thirty changes of the title's pictures.
constexpr int kSteadyFrames = 360;
constexpr int kSmokeSteadyFrames = 30;

struct Size {
    int width;
    int height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const Size kFullSize{1920, 1080};
const Size kSmallSize{1280, 720};

template <class T> bool showing() {
    return std::dynamic_pointer_cast<T>(FeG::get_state()) != nullptr;
}

// The frames of a settled screen: the longest and the mean, of the frames themselves and of the frame
// thread's own processor time in them; the time the frame thread was seen running in the longest frame and
// in the one of the most own time, and the most it was seen running in any (negative where it cannot be
// counted); and the frame thread's own time, and time seen running, in each frame. Seconds in the child,
// ms once read back.
struct SteadyFrames {
    double longest = 0;
    double mean = 0;
    double longestOwn = 0;
    double meanOwn = 0;
    double longestSeen = -1;
    double longestOwnSeen = -1;
    double mostSeen = -1;
    std::vector<double> own;
    std::vector<double> seen;
};

// The `fraction` percentile of `values` by nearest rank: the least value that many of them do not exceed.
double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}
constexpr double kPercentile = 0.95;

// The game booted as the program boots it, in a window of the size given (or headless, for the smoke
// run), stepped a paced frame at a time.
class Walk {
public:
    Walk(const Size& size, bool window) {
        _folder = fs::temp_directory_path() / ("qv-screenchange-" + std::to_string(::getpid()));
        fs::create_directories(_folder / "courts");
        qvtest::EngineHarness::Options options;
        options.title = "bench";
        // In a window, the game's own flags (smoothing, vsync), on a display of the window's size
        // (VirtualDisplay), which the window covers once the game takes the whole screen, as a player's
        // full-screen window covers a display of that size.
        options.flags = window ? game::ApplicationMain::FLAGS & ~platform::WindowFlags::FULLSCREEN : 0u;
        options.stageWidth = size.width;
        options.stageHeight = size.height;
        options.backend = window ? platform::Backend::Window : platform::Backend::Headless;
        _harness = qvtest::EngineHarness::bootGame(options);
        // The courts are a player's first: none of their own, as the game ships. The editor's new court
        // goes to a folder of the bench's own, which starts empty; set after the boot, whose reset of the
        // process's statics puts it back to the game's, where each run's court would stay for the next.
        game::EditorState::customLevelsFolder = (_folder / "courts").string() + "/";
        if (window) {
            // The bench paces the frames itself, and a window that loses the focus would pause the game.
            if (auto stage = platform::Lib::stage()) stage->set_frameRate(1000);
            FeG::autoPause = false;
        }
    }
    ~Walk() {
        _harness.reset();
        game::Reg::playersData.clear();
        game::EditorState::customLevelsFolder = "assets/customLevels/";
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    void step() {
        double own = 0;
        double seen = 0;
        const double seconds = qvbench::pacedFrame(*_harness, &own, &seen);
        _last = {seconds, own};
        _longest.add(seconds, own, seen);
        _sum += seconds;
        _sumOwn += own;
        ++_frames;
        if (_keepEach) {
            _own.push_back(own);
            _seen.push_back(seen);
        }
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
    bool until(const std::function<bool()>& done, int limit) {
        for (int frame = 0; frame < limit && !done(); ++frame)
            step();
        return done();
    }
    template <class T> bool until(int limit) { return until(showing<T>, limit); }

    // The longest frame from now until `done` holds and has for half a second; the frame on which `done`
    // came to hold in opened().
    qvbench::LongestFrame measureUntil(const std::function<void()>& start, const std::function<bool()>& done,
                                       const std::string& what, int limit = 600) {
        _longest = {};
        _opened = {};
        start();
        for (int frame = 0; frame < limit && !done(); ++frame) {
            step();
            if (done()) _opened = _last;
        }
        if (!done()) throw qvbench::Missed(what + " never came");
        steps(kSettledFrames);
        return _longest;
    }
    // The frame on which the last measured change's new screen came: its length and the frame thread's own
    // processor time in it, in seconds; none when the screen was there before the change began.
    struct Frame {
        double seconds = 0;
        double own = 0;
    };
    const std::optional<Frame>& opened() const { return _opened; }
    template <class T>
    qvbench::LongestFrame measure(const std::function<void()>& start, const std::string& screen,
                                  int limit = 600) {
        return measureUntil(start, showing<T>, screen, limit);
    }
    // `frames` frames of the screen as it is.
    SteadyFrames steady(int frames) {
        _longest = {};
        _sum = _sumOwn = 0;
        _frames = 0;
        _own.clear();
        _seen.clear();
        _own.reserve(static_cast<std::size_t>(frames));
        _seen.reserve(static_cast<std::size_t>(frames));
        _keepEach = true;
        steps(frames);
        _keepEach = false;
        return {_longest.seconds,
                _sum / _frames,
                _longest.busiestSeconds,
                _sumOwn / _frames,
                _longest.seenSeconds,
                _longest.busiestSeenSeconds,
                _longest.mostSeenSeconds,
                _own,
                _seen};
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
    // The pencil, the last entry of the court selection: below the built-in courts, as there are no own
    // ones.
    void toPencil() {
        auto courts = std::dynamic_pointer_cast<game::LevelSelectState>(FeG::get_state());
        if (!courts) throw qvbench::Missed("the court selection was not showing");
        const int pencil = static_cast<int>(courts->levels.size()) - 1;
        for (int row = 0; row < pencil / courts->maxCol; ++row) {
            tap(FeKey::DOWN);
            steps(3);
        }
        for (int column = 0; column < pencil % courts->maxCol; ++column) {
            tap(FeKey::RIGHT);
            steps(3);
        }
        steps(20);
    }
    // The career: the keyboard alone on the player selection, to the first opponent on the opponent
    // selection.
    void toOpponents() {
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
    }
    // The pause menu's entry `entry` (counted from 0) chosen with the keys.
    void pauseMenuTo(int entry) {
        tap(FeKey::ESCAPE);
        steps(10);
        for (int i = 0; i < entry; ++i) {
            tap(FeKey::DOWN);
            steps(5);
        }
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
            qvtest::putOnPinkGoal(match);
            step();
        }
        if (match.score1 < match.scoreToWin) throw qvbench::Missed("the winning goal was not scored");
    }

private:
    fs::path _folder;
    std::unique_ptr<qvtest::EngineHarness> _harness;
    qvbench::LongestFrame _longest;
    Frame _last;
    std::optional<Frame> _opened;
    double _sum = 0;
    double _sumOwn = 0;
    int _frames = 0;
    // Each frame's own time and time seen running, while a settled screen is measured.
    bool _keepEach = false;
    std::vector<double> _own;
    std::vector<double> _seen;
};

using Report = std::function<void(const std::string& change, const qvbench::LongestFrame&)>;

// How a child reports the frame a screen opened on (in ms), and how its parent reads it back (in ms).
void printOpened(const std::string& name, const Walk::Frame& frame) {
    std::printf("opened %s on a frame of %.3f ms, its own time %.3f ms\n", name.c_str(), frame.seconds * 1000,
                frame.own * 1000);
    std::fflush(stdout);
}
std::optional<Walk::Frame> readOpened(const std::string& output, const std::string& name) {
    const std::string key = "opened " + name + " on a frame of ";
    const auto at = output.rfind(key);
    Walk::Frame frame;
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at + key.size(), "%lf ms, its own time %lf ms", &frame.seconds,
                    &frame.own) != 2)
        return std::nullopt;
    return frame;
}

// Versus, as a player first plays it: the title to the team selection, to the court selection, to the
// match, its how-to-play card sent away until its bird has come in, and the match left from its pause menu.
void versusWalk(Walk& walk, const Report& report) {
    walk.toTitle();
    report("title_to_team_select",
           walk.measure<game::TeamSelectState>([&walk] { walk.tap(FeKey::ENTER); }, "the team selection"));
    walk.steps(20);
    walk.tap(FeKey::LEFT);
    walk.steps(5);
    report("team_select_to_courts",
           walk.measure<game::LevelSelectState>([&walk] { walk.tap(FeKey::T); }, "the court selection"));
    walk.steps(30);
    report("court_to_match", walk.measure<game::PlayState>([&walk] { walk.tap(FeKey::ENTER); }, "the match"));
    // The card is up once the court is built.
    walk.steps(30);
    auto match = std::dynamic_pointer_cast<game::PlayState>(FeG::get_state());
    report("how_to_play_card_to_play",
           walk.measureUntil([&walk] { walk.tap(FeKey::SPACE); },
                             [&match] { return match && match->players && match->players->length > 0; },
                             "the match's bird"));
    match = nullptr;
    // Its first ball out of the spinning marker.
    walk.steps(180);
    walk.pauseMenuTo(1);
    report("match_left",
           walk.measure<game::LevelSelectState>([&walk] { walk.tap(FeKey::ENTER); }, "the court selection"));
}

// The court editor entered from the court selection, its card sent away, left without saving, and the
// court selection left for the team selection.
void editorWalk(Walk& walk, const Report& report) {
    walk.toCourtSelect();
    walk.toPencil();
    report("editor_entry",
           walk.measure<game::EditorState>([&walk] { walk.tap(FeKey::ENTER); }, "the editor"));
    walk.steps(30);
    walk.tap(FeKey::SPACE);
    walk.steps(90);
    walk.pauseMenuTo(1);
    report("editor_left",
           walk.measure<game::LevelSelectState>([&walk] { walk.tap(FeKey::ENTER); }, "the court selection"));
    walk.steps(30);
    report("courts_to_team_select",
           walk.measure<game::TeamSelectState>([&walk] { walk.tap(FeKey::ESCAPE); }, "the team selection"));
}

void winningGoalWalk(Walk& walk, const Report& report) {
    walk.toCourtSelect();
    walk.tap(FeKey::ENTER);
    walk.until<game::PlayState>(30);
    walk.steps(30);
    // Its next ball comes out of the spawner's spin seconds later.
    auto match = walk.toMatchPoint();
    report("winning_goal", walk.measure<game::PlayState>(
                               [&walk, &match] {
                                   walk.scoreTheWinningGoal(*match);
                                   // The crowd rising, the trophy flying and the music.
                                   walk.steps(60);
                               },
                               "the match"));
}

void backToTitleWalk(Walk& walk, const Report& report) {
    walk.toTitle();
    walk.tap(FeKey::ENTER);
    walk.until<game::TeamSelectState>(30);
    walk.steps(60);
    report("back_to_title",
           walk.measure<game::MainMenuState>([&walk] { walk.tap(FeKey::ESCAPE); }, "the title"));
}

// The career as a player first plays it: the title to the player selection, to the opponent selection, to
// the first opponent's versus intro, to its match; the match won, from its winners' screen a second in,
// through the fade, to the story montage; the skip of its last line, through its fade, to the opponent
// selection.
void careerWalk(Walk& walk, const Report& report) {
    walk.toTitle();
    walk.tap(FeKey::RIGHT);
    walk.steps(5);
    report("title_to_player_select", walk.measure<game::CampaignTeamSelectState>(
                                         [&walk] { walk.tap(FeKey::ENTER); }, "the player selection"));
    walk.steps(20);
    walk.tap(FeKey::LEFT);
    walk.steps(5);
    report("player_select_to_opponents", walk.measure<game::CampaignLevelSelectState>(
                                             [&walk] { walk.tap(FeKey::ENTER); }, "the opponent selection"));
    walk.steps(30);
    report("opponents_to_intro",
           walk.measure<game::CampaignVsState>([&walk] { walk.tap(FeKey::ENTER); }, "the versus intro"));
    walk.steps(30);
    report("career_intro_to_match",
           walk.measure<game::CampaignPlayState>([&walk] { walk.tap(FeKey::SPACE); }, "the career match"));
    auto match = walk.toMatchPoint();
    walk.scoreTheWinningGoal(*match);
    walk.steps(59);
    match = nullptr;
    report("career_win_to_montage", walk.measure<game::TrainingMontage>([] {}, "the story montage"));
    if (!walk.opened()) throw qvbench::Missed("the story montage showed before the match ended");
    printOpened("story", *walk.opened());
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
    report("montage_to_opponents", walk.measure<game::CampaignLevelSelectState>(
                                       [&walk] { walk.tap(FeKey::SPACE); }, "the opponent selection"));
}

// The career's way back: the opponent selection to the player selection, and that to the title.
void careerBackWalk(Walk& walk, const Report& report) {
    walk.toOpponents();
    report("opponents_to_player_select", walk.measure<game::CampaignTeamSelectState>(
                                             [&walk] { walk.tap(FeKey::ESCAPE); }, "the player selection"));
    walk.steps(30);
    report("player_select_to_title",
           walk.measure<game::MainMenuState>([&walk] { walk.tap(FeKey::ESCAPE); }, "the title"));
}

// The splash's frames after its first (the game's first frame, which makes it), through its change to
// the title.
void splashWalk(Walk& walk, const Report& report) {
    walk.step();
    report("splash_after_first_frame", walk.measure<game::MainMenuState>([] {}, "the title", 400));
}

// The credits opened from the title and left for it, twice in a run (every visit reads the page afresh):
// each line the longer of its two.
void creditsWalk(Walk& walk, const Report& report) {
    walk.toTitle();
    qvbench::LongestFrame toCredits, toTitle;
    for (int visit = 0; visit < 2; ++visit) {
        // CREDITS lies below VERSUS, which the title highlights as it opens.
        walk.tap(FeKey::DOWN);
        walk.steps(5);
        if (!showing<game::MainMenuState>()) throw qvbench::Missed("the title was not showing");
        const auto in = walk.measure<game::CreditsState>([&walk] { walk.tap(FeKey::ENTER); }, "the credits");
        if (in.seconds > toCredits.seconds) toCredits = in;
        walk.steps(30);
        const auto out = walk.measure<game::MainMenuState>([&walk] { walk.tap(FeKey::SPACE); }, "the title");
        if (out.seconds > toTitle.seconds) toTitle = out;
        walk.steps(30);
    }
    report("title_to_credits", toCredits);
    report("credits_to_title", toTitle);
}

struct ChangeWalk {
    const char* name;
    std::vector<const char*> changes;
    void (*walk)(Walk&, const Report&);
};
const std::vector<ChangeWalk>& changeWalks() {
    static const std::vector<ChangeWalk> walks{
        {"versus",
         {"title_to_team_select", "team_select_to_courts", "court_to_match", "how_to_play_card_to_play",
          "match_left"},
         versusWalk},
        {"editor", {"editor_entry", "editor_left", "courts_to_team_select"}, editorWalk},
        {"winning_goal", {"winning_goal"}, winningGoalWalk},
        {"back_to_title", {"back_to_title"}, backToTitleWalk},
        {"career",
         {"title_to_player_select", "player_select_to_opponents", "opponents_to_intro",
          "career_intro_to_match", "career_win_to_montage", "montage_to_opponents"},
         careerWalk},
        {"career_back", {"opponents_to_player_select", "player_select_to_title"}, careerBackWalk},
        {"splash", {"splash_after_first_frame"}, splashWalk},
        {"credits", {"title_to_credits", "credits_to_title"}, creditsWalk},
    };
    return walks;
}

// The settled screens whose frames are measured, each reached as a player reaches it (the montage
// straight from the title, with the first opponent's story).
struct SteadyScreen {
    const char* name;
    void (*reach)(Walk&);
};
const std::vector<SteadyScreen>& steadyScreens() {
    static const std::vector<SteadyScreen> screens{
        {"title",
         [](Walk& walk) {
             walk.toTitle();
             walk.steps(60);
         }},
        {"credits",
         [](Walk& walk) {
             walk.toTitle();
             walk.tap(FeKey::DOWN);
             walk.steps(5);
             walk.tap(FeKey::ENTER);
             if (!walk.until<game::CreditsState>(60)) throw qvbench::Missed("the credits never came");
             walk.steps(60);
         }},
        {"montage",
         [](Walk& walk) {
             walk.toTitle();
             const auto text = platform::Assets::getText("assets/campaign/1/data.json");
             if (!text) throw qvbench::Missed("the first opponent's story could not be read");
             FeG::switchState(
                 std::make_shared<game::TrainingMontage>(0, nlohmann::ordered_json::parse(*text)));
             if (!walk.until<game::TrainingMontage>(60)) throw qvbench::Missed("the montage never came");
             walk.steps(60);
         }},
        {"match",
         [](Walk& walk) {
             walk.toCourtSelect();
             walk.tap(FeKey::ENTER);
             if (!walk.until<game::PlayState>(60)) throw qvbench::Missed("the match never came");
             walk.steps(60);
             walk.tap(FeKey::SPACE);
             // Its bird in and its first ball out.
             walk.steps(240);
         }},
        {"editor",
         [](Walk& walk) {
             walk.toCourtSelect();
             walk.toPencil();
             walk.tap(FeKey::ENTER);
             if (!walk.until<game::EditorState>(120)) throw qvbench::Missed("the editor never came");
             walk.steps(60);
             walk.tap(FeKey::SPACE);
             walk.steps(120);
         }},
    };
    return screens;
}

// "<what> frames ms:" and each frame's figure in ms, on one line.
void printEach(const char* what, const std::vector<double>& seconds) {
    std::printf("%s frames ms:", what);
    for (const double s : seconds)
        std::printf(" %.3f", s * 1000);
    std::printf("\n");
}

// The figures of the last line that `printEach` wrote for `what`; none when there is none.
std::vector<double> readEach(const std::string& output, const std::string& what) {
    std::vector<double> figures;
    const std::string key = what + " frames ms:";
    const auto at = output.rfind(key);
    if (at == std::string::npos) return figures;
    const auto end = output.find('\n', at);
    std::istringstream line(
        output.substr(at + key.size(), end == std::string::npos ? end : end - at - key.size()));
    for (double figure = 0; line >> figure;)
        figures.push_back(figure);
    return figures;
}

// The child: one walk (or one settled screen) at one size, its measurements on standard output.
int runChild(int argc, char** argv) {
    if (argc < 6) return 2;
    const std::string what = argv[2];
    const Size size{std::atoi(argv[3]), std::atoi(argv[4])};
    const bool window = std::strcmp(argv[5], "window") == 0;
    const bool smoke = argc > 6 && std::strcmp(argv[6], "smoke") == 0;
    // The process as the game's own start makes it: its heap set up for frame-sized pictures.
    game::ApplicationMain::prepareProcess();
    try {
        Walk walk(size, window);
        for (const ChangeWalk& change : changeWalks())
            if (what == change.name) {
                change.walk(walk, [](const std::string& name, const qvbench::LongestFrame& frame) {
                    qvbench::printLongestFrame(name, frame);
                    std::fflush(stdout);
                });
                return 0;
            }
        for (const SteadyScreen& screen : steadyScreens())
            if (what == std::string("steady_") + screen.name) {
                screen.reach(walk);
                const SteadyFrames frames = walk.steady(smoke ? kSmokeSteadyFrames : kSteadyFrames);
                std::printf(
                    "steady longest %.3f ms, mean %.3f ms, own longest %.3f ms, own mean %.3f ms, seen "
                    "running in the longest %.3f ms, in the busiest %.3f ms, most %.3f ms\n",
                    frames.longest * 1000, frames.mean * 1000, frames.longestOwn * 1000,
                    frames.meanOwn * 1000, frames.longestSeen * 1000, frames.longestOwnSeen * 1000,
                    frames.mostSeen * 1000);
                printEach("steady own", frames.own);
                if (frames.mostSeen >= 0) printEach("steady seen", frames.seen);
                return 0;
            }
    } catch (const qvbench::Missed& missed) {
        std::printf("missed: %s\n", missed.what());
        return 1;
    }
    return 2;
}

std::optional<SteadyFrames> readSteady(const std::string& output) {
    const auto at = output.rfind("steady longest ");
    SteadyFrames frames;
    if (at == std::string::npos ||
        std::sscanf(
            output.c_str() + at,
            "steady longest %lf ms, mean %lf ms, own longest %lf ms, own mean %lf ms, seen running in "
            "the longest %lf ms, in the busiest %lf ms, most %lf ms",
            &frames.longest, &frames.mean, &frames.longestOwn, &frames.meanOwn, &frames.longestSeen,
            &frames.longestOwnSeen, &frames.mostSeen) != 7)
        return std::nullopt;
    frames.own = readEach(output, "steady own");
    frames.seen = readEach(output, "steady seen");
    if (frames.own.empty()) return std::nullopt;
    return frames;
}

// Why a child's walk stopped, as it said; empty when it did not say.
std::string missedIn(const std::string& output) {
    const auto at = output.rfind("missed: ");
    if (at == std::string::npos) return "";
    const auto end = output.find('\n', at);
    return output.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

class Parent {
public:
    Parent(bool smoke, bool window, int runs, std::optional<std::regex> filter)
        : _smoke(smoke), _window(window), _runs(runs), _filter(std::move(filter)) {
        _self = platform::FileSystem::executableDirectory() + "/screenchange_bench";
        _sizes = smoke ? std::vector<Size>{kSmallSize} : std::vector<Size>{kFullSize, kSmallSize};
    }

    // Every walk whose lines the filter keeps, each size in turn a repetition at a time; false when a line
    // could not be worked out.
    bool changes() {
        bool ran = true;
        for (const ChangeWalk& walk : changeWalks()) {
            std::vector<std::string> names;
            auto nameOf = [](const char* change, const Size& size) {
                return std::string("screen_change_") + change + "_" + size.name();
            };
            for (const char* change : walk.changes)
                for (const Size& size : {kFullSize, kSmallSize})
                    names.push_back(nameOf(change, size) + "_longest_frame_vs_budget");
            // The career's walk reports the frame its story opens on too, drawn as its changes are.
            const bool career = std::string(walk.name) == kStoryWalk;
            if (career)
                for (const Size& size : {kFullSize, kSmallSize})
                    names.push_back(storyLine(_window, size));
            const auto outputs = runAll(walk.name, names, _window);
            if (career) {
                _storyOutputs = outputs;
                _storyDrawnIn = _window;
            }
            for (const char* change : walk.changes)
                for (const Size& size : {kFullSize, kSmallSize}) {
                    const std::string name = nameOf(change, size);
                    if (!leftOut(name + "_longest_frame_vs_budget")) {
                        std::vector<std::optional<qvbench::LongestFrame>> runs;
                        for (const std::string& output : outputs[index(size)])
                            runs.push_back(qvbench::readLongestFrame(output, change));
                        ran = qvbench::printLongestFrameLine(name, runs, missedNote(outputs[index(size)])) &&
                              ran;
                    }
                }
        }
        return ran;
    }

    bool steady() {
        bool ran = true;
        for (const SteadyScreen& screen : steadyScreens()) {
            const std::string base = std::string("steady_") + screen.name;
            const std::string percentileVs =
                base + "_" + kSmallSize.name() + "_p95_frame_vs_" + kFullSize.name();
            const std::string meanVs = base + "_" + kSmallSize.name() + "_mean_frame_vs_" + kFullSize.name();
            std::vector<std::string> names{percentileVs, meanVs};
            for (const Size& size : {kFullSize, kSmallSize})
                names.push_back(base + "_" + size.name() + "_longest_frame_vs_budget");
            const auto outputs = runAll(base, names, _window);
            std::vector<std::optional<SteadyFrames>> worst(2);
            // Every repetition's frames of each size, together.
            std::vector<std::optional<SteadyFrames>> pooled(2);
            for (const Size& size : {kFullSize, kSmallSize}) {
                const std::string name = base + "_" + size.name();
                if (leftOut(name + "_longest_frame_vs_budget")) continue;
                std::vector<std::optional<SteadyFrames>> runs;
                for (const std::string& output : outputs[index(size)])
                    runs.push_back(readSteady(output));
                ran = steadyLine(name, runs, worst[index(size)], missedNote(outputs[index(size)])) && ran;
                if (worst[index(size)]) pooled[index(size)] = pool(runs);
            }
            ran = percentileComparison(percentileVs, pooled) && ran;
            seenComparison(percentileVs, pooled);
            ran = comparison(meanVs, worst, &SteadyFrames::meanOwn) && ran;
        }
        return ran;
    }

    // The frame the story opens on, in the window (from the career's walk in changes(), which comes first)
    // and headless (walks of its own, unless the smoke run's walks were headless already); without a
    // display, the headless lines alone. False when a line could not be worked out.
    bool storyOpening() {
        bool ran = true;
        for (const bool window : {true, false}) {
            std::vector<std::string> names;
            for (const Size& size : {kFullSize, kSmallSize})
                names.push_back(storyLine(window, size));
            if (window && !_window && !_smoke) {
                for (const std::string& name : names)
                    std::printf("%s: skipped (no display)\n", name.c_str());
                continue;
            }
            if (window && _smoke) {
                for (const std::string& name : names)
                    std::printf("%s: not run (left out of the smoke run)\n", name.c_str());
                continue;
            }
            const auto outputs = _storyDrawnIn == window ? _storyOutputs : runAll(kStoryWalk, names, window);
            for (const Size& size : {kFullSize, kSmallSize})
                ran = storyOpeningLine(storyLine(window, size), outputs[index(size)]) && ran;
        }
        return ran;
    }

private:
    static constexpr const char* kStoryWalk = "career";
    static std::string storyLine(bool window, const Size& size) {
        return std::string("story_opening_") + (window ? "window_" : "headless_") + size.name() +
               "_frame_vs_budget";
    }
    // The line of the frame the story opened on in each repetition of one size, after a line of what each
    // read; false when a repetition failed or the line could not be worked out.
    bool storyOpeningLine(const std::string& line, const std::vector<std::string>& outputs) {
        if (leftOut(line)) return true;
        const std::string base = line.substr(0, line.size() - std::string("_frame_vs_budget").size());
        std::string frames, own;
        double most = 0;
        int failed = 0;
        for (const std::string& output : outputs) {
            const auto opened = readOpened(output, "story");
            char figure[32];
            std::snprintf(figure, sizeof figure, opened ? " %.1f" : " failed", opened ? opened->seconds : 0);
            frames += figure;
            std::snprintf(figure, sizeof figure, opened ? " %.1f" : " -", opened ? opened->own : 0);
            own += figure;
            if (opened) most = std::max(most, opened->own);
            failed += opened ? 0 : 1;
        }
        std::printf("%s: the frame the story opens on%s ms, the frame thread's own time in it%s ms%s\n",
                    base.c_str(), frames.c_str(), own.c_str(), missedNote(outputs).c_str());
        if (outputs.empty() || failed > 0) {
            std::printf("%s: ratio n/a (%d of %zu runs could not make the walk)\n", line.c_str(), failed,
                        outputs.size());
            return false;
        }
        std::printf("%s: ratio %.3f\n", line.c_str(), most / (qvbench::kFrameBudget * 1000));
        std::fflush(stdout);
        return true;
    }
    static std::size_t index(const Size& size) { return size.width == kFullSize.width ? 0 : 1; }
    bool leftOut(const std::string& line) {
        if (_filter && !std::regex_search(line, *_filter)) {
            std::printf("%s: not run (left out by the filter)\n", line.c_str());
            return true;
        }
        if (_smoke && line.find(kFullSize.name()) != std::string::npos &&
            line.find("_vs_" + kFullSize.name()) == std::string::npos) {
            std::printf("%s: not run (left out of the smoke run)\n", line.c_str());
            return true;
        }
        return false;
    }
    bool kept(const std::vector<std::string>& names) const {
        return !_filter || std::any_of(names.begin(), names.end(), [this](const std::string& n) {
            return std::regex_search(n, *_filter);
        });
    }
    // The outputs of `_runs` children of `what` at each size (by index), the sizes taking turns, in a window
    // or headless; none when the filter keeps none of `names`.
    std::vector<std::vector<std::string>> runAll(const std::string& what,
                                                 const std::vector<std::string>& names, bool window) {
        std::vector<std::vector<std::string>> outputs(2);
        if (!kept(names)) return outputs;
        for (int run = 0; run < _runs; ++run)
            for (const Size& size : _sizes) {
                std::vector<std::string> args{_self,
                                              "--child",
                                              what,
                                              std::to_string(size.width),
                                              std::to_string(size.height),
                                              window ? "window" : "headless"};
                if (_smoke) args.emplace_back("smoke");
                std::vector<std::string> env =
                    window ? std::vector<std::string>{"SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
                                                      "SDL_AUDIODRIVER=dummy"}
                           : std::vector<std::string>{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
                if (window) {
                    const std::string display = qvbench::displayOfSize(size.width, size.height);
                    if (display.empty()) {
                        outputs[index(size)].push_back("missed: no virtual display of " + size.name() +
                                                       " could be started (Xvfb)");
                        continue;
                    }
                    env.push_back("DISPLAY=" + display);
                }
                const auto child = qvbench::runChild(args, env);
                outputs[index(size)].push_back(child ? child->output
                                                     : "missed: the walk could not be started");
            }
        return outputs;
    }
    static std::string missedNote(const std::vector<std::string>& outputs) {
        std::string note;
        for (const std::string& output : outputs)
            if (const std::string why = missedIn(output); !why.empty()) note += " (" + why + ")";
        return note;
    }
    // The settled screen's frames at one size: each repetition's, then its line against the budget; the
    // worst of the repetitions (the longest of their longest, the most of their means) in `worst`.
    bool steadyLine(const std::string& name, const std::vector<std::optional<SteadyFrames>>& runs,
                    std::optional<SteadyFrames>& worst, const std::string& note) {
        const bool failed =
            runs.empty() || std::any_of(runs.begin(), runs.end(), [](const auto& r) { return !r; });
        auto figures = [&runs](double SteadyFrames::*field) {
            std::string text;
            for (const auto& run : runs) {
                char figure[32];
                if (run && (*run).*field < 0)
                    std::snprintf(figure, sizeof figure, " n/a");
                else
                    std::snprintf(figure, sizeof figure, run ? " %.2f" : " failed",
                                  run ? (*run).*field : 0.0);
                text += figure;
            }
            return text;
        };
        const bool seen =
            std::any_of(runs.begin(), runs.end(), [](const auto& r) { return r && r->mostSeen >= 0; });
        std::string seenText;
        if (seen)
            seenText = "; the frame thread seen running: in the longest frame" +
                       figures(&SteadyFrames::longestSeen) + " ms, in the frame of the longest own time" +
                       figures(&SteadyFrames::longestOwnSeen) + " ms, the most in any frame" +
                       figures(&SteadyFrames::mostSeen) + " ms";
        std::printf(
            "%s: %d frames a run; longest frames%s ms, mean%s ms; the frame thread's own time: longest%s "
            "ms, mean%s ms%s%s\n",
            name.c_str(), _smoke ? kSmokeSteadyFrames : kSteadyFrames,
            figures(&SteadyFrames::longest).c_str(), figures(&SteadyFrames::mean).c_str(),
            figures(&SteadyFrames::longestOwn).c_str(), figures(&SteadyFrames::meanOwn).c_str(),
            seenText.c_str(), note.c_str());
        if (failed) {
            std::printf("%s_longest_frame_vs_budget: ratio n/a (a run could not reach the screen)\n",
                        name.c_str());
            return false;
        }
        SteadyFrames w;
        for (const auto& run : runs) {
            w.longest = std::max(w.longest, run->longest);
            w.mean = std::max(w.mean, run->mean);
            w.longestOwn = std::max(w.longestOwn, run->longestOwn);
            w.meanOwn = std::max(w.meanOwn, run->meanOwn);
            w.mostSeen = std::max(w.mostSeen, run->mostSeen);
        }
        worst = w;
        std::printf("%s_longest_frame_vs_budget: ratio %.3f\n", name.c_str(),
                    w.longest / (qvbench::kFrameBudget * 1000));
        return true;
    }
    // The frames of every repetition, which all reached the screen, as one.
    static SteadyFrames pool(const std::vector<std::optional<SteadyFrames>>& runs) {
        SteadyFrames all;
        bool seen = true;
        for (const auto& run : runs) {
            all.own.insert(all.own.end(), run->own.begin(), run->own.end());
            all.seen.insert(all.seen.end(), run->seen.begin(), run->seen.end());
            seen = seen && run->mostSeen >= 0 && run->seen.size() == run->own.size();
        }
        if (!seen) all.seen.clear();
        return all;
    }
    // Whether the comparison `line` is left out of this run, said if so.
    bool comparisonLeftOut(const std::string& line) {
        if (_filter && !std::regex_search(line, *_filter)) {
            std::printf("%s: not run (left out by the filter)\n", line.c_str());
            return true;
        }
        if (_smoke) {
            std::printf("%s: not run (left out of the smoke run)\n", line.c_str());
            return true;
        }
        return false;
    }
    // The frame thread's own time in the percentile frame of each size's frames, all repetitions together.
    bool percentileComparison(const std::string& line,
                              const std::vector<std::optional<SteadyFrames>>& pooled) {
        if (comparisonLeftOut(line)) return true;
        if (!pooled[0] || !pooled[1] || pooled[0]->own.empty() || pooled[1]->own.empty()) {
            std::printf("%s: ratio n/a (a size's frames were not measured)\n", line.c_str());
            return false;
        }
        const double full = percentile(pooled[0]->own, kPercentile);
        const double small = percentile(pooled[1]->own, kPercentile);
        std::printf(
            "%s: the frame thread's own time in the 95th percentile frame %.2f ms of %zu frames at %s, "
            "%.2f ms of %zu at %s; in the median frame %.2f and %.2f ms\n",
            line.c_str(), full, pooled[0]->own.size(), kFullSize.name().c_str(), small, pooled[1]->own.size(),
            kSmallSize.name().c_str(), percentile(pooled[0]->own, 0.5), percentile(pooled[1]->own, 0.5));
        if (full <= 0) {
            std::printf("%s: ratio n/a (no own time measured at %s)\n", line.c_str(),
                        kFullSize.name().c_str());
            return false;
        }
        std::printf("%s: ratio %.3f\n", line.c_str(), small / full);
        std::fflush(stdout);
        return true;
    }
    bool comparison(const std::string& line, const std::vector<std::optional<SteadyFrames>>& worst,
                    double SteadyFrames::*field) {
        if (comparisonLeftOut(line)) return true;
        if (!worst[0] || !worst[1] || (*worst[0]).*field <= 0) {
            std::printf("%s: ratio n/a (a size's frames were not measured)\n", line.c_str());
            return false;
        }
        std::printf("%s: ratio %.3f\n", line.c_str(), (*worst[1]).*field / (*worst[0]).*field);
        std::fflush(stdout);
        return true;
    }

    // Beside the percentile frames' line, when the time seen running was counted, the same comparison of
    // the time the frame thread was seen running in the percentile frame: where a size's own time was a
    // stopped processor's, the two part.
    void seenComparison(const std::string& line, const std::vector<std::optional<SteadyFrames>>& pooled) {
        if (_smoke || (_filter && !std::regex_search(line, *_filter)) || !pooled[0] || !pooled[1]) return;
        if (pooled[0]->seen.empty() || pooled[1]->seen.empty()) return;
        const double full = percentile(pooled[0]->seen, kPercentile);
        const double small = percentile(pooled[1]->seen, kPercentile);
        if (full <= 0) return;
        std::printf("%s, seen running: in the 95th percentile frame %.2f ms against %.2f ms (%.3f)\n",
                    line.c_str(), small, full, small / full);
        std::fflush(stdout);
    }

    bool _smoke;
    bool _window;
    int _runs;
    std::optional<std::regex> _filter;
    std::string _self;
    std::vector<Size> _sizes;
    // The career walks' outputs, by size, once changes() has made them, and whether they were drawn in a
    // window.
    std::vector<std::vector<std::string>> _storyOutputs = std::vector<std::vector<std::string>>(2);
    std::optional<bool> _storyDrawnIn;
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return runChild(argc, argv);
    // "--smoke" (the test suite's run, last on the line): each walk once, headless, at the smaller size.
    const bool smoke = qvbench::takeSmokeFlag(argc, argv);
    std::optional<std::regex> filter;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--filter=", 9) == 0) filter = std::regex(argv[i] + 9);
    const char* runsText = std::getenv("QV_SCREENCHANGE_RUNS");
    const int runs = smoke ? 1 : runsText != nullptr ? std::max(1, std::atoi(runsText)) : kDefaultRuns;
    const bool window = !smoke && std::getenv("DISPLAY") != nullptr;
    Parent parent(smoke, window, runs, filter);
    if (!smoke && !window) {
        // Without a display none of the lines drawn in a window can be.
        for (const ChangeWalk& walk : changeWalks())
            for (const char* change : walk.changes)
                for (const Size& size : {kFullSize, kSmallSize})
                    std::printf("screen_change_%s_%s_longest_frame_vs_budget: skipped (no display)\n", change,
                                size.name().c_str());
        for (const SteadyScreen& screen : steadyScreens()) {
            for (const Size& size : {kFullSize, kSmallSize})
                std::printf("steady_%s_%s_longest_frame_vs_budget: skipped (no display)\n", screen.name,
                            size.name().c_str());
            for (const char* what : {"p95", "mean"})
                std::printf("steady_%s_%s_%s_frame_vs_%s: skipped (no display)\n", screen.name,
                            kSmallSize.name().c_str(), what, kFullSize.name().c_str());
        }
        // Headless, the story's opening frame needs none.
        return parent.storyOpening() ? 0 : 1;
    }
    bool ran = parent.changes();
    ran = parent.storyOpening() && ran;
    ran = parent.steady() && ran;
    return ran ? 0 : 1;
}
