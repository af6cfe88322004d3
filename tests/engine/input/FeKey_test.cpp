/*
 * Checks the two-way mapping between key names and codes, including what either direction answers
 * when it finds nothing.
 */
#include "engine/input/FeKey.h"

#include <gtest/gtest.h>

namespace feather {
namespace {

TEST(FeKey, FromStringUpperCasesAsciiLettersOnly) {
    EXPECT_EQ(FeKey::fromString("space"), 32);
    EXPECT_EQ(FeKey::fromString("Space"), 32);
    EXPECT_EQ(FeKey::fromString("SPACE"), 32);
    EXPECT_EQ(FeKey::fromString("any"), -2);
    EXPECT_EQ(FeKey::fromString("printscreen"), 301);
    // The answer -1 stands both for the name none and for names not in the table, such as F13 or
    // an empty string, so callers cannot tell these apart.
    EXPECT_EQ(FeKey::fromString("none"), -1);
    EXPECT_EQ(FeKey::fromString("F13"), -1);
    EXPECT_EQ(FeKey::fromString(""), -1);
    // A non-ASCII byte is left alone, so a look-alike never matches.
    EXPECT_EQ(FeKey::fromString("sp\xC3\xA1"
                                "ce"),
              -1);
}

TEST(FeKey, ToStringHasNoNameForNoneOrUnknownCodes) {
    EXPECT_EQ(FeKey::toString(65), "A");
    EXPECT_EQ(FeKey::toString(-2), "ANY");
    EXPECT_EQ(FeKey::toString(-1), std::nullopt);
    EXPECT_EQ(FeKey::toString(91), std::nullopt);
}

TEST(FeKey, EveryNameRoundTripsAndTheTablesHoldNinetyFourPairs) {
    // Equal sizes in both directions show that no two names share a code; a shared one would make
    // the second map smaller.
    EXPECT_EQ(FeKey::fromStringMap().size(), 94u);
    EXPECT_EQ(FeKey::toStringMap().size(), 94u);
    for (const auto& [name, code] : FeKey::entries()) {
        EXPECT_EQ(FeKey::fromString(name), code) << name;
        EXPECT_EQ(FeKey::toString(code), name) << name;
    }
    // NONE is not stored; it gets its -1 only because the lookup fails.
    EXPECT_EQ(FeKey::fromStringMap().count("NONE"), 0u);
}

} // namespace
} // namespace feather
