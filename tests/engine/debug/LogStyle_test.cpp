/*
 * Checks the five shared styles, the defaults of a new style and the effect of replacing a shared
 * one. One parameterised test looks up each style by its name and compares it field by field with
 * a table row; the remaining tests build styles of their own. The shared styles are mutable
 * statics, so a test that swaps one has to put it back or later tests in the same process would
 * read the replacement.
 */
#include "engine/debug/LogStyle.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using feather::LogStyle;

namespace {

struct LogStyleCase {
    const char* field;
    const char* prefix;
    const char* color;
    std::optional<std::string> sound;
    bool openConsole;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LogStyleCase.
void PrintTo(const LogStyleCase& c, std::ostream* os) {
    *os << c.field;
}

class SharedLogStyle : public ::testing::TestWithParam<LogStyleCase> {};

TEST_P(SharedLogStyle, HoldsItsValuesFromStartUp) {
    const auto& c = GetParam();
    std::shared_ptr<LogStyle> style;
    // A row whose name matches none of these leaves the pointer null, and the ASSERT below then
    // ends the test before anything dereferences it.
    if (std::string(c.field) == "NORMAL") style = LogStyle::NORMAL;
    if (std::string(c.field) == "WARNING") style = LogStyle::WARNING;
    if (std::string(c.field) == "ERROR") style = LogStyle::ERROR;
    if (std::string(c.field) == "NOTICE") style = LogStyle::NOTICE;
    if (std::string(c.field) == "CONSOLE") style = LogStyle::CONSOLE;
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->prefix, c.prefix);
    EXPECT_EQ(style->color, c.color);
    EXPECT_EQ(style->size, 12);
    EXPECT_FALSE(style->bold);
    EXPECT_FALSE(style->italic);
    EXPECT_FALSE(style->underlined);
    EXPECT_EQ(style->errorSound, c.sound);
    EXPECT_EQ(style->openConsole, c.openConsole);
    EXPECT_FALSE(style->callbackFunction);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, SharedLogStyle,
    ::testing::Values(LogStyleCase{"NORMAL", "", "FFFFFF", std::nullopt, false},
                      LogStyleCase{"WARNING", "[WARNING] ", "D9F85C", "feather/sounds/beep", true},
                      LogStyleCase{"ERROR", "[ERROR] ", "FF8888", "feather/sounds/beep", true},
                      LogStyleCase{"NOTICE", "[NOTICE] ", "5CF878", std::nullopt, false},
                      LogStyleCase{"CONSOLE", "&#62; ", "5A96FA", std::nullopt, false}));

TEST(LogStyle, AStyleMadeWithoutArgumentsIsTheNormalOne) {
    LogStyle style;
    EXPECT_EQ(style.prefix, LogStyle::NORMAL->prefix);
    EXPECT_EQ(style.color, LogStyle::NORMAL->color);
    EXPECT_EQ(style.size, LogStyle::NORMAL->size);
    EXPECT_EQ(style.errorSound, std::nullopt);
    EXPECT_FALSE(style.openConsole);
}

TEST(LogStyle, ANullPrefixOrColourTakesItsDefaultAndOtherValuesAreKeptUnchecked) {
    int calls = 0;
    // The lambda holds calls by reference, so calls is declared first and outlives the style.
    LogStyle style(std::nullopt, std::nullopt, -4, true, true, true, std::nullopt, true, [&] { ++calls; });
    EXPECT_EQ(style.prefix, "");
    EXPECT_EQ(style.color, "FFFFFF");
    EXPECT_EQ(style.size, -4);
    EXPECT_TRUE(style.bold && style.italic && style.underlined && style.openConsole);
    EXPECT_EQ(style.errorSound, std::nullopt);
    style.callbackFunction();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(LogStyle(std::string("> "), std::string("not a colour")).color, "not a colour");
}

TEST(LogStyle, ReplacingASharedStyleChangesWhatLaterReadersGet) {
    // This copy keeps the first style alive while the static points elsewhere. The checks are
    // EXPECTs, which do not return early, so a failed one still reaches the restoring line.
    const std::shared_ptr<LogStyle> original = LogStyle::NOTICE;
    LogStyle::NOTICE = std::make_shared<LogStyle>(std::string("[NOTE] "));
    EXPECT_EQ(LogStyle::NOTICE->prefix, "[NOTE] ");
    LogStyle::NOTICE = original;
    EXPECT_EQ(LogStyle::NOTICE->prefix, "[NOTICE] ");
}

} // namespace
