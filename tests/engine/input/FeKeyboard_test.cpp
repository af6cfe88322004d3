/*
 * Exercises the keyboard from raw key events to the status that game code reads. An event's
 * character and key code are first resolved to one code, the input with that code is pressed or
 * released, and update then moves each input on by a step. Readers such as checkKeyArrayState,
 * firstJustPressed and the key lists look at the result, so most tests send events, call update
 * and only then check. Others cover focus loss, disabling, recording and destruction. The last two
 * run a booted engine, where the harness supplies the events and steps.
 */
#include "engine/input/FeKeyboard.h"

#include <gtest/gtest.h>

#include <ostream>

#include <set>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/input/FeKey.h"
#include "engine/input/FeKeyList.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/KeyboardEvent.h"
#include "tests/support/EngineHarness.h"

namespace feather {
namespace {

using namespace FeInputStatus;

// Calls the handlers directly, with no stage involved. The character matters for letters, because
// the code is resolved from both values and a letter's key code alone can mean something else or
// nothing.
void send(FeKeyboard& keys, bool down, int keyCode, int charCode = 0) {
    platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP,
                              keyCode, charCode);
    if (down)
        keys.onKeyDown(e);
    else
        keys.onKeyUp(e);
}

TEST(FeKeyboard, HasOneInputPerNamedKeyButNoneForAnyOrNone) {
    FeKeyboard keys;
    int inputs = 0;
    for (int code = -2; code <= 1024; ++code)
        if (keys.getKey(code) != nullptr) ++inputs;
    // There are 94 named codes, and ANY has no input of its own, which leaves 93. The scan starts
    // at -2 so that an input made for ANY or NONE by mistake would be counted.
    EXPECT_EQ(inputs, 93);
    EXPECT_EQ(keys.getKey(-2), nullptr);
    EXPECT_EQ(keys.getKey(-1), nullptr);
    ASSERT_NE(keys.getKey(301), nullptr);
    EXPECT_EQ(keys.getKey(301)->ID, FeKey::PRINTSCREEN);
}

TEST(FeKeyboard, APressReadsJustPressedForOneStepThenPressed) {
    FeKeyboard keys;
    EXPECT_EQ(keys.firstJustPressed(), -1);
    send(keys, true, FeKey::SPACE, 32);
    keys.update();
    EXPECT_TRUE(keys.checkKeyArrayState({FeKey::SPACE}, JUST_PRESSED));
    // A key just pressed also counts as pressed, so code that asks only for PRESSED does not miss
    // the first step.
    EXPECT_TRUE(keys.checkKeyArrayState({FeKey::SPACE}, PRESSED));
    EXPECT_EQ(keys.firstJustPressed(), FeKey::SPACE);
    EXPECT_TRUE(keys.justPressed->check(FeKey::SPACE));
    EXPECT_TRUE(static_cast<FeKeyList&>(*keys.pressed).get_SPACE());
    keys.update();
    EXPECT_FALSE(keys.checkKeyArrayState({FeKey::SPACE}, JUST_PRESSED));
    EXPECT_TRUE(keys.checkKeyArrayState({FeKey::SPACE}, PRESSED));
    EXPECT_FALSE(keys.justPressed->get_ANY());
    EXPECT_TRUE(keys.pressed->get_ANY());
    EXPECT_EQ(keys.getIsDown().size(), 1u);
}

TEST(FeKeyboard, FirstJustPressedFollowsCreationOrder) {
    FeKeyboard keys;
    send(keys, true, FeKey::SPACE);
    send(keys, true, FeKey::B, 'b');
    keys.update();
    // SPACE went down first, but B's input was created earlier and the search stops at the first
    // match. The result says nothing about which key was hit first.
    EXPECT_EQ(keys.firstJustPressed(), FeKey::B);
}

TEST(FeKeyboard, CheckKeyArrayStateWithNullEmptyAndSpecialIds) {
    FeKeyboard keys;
    send(keys, true, FeKey::X, 'x');
    keys.update();
    EXPECT_FALSE(keys.checkKeyArrayState(nullptr, PRESSED));
    EXPECT_FALSE(keys.checkKeyArrayState(std::vector<int>{}, PRESSED));
    EXPECT_FALSE(keys.checkKeyArrayState({-1}, PRESSED));
    // X is down, yet the ANY code does not match here, as it has no input to look up.
    EXPECT_FALSE(keys.checkKeyArrayState({-2}, PRESSED));
    // An unknown code is passed over and the search goes on to the next one.
    EXPECT_TRUE(keys.checkKeyArrayState({999, FeKey::X}, PRESSED));
    EXPECT_FALSE(keys.pressed->check(-2));
    platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, FeKey::Q, 'q');
    std::vector<int> any{-2};
    // Matching an event against a list is a different path, and there ANY does accept every key.
    EXPECT_TRUE(keys.inKeyArray(&any, e));
}

TEST(FeKeyboard, ResetReleasesSoAHeldKeyReadsJustReleasedOnce) {
    FeKeyboard keys;
    send(keys, true, FeKey::LEFT);
    keys.update();
    // Losing focus releases held keys instead of wiping them, so game code still sees one
    // JUST_RELEASED step and can end what the key had started.
    keys.onFocusLost();
    keys.update();
    EXPECT_TRUE(keys.checkKeyArrayState({FeKey::LEFT}, JUST_RELEASED));
    keys.update();
    EXPECT_TRUE(keys.checkKeyArrayState({FeKey::LEFT}, RELEASED));
    EXPECT_FALSE(keys.checkKeyArrayState({FeKey::LEFT}, JUST_RELEASED));
    keys.onFocus();
    EXPECT_EQ(keys.firstPressed(), -1);
}

TEST(FeKeyboard, DisabledKeyboardIgnoresEventsUntilEnabledAgain) {
    FeKeyboard keys;
    keys.enabled = false;
    send(keys, true, FeKey::A, 'a');
    // The event sent while disabled is dropped, not kept for later, so a new one is needed after
    // enabling.
    keys.update();
    EXPECT_EQ(keys.firstPressed(), -1);
    keys.enabled = true;
    send(keys, true, FeKey::A, 'a');
    keys.update();
    EXPECT_EQ(keys.firstJustPressed(), FeKey::A);
}

TEST(FeKeyboard, PreventDefaultKeysStopTheirEventsEvenWhileDisabled) {
    FeKeyboard keys;
    keys.preventDefaultKeys = {FeKey::TAB};
    keys.enabled = false;
    // Kept as a local instead of using send, because the event itself is inspected afterwards. The
    // list of prevented keys has to be consulted before the enabled flag for this to hold.
    platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, FeKey::TAB);
    keys.onKeyDown(e);
    EXPECT_TRUE(e.immediatePropagationStopped());
}

// Synthetic (character, key) pairs against the correction table.
struct Correction {
    // The character and key code go in together; resolved is the code expected out, with -1 for a
    // pair that stands for no key.
    std::string name;
    int charCode;
    int keyCode;
    int resolved;
};

// Cases print as their names, so test names and messages stay short and stable.
void PrintTo(const Correction& c, std::ostream* os) {
    *os << c.name;
}

class FeKeyboardCorrection : public ::testing::TestWithParam<Correction> {};

TEST_P(FeKeyboardCorrection, PicksTheCodeByCharacterAndKeyTogether) {
    FeKeyboard keys;
    const auto& c = GetParam();
    EXPECT_EQ(keys.resolveKeyCode(c.charCode, c.keyCode), c.resolved);
    // The same pair also goes through a real key event, so the table and the handler cannot drift
    // apart. For a pair that resolves to -1 no input is pressed, and firstJustPressed answers -1
    // as well.
    send(keys, true, c.keyCode, c.charCode);
    keys.update();
    EXPECT_EQ(keys.firstJustPressed(), c.resolved);
}

// The same key code can lead to different keys. Code 38 is ONE when the character is 49, the digit
// 1, but UP without a character. Code 69 is E with character 101 and nothing alone.
INSTANTIATE_TEST_SUITE_P(Pairs, FeKeyboardCorrection,
                         ::testing::Values(Correction{"InsertFrom64", 0, 64, FeKey::INSERT},
                                           Correction{"OneNotUp", 49, 38, FeKey::ONE},
                                           Correction{"UpStaysUp", 0, 38, FeKey::UP},
                                           Correction{"BareSixtyNineIsNothing", 0, 69, -1},
                                           Correction{"LetterEWithItsCharacter", 101, 69, FeKey::E},
                                           Correction{"F11FromZ", 0, 90, FeKey::F11},
                                           Correction{"NumpadPlus", 43, 75, FeKey::NUMPADPLUS},
                                           Correction{"SlashFromO", 47, 79, FeKey::SLASH}),
                         [](const ::testing::TestParamInfo<Correction>& info) { return info.param.name; });

TEST(FeKeyboard, EverySdlKeyResolvesToItsOwnCodeOnDownAndUp) {
    FeKeyboard keys;
    // Walks each key the platform layer can deliver. The correction must return its code
    // unchanged, and an input must exist for it, otherwise that key would be dead in the game.
    for (int sdlKey : platform::mappedSdlKeys()) {
        int code = platform::keyCodeFromSdl(sdlKey);
        int ch = platform::charCodeFromSdl(sdlKey);
        ASSERT_NE(code, 0) << sdlKey;
        EXPECT_EQ(keys.resolveKeyCode(ch, code), code) << "SDL key " << sdlKey;
        EXPECT_NE(keys.getKey(code), nullptr) << "SDL key " << sdlKey;
    }
}

TEST(FeKeyboard, RecordAndPlayback) {
    FeKeyboard keys;
    // With no key active there is no value at all rather than an empty list, so callers must test
    // the result before using it.
    EXPECT_EQ(keys.record(), std::nullopt);
    send(keys, true, FeKey::A, 'a');
    keys.update();
    auto rec = keys.record();
    ASSERT_TRUE(rec.has_value());
    ASSERT_EQ(rec->size(), 1u);
    EXPECT_EQ((*rec)[0].code, 65);
    EXPECT_EQ((*rec)[0].value, JUST_PRESSED);

    FeKeyboard other;
    // Status 2 reads back as JUST_PRESSED after one update. Code 12345 belongs to no input and has
    // to be skipped without disturbing the valid entry.
    other.playback({{65, 2}, {12345, 1}});
    other.update();
    EXPECT_TRUE(other.checkKeyArrayState({FeKey::A}, JUST_PRESSED));
}

TEST(FeKeyboard, DestroyLeavesAnInertKeyboard) {
    FeKeyboard keys;
    keys.destroy();
    // Destroying twice, sending events and updating must all be tolerated. The pressed list also
    // stays usable and simply reports nothing.
    keys.destroy();
    send(keys, true, FeKey::A, 'a');
    keys.update();
    EXPECT_FALSE(keys.checkKeyArrayState({FeKey::A}, PRESSED));
    EXPECT_FALSE(keys.pressed->get_ANY());
}

TEST(FeKeyboard, KnowsTheKeyNamesThatKeyMapsHold) {
    for (const char* name :
         {"X", "Z", "Y", "W", "SPACE", "LEFT", "RIGHT", "UP", "DOWN", "ESCAPE", "ONE", "TWO", "ENTER"})
        EXPECT_TRUE(FeKeyboard::isKeyName(name)) << name;
    EXPECT_FALSE(FeKeyboard::isKeyName(""));
    // Names must match exactly here, in capitals, unlike FeKey::fromString, which accepts any
    // case. ANY is refused because it is not a single key.
    EXPECT_FALSE(FeKeyboard::isKeyName("space"));
    EXPECT_FALSE(FeKeyboard::isKeyName("ANY"));
}

// An empty state, enough for the engine to boot and run steps.
class KeyProbeState : public FeState {};

TEST(FeKeyboardInEngine, StageKeysReachTheKeyboardAndFocusLossReleasesThem) {
    auto harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<KeyProbeState>(); });
    harness->step();
    ASSERT_NE(FeG::keys, nullptr);
    harness->key(true, FeKey::X);
    harness->step();
    EXPECT_TRUE(FeG::keys->checkKeyArrayState({FeKey::X}, JUST_PRESSED));
    harness->step();
    EXPECT_TRUE(FeG::keys->checkKeyArrayState({FeKey::X}, PRESSED));
    harness->focus(true); // the window's first focus-in means nothing
    // Loss and return happen with no step between them, so the release made on the way must still
    // be waiting as JUST_RELEASED at the next step.
    harness->focus(false);
    harness->focus(true);
    harness->step();
    EXPECT_TRUE(FeG::keys->checkKeyArrayState({FeKey::X}, JUST_RELEASED));
    harness->step();
    EXPECT_FALSE(FeG::keys->checkKeyArrayState({FeKey::X}, JUST_RELEASED));
    EXPECT_TRUE(FeG::keys->checkKeyArrayState({FeKey::X}, RELEASED));
}

TEST(FeKeyboardInEngine, AKeyHeldAcrossAStateSwitchReadsJustReleasedOnce) {
    auto harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<KeyProbeState>(); });
    harness->step();
    harness->key(true, FeKey::UP);
    harness->step();
    // No key-up is sent. The JUST_RELEASED reading in the next step comes from the switch itself,
    // which keeps a held key from carrying over as pressed into the new state.
    FeG::switchState(std::make_shared<KeyProbeState>());
    harness->step();
    EXPECT_TRUE(FeG::keys->checkKeyArrayState({FeKey::UP}, JUST_RELEASED));
    harness->step();
    EXPECT_TRUE(FeG::keys->checkKeyArrayState({FeKey::UP}, RELEASED));
}

} // namespace
} // namespace feather
