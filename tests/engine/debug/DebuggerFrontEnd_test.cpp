/*
 * Checks the debugger's front-end classes on their own, with no engine running: they hold settings
 * and accept calls without building an overlay. The log is the part with an effect outside itself.
 * While redirection is on, messages sent to the program's trace function arrive in the log's
 * advanced method, and switching it off or destroying the log hands the function back. That trace
 * function is shared by the whole process, so the log tests reset it when they end. The remaining
 * tests cover looking up layout values and the text form of a tracker profile.
 */
#include "engine/debug/DebuggerFrontEnd.h"

#include <gtest/gtest.h>

#include "engine/core/base/FeError.h"
#include "engine/core/base/FeSignal0.h"
#include "engine/debug/BitmapLogFrontEnd.h"
#include "engine/debug/ConsoleFrontEnd.h"
#include "engine/debug/FeDebuggerLayout.h"
#include "engine/debug/LogFrontEnd.h"
#include "engine/debug/LogStyle.h"
#include "engine/debug/TrackerProfile.h"
#include "engine/debug/WatchFrontEnd.h"
#include "engine/math/FeHorizontalAlign.h"
#include "platform/drawing/BitmapData.h"
#include "platform/process/Trace.h"

namespace {

// Two instances are made so that the last comparison can show that each has its own signals; a
// listener on one debugger must not hear the other.
TEST(DebuggerFrontEnd, StartsWithItsSettingsAndTwoSignalsOfItsOwn) {
    feather::DebuggerFrontEnd a, b;
    EXPECT_EQ(a.precision, 3);
    EXPECT_EQ(a.toggleKeys, (std::vector<int32_t>{113, 192, 220}));
    EXPECT_FALSE(a.drawDebug);
    EXPECT_FALSE(a.visible);
    ASSERT_NE(a.visibilityChanged, nullptr);
    ASSERT_NE(a.drawDebugChanged, nullptr);
    EXPECT_NE(a.visibilityChanged, a.drawDebugChanged);
    EXPECT_NE(a.visibilityChanged, b.visibilityChanged);
}

TEST(DebuggerFrontEnd, SettingDrawDebugOrVisibleStoresTheValueAndSendsNoSignal) {
    feather::DebuggerFrontEnd debugger;
    int signals = 0;
    // One listener is added to both signals, so a single counter staying at zero covers the two
    // setters together.
    auto count = feather::FeSignalListener<>::of([&] { ++signals; });
    debugger.drawDebugChanged->add(count);
    debugger.visibilityChanged->add(count);
    // The setters return the value they were given, also when it is already set, as the repeated
    // true shows. Code that wants listeners to know of a change has to dispatch the signal itself.
    EXPECT_TRUE(debugger.set_drawDebug(true));
    EXPECT_TRUE(debugger.set_drawDebug(true));
    EXPECT_TRUE(debugger.set_visible(true));
    EXPECT_FALSE(debugger.set_visible(false));
    EXPECT_TRUE(debugger.drawDebug);
    EXPECT_EQ(signals, 0);
    EXPECT_EQ(debugger.precision, 3);
}

TEST(DebuggerFrontEnd, TheOverlayCallsDoNothingAndMakeNothing) {
    feather::DebuggerFrontEnd debugger;
    debugger.setLayout(feather::FeDebuggerLayout::BIG);
    debugger.resetLayout();
    // A null result is the normal answer here, so callers must be ready to get no button and no
    // tracker window back.
    EXPECT_EQ(debugger.addButton(
                  feather::FeHorizontalAlign::LEFT, std::make_shared<platform::BitmapData>(4, 4), [] {}, true,
                  true),
              nullptr);
    EXPECT_EQ(debugger.track(std::make_shared<int>(3), std::string("x")), nullptr);
    debugger.addTrackerProfile(
        std::make_shared<feather::TrackerProfile>(feather::FeBasicClass(), std::nullopt, std::nullopt));
    // Null is what addButton returned above, so handing that result straight back has to be
    // accepted.
    debugger.removeButton(nullptr);
}

// Apart from the console's two flags nothing is asserted: the test passes when each call returns
// without throwing, null objects and an empty class included.
TEST(DebuggerFrontEnd, WatchConsoleAndBitmapLogAcceptEveryCallAndKeepNothing) {
    feather::WatchFrontEnd watch;
    watch.add(std::make_shared<int>(1), "field", "name");
    watch.remove(nullptr, "field");
    watch.addQuick("q", {1, "two"});
    watch.removeQuick("q");
    watch.addExpression("a + b", "sum");
    watch.removeExpression("sum");
    // The mouse watch is added and removed without any mouse or engine having been set up.
    watch.addMouse();
    watch.removeMouse();
    feather::ConsoleFrontEnd console;
    EXPECT_TRUE(console.autoPause);
    EXPECT_TRUE(console.stepAfterCommand);
    console.registerFunction("f", std::function<int(int)>([](int v) { return v; }));
    console.registerObject("o", nullptr);
    console.registerClass(feather::FeBasicClass());
    feather::BitmapLogFrontEnd bitmapLog;
    bitmapLog.add(nullptr, "none");
    // Called with and without an index, since the argument has a default; the log is empty both
    // times, so index 4 refers to no entry and still has to be accepted.
    bitmapLog.clearAt();
    bitmapLog.clearAt(4);
    bitmapLog.clear();
    bitmapLog.viewCache();
}

// The program's trace channel, as a test sees what it writes.
class LogFrontEndTrace : public ::testing::Test {
protected:
    // The trace function outlives a test. One test installs a lambda that refers to its own local
    // vector, so leaving it in place would let a later trace write into a vector that is gone.
    void TearDown() override { platform::Trace::setFunction(nullptr); }
    // What the call wrote on either standard stream.
    static std::string traced(const std::function<void()>& call) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // Both streams are captured around the call, so a test need not know which one the trace
        // uses. GoogleTest allows one capture per stream at a time, so calls to traced must not be
        // nested.
        call();
        const std::string err = ::testing::internal::GetCapturedStderr();
        return ::testing::internal::GetCapturedStdout() + err;
    }
};

TEST_F(LogFrontEndTrace, LogEntriesGoNowhere) {
    feather::LogFrontEnd log;
    const std::string out = traced([&] {
        // The values differ in kind on purpose: text, number, list and null must all convert to
        // the log's argument without output or failure.
        log.add("entry");
        log.warn(1);
        log.error({"failure", 2.5});
        log.notice(nullptr);
        log.advanced("styled", feather::LogStyle::WARNING, true);
        log.clear();
    });
    EXPECT_EQ(out, "");
}

TEST_F(LogFrontEndTrace, RedirectedTracesReachTheLogWithTheirFurtherValuesAndAreNotWritten) {
    // Overrides just advanced, the method that redirected traces end in, and keeps each call's
    // data and style for comparison.
    struct Recording : feather::LogFrontEnd {
        void advanced(const nlohmann::ordered_json& data, const std::shared_ptr<feather::LogStyle>& style,
                      bool) override {
            seen.push_back(data);
            styles.push_back(style);
        }
        std::vector<nlohmann::ordered_json> seen;
        std::vector<std::shared_ptr<feather::LogStyle>> styles;
    } recording;
    EXPECT_TRUE(recording.set_redirectTraces(true));
    EXPECT_EQ(traced([] { platform::Trace::trace("message", {"1", "two"}); }), "");
    ASSERT_EQ(recording.seen.size(), 1u);
    // The message and its further values arrive as a single array in their original order, not as
    // separate entries.
    EXPECT_EQ(recording.seen[0], nlohmann::ordered_json({"message", "1", "two"}));
    EXPECT_EQ(recording.styles[0], feather::LogStyle::NORMAL);
    EXPECT_FALSE(recording.set_redirectTraces(false));
    // The text is searched for from the colon on, because the trace writes something in front of
    // it that the test leaves open.
    EXPECT_NE(traced([] { platform::Trace::trace("back"); }).find(": back\n"), std::string::npos);
    // The count is still one, so "back" went to the stream alone and was not also logged.
    EXPECT_EQ(recording.seen.size(), 1u);
}

TEST_F(LogFrontEndTrace, ClearingTheRedirectionPutsBackTheFunctionFoundAtTheStart) {
    std::vector<std::string> own;
    // Installed before the log exists, so this is the function that redirection finds and has to
    // put back. Restoring the default output instead would leave own empty.
    platform::Trace::setFunction(
        [&](const std::string& message, const std::source_location&) { own.push_back(message); });
    feather::LogFrontEnd log;
    log.set_redirectTraces(true);
    // The plain log drops what it receives, so this message shows up neither in own nor in the
    // log.
    platform::Trace::trace("swallowed");
    log.set_redirectTraces(false);
    platform::Trace::trace("kept");
    EXPECT_EQ(own, (std::vector<std::string>{"kept"}));
}

TEST_F(LogFrontEndTrace, AFrontEndGoneWhileRedirectingGivesTheProgramItsTraceBack) {
    {
        // The inner block ends the log's life while it still redirects. Its destruction must hand
        // the trace back, or the next trace would call into an object that no longer exists.
        feather::LogFrontEnd log;
        log.set_redirectTraces(true);
        EXPECT_EQ(traced([] { platform::Trace::trace("swallowed"); }), "");
    }
    EXPECT_NE(traced([] { platform::Trace::trace("written"); }).find(": written\n"), std::string::npos);
}

TEST(FeDebuggerLayout, ValuesAreFoundByNameAndIndexAndReadAsText) {
    EXPECT_EQ(feather::feDebuggerLayoutFromName("MICRO"), feather::FeDebuggerLayout::MICRO);
    EXPECT_EQ(static_cast<int>(feather::feDebuggerLayoutFromName("MICRO")), 1);
    // Index 5 is the last one: the values run from 0 to 5, which is why 6 and -1 throw below.
    EXPECT_EQ(feather::feDebuggerLayoutFromIndex(5), feather::FeDebuggerLayout::RIGHT);
    EXPECT_EQ(feather::toString(feather::FeDebuggerLayout::STANDARD), "FeDebuggerLayout.STANDARD");
    // Names are compared with their case, so "micro" does not find MICRO.
    EXPECT_THROW(feather::feDebuggerLayoutFromName("micro"), feather::Error);
    EXPECT_THROW(feather::feDebuggerLayoutFromIndex(6), feather::Error);
    EXPECT_THROW(feather::feDebuggerLayoutFromIndex(-1), feather::Error);
}

TEST(TrackerProfile, ReadsAsItsTwoListsAlsoWhenTheyAreMissing) {
    feather::TrackerProfile profile(
        feather::FeBasicClass::of<feather::FeBasic>(), std::vector<std::string>{"x", "y"},
        std::vector<feather::FeBasicClass>{feather::FeBasicClass::of<feather::FeBasic>()});
    // The variables are joined by a comma without a space, and a class appears under its full
    // dotted name.
    EXPECT_EQ(profile.toString(), "(variables: [x,y] | extensions: [feather.FeBasic])");
    feather::TrackerProfile empty(feather::FeBasicClass(), std::nullopt, std::nullopt);
    // A missing list reads as "null", which sets it apart from a list that is present.
    EXPECT_EQ(empty.toString(), "(variables: null | extensions: null)");
}

} // namespace
