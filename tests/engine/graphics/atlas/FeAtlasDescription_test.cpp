/*
 * Checks the readers that turn the text of several atlas formats into a common list of entries,
 * each with a place on the sheet, a source size, an offset and an angle. Every reader has the same
 * signature and hands entries to a sink one at a time, so read() can collect them and the same
 * tests can run over all formats. Worked examples fix what each format means by a turned or
 * trimmed frame, and the number parsers are tested on their own. The last part feeds the readers
 * damaged text, where the only accepted outcomes are a normal return or an Error.
 */
#include "engine/graphics/atlas/FeAtlasDescription.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/core/base/FeError.h"

using namespace feather;

namespace {

using Entry = FeAtlasDescription::Entry;
using Reader = void (*)(const std::string&, const FeAtlasDescription::Sink&);

// If the reader throws, the entries collected so far are lost with the local vector; a test that
// needs them has to pass its own sink.
std::vector<Entry> read(Reader reader, const std::string& text) {
    std::vector<Entry> entries;
    reader(text, [&entries](const Entry& e) { entries.push_back(e); });
    return entries;
}

void expectEntry(const Entry& e, double x, double y, double w, double h, double sw, double sh, double ox,
                 double oy, int angle) {
    EXPECT_EQ(e.x, x);
    EXPECT_EQ(e.y, y);
    EXPECT_EQ(e.width, w);
    EXPECT_EQ(e.height, h);
    EXPECT_EQ(e.sourceWidth, sw);
    EXPECT_EQ(e.sourceHeight, sh);
    EXPECT_EQ(e.offsetX, ox);
    EXPECT_EQ(e.offsetY, oy);
    EXPECT_EQ(e.angle, angle);
}

// The message of the Error thrown, or an empty string when reading succeeds. Exceptions of another
// type pass through and fail the test.
std::string errorOf(Reader reader, const std::string& text) {
    try {
        read(reader, text);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

const char* kEntry = R"({"frame": {"x": 2, "y": 3, "w": 10, "h": 20}, "rotated": true,
    "sourceSize": {"w": 24, "h": 12}, "spriteSourceSize": {"x": 1, "y": 0}})";

TEST(FeAtlasDescription, TexturePackerJsonArrayTurnsTheFrame) {
    auto entries = read(FeAtlasDescription::readTexturePackerJson,
                        std::string(R"({"frames": [{"filename": "a.png", )") + (kEntry + 1) + "]}");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a.png");
    // The file gives the frame as 10 x 20 before turning, so the sides are swapped to 20 x 10 for
    // its place on the sheet. The source size 24 x 12 and the offset are kept as written.
    expectEntry(entries[0], 2, 3, 20, 10, 24, 12, 1, 0, -90);
}

TEST(FeAtlasDescription, TexturePackerJsonHashKeepsDocumentOrder) {
    auto entries = read(FeAtlasDescription::readTexturePackerJson,
                        std::string(R"({"frames": {"z.png": )") + kEntry +
                            R"(, "a.png": {"frame": {"x": 1, "y": 2, "w": 3, "h": 4}}}})");
    ASSERT_EQ(entries.size(), 2u);
    // "z.png" comes first because it stands first in the text; an object sorted by key would
    // return "a.png" first.
    EXPECT_EQ(entries[0].name, "z.png");
    expectEntry(entries[0], 2, 3, 20, 10, 24, 12, 1, 0, -90);
    EXPECT_EQ(entries[1].name, "a.png");
    // No "rotated": unturned; missing objects read as zeros.
    expectEntry(entries[1], 1, 2, 3, 4, 0, 0, 0, 0, 0);
}

TEST(FeAtlasDescription, TexturePackerJsonOddShapesReadAsZeros) {
    auto entries = read(FeAtlasDescription::readTexturePackerJson,
                        R"({"frames": [3, {"filename": 7, "frame": "x", "rotated": "yes"}]})");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].name.has_value());
    // A frame that is not an object gives zeros, and the string "yes" does not count as turned.
    // The bare 3 before it still yields an entry, only without a name.
    expectEntry(entries[1], 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

TEST(FeAtlasDescription, TexturePackerXmlReadsEverySprite) {
    auto entries = read(FeAtlasDescription::readTexturePackerXml, R"(<TextureAtlas imagePath="s.png">
        <sprite n="b" x="4" y="5" w="6" h="7"/>
        <any n="c" x="4" y="5" w="6" h="7" r="y"/>
        <sprite n="d" x="1" y="1" w="6" h="7" oX="2" oY="3" oW="10" oH="12"/>
        <sprite x="zz"/>
    </TextureAtlas>)");
    // Child elements count whatever their tag is, so "any" is read too.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "b");
    expectEntry(entries[0], 4, 5, 6, 7, 6, 7, 0, 0, 0);
    // Here r="y" sets the angle but leaves 6 x 7 unswapped, unlike in the JSON format. Without oW
    // and oH the source size is the frame's own size.
    expectEntry(entries[1], 4, 5, 6, 7, 6, 7, 0, 0, -90);
    expectEntry(entries[2], 1, 1, 6, 7, 10, 12, 2, 3, 0);
    EXPECT_FALSE(entries[3].name.has_value());
    // Absent attributes and unreadable numbers such as "zz" both become 0.
    expectEntry(entries[3], 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

TEST(FeAtlasDescription, SparrowTrimmedAndTurnedFrames) {
    auto entries = read(FeAtlasDescription::readSparrow, R"(<?xml version="1.0"?>
        <TextureAtlas imagePath="s.png">
        <SubTexture name="t" x="0" y="0" width="30" height="40" frameX="-2" frameY="-3" frameWidth="34" frameHeight="46"/>
        <Other name="skipped"/>
        <SubTexture name="r" x="0" y="0" width="30" height="40" rotated="true" flipX="true"/>
    </TextureAtlas>)");
    ASSERT_EQ(entries.size(), 2u);
    // The sign of frameX and frameY is reversed: -2 and -3 in the file become an offset of 2 and
    // 3.
    expectEntry(entries[0], 0, 0, 30, 40, 34, 46, 2, 3, 0);
    // A turned frame keeps 30 x 40 as its place on the sheet, and its source size is the swapped
    // 40 x 30.
    expectEntry(entries[1], 0, 0, 30, 40, 40, 30, 0, 0, -90);
    EXPECT_TRUE(entries[1].flipX);
    EXPECT_FALSE(entries[1].flipY);
}

struct MissingCase {
    const char* name;
    const char* xml;
    const char* message;
};

void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

class SparrowMissingAttribute : public testing::TestWithParam<MissingCase> {};

TEST_P(SparrowMissingAttribute, IsAnError) {
    EXPECT_EQ(errorOf(FeAtlasDescription::readSparrow, GetParam().xml), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SparrowMissingAttribute,
    testing::Values(
        MissingCase{"name", R"(<a><SubTexture x="0" y="0" width="1" height="1"/></a>)",
                    "SubTexture is missing attribute name"},
        MissingCase{"height", R"(<a><SubTexture name="n" x="0" y="0" width="1"/></a>)",
                    "SubTexture is missing attribute height"},
        MissingCase{"frameY", R"(<a><SubTexture name="n" x="0" y="0" width="1" height="1" frameX="0"/></a>)",
                    "SubTexture is missing attribute frameY"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FeAtlasDescription, SparrowKeepsFramesReadBeforeAFailure) {
    std::vector<Entry> entries;
    // Calls the reader directly so that the vector outlives the exception. The first frame has
    // reached the sink before the second one fails.
    EXPECT_THROW(
        FeAtlasDescription::readSparrow(
            R"(<a><SubTexture name="ok" x="0" y="0" width="1" height="1"/><SubTexture name="bad"/></a>)",
            [&entries](const Entry& e) { entries.push_back(e); }),
        Error);
    EXPECT_EQ(entries.size(), 1u);
}

TEST(FeAtlasDescription, LibGdxTurnedRegion) {
    auto entries =
        read(FeAtlasDescription::readLibGdx, "\nsheet.png\nformat: RGBA8888\nfilter: Linear,Linear\n"
                                             "repeat: none\nr\n  rotate: true\n  xy: 10, 20\n"
                                             "  size: 30, 40\n  orig: 50, 60\n  offset: 5, 6\n"
                                             "  index: -1\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "r");
    // The size 30, 40 is swapped for a turned region. The file measures the offset from the
    // bottom, so the y offset becomes 60 - 40 - 6 = 14, using the height as written and not the
    // swapped one. The turn is +90 here, where the other formats give -90.
    expectEntry(entries[0], 10, 20, 40, 30, 50, 60, 5, 14, 90);
}

TEST(FeAtlasDescription, LibGdxHeaderWithASizeLineIsFiveLines) {
    std::string region = "r\nrotate: false\nxy: 1, 2\nsize: 3, 4\norig: 3, 4\noffset: 0, 0\nindex: -1\n";
    auto entries = read(FeAtlasDescription::readLibGdx,
                        "sheet.png\nsize: 64, 64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n" +
                            region + "partial\nrotate: false\n");
    // The extra size line must be taken as part of the header, or each later line would be read as
    // the wrong field. "partial" has fewer than the seven lines of a full region and is dropped.
    ASSERT_EQ(entries.size(), 1u);
    expectEntry(entries[0], 1, 2, 3, 4, 3, 4, 0, 0, 0);
}

TEST(FeAtlasDescription, LibGdxShortOrOddTextGivesNoCrash) {
    EXPECT_TRUE(read(FeAtlasDescription::readLibGdx, "a\nb").empty());
    auto entries =
        read(FeAtlasDescription::readLibGdx, "p\nf\nf\nrepeat: none\nn\nx\nno colon\n42\n: 7\n,\n-\n");
    ASSERT_EQ(entries.size(), 1u);
    // After four header lines the region is read by line position, not by key. "42" has no colon
    // and no second number, so it gives width 42 and height 0; ": 7" gives source width 7. Lines
    // without a number give zeros.
    expectEntry(entries[0], 0, 0, 42, 0, 7, 0, 0, 0, 0);
}

TEST(FeAtlasDescription, SpriteSheetPackerLines) {
    auto entries = read(FeAtlasDescription::readSpriteSheetPacker, "  a = 1 2 3 4\nb = 1  2 3 4\nc\n");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a");
    expectEntry(entries[0], 1, 2, 3, 4, 3, 4, 0, 0, 0);
    // Two spaces make an empty part: it counts as 0 and shifts the rest.
    expectEntry(entries[1], 1, 0, 2, 3, 2, 3, 0, 0, 0);
    EXPECT_EQ(entries[2].name, "c");
    // A line without an equals sign is still an entry, named by the whole line.
    expectEntry(entries[2], 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

struct IntCase {
    const char* name;
    const char* text;
    // Empty when the text does not begin with a number, which differs from a number that is 0.
    std::optional<int32_t> value;
};

void PrintTo(const IntCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseInt : public testing::TestWithParam<IntCase> {};

TEST_P(ParseInt, ReadsTheEngineWay) {
    EXPECT_EQ(FeAtlasDescription::parseInt(GetParam().text), GetParam().value);
}

// Leading spaces are skipped and trailing text is ignored. Hex digits fill 32 bits and wrap, so
// 0xFFFFFFFF is -1, while a decimal number that is too large stops at the nearest int32_t limit.
// The lowest value is written as -2147483647 - 1 because 2147483648 does not fit in an int.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseInt,
    testing::Values(IntCase{"plain", "42", 42}, IntCase{"spaced", "  -7px", -7}, IntCase{"plus", "+3", 3},
                    IntCase{"hex", "0x1F", 31}, IntCase{"hexUpper", "0XfF", 255},
                    IntCase{"hexColour", "0xFFFFFFFF", -1}, IntCase{"hexEmpty", "0x", std::nullopt},
                    IntCase{"none", "abc", std::nullopt}, IntCase{"empty", "", std::nullopt},
                    IntCase{"huge", "99999999999999999999", 2147483647},
                    IntCase{"hugeNegative", "-99999999999999999999", -2147483647 - 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FeAtlasDescription, ParseFloatStopsAtTheFirstOtherCharacter) {
    EXPECT_EQ(FeAtlasDescription::parseFloat(" 1.5e2px"), 150);
    EXPECT_EQ(FeAtlasDescription::parseFloat("-.5"), -0.5);
    // An exponent without digits is left out, so the 3 still counts.
    EXPECT_EQ(FeAtlasDescription::parseFloat("3e"), 3);
    // The word "inf" is not accepted as a number. NaN is unequal to itself, so these two checks
    // need isnan rather than a comparison.
    EXPECT_TRUE(std::isnan(FeAtlasDescription::parseFloat("inf")));
    EXPECT_TRUE(std::isnan(FeAtlasDescription::parseFloat("")));
}

TEST(FeAtlasDescription, UnreadableTextIsAClearError) {
    EXPECT_EQ(errorOf(FeAtlasDescription::readTexturePackerJson, "{\"frames\": ["),
              "Atlas description is not valid JSON");
    // This text is valid JSON of the wrong shape, hence a different message from the one for
    // broken syntax.
    EXPECT_EQ(errorOf(FeAtlasDescription::readTexturePackerJson, "[1, 2]"),
              "Atlas description has no frames");
    EXPECT_EQ(errorOf(FeAtlasDescription::readTexturePackerXml, "<a><b></a>"),
              "Atlas description is not valid XML");
    EXPECT_EQ(errorOf(FeAtlasDescription::readSparrow, "<a"), "Atlas description is not valid XML");
}

// Outside input: every prefix of a good description, and random changes to it, must either read or
// throw feather::Error; the sanitizers catch any read past an end.
struct FuzzCase {
    const char* name;
    Reader reader;
    const char* description;
};

void PrintTo(const FuzzCase& c, std::ostream* os) {
    *os << c.name;
}

class DescriptionFuzz : public testing::TestWithParam<FuzzCase> {};

// Catches Error alone: an exception of another type, such as one from the standard library, still
// fails the test.
void readOrError(Reader reader, const std::string& text) {
    try {
        read(reader, text);
    } catch (const Error&) {
    }
}

TEST_P(DescriptionFuzz, TruncatedInputNeverCrashes) {
    std::string text = GetParam().description;
    // The bound is inclusive, so both the empty text and the whole description are read.
    for (size_t n = 0; n <= text.size(); ++n)
        readOrError(GetParam().reader, text.substr(0, n));
}

TEST_P(DescriptionFuzz, MutatedInputNeverCrashes) {
    std::string original = GetParam().description;
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::string alphabet = "<>/=\"' \n:,{}[]0123456789-x.eaSubTextrn";
    // The zero character is added by count because a string literal would end at it. With 0xff it
    // brings in bytes that ordinary text does not hold.
    alphabet += std::string(1, '\0') + "\xff";
    for (int round = 0; round < 400; ++round) {
        std::string text = original;
        int edits = 1 + static_cast<int>(random() % 6);
        // Erasing can empty the text, and the loop then stops, since the next line would take a
        // remainder by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                text[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                // Removes 1 to 8 characters; erase() itself stops at the end of the text.
                text.erase(at, 1 + random() % 8);
                break;
            default:
                text.insert(at, 1, alphabet[random() % alphabet.size()]);
                break;
            }
        }
        readOrError(GetParam().reader, text);
    }
}

TEST_P(DescriptionFuzz, RandomBytesNeverCrash) {
    std::mt19937 random(777);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 299, and the bytes may be any value, zero included.
        std::string text(random() % 300, '\0');
        for (char& c : text)
            c = static_cast<char>(random() % 256);
        readOrError(GetParam().reader, text);
    }
}

// Starting texts for the fuzz tests. They hold turned and trimmed frames and optional fields, so
// that cuts and edits land in those branches of the readers too.
const char* kJson = R"({"frames": {"a.png": {"frame": {"x": 2, "y": 3, "w": 10, "h": 20}, "rotated": true,
    "sourceSize": {"w": 24, "h": 12}, "spriteSourceSize": {"x": 1, "y": 0}},
    "b.png": {"frame": {"x": 0, "y": 0, "w": 1, "h": 1}}}, "meta": {"image": "s.png"}})";
const char* kJsonArray =
    R"({"frames": [{"filename": "a.png", "frame": {"x": 2, "y": 3, "w": 10, "h": 20}, "rotated": false}]})";
const char* kTexturePackerXml = R"(<?xml version="1.0"?><TextureAtlas imagePath="s.png">
    <sprite n="b" x="4" y="5" w="6" h="7" oX="1" oY="2" oW="8" oH="9" r="y"/><sprite n="c" x="0x10"/></TextureAtlas>)";
const char* kSparrow = R"(<TextureAtlas imagePath="s.png">
    <SubTexture name="t" x="0" y="0" width="30" height="40" frameX="-2" frameY="-3" frameWidth="34" frameHeight="46"/>
    <SubTexture name="u" x="1.5" y="2" width="3" height="4" rotated="true"/></TextureAtlas>)";
const char* kLibGdx =
    "\nsheet.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr\n  rotate: true\n"
    "  xy: 10, 20\n  size: 30, 40\n  orig: 50, 60\n  offset: 5, 6\n  index: -1\n";
const char* kSpriteSheetPacker = "a = 1 2 3 4\nb = 5 6 7 8\n";

// The JSON reader appears twice because its object and array forms are read differently. A new
// reader needs only a good sample and a case here to get all three tests; its name must be unique
// and made of letters, digits or underscores to be valid as a test name.
INSTANTIATE_TEST_SUITE_P(
    Readers, DescriptionFuzz,
    testing::Values(FuzzCase{"json", FeAtlasDescription::readTexturePackerJson, kJson},
                    FuzzCase{"jsonArray", FeAtlasDescription::readTexturePackerJson, kJsonArray},
                    FuzzCase{"texturePackerXml", FeAtlasDescription::readTexturePackerXml, kTexturePackerXml},
                    FuzzCase{"sparrow", FeAtlasDescription::readSparrow, kSparrow},
                    FuzzCase{"libGdx", FeAtlasDescription::readLibGdx, kLibGdx},
                    FuzzCase{"spriteSheetPacker", FeAtlasDescription::readSpriteSheetPacker,
                             kSpriteSheetPacker}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
