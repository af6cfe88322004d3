/*
 * Plays whole matches on a small drawn court and checks their course: goals, the next ball's
 * launch, the win with its crowd and prizes, pausing, quitting and the way back to the court
 * selection. The Match fixture enters the state and steps one frame to start play; after that
 * tests either step frames, which runs everything, or advance the timer and tween managers
 * separately to hit exact moments. Random choices come from scripted values taken in order, so a
 * script must follow the order in which the code draws them. One separate test swaps the global
 * sound front end to watch its list.
 */
#include "game/match/PlayState.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/input/FeKey.h"
#include "engine/objects/FeCamera.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/FeSoundGroup.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/text/FeText.h"
#include "engine/tile/FeTile.h"
#include "engine/tile/FeTilemap.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"
#include "game/match/Ball.h"
#include "game/match/BallSpawner.h"
#include "game/match/CrowdMember.h"
#include "game/match/Goal.h"
#include "game/match/MatchSound.h"
#include "game/match/MemberAt.h"
#include "game/match/Snake.h"
#include "game/match/StarEffect.h"
#include "game/match/Trophy.h"
#include "game/screens/LevelSelectState.h"
#include "game/screens/Menu.h"
#include "game/screens/NextScreenAssets.h"
#include "platform/drawing/BitmapData.h"
#include "tests/support/MatchHarness.h"
#include "tests/support/TempDir.h"

namespace {

using feather::FeG;
using game::Reg;

// A match on a court the test draws: a floor, a pink goal on the left and a yellow one on the right.
class TestCourt : public game::PlayState {
public:
    explicit TestCourt(std::shared_ptr<platform::BitmapData> picture_, int32_t index = 0)
        : PlayState(std::nullopt, index), picture(std::move(picture_)) {}
    // Hands the drawn picture straight to the code that builds the court, so no level file is
    // needed.
    void loadLevel() override { levelDataOnLoad(picture); }
    std::shared_ptr<platform::BitmapData> picture;
};

// The goals mirror each other on a picture 60 pixels wide: columns 2 to 4 are pink and 55 to 57
// yellow, both in rows 10 to 15. The blue floor is the bottom row, 29.
std::shared_ptr<platform::BitmapData> standardCourt() {
    auto p = std::make_shared<platform::BitmapData>(60, 30, true, Reg::solidBlack);
    for (int x = 0; x < 60; ++x)
        p->setPixel32(x, 29, Reg::blue);
    for (int y = 10; y < 16; ++y) {
        for (int x = 2; x < 5; ++x)
            p->setPixel32(x, y, Reg::goalPink);
        for (int x = 55; x < 58; ++x)
            p->setPixel32(x, y, Reg::goalYellow);
    }
    return p;
}

class Match : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::MatchHarness::slots({});
        // The index 3 has no effect on the drawn court; it is the value the court selection must
        // show again after the match.
        state = h.enter(std::make_shared<TestCourt>(standardCourt(), 3));
        // The stand-in overlay starts the match on its first update.
        h.step(1);
        ASSERT_TRUE(state->ballSpawn);
        h.sounds.clear();
    }
    std::shared_ptr<game::Ball> ball() { return game::memberAt(*state->balls, 0); }
    // Returns the first goal of that colour, or null if the court has none, so callers check the
    // result where it matters.
    std::shared_ptr<game::Goal> goal(uint32_t colour) {
        for (int i = 0; i < state->goals->length; ++i)
            if (auto g = game::memberAt(*state->goals, i); g && g->goalColour == colour) return g;
        return nullptr;
    }
    // The ball alive and at rest in the middle of a goal.
    void ballInto(const std::shared_ptr<game::Goal>& g) {
        auto b = ball();
        b->revive();
        // Without this a speed left from before could carry the ball out of the goal before the
        // next frame checks for a touch.
        b->velocity->set(0, 0);
        b->setPosition(g->x + g->width * 0.5 - 5, g->y + g->height * 0.5 - 5);
    }
    // Gives the place of the first play of a sound, or -1 if it was not heard, so that two sounds
    // can be compared for order.
    int indexOfSound(const std::string& id) {
        for (std::size_t i = 0; i < h.sounds.size(); ++i)
            if (h.sounds[i] == id) return static_cast<int>(i);
        return -1;
    }

    qvtest::MatchHarness h;
    std::shared_ptr<TestCourt> state;
};

// The sound front end with every sound its plays and loads handed out: what its list may hold.
class HandingSoundFrontEnd : public feather::SoundFrontEnd {
public:
    // Holds owning pointers on purpose: a recorded sound stays alive, so its address cannot be
    // reused by another sound and mistaken for it. Being a set, it counts a recycled sound once
    // however often it is handed out.
    std::set<std::shared_ptr<feather::FeSound>> handedOut;
    std::shared_ptr<feather::FeSound> play(const feather::FeSoundSource& EmbeddedSound, double Volume,
                                           bool Looped, std::shared_ptr<feather::FeSoundGroup> Group,
                                           bool AutoDestroy, std::function<void()> OnComplete) override {
        return handOut(feather::SoundFrontEnd::play(EmbeddedSound, Volume, Looped, std::move(Group),
                                                    AutoDestroy, std::move(OnComplete)));
    }
    std::shared_ptr<feather::FeSound> load(const feather::FeSoundSource& EmbeddedSound, double Volume,
                                           bool Looped, std::shared_ptr<feather::FeSoundGroup> Group,
                                           bool AutoDestroy, bool AutoPlay, std::optional<std::string> URL,
                                           std::function<void()> OnComplete) override {
        return handOut(feather::SoundFrontEnd::load(EmbeddedSound, Volume, Looped, std::move(Group),
                                                    AutoDestroy, AutoPlay, std::move(URL),
                                                    std::move(OnComplete)));
    }
    // The listed sounds, each once, in the list's order.
    std::vector<std::shared_ptr<feather::FeSound>> listed() const {
        std::vector<std::shared_ptr<feather::FeSound>> sounds;
        // Empty places are skipped here, so a result shorter than the list's length reveals them.
        for (int32_t i = 0; i < list->length; ++i)
            if (auto sound = game::memberAt(*list, i)) sounds.push_back(sound);
        return sounds;
    }

private:
    std::shared_ptr<feather::FeSound> handOut(std::shared_ptr<feather::FeSound> sound) {
        // A play or load that yields no sound is not recorded, as null can never match a listed
        // sound.
        if (sound) handedOut.insert(sound);
        return sound;
    }
};

// The list walked by the front end's update, destroy and focus calls, and by the recycling of its plays
// and loads, holds the sounds those plays and loads took, and nothing else: a match starting, and a
// match playing its sounds, add none that no play took.
TEST(MatchSounds, TheSoundListHoldsOnlySoundsThatPlaysAndLoadsTook) {
    qvtest::MatchHarness h;
    auto front = std::make_shared<HandingSoundFrontEnd>();
    // The new front end takes over the music and the tray setting of the one it replaces, and it
    // is put in place before the match starts so that the match's first sounds are recorded too.
    front->music = FeG::sound->music;
    front->soundTrayEnabled = FeG::sound->soundTrayEnabled;
    FeG::sound = front;
    const auto expectOnlyHandedOut = [&](const char* when) {
        const auto listed = front->listed();
        EXPECT_EQ(listed.size(), static_cast<std::size_t>(front->list->length)) << when;
        const auto untaken = std::count_if(listed.begin(), listed.end(),
                                           [&](const auto& sound) { return !front->handedOut.count(sound); });
        EXPECT_EQ(untaken, 0) << when << ": listed sounds that no play or load took";
        // With no untaken sound in the list, equal counts mean that each sound handed out is also
        // still listed.
        EXPECT_EQ(listed.size(), front->handedOut.size()) << when;
    };
    h.startCourtMatch("assets/levels/level1.png");
    expectOnlyHandedOut("as the match starts");
    h.step(60);
    expectOnlyHandedOut("a second into the match");
    // No frame passes between these plays, so none of them can finish and be recycled for the
    // next; the list has to grow to at least six.
    for (int i = 0; i < 6; ++i)
        game::MatchSound::play("pop");
    expectOnlyHandedOut("after six plays at once");
    EXPECT_GE(front->list->length, 6);
}

TEST_F(Match, AFreeBallInThePinkGoalScoresForYellowWithEveryEffectInOrder) {
    auto pink = goal(Reg::goalPink);
    auto yellow = goal(Reg::goalYellow);
    ASSERT_TRUE(pink && yellow);
    // The recorder must be in place before the goal, or the shake would be missed.
    auto camera = h.recordCamera();
    ballInto(pink);
    const auto before = state->length;
    // One frame is enough: the ball already lies in the goal, and the touch, the score and the
    // effects all follow within it.
    h.step(1);
    EXPECT_EQ(state->score1, 1);
    EXPECT_EQ(state->score2, 0);
    EXPECT_EQ(state->score1Text->text, "1");
    EXPECT_EQ(state->score2Text->text, "0");
    EXPECT_FALSE(ball()->alive);
    // The new ball's buzzer (resetBall) comes before the cheer.
    const int buzzer = std::max(indexOfSound("buzzer1"), indexOfSound("buzzer2"));
    // Either buzzer may sound, and the one not heard has the index -1, so the larger index belongs
    // to the one that played.
    ASSERT_GE(buzzer, 0);
    ASSERT_GE(indexOfSound("crowdCheer"), 0);
    EXPECT_LT(buzzer, indexOfSound("crowdCheer"));
    // A star burst in the goal's colour joined the state.
    ASSERT_GT(state->length, before);
    EXPECT_NE(std::dynamic_pointer_cast<game::StarEffect>(
                  game::memberAt<feather::FeBasic>(*state, state->length - 1)),
              nullptr);
    EXPECT_EQ(camera->shakes, 1);
    EXPECT_GT(camera->shakeDuration, 0);
    EXPECT_DOUBLE_EQ(camera->shakeIntensity, 0.02);
    EXPECT_DOUBLE_EQ(state->crowdSound->get_volume(), 1);
    // Goals of the scored colour flash; the others do not.
    EXPECT_EQ(pink->graphic->bitmap, pink->whiteBitmap);
    // The flash is seen in the picture: a flashing goal shows its white bitmap, a quiet one does
    // not.
    EXPECT_NE(yellow->graphic->bitmap, yellow->whiteBitmap);
    EXPECT_TRUE(state->ballSpawn->visible);
}

TEST_F(Match, OwnGoalsAndPointlessItemsFollowTheGoalColourRule) {
    auto yellowGoal = goal(Reg::goalYellow);
    // The colour of the goal alone picks the score: yellow adds to score2, pink to score1, whoever
    // sent the ball.
    state->scoreGoal(Reg::goalYellow, ball(), yellowGoal);
    EXPECT_EQ(state->score2, 1);
    h.script({0.5, 0.5, 0.5});
    auto trophy = std::make_shared<game::Trophy>(0, 0);
    state->scoreGoal(Reg::goalPink, trophy, goal(Reg::goalPink));
    // The trophy is removed by the goal like a ball, but it brings no point.
    EXPECT_EQ(state->score1, 0);
    EXPECT_FALSE(trophy->alive);
}

// The two fractions are the random values fed to resetBall; the rest is where the ball must appear
// and how fast it must leave.
struct RespawnCase {
    const char* name;
    double spinFraction;
    double angleFraction;
    double x, y, vx, vy;
};

class Respawn : public Match, public ::testing::WithParamInterface<RespawnCase> {};

TEST_P(Respawn, TheBallLeavesTheMarkerWhereTheSpinStopped) {
    const auto& c = GetParam();
    // The order matters: the first value sets how long the marker spins and the second where it
    // stops.
    h.script({c.spinFraction, c.angleFraction});
    state->resetBall();
    EXPECT_TRUE(state->ballSpawn->visible);
    EXPECT_TRUE(h.played("buzzer1") || h.played("buzzer2"));
    // The spin lasts from 2 up to nearly 5 seconds; a fraction of 0.5 gives 0.5 * 3 + 2 = 3.5.
    const double spin = c.spinFraction * 3 + 2;
    // Stops a hundredth of a second short of the end, so the ball must still be out of play; the
    // next update crosses the end.
    feather::FeTween::globalManager->update(spin - 0.01);
    EXPECT_FALSE(ball()->alive);
    feather::FeTween::globalManager->update(0.02);
    auto b = ball();
    ASSERT_TRUE(b->alive);
    EXPECT_NEAR(b->x, c.x, 1e-9);
    EXPECT_NEAR(b->y, c.y, 1e-9);
    EXPECT_NEAR(b->velocity->x, c.vx, 1e-9);
    EXPECT_NEAR(b->velocity->y, c.vy, 1e-9);
    // The marker makes two full turns before its final angle: a fraction of 0.25 gives 90 + 720 =
    // 810 degrees.
    EXPECT_NEAR(state->ballSpawn->angle, c.angleFraction * 360 + 720, 1e-9);
    EXPECT_FALSE(state->ballSpawn->visible);
}

// The ball starts 50 pixels from the point (960, 540) and leaves at 300 in the same direction.
// Angle 0 points up and grows clockwise, so 0.25 points right: x = 960 + 50 = 1010, with velocity
// (300, 0).
INSTANTIATE_TEST_SUITE_P(Angles, Respawn,
                         ::testing::Values(RespawnCase{"up", 0, 0, 960, 490, 0, -300},
                                           RespawnCase{"right", 0.5, 0.25, 1010, 540, 300, 0},
                                           RespawnCase{"down", 0.99, 0.5, 960, 590, 0, 300}),
                         [](const ::testing::TestParamInfo<RespawnCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Match, TheFifthGoalWinsClearsTheCourtAndBringsTheCrowdAndTheTrophy) {
    state->score1 = 4;
    // The first value chooses the prize: 0.94 still gives the trophy, while 0.95 brings the
    // snakes.
    h.script({0.94, 0.5, 0.5, 0.5});
    state->scoreGoal(Reg::goalPink, ball(), goal(Reg::goalPink));
    EXPECT_EQ(state->score1, 5);
    EXPECT_TRUE(h.played("victoryMusic-yellow"));
    // The buzzer announces a next ball, and after a win there is none.
    EXPECT_FALSE(h.played("buzzer1") || h.played("buzzer2"));
    // Inner tiles cleared, border kept.
    auto& map = *state->map;
    // Checks the row just inside the bottom border, where the floor lay, from the first inner
    // column to the last.
    for (int x = 1; x < map.widthInTiles - 1; ++x)
        EXPECT_EQ(map.getTile(x, map.heightInTiles - 2), 0);
    EXPECT_EQ(map.getTile(0, 5), 6);
    EXPECT_EQ(map.getTile(map.widthInTiles - 1, 5), 6);
    EXPECT_FALSE(goal(Reg::goalPink)->exists);
    EXPECT_FALSE(state->ballSpawn->exists);
    // Nineteen spectators along the bottom edge.
    ASSERT_EQ(state->crowd->length, 19);
    for (int i = 0; i < 19; ++i) {
        auto m = game::memberAt(*state->crowd, i);
        // Nineteen members have 18 gaps of 1920 / 18, about 106.67 pixels, and each is shifted
        // left by 159 * 0.25 = 39.75. The first stands at -39.75 and the last at 1880.25.
        EXPECT_DOUBLE_EQ(m->x, i * 1920 / 18.0 - 159 * 0.25) << i;
        EXPECT_DOUBLE_EQ(m->y, 1080 - 200) << i;
    }
    // The distance to the end is at least 1 only if the crowd was found, so this means the crowd
    // is a member of the state.
    EXPECT_GE(state->members->end() - std::find(state->members->begin(), state->members->end(), state->crowd),
              1);
    // One trophy, launched from the middle.
    int trophies = 0, snakes = 0;
    for (int i = 0; i < state->items->length; ++i) {
        auto it = game::memberAt(*state->items, i);
        if (std::dynamic_pointer_cast<game::Trophy>(it)) ++trophies;
        if (std::dynamic_pointer_cast<game::Snake>(it)) ++snakes;
    }
    EXPECT_EQ(trophies, 1);
    EXPECT_EQ(snakes, 0);
}

// The spectators of a side one goal from winning are made a frame at a time while its next ball is to
// come, and the win lines up those very ones; a side further from winning gets none.
TEST_F(Match, TheCrowdOfASideAtMatchPointIsMadeAheadAndLinedUpByTheWin) {
    // Yellow is one goal from winning and pink two, so only yellow's crowd may be prepared.
    state->score1 = 4;
    state->score2 = 3;
    h.step(30);
    // Spectators made ahead are kept apart from the crowd group until the win, so they are not yet
    // on the court.
    ASSERT_EQ(state->crowd->length, 0);
    // The pointers are kept to show later that the win uses these same objects and does not build
    // new ones.
    const auto madeAhead = state->crowdAhead(game::Team::YELLOW);
    ASSERT_EQ(madeAhead.size(), 19u);
    EXPECT_TRUE(state->crowdAhead(game::Team::PINK).empty());
    h.script({0.5});
    const auto* sheet = madeAhead[0]->graphic->bitmap.get();
    const std::uint64_t crowdPixels = 19ull * static_cast<std::uint64_t>(sheet->width * sheet->height);
    // The counter is a running total, so only the difference across the winning frame says what
    // that frame uploaded.
    const std::uint64_t uploadedBefore = platform::BitmapData::uploadedPixels();
    state->scoreGoal(Reg::goalPink, ball(), goal(Reg::goalPink));
    h.step(1);
    // Their textures were made with them: the frame that first shows them uploads the banner and the
    // trophy, not nineteen sheets.
    EXPECT_LT(platform::BitmapData::uploadedPixels() - uploadedBefore, crowdPixels / 2);
    // The win takes the prepared members over, leaving nothing behind to be used a second time.
    EXPECT_TRUE(state->crowdAhead(game::Team::YELLOW).empty());
    ASSERT_EQ(state->crowd->length, 19);
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(game::memberAt(*state->crowd, i), madeAhead[static_cast<std::size_t>(i)]) << i;
    // Each stood still until the win, and settles lower after its own delay, counted from the win.
    const double standing = game::memberAt(*state->crowd, 18)->y;
    EXPECT_DOUBLE_EQ(standing, 1080 - 200);
    // Sixty frames make a second, long enough for the last member's delay to pass and its movement
    // to begin; a larger y is lower on the screen.
    h.step(60);
    EXPECT_GT(game::memberAt(*state->crowd, 18)->y, standing);
}

TEST_F(Match, TheWinsPicturesAndMusicAreDecodedWhileTheMatchIsPlayedAndReusedByTheWin) {
    const std::vector<std::string> pictures{"assets/images/crowd_yellow.png", "assets/images/crowd_pink.png",
                                            "assets/images/trophy.png", "assets/images/snake.png"};
    auto decoded = [&] {
        for (const auto& id : pictures)
            if (!FeG::bitmap->checkCache(id)) return false;
        // The pictures can be looked up in the bitmap cache, but the rest of what the win needs is
        // known only to ending, so both must agree.
        return state->ending && state->ending->ready();
    };
    // Decoded on the asset worker, in real time: the match's clock stands still meanwhile.
    h.stepUntilInRealTime(decoded);
    ASSERT_TRUE(decoded()) << "the win's pictures and music were not read while the match was played";
    // Both graphics are fetched before the win so that the pointers can be compared with what the
    // win uses.
    auto trophyPicture = FeG::bitmap->get("assets/images/trophy.png");
    auto crowdPicture = FeG::bitmap->get("assets/images/crowd_yellow.png");

    state->score1 = 4;
    h.script({0.5});
    // The win is reached through an ordinary goal in a stepped frame, not by calling win(), so the
    // whole path is covered.
    ballInto(goal(Reg::goalPink));
    h.step(1);
    ASSERT_EQ(state->score1, 5);
    std::shared_ptr<game::Trophy> trophy;
    for (int i = 0; i < state->items->length && !trophy; ++i)
        trophy = std::dynamic_pointer_cast<game::Trophy>(game::memberAt(*state->items, i));
    ASSERT_TRUE(trophy);
    EXPECT_EQ(trophy->graphic, trophyPicture) << "the trophy's picture was made again";
    // Each spectator has a copy of its own, cut from the picture already decoded.
    auto spectator = game::memberAt(*state->crowd, 0);
    ASSERT_TRUE(spectator && spectator->graphic && spectator->graphic->bitmap);
    EXPECT_NE(spectator->graphic, crowdPicture);
    const auto& copy = *spectator->graphic->bitmap;
    const auto& decodedCrowd = *crowdPicture->bitmap;
    // The sizes are asserted first because the comparison below walks copy.width * copy.height
    // pixels in both bitmaps.
    ASSERT_EQ(copy.width, decodedCrowd.width);
    ASSERT_EQ(copy.height, decodedCrowd.height);
    EXPECT_TRUE(std::equal(copy.pixels(), copy.pixels() + copy.width * copy.height, decodedCrowd.pixels()))
        << "a copy of another picture";
}

TEST_F(Match, OneWinInTwentyBringsFiveSnakes) {
    state->score2 = 4;
    // The smallest value in these tests that brings snakes: from 0.95 to 1 is a twentieth of the
    // range.
    h.script({0.95});
    state->scoreGoal(Reg::goalYellow, ball(), goal(Reg::goalYellow));
    EXPECT_TRUE(h.played("victoryMusic-pink"));
    int snakes = 0;
    for (int i = 0; i < state->items->length; ++i)
        if (std::dynamic_pointer_cast<game::Snake>(game::memberAt(*state->items, i))) ++snakes;
    EXPECT_EQ(snakes, 5);
}

TEST_F(Match, TheCrowdStartsMovingAfterEachMembersOwnDelay) {
    h.script({0.5});
    state->win(game::Team::PINK);
    // 1080 - 200 = 880 is the height at which a member is placed, so a different y means its
    // movement has begun.
    auto moved = [&](int i) { return game::memberAt(*state->crowd, i)->y != 1080 - 200; };
    // The timers go first because they start the tweens when a delay ends; the tweens then need an
    // update of their own before a position changes.
    feather::FeTimer::globalManager->update(0.02);
    feather::FeTween::globalManager->update(0.01);
    // The member with no delay has started; those at 0.025 (the first, by its absolute delay, and the
    // third) have not.
    EXPECT_TRUE(moved(1));
    EXPECT_FALSE(moved(0));
    EXPECT_FALSE(moved(2));
    // The timers now stand at 0.026 seconds, just past the delay of 0.025 but short of that of the
    // fourth member.
    feather::FeTimer::globalManager->update(0.006);
    feather::FeTween::globalManager->update(0.01);
    EXPECT_TRUE(moved(0));
    EXPECT_TRUE(moved(2));
    EXPECT_FALSE(moved(3));
    EXPECT_FALSE(moved(18));
}

TEST_F(Match, AfterAWinTheMatchLeavesForTheCourtSelectionWithItsIndex) {
    h.script({0.5});
    auto camera = h.recordCamera();
    state->win(game::Team::YELLOW);
    // The two updates bracket the moment of leaving, 4.5 seconds after the win: at 4.49 no fade is
    // open, at 4.51 one is.
    feather::FeTimer::globalManager->update(4.49);
    EXPECT_EQ(camera->fades, camera->fadesEnded);
    feather::FeTimer::globalManager->update(0.02);
    // quit has begun the quarter-second fade to black.
    EXPECT_EQ(camera->fades, camera->fadesEnded + 1);
    EXPECT_DOUBLE_EQ(camera->fadeDuration, 0.25);
    std::shared_ptr<game::LevelSelectState> selection;
    // The fade takes about 15 frames; the limit of 40 leaves room for the change of state and
    // keeps a failure from looping forever.
    for (int i = 0; i < 40 && !selection; ++i) {
        h.step(1);
        selection = std::dynamic_pointer_cast<game::LevelSelectState>(FeG::get_state());
    }
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->selectedLevel, 3);
    // The crowd's sound must end with the match and not play on over the court selection.
    EXPECT_FALSE(state->crowdSound->exists);
}

TEST_F(Match, QuitRunsOnceEvenWhenCalledAgainDuringItsFade) {
    state->quit(std::nullopt);
    EXPECT_DOUBLE_EQ(FeG::timeScale, 1);
    // A marker value: quit sets the time scale to 1, so if the second call ran again, the 0.5
    // would be lost.
    FeG::timeScale = 0.5;
    state->quit(game::Team::YELLOW);
    EXPECT_DOUBLE_EQ(FeG::timeScale, 0.5);
}

TEST_F(Match, PauseFreezesTimersAndResumeRemovesItsLayers) {
    const auto members = state->length;
    int fired = 0;
    // Due after 0.05 seconds, about three frames, so it would fire well within the ten paused
    // frames if time went on.
    std::make_shared<feather::FeTimer>()->start(0.05,
                                                [&](const std::shared_ptr<feather::FeTimer>&) { ++fired; });
    h.key(true, feather::FeKey::ESCAPE);
    h.step(1);
    // The key is released after the frame so that the next press counts as a new one.
    h.key(false, feather::FeKey::ESCAPE);
    ASSERT_TRUE(state->paused);
    EXPECT_DOUBLE_EQ(FeG::timeScale, 0);
    // Pausing adds two members to the state, and resuming must take both away again.
    EXPECT_EQ(state->length, members + 2);
    EXPECT_DOUBLE_EQ(state->menuBg->alpha, 0.4);
    h.step(10);
    EXPECT_EQ(fired, 0);
    // Escape while paused changes nothing.
    h.key(true, feather::FeKey::ESCAPE);
    h.step(1);
    h.key(false, feather::FeKey::ESCAPE);
    EXPECT_TRUE(state->paused);
    EXPECT_EQ(state->length, members + 2);
    state->resume();
    EXPECT_DOUBLE_EQ(FeG::timeScale, 1);
    // Five frames are about 0.083 seconds, past the timer's 0.05, so the frozen timer goes on and
    // fires exactly once.
    h.step(5);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(state->length, members);
    // A second pause makes new layers, which go again on resume.
    state->pause();
    state->resume();
    h.step(1);
    EXPECT_EQ(state->length, members);
}

TEST_F(Match, AFreeBallRestingOnTheFloorBumpsOnceNotEveryFrame) {
    auto b = ball();
    b->revive();
    // Places the ball 2 pixels above the floor: from the bottom of the map, one 15-pixel row is
    // the border and the next the floor.
    b->setPosition(960, state->map->y + state->map->height - 15 - 15 - b->height - 2);
    // At 600 a second the ball falls about 10 pixels a frame, so it reaches the floor in the first
    // one.
    b->velocity->set(0, 600);
    h.step(40);
    int bumps = 0;
    for (const auto& s : h.sounds)
        bumps += s == "hat1";
    EXPECT_GE(bumps, 1);
    // By now the ball has settled, so a bump heard from here on would come from merely resting on
    // the floor.
    h.sounds.clear();
    h.step(30);
    for (const auto& s : h.sounds)
        EXPECT_NE(s, "hat1");
}

} // namespace

namespace {

// A ball that got into the border ring (or past it) would be out of every bird's reach for good.
TEST_F(Match, ABallThatLeftTheCourtComesBackInsideTheBorderRing) {
    auto b = ball();
    b->revive();
    b->velocity->set(0, 0);
    const auto& map = *state->map;
    const double block = state->blockSize;
    // One point lies past the bottom right corner and one past the top left, so a single call has
    // to correct both axes in each direction.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {map.x + map.width + 30, map.y + map.height + 30}, {map.x - 40, map.y - 40}}) {
        b->setPosition(x, y);
        // Called directly, with no frame stepped, so the position checked is the one this method
        // sets.
        state->keepOnScreen(b);
        EXPECT_GE(b->x, map.x + block);
        // The far edges count the ball's own size: the whole ball has to lie inside the ring, not
        // just its top left corner.
        EXPECT_LE(b->x + b->width, map.x + map.width - block);
        EXPECT_GE(b->y, map.y + block);
        EXPECT_LE(b->y + b->height, map.y + map.height - block);
    }
}

} // namespace
