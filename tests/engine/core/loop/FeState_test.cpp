/*
 * Drives states and substates by hand, without a running game, and checks the order of their
 * lifecycle calls. Test doubles append a line to the shared stateEvents list from their overridden
 * methods, and the tests compare that list with the sequence they expect. Opening or closing a
 * substate only leaves a request; a tryUpdate or a direct resetSubState carries it out, so one of
 * these stands between a request and the check of its result. The fixture sets up the FeG globals
 * and empties the list around each test.
 */
#include "engine/core/loop/FeState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/core/loop/FeSubState.h"
#include "engine/graphics/FeBGSprite.h"
#include "engine/input/IFeInputManager.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/objects/CameraFrontEnd.h"
#include "platform/drawing/BitmapData.h"

using namespace feather;

namespace {

std::vector<std::string> stateEvents;

// Makes an input reset visible in the log, so a test can tell whether opening a substate caused
// one.
struct CountingInput : IFeInputManager {
    void reset() override { stateEvents.push_back("inputs reset"); }
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override {}
};

// A state or substate that records its lifecycle under a name, and can act from inside its update.
template <class Base> class Recording : public Base {
public:
    explicit Recording(std::string Name) : name(std::move(Name)) {}
    std::string name;
    // One-shot action run from inside the next update, for requests that have to arrive in the
    // middle of a step.
    std::function<void()> onUpdate;
    void create() override { stateEvents.push_back(name + " create"); }
    // Base::update is not called, so members are not updated and the log holds this object's own
    // line alone.
    void update(double elapsed) override {
        stateEvents.push_back(name + " update");
        if (onUpdate) {
            // The member is emptied before the call, so the action runs once, and an action that
            // sets a new onUpdate does not have it wiped afterwards.
            auto action = onUpdate;
            onUpdate = nullptr;
            action();
        }
    }
    // The name is logged before Base::draw runs, so it precedes the lines of whatever the base
    // draws, such as members and the open substate.
    void draw() override {
        stateEvents.push_back(name + " draw");
        Base::draw();
    }
    void destroy() override {
        stateEvents.push_back(name + " destroy");
        Base::destroy();
    }
};

struct Member : FeBasic {
    void draw() override { stateEvents.push_back("member draw"); }
};

using RecState = Recording<FeState>;
using RecSub = Recording<FeSubState>;

class FeStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        stateEvents.clear();
        FeG::width = 640;
        FeG::height = 480;
        FeG::renderTile = true;
        FeG::signals = std::make_shared<SignalFrontEnd>();
        FeG::cameras = std::make_shared<CameraFrontEnd>();
        FeG::inputs = std::make_shared<InputFrontEnd>();
        FeG::inputs->list.push_back(std::make_shared<CountingInput>());
    }
    // These globals outlive the fixture, so they are put back to null, false or zero and the next
    // test does not inherit them.
    void TearDown() override {
        FeG::camera = nullptr;
        FeG::cameras = nullptr;
        FeG::inputs = nullptr;
        FeG::signals = nullptr;
        FeG::renderTile = false;
        FeG::width = FeG::height = 0;
        stateEvents.clear();
    }
};

// switchTo agrees to a null target as well as to a real state.
TEST_F(FeStateTest, NewStateDefaults) {
    auto state = std::make_shared<FeState>();
    EXPECT_FALSE(state->persistentUpdate);
    EXPECT_TRUE(state->persistentDraw);
    EXPECT_TRUE(state->destroySubStates);
    EXPECT_EQ(state->subState, nullptr);
    EXPECT_EQ(state->featherType, 2);
    EXPECT_TRUE(state->switchTo(std::make_shared<FeState>()));
    EXPECT_TRUE(state->switchTo(nullptr));
}

// The request is made during the state's own update and carried out later in the same tryUpdate:
// inputs are reset, then the substate is created. With persistentUpdate off, the second step
// updates the substate alone.
TEST_F(FeStateTest, SubstateOpenedDuringUpdateIsCreatedThatStepAndUpdatedFromTheNext) {
    auto state = std::make_shared<RecState>("state");
    auto sub = std::make_shared<RecSub>("sub");
    state->onUpdate = [&] { state->openSubState(sub); };

    state->tryUpdate(0.016);
    EXPECT_EQ(stateEvents, (std::vector<std::string>{"state update", "inputs reset", "sub create"}));
    EXPECT_EQ(state->subState, sub);

    stateEvents.clear();
    state->tryUpdate(0.016);
    EXPECT_EQ(stateEvents, (std::vector<std::string>{"sub update"}));
    // It knows the state that opened it: closing itself closes that state's substate.
    sub->close();
    state->tryUpdate(0.016);
    EXPECT_EQ(state->subState, nullptr);
}

TEST_F(FeStateTest, CloseRequestedBySubstateFreezesBothForOneStep) {
    auto state = std::make_shared<RecState>("state");
    auto sub = std::make_shared<RecSub>("sub");
    int closed = 0;
    // Counts how often the callback runs; the close must trigger it exactly once.
    sub->closeCallback = [&] { ++closed; };
    state->openSubState(sub);
    state->tryUpdate(0.016); // N-1: installs
    sub->onUpdate = [&] { sub->close(); };

    stateEvents.clear();
    state->tryUpdate(0.016); // N: the substate asks to close
    EXPECT_EQ(stateEvents, (std::vector<std::string>{"sub update"}));
    stateEvents.clear();
    state->tryUpdate(0.016); // N+1: carried out, nobody updates
    EXPECT_EQ(stateEvents, (std::vector<std::string>{"sub destroy"}));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(state->subState, nullptr);
    stateEvents.clear();
    state->tryUpdate(0.016); // N+2: the parent runs again
    EXPECT_EQ(stateEvents, (std::vector<std::string>{"state update"}));
}

// Compared with the default case, no "inputs reset" appears, and the parent goes on updating ahead
// of its substate. The substate is still only created in the step that opens it; its first update
// comes one step later.
TEST_F(FeStateTest, PersistentUpdateKeepsTheParentRunningAndInputsUntouched) {
    auto state = std::make_shared<RecState>("state");
    state->persistentUpdate = true;
    auto sub = std::make_shared<RecSub>("sub");
    state->openSubState(sub);
    state->tryUpdate(0.016);
    EXPECT_EQ(stateEvents, (std::vector<std::string>{"state update", "sub create"}));
    stateEvents.clear();
    state->tryUpdate(0.016);
    EXPECT_EQ(stateEvents, (std::vector<std::string>{"state update", "sub update"}));
}

// With persistentDraw off the state's members are left out, yet "state draw" is still logged,
// because the recorder writes it before the base decides what to draw.
TEST_F(FeStateTest, DrawOrderFollowsPersistentDraw) {
    struct Case {
        bool persistentDraw;
        std::vector<std::string> expected;
    };
    for (const Case& c :
         {Case{true, {"state draw", "member draw", "sub draw"}}, Case{false, {"state draw", "sub draw"}}}) {
        SCOPED_TRACE(c.persistentDraw);
        stateEvents.clear();
        auto state = std::make_shared<RecState>("state");
        state->persistentDraw = c.persistentDraw;
        state->add(std::make_shared<Member>());
        auto sub = std::make_shared<RecSub>("sub");
        state->openSubState(sub);
        // Installs the substate directly, without an update; the log is then cleared so that only
        // draw lines are compared.
        state->resetSubState();
        stateEvents.clear();
        state->draw();
        EXPECT_EQ(stateEvents, c.expected);
        state->destroy();
    }
}

// The close request must not cancel the open request made just before it: after resetSubState the
// second substate is installed, not null.
TEST_F(FeStateTest, CloseWhileAnotherIsRequestedInstallsTheRequestedOne) {
    auto state = std::make_shared<RecState>("state");
    auto first = std::make_shared<RecSub>("first");
    auto second = std::make_shared<RecSub>("second");
    state->openSubState(first);
    state->resetSubState();
    state->openSubState(second);
    state->closeSubState();
    state->resetSubState();
    EXPECT_EQ(state->subState, second);
}

// With destroySubStates off, closing detaches the substate without destroying it, so the same
// object can be opened again. Its create must then not run a second time, which would repeat its
// set-up.
TEST_F(FeStateTest, KeptSubstateIsNotCreatedTwice) {
    auto state = std::make_shared<RecState>("state");
    state->destroySubStates = false;
    auto sub = std::make_shared<RecSub>("sub");
    state->openSubState(sub);
    state->resetSubState();
    state->closeSubState();
    state->resetSubState();
    state->openSubState(sub);
    state->resetSubState();
    EXPECT_EQ(std::count(stateEvents.begin(), stateEvents.end(), "sub create"), 1);
    EXPECT_EQ(std::count(stateEvents.begin(), stateEvents.end(), "sub destroy"), 0);
    EXPECT_EQ(state->subState, sub);
    state->destroy();
}

// A kept substate can outlive its time on screen and still call close. That late call must not
// close the substate which has since taken its place.
TEST_F(FeStateTest, CloseFromASubstateNoLongerShownDoesNothing) {
    auto state = std::make_shared<RecState>("state");
    state->destroySubStates = false;
    auto sub = std::make_shared<RecSub>("sub");
    state->openSubState(sub);
    state->resetSubState();
    state->closeSubState();
    state->resetSubState();
    auto shown = std::make_shared<RecSub>("shown");
    state->openSubState(shown);
    state->tryUpdate(0.016);
    ASSERT_EQ(state->subState, shown);
    sub->close();
    // Gives a wrongly accepted close request the chance to be carried out before the check.
    state->tryUpdate(0.016);
    EXPECT_EQ(state->subState, shown);
}

// The pending substate was never installed, so it gets no destroy line; whoever requested it still
// has it intact. The open one is destroyed after the state has logged its own destroy.
TEST_F(FeStateTest, DestroyTakesTheOpenSubstateButNotARequestedOne) {
    auto state = std::make_shared<RecState>("state");
    auto open = std::make_shared<RecSub>("open");
    auto pending = std::make_shared<RecSub>("pending");
    state->openSubState(open);
    state->resetSubState();
    state->openSubState(pending);
    stateEvents.clear();
    state->destroy();
    EXPECT_EQ(stateEvents, (std::vector<std::string>{"state destroy", "open destroy"}));
    EXPECT_EQ(state->subState, nullptr);
    state->destroy(); // a second destroy is harmless
}

TEST_F(FeStateTest, BackgroundColourGoesThroughTheCameraFrontEnd) {
    // SetUp only builds the front end; the reset provides the FeG::camera that the colour is read
    // from and written to.
    FeG::cameras->reset();
    auto state = std::make_shared<FeState>();
    EXPECT_EQ(state->get_bgColor(), 0xFF000000u);
    EXPECT_EQ(state->set_bgColor(0xFF123456u), 0xFF123456u);
    EXPECT_EQ(FeG::camera->bgColor, 0xFF123456u);
    EXPECT_EQ(state->get_bgColor(), 0xFF123456u);
}

// The colour is split across the sprite: for 0x80FF0000 the low 24 bits give color 0xFF0000, and
// the top byte 0x80 gives alpha 128 / 255, about 0.502. The bitmap itself stays opaque white,
// while get_bgColor returns the whole value.
TEST_F(FeStateTest, SubstateBackgroundIsItsOwnColour) {
    auto plain = std::make_shared<FeSubState>();
    EXPECT_EQ(plain->get_bgColor(), 0u);
    auto tinted = std::make_shared<FeSubState>(0x80FF0000u);
    EXPECT_EQ(tinted->get_bgColor(), 0x80FF0000u);
    ASSERT_NE(tinted->_bgSprite, nullptr);
    EXPECT_EQ(tinted->_bgSprite->color, 0xFF0000u);
    EXPECT_DOUBLE_EQ(tinted->_bgSprite->alpha, 128 / 255.0);
    EXPECT_EQ(tinted->_bgSprite->get_pixels()->getPixel32(0, 0), 0xFFFFFFFFu);
}

} // namespace
