/*
 * Pins down a 32-bit ARGB colour: parsing and printing text, clamped channels, arithmetic,
 * gradients, conversions to and from HSB, HSL and CMYK, and harmonies. Tables of worked cases feed
 * the parameterised tests, and comparisons cast to uint32_t check all four channels at once. The
 * expected values fix rounding as well as formulas: a float alpha rounds to nearest, while
 * interpolation truncates. Invalid numbers have settled results too, such as NaN becoming alpha 0
 * or colour 0.
 */
#include "engine/math/FeColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using feather::FeColor;

namespace {

// An empty expected means that the text must be refused, which keeps refusal apart from
// "transparent", whose valid value is 0.
struct ParseCase {
    const char* text;
    std::optional<uint32_t> expected;
};

class FeColorFromString : public testing::TestWithParam<ParseCase> {};

TEST_P(FeColorFromString, GivesTheColourOrNothing) {
    const auto& c = GetParam();
    const auto parsed = FeColor::fromString(c.text);
    // The presence check is an ASSERT because the comparison below dereferences both optionals; a
    // mismatch has to stop the test here.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << '"' << c.text << '"';
    if (parsed) {
        EXPECT_EQ(static_cast<uint32_t>(*parsed), *c.expected) << '"' << c.text << '"';
    }
}

// Six digits get alpha FF and eight digits carry their own, so #00FF0000 keeps alpha 0. Outer
// whitespace and letter case don't matter, but hex digits need a # or 0x prefix, inner spaces are
// refused, and the three-digit form #F00 isn't accepted.
INSTANTIATE_TEST_SUITE_P(
    Texts, FeColorFromString,
    testing::Values(ParseCase{"#ff0000", 0xFFFF0000u}, ParseCase{"0XFF0000", 0xFFFF0000u},
                    ParseCase{"  0xff0000\t", 0xFFFF0000u}, ParseCase{"\n#FF0000 ", 0xFFFF0000u},
                    ParseCase{"0x80FF0000", 0x80FF0000u}, ParseCase{"#00FF0000", 0x00FF0000u},
                    ParseCase{"0xaBcDeF", 0xFFABCDEFu}, ParseCase{"red", 0xFFFF0000u},
                    ParseCase{"Red", 0xFFFF0000u}, ParseCase{"RED", 0xFFFF0000u},
                    ParseCase{" cyan ", 0xFF00FFFFu}, ParseCase{"transparent", 0x00000000u},
                    ParseCase{"grey", std::nullopt}, ParseCase{"#F00", std::nullopt},
                    ParseCase{"", std::nullopt}, ParseCase{"   ", std::nullopt},
                    ParseCase{"#FF00000", std::nullopt}, ParseCase{"#FF0000000", std::nullopt},
                    ParseCase{"0x0xFF0000", std::nullopt}, ParseCase{"#GG0000", std::nullopt},
                    ParseCase{"FF0000", std::nullopt}, ParseCase{"#FF 0000", std::nullopt},
                    ParseCase{"r e d", std::nullopt}));

TEST(FeColor, EveryNamedColourParsesFromItsName) {
    // The size is asserted first because the loop below indexes 15 entries. Order is part of the
    // check, so adding or moving a named colour means editing expectedOrder too.
    ASSERT_EQ(FeColor::colorLookup().size(), 15u);
    const char* expectedOrder[] = {"TRANSPARENT", "WHITE",  "GRAY",   "BLACK",   "GREEN",
                                   "LIME",        "YELLOW", "ORANGE", "RED",     "PURPLE",
                                   "BLUE",        "BROWN",  "PINK",   "MAGENTA", "CYAN"};
    for (size_t i = 0; i < 15; ++i) {
        const auto& [name, colour] = FeColor::colorLookup()[i];
        EXPECT_EQ(name, expectedOrder[i]);
        std::string lower;
        for (char ch : name)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const auto parsed = FeColor::fromString(lower);
        ASSERT_TRUE(parsed.has_value()) << lower;
        EXPECT_EQ(static_cast<uint32_t>(*parsed), static_cast<uint32_t>(colour)) << lower;
    }
    EXPECT_EQ(static_cast<uint32_t>(FeColor::BROWN), 0xFF8B4513u);
    EXPECT_EQ(static_cast<uint32_t>(FeColor::PINK), 0xFFFFC0CBu);
}

// Colour texts come from outside the program: whatever arrives, parsing answers a colour or nothing.
TEST(FeColor, ParsingArbitraryAndTruncatedTextNeverFails) {
    // The fixed seed gives the same 4000 texts on each run, so a failure can be repeated.
    std::mt19937 rng(20240611);
    // The bytes above 0x7F are negative where char is signed, which exercises how the parser
    // classifies characters.
    const std::string alphabet = "0123456789abcdefABCDEFxX# \t\n\r\v\fgGzZ-+.\x01\x7f\xff\xc3\xa9redREDcyan";
    const std::string seeds[] = {"0xFF00FF00", "#80ff0000", "magenta", "  #abcdef  ", "0X12345678"};
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        if (i % 2 == 0) {
            const std::string& seed = seeds[static_cast<size_t>(i / 2) % std::size(seeds)];
            // The length is drawn from 0 to seed.size() inclusive, so both the empty text and the
            // whole seed can occur. For i % 4 == 0 one character is then replaced; for i % 4 == 2
            // the cut seed stays as it is.
            text = seed.substr(0, rng() % (seed.size() + 1));
            if (i % 4 == 0 && !text.empty()) text[rng() % text.size()] = alphabet[rng() % alphabet.size()];
        } else {
            const size_t length = rng() % 24;
            for (size_t k = 0; k < length; ++k)
                text += alphabet[rng() % alphabet.size()];
        }
        const auto parsed = FeColor::fromString(text);
        if (!parsed) continue;
        // Anything accepted must be one of the two forms: re-emitting it gives the same colour.
        const auto again = FeColor::fromString(parsed->toHexString());
        ASSERT_TRUE(again.has_value()) << text;
        EXPECT_EQ(static_cast<uint32_t>(*again), static_cast<uint32_t>(*parsed)) << text;
    }
    // Very long texts and embedded NULs are outside input too.
    EXPECT_FALSE(FeColor::fromString(std::string(100000, 'F')).has_value());
    EXPECT_FALSE(FeColor::fromString("#" + std::string(100000, 'F')).has_value());
    // The explicit length 9 keeps the embedded NUL, where a plain C string would end after #FF.
    // The escape takes three zeros, so the text is #FF, a NUL, four zeros and the literal's own
    // terminator.
    EXPECT_FALSE(FeColor::fromString(std::string("#FF\0000000", 9)).has_value());
}

TEST(FeColor, ChannelSettersClampAndReturnTheirArgument) {
    FeColor c = 0xFF000000u;
    // The setter hands back its argument, 300, while the stored channel is clamped to 255. Chained
    // assignments therefore see the unclamped number.
    EXPECT_EQ(c.set_red(300), 300);
    EXPECT_EQ(c.get_red(), 255);
    EXPECT_EQ(c.set_alpha(-1), -1);
    EXPECT_EQ(c.get_alpha(), 0);
    EXPECT_EQ(static_cast<uint32_t>(c), 0x00FF0000u);

    // 0.5 * 255 = 127.5 rounds up to 128, and 0.498 * 255 = 126.99 rounds to 127, where truncation
    // would give 126.
    const struct {
        double in;
        int32_t stored;
    } floats[] = {{0.5, 128}, {0.498, 127}, {1.0, 255}, {0.0, 0},
                  {2.0, 255}, {-3.0, 0},    {NAN, 0},   {1e300, 255}};
    for (const auto& f : floats) {
        FeColor k = 0xFFFFFFFFu;
        // NaN compares unequal even to itself, so the isnan test exempts that row from the
        // returned-value check.
        EXPECT_EQ(k.set_alphaFloat(f.in) == f.in || std::isnan(f.in), true);
        EXPECT_EQ(k.get_alpha(), f.stored) << f.in;
        EXPECT_EQ(k.get_red(), 255);
    }
    EXPECT_EQ(static_cast<uint32_t>(FeColor::fromRGB(300, -5, 128)), 0xFFFF0080u);
    EXPECT_EQ(FeColor(0x80FF0000u).get_alpha(), 128);
}

// The operands are raw integers that convert to FeColor when op is called.
struct BinaryCase {
    const char* name;
    FeColor (*op)(FeColor, FeColor);
    uint32_t a, b, expected;
};

class FeColorArithmetic : public testing::TestWithParam<BinaryCase> {};

TEST_P(FeColorArithmetic, MatchesWorkedValues) {
    const auto& c = GetParam();
    EXPECT_EQ(static_cast<uint32_t>(c.op(c.a, c.b)), c.expected) << c.name;
}

// Multiplying 128 by 128 / 255 gives 64.25, stored as 0x40; halfway from 0 to 255 is 127.5, stored
// as 0x7F. With factor 2, red goes to 0x40 + 2 * 0x40 = 0xC0, while alpha reaches 128 + 2 * 127 =
// 382 and clamps to 255. The lambdas are needed because a two-argument function pointer can't
// carry interpolate's third argument or its default. Cases are named by index since gtest doesn't
// allow spaces in test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeColorArithmetic,
    testing::Values(
        BinaryCase{"add saturates, alpha opaque", &FeColor::add, 0x80FF0000u, 0x80FF0000u, 0xFFFF0000u},
        BinaryCase{"add", &FeColor::add, 0x00102030u, 0x00010203u, 0xFF112233u},
        BinaryCase{"subtract floors at 0", &FeColor::subtract, 0xFF000000u, 0xFFFFFFFFu, 0xFF000000u},
        BinaryCase{"multiply rounds", &FeColor::multiply, 0xFF808080u, 0xFF808080u, 0xFF404040u},
        BinaryCase{"interpolate halfway truncates",
                   [](FeColor a, FeColor b) { return FeColor::interpolate(a, b); }, 0xFF000000u, 0xFFFFFFFFu,
                   0xFF7F7F7Fu},
        BinaryCase{"interpolate to the end",
                   [](FeColor a, FeColor b) { return FeColor::interpolate(a, b, 1); }, 0xFF000000u,
                   0xFFFFFFFFu, 0xFFFFFFFFu},
        BinaryCase{"interpolate extrapolates and clamps",
                   [](FeColor a, FeColor b) { return FeColor::interpolate(a, b, 2); }, 0x80400000u,
                   0xFF800000u, 0xFFC00000u},
        BinaryCase{"interpolate with NaN gives 0",
                   [](FeColor a, FeColor b) { return FeColor::interpolate(a, b, NAN); }, 0xFF000000u,
                   0xFFFFFFFFu, 0x00000000u}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(FeColor, GradientSteps) {
    const auto three = FeColor::gradient(FeColor::BLACK, FeColor::WHITE, 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(static_cast<uint32_t>(three[0]), 0xFF000000u);
    EXPECT_EQ(static_cast<uint32_t>(three[1]), 0xFF7F7F7Fu);
    EXPECT_EQ(static_cast<uint32_t>(three[2]), 0xFFFFFFFFu);

    const auto one = FeColor::gradient(FeColor::BLACK, FeColor::WHITE, 1);
    ASSERT_EQ(one.size(), 1u);
    // A single step gives colour 0, not the start colour 0xFF000000.
    EXPECT_EQ(static_cast<uint32_t>(one[0]), 0u);

    EXPECT_TRUE(FeColor::gradient(FeColor::BLACK, FeColor::WHITE, 0).empty());
    EXPECT_TRUE(FeColor::gradient(FeColor::BLACK, FeColor::WHITE, -4).empty());

    // The easing function maps the middle position 0.5 to 0.25 before the colours are blended.
    const auto eased = FeColor::gradient(FeColor::BLACK, FeColor::WHITE, 3, [](double t) { return t * t; });
    EXPECT_EQ(static_cast<uint32_t>(eased[1]), 0xFF3F3F3Fu); // 0.25 * 255 = 63.75 truncates to 63
}

TEST(FeColor, TextForms) {
    // Inversion flips red, green and blue but keeps alpha at 0x80.
    EXPECT_EQ(FeColor(0x80FF0000u).getInverted(), 0x8000FFFFu);
    // The first flag keeps or drops the alpha digits, the second the 0x prefix. Leading zeros have
    // to survive, as in 0B.
    EXPECT_EQ(FeColor(0x0A0B0C0Du).toHexString(false, false), "0B0C0D");
    EXPECT_EQ(FeColor(0x0A0B0C0Du).toHexString(), "0x0A0B0C0D");
    EXPECT_EQ(FeColor(0x0A0B0C0Du).toHexString(true, false), "0A0B0C0D");
    EXPECT_EQ(FeColor(0xFF123456u).toWebString(), "#123456");
    EXPECT_EQ(FeColor::RED.getColorInfo(), "0xFFFF0000\nAlpha: 255 Red: 255 Green: 0 Blue: 0\nHue: 0 "
                                           "Saturation: 1 Brightness: 1 Lightness: 0.5");
    // Black has a largest channel of 0, so its saturation is undefined and has to print as the
    // text NaN on any platform.
    EXPECT_EQ(
        FeColor::BLACK.getColorInfo(),
        "0xFF000000\nAlpha: 255 Red: 0 Green: 0 Blue: 0\nHue: 0 Saturation: NaN Brightness: 0 Lightness: 0");
    EXPECT_EQ(FeColor(0xFFABCDEFu).to24Bit(), 0x00ABCDEFu);
}

struct ViewCase {
    uint32_t colour;
    double hue, saturation, brightness, lightness;
};

class FeColorViews : public testing::TestWithParam<ViewCase> {};

TEST_P(FeColorViews, ReadTheColourModel) {
    const auto& c = GetParam();
    const FeColor colour = c.colour;
    // Hue gets the wider tolerance because the table states it to three decimals.
    EXPECT_NEAR(colour.get_hue(), c.hue, 1e-3);
    EXPECT_NEAR(colour.get_saturation(), c.saturation, 1e-9);
    EXPECT_NEAR(colour.get_brightness(), c.brightness, 1e-9);
    EXPECT_NEAR(colour.get_lightness(), c.lightness, 1e-9);
}

// The orange row fixes which hue formula is used: atan2(sqrt(3) * (G - B), 2R - G - B) =
// atan2(285.8, 345) = 39.637 degrees. The piecewise sextant formula would give 60 * 165 / 255 =
// 38.82 and fail.
INSTANTIATE_TEST_SUITE_P(Colours, FeColorViews,
                         testing::Values(ViewCase{0xFFFF0000u, 0, 1, 1, 0.5},
                                         ViewCase{0xFF00FF00u, 120, 1, 1, 0.5},
                                         ViewCase{0xFF0000FFu, 240, 1, 1, 0.5},
                                         ViewCase{0xFF808080u, 0, 0, 128 / 255.0, 128 / 255.0},
                                         ViewCase{0xFFFFA500u, 39.637, 1, 1, (1 + 0) * 0.5}));

TEST(FeColor, CmykViewsAndBlack) {
    const FeColor orange = 0xFFFFA500u;
    EXPECT_DOUBLE_EQ(orange.get_cyan(), 0);
    // Green is 0xA5 = 165, so magenta is (255 - 165) / 255.
    EXPECT_DOUBLE_EQ(orange.get_magenta(), 90 / 255.0);
    EXPECT_DOUBLE_EQ(orange.get_yellow(), 1);
    EXPECT_DOUBLE_EQ(orange.get_black(), 0);
    EXPECT_EQ(FeColor::BLACK.get_hue(), 0);
    EXPECT_TRUE(std::isnan(FeColor::BLACK.get_saturation()));
    // With black at 1, the share left for the inks is 0, so cyan is 0 / 0; callers have to expect
    // NaN here.
    EXPECT_TRUE(std::isnan(FeColor::BLACK.get_cyan()));
}

struct ConstructCase {
    const char* name;
    FeColor (*make)();
    uint32_t expected;
};

class FeColorSpaces : public testing::TestWithParam<ConstructCase> {};

TEST_P(FeColorSpaces, BuildTheExpectedColour) {
    const auto& c = GetParam();
    EXPECT_EQ(static_cast<uint32_t>(c.make()), c.expected) << c.name;
}

// A hue of -60 gives colour 0 and -30 gives plain red, so negative hues aren't wrapped; wrapping
// would make them 300 and 330. Darkening red by default takes 255 to 204, and lightening it lifts
// the other channels from 0 to 51, a factor of 0.2. The complement of hue 359 is 359 + 180 = 539,
// less the 351 values of 0..350, which is 188. That puts green at 0xDD.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeColorSpaces,
    testing::Values(
        ConstructCase{"hsb 0", [] { return FeColor::fromHSB(0, 1, 1); }, 0xFFFF0000u},
        ConstructCase{"hsb 360", [] { return FeColor::fromHSB(360, 1, 1); }, 0xFFFF0000u},
        ConstructCase{"hsb -30", [] { return FeColor::fromHSB(-30, 1, 1); }, 0xFFFF0000u},
        ConstructCase{"hsb -60", [] { return FeColor::fromHSB(-60, 1, 1); }, 0u},
        ConstructCase{"hsb NaN", [] { return FeColor::fromHSB(NAN, 1, 1); }, 0u},
        ConstructCase{"hsb 240 half alpha", [] { return FeColor::fromHSB(240, 1, 1, 0.5); }, 0x800000FFu},
        ConstructCase{"hsl 120", [] { return FeColor::fromHSL(120, 1, 0.5); }, 0xFF00FF00u},
        ConstructCase{"hsl dark", [] { return FeColor::fromHSL(0, 1, 0.25); }, 0xFF800000u},
        ConstructCase{"cmyk red", [] { return FeColor::fromCMYK(0, 1, 1, 0); }, 0xFFFF0000u},
        ConstructCase{"cmyk grey", [] { return FeColor::fromCMYK(0, 0, 0, 0.5); }, 0xFF808080u},
        ConstructCase{"darken red", [] { return FeColor::RED.getDarkened(); }, 0xFFCC0000u},
        ConstructCase{"lighten red", [] { return FeColor::RED.getLightened(); }, 0xFFFF3333u},
        ConstructCase{"darken grey", [] { return FeColor(0xFF808080u).getDarkened(); }, 0xFF666666u},
        ConstructCase{"lighten grey", [] { return FeColor(0xFF808080u).getLightened(); }, 0xFF999999u},
        ConstructCase{"darken clamps factor", [] { return FeColor::RED.getDarkened(5); }, 0xFF000000u},
        ConstructCase{"complement", [] { return FeColor::RED.getComplementHarmony(); }, 0xFF00FFFFu},
        ConstructCase{"complement of hue 359 wraps into 0..350 at 188",
                      [] { return FeColor(0xFFFF0002u).getComplementHarmony(); }, 0xFF00DDFFu}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(FeColor, PropertySettersWorkFromTheColourBeforeTheChange) {
    FeColor c = FeColor::RED;
    EXPECT_EQ(c.set_hue(120), 120);
    EXPECT_EQ(static_cast<uint32_t>(c), 0xFF00FF00u);
    c = FeColor::RED;
    c.set_brightness(0.5);
    EXPECT_EQ(static_cast<uint32_t>(c), 0xFF800000u);
    c = FeColor::RED;
    // Red starts with no black, so raising black to 0.5 halves 255 to 127.5, stored as 0x80.
    c.set_black(0.5);
    EXPECT_EQ(static_cast<uint32_t>(c), 0xFF800000u);
    c = FeColor(0x80FF0000u);
    // Red already has full magenta and yellow, so full cyan leaves no light in any channel.
    c.set_cyan(1);
    EXPECT_EQ(static_cast<uint32_t>(c), 0x80000000u); // alpha survives the conversion
}

TEST(FeColor, Harmonies) {
    const auto analogous = FeColor::RED.getAnalogousHarmony();
    EXPECT_EQ(static_cast<uint32_t>(analogous.original), 0xFFFF0000u);
    // Harmony hues wrap within 0..350: 0 - 30 becomes -30 + 351 = 321, which gives blue 0xA6. A
    // 360-degree wrap would give 330 and blue 0x80.
    EXPECT_EQ(static_cast<uint32_t>(analogous.warmer), 0xFFFF00A6u);
    EXPECT_EQ(static_cast<uint32_t>(analogous.colder), 0xFFFF8000u);

    const auto split = FeColor::RED.getSplitComplementHarmony();
    // The split pair lies 30 degrees either side of the complement 180, at hues 150 and 210.
    EXPECT_EQ(static_cast<uint32_t>(split.warmer), 0xFF00FF80u);
    EXPECT_EQ(static_cast<uint32_t>(split.colder), 0xFF0080FFu);

    const auto triad = FeColor::RED.getTriadicHarmony();
    EXPECT_EQ(static_cast<uint32_t>(triad.color1), 0xFFFF0000u);
    EXPECT_EQ(static_cast<uint32_t>(triad.color2), 0xFF00FF00u);
    EXPECT_EQ(static_cast<uint32_t>(triad.color3), 0xFF0000FFu);

    // The angle is about -0.39 degrees, reported as 359.6 and cut to 359, which is the hue the
    // wrapped complement case relies on.
    EXPECT_EQ(static_cast<int>(FeColor(0xFFFF0002u).get_hue()), 359);

    // A threshold at the edge of Int must not overflow.
    (void)FeColor::RED.getAnalogousHarmony(INT32_MIN);
}

TEST(FeColor, HsbWheel) {
    const auto wheel = FeColor::getHSBColorWheel(128);
    // The size is asserted before indexing; an entry's index is its hue in degrees, so 120 is
    // green.
    ASSERT_EQ(wheel.size(), 360u);
    EXPECT_EQ(static_cast<uint32_t>(wheel[0]), 0x80FF0000u);
    EXPECT_EQ(static_cast<uint32_t>(wheel[120]), 0x8000FF00u);
    for (const auto& c : wheel)
        EXPECT_EQ(c.get_alpha(), 128);
    // An alpha above 255 is clamped and must not spill into other bits.
    EXPECT_EQ(FeColor::getHSBColorWheel(999)[0].get_alpha(), 255);
}

} // namespace
