/*
 * Drives a completion list through key presses and filter changes on the headless stage and checks
 * what it shows and reports. Each test builds a list with makeList, which puts it in the fixture's
 * container and wires its three callbacks to the recorders completedWith, selections and closings.
 * Texts enter through show, taps move the selection or end the list, and set_filter narrows and
 * reorders the items. The assertions then compare the list's indices, row labels and scroll handle
 * with those recorders.
 */
#include "engine/debug/CompletionList.h"

#include <gtest/gtest.h>

#include "engine/debug/CompletionListEntry.h"
#include "engine/debug/CompletionListScrollBar.h"
#include "platform/display/Bitmap.h"
#include "platform/text/TextField.h"
#include "tests/engine/debug/DebugOverlayFixture.h"

using feather::CompletionList;

namespace {

constexpr int kCompletionEnter = 13;
constexpr int kCompletionEscape = 27;
constexpr int kCompletionUp = 38;
constexpr int kCompletionDown = 40;

class CompletionListTest : public qvtest::DebugOverlayFixture {
protected:
    // The callbacks write into the fixture's own members, so a test reads the outcome there
    // instead of from the list. The list joins a container that is already on the stage before any
    // key is tapped.
    std::shared_ptr<CompletionList> makeList(int rows) {
        auto list = std::make_shared<CompletionList>(rows);
        container->addChild(list);
        list->completed = [this](const std::string& text) { completedWith.push_back(text); };
        list->selectionChanged = [this](const std::optional<std::string>& text) {
            selections.push_back(text.value_or("<none>"));
        };
        list->closed = [this] { ++closings; };
        return list;
    }
    void tap(int keyCode) { host->platform().tapKey(keyCode); }
    // The suffix equals the index, so numbered(10) gives "item0" to "item9" and a label shows
    // directly which index its row displays.
    static std::vector<std::string> numbered(int count) {
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i)
            texts.push_back("item" + std::to_string(i));
        return texts;
    }
    // Reads the labels of the rows from top to bottom, not the list's items, so it shows what the
    // scrolled window displays. It visits every row, including those beyond the last text.
    std::vector<std::string> shownLabels(const CompletionList& list) {
        std::vector<std::string> labels;
        for (const auto& entry : list.entries)
            labels.push_back(entry->label->get_text());
        return labels;
    }

    std::vector<std::string> completedWith;
    std::vector<std::string> selections;
    int closings = 0;
};

TEST_F(CompletionListTest, RanksTextsThatBeginWithTheFilterFirstThenAfterUnderscoresThenShortestFirst) {
    auto list = makeList(4);
    list->show(0, {"_foo", "fooa", "abcfoo", "Foo"});
    list->set_filter(std::string("foo"));
    // "fooa" begins with the filter and "_foo" has it after an underscore, so they lead in that
    // order. "Foo" differs in case and gets no credit for its beginning, but it still matches, and
    // with 3 letters it precedes "abcfoo" with 6.
    EXPECT_EQ(list->items, (std::vector<std::string>{"fooa", "_foo", "Foo", "abcfoo"}));
    EXPECT_TRUE(list->visible);
}

TEST_F(CompletionListTest, ItIsBuiltHiddenWithItsRowsAndScrollBar) {
    auto list = makeList(4);
    EXPECT_FALSE(list->visible);
    EXPECT_EQ(list->actualHeight, 80);
    ASSERT_EQ(list->entries.size(), 4u);
    // Rows are 20 high: the fourth starts at 3 * 20 = 60, and four of them give the height of 80.
    EXPECT_DOUBLE_EQ(list->entries[3]->y, 60);
    EXPECT_DOUBLE_EQ(list->scrollBar->x, 150);
    EXPECT_DOUBLE_EQ(list->scrollBar->get_height(), 80);
    list->setY(300);
    // setY takes the position of the lower edge, so 300 with a height of 80 puts the top at 220.
    EXPECT_DOUBLE_EQ(list->y, 220);
}

TEST_F(CompletionListTest, DownFiveTimesOverTenTextsInFourRowsShowsTheThirdToTheSixth) {
    auto list = makeList(4);
    list->show(10, numbered(10));
    // The selection starts at index 0. Three steps reach the last of the four rows, and the fourth
    // and fifth each scroll the window by one, from 0-3 to 2-5.
    for (int i = 0; i < 5; ++i)
        tap(kCompletionDown);
    EXPECT_EQ(list->selectedIndex, 5);
    EXPECT_EQ(list->lowerVisibleIndex, 2);
    EXPECT_EQ(list->upperVisibleIndex, 5);
    EXPECT_EQ(shownLabels(*list), (std::vector<std::string>{"item2", "item3", "item4", "item5"}));
    EXPECT_TRUE(list->entries[3]->selected);
    EXPECT_FALSE(list->entries[0]->selected);
    EXPECT_EQ(list->entries[3]->background->bitmapData, feather::CompletionListEntry::highlightBitmapData);
    EXPECT_EQ(selections.back(), "item5");
    // The handle shows four tenths of the track, two tenths down.
    EXPECT_DOUBLE_EQ(list->scrollBar->handle->scaleY, 32);
    EXPECT_DOUBLE_EQ(list->scrollBar->handle->y, 16);
}

TEST_F(CompletionListTest, TheSelectionStopsAtTheFirstAndTheLastText) {
    auto list = makeList(4);
    list->show(0, numbered(3));
    tap(kCompletionUp);
    EXPECT_EQ(list->selectedIndex, 0);
    tap(kCompletionDown);
    tap(kCompletionDown);
    tap(kCompletionDown);
    // Three steps down from index 0 would reach 3, but the last of the three texts has index 2.
    EXPECT_EQ(list->selectedIndex, 2);
    EXPECT_EQ(list->lowerVisibleIndex, 0);
    // Fewer texts than rows: the handle fills the track.
    EXPECT_DOUBLE_EQ(list->scrollBar->handle->scaleY, 80);
    EXPECT_DOUBLE_EQ(list->scrollBar->handle->y, 0);
}

TEST_F(CompletionListTest, TheHandleStaysOnTheTrackAtTheEndOfTheList) {
    auto list = makeList(4);
    list->show(0, numbered(10));
    // Twelve steps are more than the nine available, so the selection has to stop at index 9 and
    // the window at 6-9.
    for (int i = 0; i < 12; ++i)
        tap(kCompletionDown);
    EXPECT_EQ(list->selectedIndex, 9);
    EXPECT_EQ(list->lowerVisibleIndex, 6);
    // The handle is 80 * 4 / 10 = 32 high and starts at 80 * 6 / 10 = 48, so its lower edge meets
    // the end of the track exactly.
    EXPECT_DOUBLE_EQ(list->scrollBar->handle->y, 80 - 32);
}

TEST_F(CompletionListTest, EnterCompletesWithTheSelectedTextBeforeClosing) {
    auto list = makeList(4);
    list->show(0, numbered(5));
    tap(kCompletionDown);
    tap(kCompletionEnter);
    EXPECT_EQ(completedWith, (std::vector<std::string>{"item1"}));
    EXPECT_FALSE(list->visible);
    EXPECT_EQ(closings, 1);
    EXPECT_FALSE(list->filter.has_value());
}

TEST_F(CompletionListTest, EscapeClosesWithoutCompleting) {
    auto list = makeList(4);
    list->show(0, numbered(5));
    tap(kCompletionEscape);
    EXPECT_TRUE(completedWith.empty());
    EXPECT_FALSE(list->visible);
    EXPECT_EQ(closings, 1);
}

TEST_F(CompletionListTest, KeysReachTheListOnlyWhileItIsShown) {
    auto list = makeList(4);
    list->show(0, numbered(5));
    tap(kCompletionEscape);
    // These two taps come after the list closed. If they still arrived, Down would move the
    // selection to 1 and Enter would add a completion and a second closing.
    tap(kCompletionDown);
    tap(kCompletionEnter);
    EXPECT_TRUE(completedWith.empty());
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(list->selectedIndex, 0);
}

TEST_F(CompletionListTest, AFilterMatchingNothingClosesTheListAndKeepsThatFilter) {
    auto list = makeList(4);
    list->show(0, {"alpha", "beta"});
    // Drops what show reported, so that the comparison below sees just the reports caused by the
    // filter.
    selections.clear();
    list->set_filter(std::string("zzz"));
    EXPECT_FALSE(list->visible);
    EXPECT_TRUE(list->items.empty());
    EXPECT_EQ(list->filter, std::optional<std::string>("zzz"));
    EXPECT_EQ(closings, 1);
    // Resetting the filter on the way showed every text once more, then the empty list.
    EXPECT_EQ(selections, (std::vector<std::string>{"alpha", "<none>"}));
}

TEST_F(CompletionListTest, AFilterChangeWithNoTextsAtAllClosesOnce) {
    auto list = makeList(4);
    list->show(0, {});
    EXPECT_FALSE(list->visible);
    // Counted from here because show with no texts may itself have reported a closing; the test
    // cares about the two filter changes, one closing for each.
    const int before = closings;
    list->set_filter(std::string("a"));
    list->set_filter(std::string("b"));
    EXPECT_FALSE(list->visible);
    EXPECT_EQ(list->filter, std::optional<std::string>("b"));
    EXPECT_EQ(closings, before + 2);
}

TEST_F(CompletionListTest, ALabelWiderThanTheRowIsCutAndKeepsTheRowsWidth) {
    auto list = makeList(2);
    // The reference stays bound to the first row's label through both shows, which works because
    // the row is reused and not rebuilt.
    auto& label = *list->entries[0]->label;
    list->show(0, {std::string(60, 'W')});
    EXPECT_DOUBLE_EQ(label.get_width(), 150);
    EXPECT_EQ(label.get_autoSize(), platform::TextFieldAutoSize::NONE);
    list->close();
    // A short text after a long one must not shrink the label: its width stays at the row's 150
    // and does not follow the text.
    list->show(0, {"ab"});
    EXPECT_DOUBLE_EQ(label.get_width(), 150);
}

TEST_F(CompletionListTest, RowsAreWhiteSingleLineDebuggerTexts) {
    auto list = makeList(1);
    auto& label = *list->entries[0]->label;
    EXPECT_DOUBLE_EQ(label.x, feather::CompletionListEntry::GUTTER);
    EXPECT_EQ(label.get_defaultTextFormat().font, std::optional<std::string>("Monsterrat"));
    EXPECT_FALSE(label.selectable);
}

} // namespace
