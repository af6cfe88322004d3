/*
 * Tests tweens that move an object's named fields, and tweens that hand a bare number to a
 * function, by feeding time to the tween manager by hand with no engine running. Fields are looked
 * up and their start values read on an update and not at creation, so the failures for bad targets
 * surface there. A probe object records what reaches its setters, which lets the tests check the
 * number and order of writes as well as the final position.
 */
#include "engine/tweens/VarTween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/base/FeError.h"
#include "engine/objects/FeObject.h"
#include "engine/tweens/NumTween.h"
#include "platform/display/Sprite.h"

using namespace feather;

namespace {

// Derives from a listed class without being listed itself.
class Unlisted : public FeObject {};

// An object that records what its x and y setters receive and has a text field.
class Probe : public FeObject {
public:
    std::vector<double> written, writtenY;
    std::string label = "wide";
    // Records before passing the value on, so a test's own direct calls land in the list too and
    // have to be cleared before counting the tween's writes.
    double set_x(double Value) override {
        written.push_back(Value);
        return FeObject::set_x(Value);
    }
    double set_y(double Value) override {
        writtenY.push_back(Value);
        return FeObject::set_y(Value);
    }
};

class VarTweenTest : public TweenFixture {
protected:
    void SetUp() override {
        TweenFixture::SetUp();
        // Links Probe to its base in the registry, so that fields such as x and angle are found
        // for a Probe although only the label is defined for it here.
        FeFieldRegistry::inherit<Probe, FeObject>();
        // Read as a number, a text that is none gives NaN.
        FeFieldRegistry::define<Probe>(
            "label",
            [](Probe& p) -> std::optional<double> {
                // strtod leaves end at the start when it reads no number, and short of the
                // terminator when text follows one. Both give NaN: "wide" fails the first check,
                // "12px" would fail the second, and "12" gives 12.
                char* end = nullptr;
                double v = std::strtod(p.label.c_str(), &end);
                return end != p.label.c_str() && *end == 0 ? v : std::numeric_limits<double>::quiet_NaN();
            },
            nullptr);
    }
    // Gives the message of the Error raised by the tween's first update, or an empty string if
    // none is raised. The tween is made outside the try block, so an Error thrown at creation
    // would escape and fail the test.
    std::string errorOf(const std::shared_ptr<FeObject>& object, const nlohmann::ordered_json& values) {
        FeTween::tween(object, values, 1);
        try {
            tweens->update(0.5);
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    }
};

// The position's setters are called in place by the manager's frame: a class's own still hears every
// value.
TEST_F(VarTweenTest, MovesAFieldThroughItsSetterToExactlyTheTarget) {
    auto probe = std::make_shared<Probe>();
    FeTween::tween(probe, {{"x", 100}}, 1);
    FeTween::tween(probe, {{"y", -40}}, 1);
    // Quarters are exact in binary, so the values can be compared without a tolerance, and the
    // last write must be the target itself.
    for (int i = 0; i < 4; ++i)
        tweens->update(0.25);
    EXPECT_EQ(probe->written, (std::vector<double>{25, 50, 75, 100}));
    EXPECT_EQ(probe->writtenY, (std::vector<double>{-10, -20, -30, -40}));
}

// The manager runs a frame inline only for a plain tween of one field running forwards: each flag that
// says otherwise, or a second field, sends the tween through its own update.
TEST_F(VarTweenTest, OnlyAPlainOneFieldTweenRunningForwardsHasItsFrameRunInline) {
    auto object = std::make_shared<FeObject>();
    auto tween = FeTween::tween(object, {{"y", 10}}, 1);
    EXPECT_FALSE(tween->forwardOneField()); // its field is bound on its first frame
    tweens->update(0.25);
    ASSERT_TRUE(tween->forwardOneField());
    EXPECT_EQ(tween->oneFieldSetter(), static_cast<std::uint8_t>(FeFieldRegistry::Setter::Known::OBJECT_Y));
    // Each flag is put back before the next one is changed, so every refusal rests on a single
    // flag.
    tween->backward = true;
    EXPECT_FALSE(tween->forwardOneField());
    tween->backward = false;
    tween->_running = false;
    EXPECT_FALSE(tween->forwardOneField());
    tween->_running = true;
    tween->active = false;
    EXPECT_FALSE(tween->forwardOneField());
    tween->active = true;
    // Still active after a quarter of its second, so the refusal below comes from the second field
    // and not from a tween that has ended.
    auto twoFields = FeTween::tween(object, {{"x", 1}, {"y", 2}}, 1);
    tweens->update(0.25);
    EXPECT_TRUE(twoFields->active);
    EXPECT_FALSE(twoFields->forwardOneField());
}

TEST_F(VarTweenTest, ADerivedObjectHeldAsItsBaseStillFindsItsFields) {
    // The pointer's static type is FeObject, so label aside, the fields must be found through an
    // object whose real class is Probe.
    std::shared_ptr<FeObject> object = std::make_shared<Probe>();
    FeTween::tween(object, {{"y", 10}, {"angle", 90}}, 1);
    tweens->update(1);
    EXPECT_EQ(object->y, 10);
    EXPECT_EQ(object->angle, 90);
    auto unlisted = std::make_shared<Unlisted>();
    FeTween::tween(unlisted, {{"x", 4}}, 1);
    tweens->update(1);
    EXPECT_EQ(unlisted->x, 4);
}

TEST_F(VarTweenTest, StartValuesAreReadOnTheFirstUpdatePastTheDelay) {
    auto probe = std::make_shared<Probe>();
    int started = 0;
    FeTweenOptions o;
    o.startDelay = 1;
    o.onStart = [&](const std::shared_ptr<FeTween>&) { ++started; };
    // The clock reads 0.4, 0.8, 1.2 and then 1.6 seconds against a delay of 1. The position
    // changes after the third update, so a start value read at the moment of starting would be 0
    // and not 50. The last write is 50 + 0.6 * (100 - 50) = 80.
    auto tween = FeTween::tween(probe, {{"x", 100}}, 1, o);
    tweens->update(0.4);
    tweens->update(0.4);
    tweens->update(0.4); // crosses the delay: starts, writes nothing
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(probe->written.empty());
    probe->set_x(50);
    probe->written.clear();
    tweens->update(0.4); // reads 50 now, writes progress 0.6
    ASSERT_EQ(tween->_propertyInfos.size(), 1u);
    EXPECT_EQ(tween->_propertyInfos[0].startValue, 50);
    ASSERT_EQ(probe->written.size(), 1u);
    EXPECT_NEAR(probe->written[0], 80, 1e-9);
}

TEST_F(VarTweenTest, AMissingFieldFailsWithItsName) {
    EXPECT_EQ(errorOf(std::make_shared<Probe>(), {{"nothing", 1}}),
              "The Object does not have the property \"nothing\"");
}

TEST_F(VarTweenTest, ANonNumericFieldFailsWithItsName) {
    // The field exists, but its getter gives NaN for the text "wide", which counts as not numeric
    // rather than as missing.
    EXPECT_EQ(errorOf(std::make_shared<Probe>(), {{"label", 1}}), "The property \"label\" is not numeric.");
}

TEST_F(VarTweenTest, ANumberIsNoContainerOfTargets) {
    EXPECT_EQ(errorOf(std::make_shared<Probe>(), 5),
              "Unsupported properties container - use an object containing key/value pairs.");
}

TEST_F(VarTweenTest, AnEmptyRecordOrAListMovesNothing) {
    auto probe = std::make_shared<Probe>();
    auto empty = FeTween::tween(probe, nlohmann::ordered_json::object(), 1);
    // A list is accepted like an empty record: no error is raised and no field records are made,
    // unlike the bare number above.
    auto list = FeTween::tween(probe, nlohmann::ordered_json::array({1, 2}), 1);
    tweens->update(0.5);
    EXPECT_TRUE(probe->written.empty());
    EXPECT_TRUE(empty->_propertyInfos.empty());
    EXPECT_TRUE(list->_propertyInfos.empty());
}

TEST_F(VarTweenTest, PingPongMovesBetweenTheStartValuesReadOnce) {
    auto probe = std::make_shared<Probe>();
    FeTween::tween(probe, {{"x", 10}}, 1, FeTweenOptions{.type = FeTween::PINGPONG});
    tweens->update(1);
    EXPECT_EQ(probe->x, 10);
    // Moves the object between the two legs. The way back still runs from 10 to the recorded start
    // of 0, so halfway is 5; a start read again here would pull it towards 500.
    probe->set_x(500);
    tweens->update(0.5);
    EXPECT_EQ(probe->x, 5);
    tweens->update(0.5);
    EXPECT_EQ(probe->x, 0);
}

TEST_F(VarTweenTest, TweeningAgainKeepsTheFirstRecords) {
    auto probe = std::make_shared<Probe>();
    // PERSIST keeps the finished tween usable, so the same object can be started a second time
    // below.
    auto tween = FeTween::tween(probe, {{"x", 10}}, 1, FeTweenOptions{.type = FeTween::PERSIST});
    tweens->update(1);
    // The second call restarts the tween, but the field records made for the first target stay, so
    // x ends at 10 and not at 1000.
    tween->tween(probe, {{"x", 1000}}, 1);
    tweens->update(1);
    EXPECT_EQ(probe->x, 10);
}

TEST_F(VarTweenTest, PlatformDisplayObjectsFadeByName) {
    // the splash screen fades its sprite and text this way
    auto sprite = std::make_shared<platform::Sprite>();
    // The sprite is no FeObject, so this covers looking up a field on a platform class. Its alpha
    // starts at 1, hence 0.5 at half time.
    FeTween::tween(sprite, {{"alpha", 0}}, 1);
    tweens->update(0.5);
    EXPECT_EQ(sprite->alpha, 0.5);
}

struct NumCase {
    const char* name;
    double from, to, duration, step, delay;
    // One entry for each call of the function, in order, so an empty list means it is never
    // called.
    std::vector<double> expected;
};

class NumTweenCases : public TweenFixture, public ::testing::WithParamInterface<NumCase> {
protected:
    void SetUp() override { TweenFixture::SetUp(); }
    void TearDown() override { TweenFixture::TearDown(); }
};

TEST_P(NumTweenCases, HandsEachValueToItsFunction) {
    const NumCase& c = GetParam();
    std::vector<double> seen;
    FeTweenOptions o;
    o.startDelay = c.delay;
    auto tween = FeTween::num(c.from, c.to, c.duration, o, [&](double v) { seen.push_back(v); });
    // Two updates more than there are expected values, so a call made after the tween's end would
    // make the counts differ.
    for (std::size_t i = 0; i < c.expected.size() + 2; ++i)
        tweens->update(c.step);
    ASSERT_EQ(seen.size(), c.expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], c.expected[i], 1e-12) << i;
}

// The first case moves by 0.125 / 0.5, a quarter of the way, on each update. In the delayed case
// the updates at 0.5 and 1 second both hand out the start value 2, then 1.5 gives 3 and 2 gives 4:
// unlike a field tween, a number tween calls its function while it waits.
INSTANTIATE_TEST_SUITE_P(
    Values, NumTweenCases,
    ::testing::Values(NumCase{"FallsOverHalfASecond", 1, 0, 0.5, 0.125, 0, {0.75, 0.5, 0.25, 0}},
                      NumCase{"NoLengthNeverCalls", 3, 7, 0, 0.5, 0, {}},
                      NumCase{"DelayRepeatsTheStart", 2, 4, 1, 0.5, 1, {2, 2, 3, 4}}),
    [](const ::testing::TestParamInfo<NumCase>& info) { return std::string(info.param.name); });

} // namespace
