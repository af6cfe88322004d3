#include "engine/tweens/FeFieldRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace feather;

namespace {

// A plain class (no engine object) whose fields are listed under a name per kind of setter.
struct Gauge {
    double level = 0;
    double through = 0; // written by the setters that are functions of their own
};

std::optional<double> throughOf(Gauge& g) {
    return g.through;
}
void setThrough(Gauge& g, double v) {
    g.through = v;
}

struct SetterCase {
    std::string field;
    std::function<void()> define;
    // What the field holds after it is set to 2, or none when the field is read-only.
    std::optional<double> written;
};

// Every form a setter may be given in: each is called as given, and those that hold no function leave
// the field read-only.
std::vector<SetterCase> setterCases() {
    using R = FeFieldRegistry;
    void (*noFunction)(Gauge&, double) = nullptr;
    const std::string tag = "a capture larger than the room a setter keeps inside";
    return {
        {"capturesNothing",
         [] { R::define<Gauge>("capturesNothing", &throughOf, [](Gauge& g, double v) { g.through = v; }); },
         2},
        {"memberPointer", [] { R::define<Gauge>("memberPointer", &Gauge::level); }, 2},
        {"smallCapture",
         [] {
             const double factor = 3;
             R::define<Gauge>("smallCapture", &throughOf, [factor](Gauge& g, double v) { g.through = v * factor; });
         },
         6},
        {"largeCapture",
         [tag] {
             R::define<Gauge>("largeCapture", &throughOf,
                              [tag](Gauge& g, double v) { g.through = v + static_cast<double>(tag.size()); });
         },
         2 + static_cast<double>(tag.size())},
        {"stdFunction",
         [] {
             R::define<Gauge>("stdFunction", &throughOf,
                              std::function<void(Gauge&, double)>([](Gauge& g, double v) { g.through = -v; }));
         },
         -2},
        {"functionPointer", [] { R::define<Gauge>("functionPointer", &throughOf, &setThrough); }, 2},
        {"emptyStdFunction",
         [] { R::define<Gauge>("emptyStdFunction", &throughOf, std::function<void(Gauge&, double)>()); },
         std::nullopt},
        {"nullFunctionPointer", [noFunction] { R::define<Gauge>("nullFunctionPointer", &throughOf, noFunction); },
         std::nullopt},
        {"noSetter", [] { R::define<Gauge>("noSetter", &throughOf, nullptr); }, std::nullopt},
    };
}

// Named by its field in the test's listing instead of shown as bytes.
void PrintTo(const SetterCase& c, std::ostream* os) {
    *os << c.field;
}

class FieldSetterCases : public ::testing::TestWithParam<SetterCase> {};

TEST_P(FieldSetterCases, WritesThroughTheSetterAsGivenOrIsReadOnly) {
    const SetterCase& c = GetParam();
    c.define();
    auto gauge = std::make_shared<Gauge>();
    FeFieldRegistry::Target target(gauge);
    std::optional<FeFieldRegistry::Field> field = target.field(c.field);
    ASSERT_TRUE(field.has_value());
    field->set(2);
    if (c.written) {
        ASSERT_NE(field->setter(), nullptr);
        EXPECT_DOUBLE_EQ(gauge->level + gauge->through, *c.written);
        // The setter a field tween keeps and calls every frame writes the same.
        *gauge = Gauge{};
        (*field->setter())(field->target(), 2);
        EXPECT_DOUBLE_EQ(gauge->level + gauge->through, *c.written);
    } else {
        EXPECT_EQ(field->setter(), nullptr);
        EXPECT_EQ(gauge->level, 0);
        EXPECT_EQ(gauge->through, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, FieldSetterCases, ::testing::ValuesIn(setterCases()),
                         [](const ::testing::TestParamInfo<SetterCase>& info) { return info.param.field; });

// A setter's state lives inside it or beside it: a copy keeps working once the setter it was made from
// is gone, whichever it is.
TEST(FieldSetter, ACopyOutlivesTheSetterItWasCopiedFrom) {
    using Setter = FeFieldRegistry::Setter;
    const double factor = 4;
    const std::string tag = "a capture larger than the room a setter keeps inside";
    Gauge gauge;
    std::optional<Setter> small = Setter::of<Gauge>([factor](Gauge& g, double v) { g.level = v * factor; });
    std::optional<Setter> large =
        Setter::of<Gauge>([tag](Gauge& g, double v) { g.through = v + static_cast<double>(tag.size()); });
    const Setter smallCopy = *small;
    const Setter largeCopy = *large;
    small.reset();
    large.reset();
    smallCopy(&gauge, 2);
    largeCopy(&gauge, 2);
    EXPECT_DOUBLE_EQ(gauge.level, 8);
    EXPECT_DOUBLE_EQ(gauge.through, 2 + static_cast<double>(tag.size()));
    EXPECT_FALSE(Setter());
    EXPECT_FALSE(Setter::of<Gauge>(std::function<void(Gauge&, double)>()));
}

} // namespace
