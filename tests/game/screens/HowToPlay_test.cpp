/*
 * Checks the help page laid over a match: which pictures and lines it shows, what dismisses it,
 * and that the match starts only after it has faded. Most cases put the overlay on a plain screen
 * with a match that merely counts its starts, so the layout and the timing are seen without a
 * court. Others check which controllers the player slots yield, and the last runs a real match
 * from its slots to the ball. Reg::playersData is global, so the cases that depend on it set each
 * slot first.
 */
#include "game/screens/HowToPlay.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/input/FeKey.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/objects/FeSprite.h"
#include "engine/text/FeText.h"
#include "game/core/Reg.h"
#include "game/match/EditorState.h"
#include "game/match/PlayState.h"
#include "tests/support/ScreenHarness.h"

namespace {

using feather::FeG;
using feather::FeGamepadInputID;
using feather::FeKey;
using game::Controller;
using game::HowToPlay;
using game::Reg;

// A match that only counts how often the overlay starts it; it is never shown itself.
class StartCountingMatch : public game::PlayState {
public:
    int starts = 0;
    // Does not call the base method, so no play begins and the count is the only effect.
    void startMatch() override { ++starts; }
};

// One booted game for all the overlay's cases; each opens a plain screen and shows a page on it.
class OverlayTest : public qvtest::SharedScreenTest {
protected:
    // The match is handed to the overlay but never opened or added to the screen, so a start
    // counted on it can only come from a direct call.
    void SetUp() override {
        screen = h->open(std::make_shared<feather::FeState>());
        match = std::make_shared<StartCountingMatch>();
    }
    void TearDown() override {
        overlay = nullptr;
        match = nullptr;
        screen = nullptr;
    }
    // The single step lets the overlay run one frame on the screen before a case looks at it or
    // presses anything. An empty set of kinds is allowed and stands for no human players.
    void show(const std::set<game::Controller>& kinds, HowToPlay::Mode mode = HowToPlay::Mode::Play) {
        overlay = std::make_shared<HowToPlay>(mode, kinds, "How do I fly this thing?", match);
        screen->add(overlay);
        h->step();
    }
    std::vector<std::shared_ptr<feather::FeSprite>> pictures() const {
        std::vector<std::shared_ptr<feather::FeSprite>> found;
        // The group holds texts and pictures together, and a text is a sprite too, so pictures are
        // found by leaving the texts out. Empty places in the group are skipped.
        for (const auto& member : *overlay->sprites->members)
            if (member && !std::dynamic_pointer_cast<feather::FeText>(member)) found.push_back(member);
        return found;
    }
    std::shared_ptr<feather::FeState> screen;
    std::shared_ptr<StartCountingMatch> match;
    std::shared_ptr<HowToPlay> overlay;
};

// xs holds the left edge of each picture in the row. With a view 1920 wide and pictures 450 wide,
// one starts at (1920 - 450) / 2 = 735; two take 900 together, so they start at 510 and 510 + 450
// = 960. ids names the picture in the message when its frame count is wrong.
struct OverlayKinds {
    const char* name;
    std::set<game::Controller> kinds;
    bool keyboard;
    std::vector<double> xs;
    std::vector<const char*> ids;
};

class OverlayLayout : public OverlayTest, public ::testing::WithParamInterface<OverlayKinds> {};

TEST_P(OverlayLayout, OnePicturePerKindCentredAsARowAndTheKeyboardLineOnlyWithAKeyboard) {
    const auto& c = GetParam();
    show(c.kinds);
    EXPECT_DOUBLE_EQ(overlay->bg->alpha, 0.9);
    EXPECT_EQ(overlay->bg->frameWidth, FeG::width);
    ASSERT_NE(overlay->headingText, nullptr);
    EXPECT_EQ(overlay->headingText->text, "How do I fly this thing?");
    EXPECT_DOUBLE_EQ(overlay->headingText->y, FeG::height / 2.0 - 350);
    EXPECT_EQ(overlay->headingText->get_size(), 50);
    auto shown = pictures();
    // Must hold before the loop, which reads xs and ids by the same index.
    ASSERT_EQ(shown.size(), c.xs.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_DOUBLE_EQ(shown[i]->x, c.xs[i]);
        // 627 / 2.2 is 285, so the pictures start 285 above the middle of the view, 65 below the
        // heading's top edge at 350 above it.
        EXPECT_DOUBLE_EQ(shown[i]->y, FeG::height / 2.0 - 627 / 2.2);
        EXPECT_EQ(shown[i]->frameWidth, 450);
        EXPECT_EQ(shown[i]->numFrames, 2) << c.ids[i];
        EXPECT_EQ(shown[i]->animation->get_name(), "wiggle");
    }
    if (c.keyboard) {
        ASSERT_NE(overlay->keyboardText, nullptr);
        EXPECT_EQ(overlay->keyboardText->text, "For alternate keyboard layouts, substitute Z with Y or W");
        EXPECT_DOUBLE_EQ(overlay->keyboardText->y, FeG::height / 2.0 + 350);
        EXPECT_EQ(overlay->sprites->members->back(), overlay->keyboardText);
    } else {
        EXPECT_EQ(overlay->keyboardText, nullptr);
    }
    // The heading comes first in the group and the keyboard line, if there is one, last, with the
    // pictures between them.
    EXPECT_EQ(overlay->sprites->members->front(), overlay->headingText);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OverlayLayout,
    ::testing::Values(
        OverlayKinds{"Nobody", {}, false, {}, {}},
        OverlayKinds{
            "Keyboard", {Controller::KEYBOARD}, true, {735}, {"assets/images/howtoplaykeyboard.png"}},
        OverlayKinds{"Gamepad", {Controller::GAMEPAD}, false, {735}, {"assets/images/howtoplaygamepad.png"}},
        OverlayKinds{"KeyboardAndGamepad",
                     {Controller::GAMEPAD, Controller::KEYBOARD},
                     true,
                     {510, 960},
                     {"assets/images/howtoplaykeyboard.png", "assets/images/howtoplaygamepad.png"}},
        // The editor's cursor reads both devices at once: it needs both pages.
        OverlayKinds{"BothOnOneSlot",
                     {Controller::BOTH},
                     true,
                     {510, 960},
                     {"assets/images/howtoplaykeyboard.png", "assets/images/howtoplaygamepad.png"}}),
    [](const auto& info) { return std::string(info.param.name); });

// pictureId is static and needs no booted game; its second argument picks the keyboard's picture
// when true and the pad's when false.
TEST(OverlayPictures, EachModeAndKindHasItsOwnPicture) {
    EXPECT_EQ(HowToPlay::pictureId(HowToPlay::Mode::Play, true), "assets/images/howtoplaykeyboard.png");
    EXPECT_EQ(HowToPlay::pictureId(HowToPlay::Mode::Play, false), "assets/images/howtoplaygamepad.png");
    EXPECT_EQ(HowToPlay::pictureId(HowToPlay::Mode::Editor, true), "assets/images/howtoeditorkeyboard.png");
    EXPECT_EQ(HowToPlay::pictureId(HowToPlay::Mode::Editor, false), "assets/images/howtoeditorgamepad.png");
}

// code is a pad button when pad is true and a key otherwise.
struct OverlayPress {
    const char* name;
    bool pad;
    int code;
    bool dismisses;
};

class OverlayDismiss : public OverlayTest, public ::testing::WithParamInterface<OverlayPress> {};

TEST_P(OverlayDismiss, TheMatchStartsOnceWhenTheBackgroundHasFaded) {
    const auto& p = GetParam();
    show({Controller::KEYBOARD, Controller::GAMEPAD});
    if (p.pad)
        h->tapPad(0, p.code);
    else
        h->tapKey(p.code);
    // The flag is set by the press itself, well before the match starts, and stays false for a
    // button that does not dismiss.
    EXPECT_EQ(overlay->skipped, p.dismisses);
    h->step(32); // just over 0.5 s: the page has gone, the background not yet
    EXPECT_EQ(match->starts, 0);
    if (p.dismisses) {
        for (const auto& member : *overlay->sprites->members)
            EXPECT_EQ(member->alpha, 0);
        EXPECT_GT(overlay->bg->alpha, 0);
        // Presses while it leaves change nothing.
        h->tapKey(FeKey::SPACE);
        h->tapPad(0, FeGamepadInputID::START);
    }
    h->step(20);
    // By now 52 frames and more have passed since the press, so the background has faded too and
    // the overlay has ended itself. After a button that does not dismiss, it must still be there.
    EXPECT_EQ(match->starts, p.dismisses ? 1 : 0);
    EXPECT_EQ(overlay->exists, !p.dismisses);
    h->step(60);
    // Another 60 frames catch a second start that comes late, whether from the fade or from the
    // extra presses above.
    EXPECT_EQ(match->starts, p.dismisses ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Presses, OverlayDismiss,
                         ::testing::Values(OverlayPress{"AnyKey", false, FeKey::SHIFT, true},
                                           OverlayPress{"PadA", true, FeGamepadInputID::A, true},
                                           OverlayPress{"PadX", true, FeGamepadInputID::X, true},
                                           OverlayPress{"PadStart", true, FeGamepadInputID::START, true},
                                           OverlayPress{"PadB", true, FeGamepadInputID::B, false},
                                           OverlayPress{"PadY", true, FeGamepadInputID::Y, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OverlayHotPlug, APadPluggedInWhileThePageShowsDismissesIt) {
    // A harness of its own keeps the added pad out of the game that the other cases share.
    auto h = std::make_unique<qvtest::ScreenHarness>(320, 180);
    h->step();
    auto screen = h->open(std::make_shared<feather::FeState>());
    auto match = std::make_shared<StartCountingMatch>();
    auto overlay = std::make_shared<HowToPlay>(
        HowToPlay::Mode::Play, std::set<Controller>{Controller::GAMEPAD}, "How do I fly this thing?", match);
    screen->add(overlay);
    h->step();
    // Pad 3 rather than 0 shows that the overlay listens to more than the first pad.
    h->platform().gamepadAdded(3);
    h->step();
    h->tapPad(3, FeGamepadInputID::START);
    EXPECT_TRUE(overlay->skipped);
    h->step(50);
    EXPECT_EQ(match->starts, 1);
}

TEST_F(OverlayTest, ThePageSlidesUpFiftyPixelsAsItFades) {
    show({Controller::KEYBOARD});
    const double headingY = overlay->headingText->y;
    const double pictureY = pictures()[0]->y;
    const double lineY = overlay->keyboardText->y;
    overlay->skip();
    // The page is gone after half a second, about 30 frames, so at 40 the slide has ended and the
    // exact positions can be compared.
    h->step(40);
    EXPECT_DOUBLE_EQ(overlay->headingText->y, headingY - 50);
    EXPECT_DOUBLE_EQ(pictures()[0]->y, pictureY - 50);
    EXPECT_DOUBLE_EQ(overlay->keyboardText->y, lineY - 50);
}

TEST_F(OverlayTest, WithoutPlayersOnlyTheHeadingShowsAndItStillDismisses) {
    show({});
    EXPECT_TRUE(pictures().empty());
    ASSERT_EQ(overlay->sprites->length, 1);
    // A key dismisses the page even though no keyboard player was named.
    h->tapKey(FeKey::ENTER);
    h->step(50);
    EXPECT_EQ(match->starts, 1);
}

// Slots past the end of the list are switched off by the test. kinds is a set, so two pads count
// once.
struct SlotCase {
    const char* name;
    std::vector<std::pair<bool, Controller>> slots; // enabled, controller
    std::set<Controller> kinds;
};

class OverlayControllers : public OverlayTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(OverlayControllers, ComeFromTheEnabledHumanSlots) {
    const auto& c = GetParam();
    for (std::size_t i = 0; i < Reg::playersData.size(); ++i) {
        Reg::playersData[i].enabled = i < c.slots.size() && c.slots[i].first;
        // The unused slots are given a gamepad but stay disabled. If disabled slots were counted,
        // a gamepad would turn up in the cases that expect nobody.
        Reg::playersData[i].controller = i < c.slots.size() ? c.slots[i].second : Controller::GAMEPAD;
    }
    EXPECT_EQ(game::PlayState::humanControllers(), c.kinds);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, OverlayControllers,
    ::testing::Values(
        SlotCase{"KeyboardAndTwoPads",
                 {{true, Controller::KEYBOARD}, {true, Controller::GAMEPAD}, {true, Controller::GAMEPAD}},
                 {Controller::KEYBOARD, Controller::GAMEPAD}},
        SlotCase{
            "PadsOnly", {{true, Controller::GAMEPAD}, {false, Controller::KEYBOARD}}, {Controller::GAMEPAD}},
        SlotCase{"ComputerBirdsAreNobody", {{true, Controller::AI}, {true, Controller::AI}}, {}},
        SlotCase{"KeyboardAndBots",
                 {{true, Controller::KEYBOARD}, {true, Controller::AI}},
                 {Controller::KEYBOARD}},
        SlotCase{"NoneEnabled", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The real match and editor: the overlay is over the court and the match waits for it.
TEST(OverlayInTheMatch, TheMatchWaitsUnderTheOverlayUntilItIsDismissed) {
    auto h = std::make_unique<qvtest::ScreenHarness>(640, 360);
    h->step();
    // Slots left enabled by an earlier case would change which pictures the overlay shows, so all
    // are cleared before the one keyboard player is set.
    for (auto& slot : Reg::playersData)
        slot.enabled = false;
    Reg::playersData[0].enabled = true;
    Reg::playersData[0].controller = Controller::KEYBOARD;
    Reg::playersData[0].teamName = game::Team::YELLOW;
    Reg::playersData[0].teamColour = Reg::yellow;
    auto match = h->open(std::make_shared<game::PlayState>());
    h->step(30);
    std::shared_ptr<HowToPlay> overlay;
    // The match adds the overlay itself, so it is looked up among the members by its type.
    for (const auto& member : *match->members)
        if (auto found = std::dynamic_pointer_cast<HowToPlay>(member)) overlay = found;
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->headingText->text, "How do I fly this thing?");
    // Half a second into the screen there is still no ball spawn: the match is open but has not
    // started.
    EXPECT_EQ(match->ballSpawn, nullptr);
    h->tapKey(FeKey::SPACE);
    // 50 frames cover the fade of the page and then of the background, after which the match
    // starts.
    h->step(50);
    EXPECT_NE(match->ballSpawn, nullptr);
    EXPECT_FALSE(overlay->exists);
}

} // namespace
