/*
 * Runs menus inside a booted engine and checks their layout, highlight, input, choosing and
 * reloading. The fixture boots the engine on one empty state. Tests then add a menu built from
 * numbered records, and each record's action appends its name to a shared list that shows what was
 * chosen and in which order. Input tests send keys or pad buttons and step frames, while others
 * call move or set directly. A menu reads no input in its first update, so most input tests step
 * once before pressing anything.
 */
#include "game/screens/Menu.h"

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/input/FeKey.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeSprite.h"
#include "engine/text/FeText.h"
#include "game/core/Reg.h"
#include "game/screens/ImageMenuItem.h"
#include "game/screens/LevelSubMenu.h"
#include "game/screens/MainMenu.h"
#include "game/screens/TextMenuItem.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game {
namespace {

using feather::FeG;
using feather::FeKey;

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The boot callback keeps a second reference to the state, through which the tests add
        // their menus to the running engine.
        harness = qvtest::EngineHarness::bootEngine([this] {
            state = std::make_shared<feather::FeState>();
            return state;
        });
        harness->step();
    }
    void TearDown() override {
        // The fixture lets go of its state before the harness goes, so no state held here outlives
        // the engine.
        state = nullptr;
        harness = nullptr;
    }
    // A vertical menu of `n` labels named "0", "1", …; choosing one records its name.
    std::vector<MenuItemRecord> records(int n) {
        std::vector<MenuItemRecord> result;
        // The number is captured by value, so each action keeps its own; by reference it would
        // dangle once the loop ends. With n at 0 the list is empty.
        for (int i = 0; i < n; ++i)
            result.push_back({std::to_string(i), [this, i] { chosen.push_back(std::to_string(i)); }});
        return result;
    }
    template <class M> std::shared_ptr<M> addMenu(int n) {
        auto menu = std::make_shared<M>(0, 100, records(n));
        state->add(menu);
        return menu;
    }
    // The release is sent after the step, so the engine meets it in the next one. Two taps of the
    // same key still count as two presses.
    void tap(int key) {
        harness->key(true, key);
        harness->step();
        harness->key(false, key);
    }
    // Gives null when the entry is not a text label, and throws when the index is outside the
    // list.
    std::shared_ptr<TextMenuItem> label(const std::shared_ptr<Menu>& menu, int i) {
        return std::dynamic_pointer_cast<TextMenuItem>(menu->menuItems.at(static_cast<std::size_t>(i)));
    }

    std::unique_ptr<qvtest::EngineHarness> harness;
    std::shared_ptr<feather::FeState> state;
    std::vector<std::string> chosen;
};

TEST_F(MenuTest, ItemsAreLaidOutOneRowApartAndTheFirstIsHighlighted) {
    auto menu = addMenu<Menu>(3);
    ASSERT_EQ(menu->menuItems.size(), 3u);
    // With a height of 1080 a row is 75.6, which puts the third label at 100 + 151.2 = 251.2.
    const double row = FeG::height * 0.07;
    for (int i = 0; i < 3; ++i) {
        auto item = label(menu, i);
        ASSERT_NE(item, nullptr);
        EXPECT_DOUBLE_EQ(item->y, 100 + i * row);
        EXPECT_EQ(item->nameText->x, 0);
        EXPECT_EQ(item->nameText->get_fieldWidth(), FeG::width);
        EXPECT_EQ(item->nameText->text, std::to_string(i));
    }
    EXPECT_EQ(label(menu, 0)->nameText->get_size(), 59);
    // The mask drops the alpha byte, so only the colour itself is compared.
    EXPECT_EQ(label(menu, 0)->nameText->color & 0xFFFFFF, Reg::blue & 0xFFFFFF);
    EXPECT_EQ(label(menu, 1)->nameText->get_size(), 44);
    EXPECT_EQ(label(menu, 1)->nameText->color & 0xFFFFFF, Reg::yellow & 0xFFFFFF);
    EXPECT_EQ(label(menu, 1)->nameText->get_alignment(), "center");
}

TEST_F(MenuTest, TheFirstUpdateReadsNoInput) {
    auto menu = addMenu<Menu>(3);
    harness->key(true, FeKey::DOWN);
    harness->step();
    EXPECT_EQ(menu->index, 0);
    EXPECT_FALSE(menu->haltOnFirstFrame);
    // The key must come up first, because a held key moves the menu only once.
    harness->key(false, FeKey::DOWN);
    tap(FeKey::DOWN);
    EXPECT_EQ(menu->index, 1);
}

TEST_F(MenuTest, MovesStopAtBothEndsWithoutWrapping) {
    auto menu = addMenu<Menu>(2);
    harness->step();
    tap(FeKey::UP);
    EXPECT_EQ(menu->index, 0);
    tap(FeKey::DOWN);
    tap(FeKey::DOWN);
    EXPECT_EQ(menu->index, 1);
    EXPECT_EQ(label(menu, 1)->nameText->get_size(), 59);
    // Checked from index 1, where a left that acted like up would show as 0.
    tap(FeKey::LEFT);
    tap(FeKey::RIGHT);
    EXPECT_EQ(menu->index, 1);
}

TEST_F(MenuTest, HeldKeyMovesOnce) {
    // Four entries leave room for a repeating key to show: it would get past index 1 within the
    // five frames.
    auto menu = addMenu<Menu>(4);
    harness->step();
    harness->key(true, FeKey::DOWN);
    harness->step(5);
    EXPECT_EQ(menu->index, 1);
}

// Up comes first and is stopped at 0, then down reaches 1. In the other order the menu would end
// at 0.
TEST_F(MenuTest, UpAndDownInOneFrameGiveTwoMovesUpFirst) {
    auto menu = addMenu<Menu>(3);
    harness->step();
    harness->key(true, FeKey::UP);
    harness->key(true, FeKey::DOWN);
    harness->step();
    EXPECT_EQ(menu->index, 1);
}

// The move is handled before the choice, so Enter runs entry 1 and not entry 0. X then chooses the
// same entry again.
TEST_F(MenuTest, ChoosingRunsTheActionOfTheItemReachedInTheSameFrame) {
    auto menu = addMenu<Menu>(3);
    harness->step();
    harness->key(true, FeKey::DOWN);
    harness->key(true, FeKey::ENTER);
    harness->step();
    harness->key(false, FeKey::DOWN);
    harness->key(false, FeKey::ENTER);
    tap(FeKey::X);
    EXPECT_EQ(chosen, (std::vector<std::string>{"1", "1"}));
}

TEST_F(MenuTest, AnActionMayReplaceTheWholeList) {
    auto menu = std::make_shared<Menu>(0, 0);
    // The action is handed to the menu itself, so a shared pointer inside it could keep the menu
    // alive through its own items.
    std::weak_ptr<Menu> weak = menu;
    menu->loadItems({{"SWAP", [this, weak] {
                          chosen.push_back("swap");
                          if (auto m = weak.lock()) m->loadItems(records(1));
                      }}});
    state->add(menu);
    harness->step();
    tap(FeKey::X);
    ASSERT_EQ(menu->menuItems.size(), 1u);
    EXPECT_EQ(label(menu, 0)->name, "0");
    tap(FeKey::X);
    EXPECT_EQ(chosen, (std::vector<std::string>{"swap", "0"}));
}

TEST_F(MenuTest, ReloadingDestroysTheOldItemsAndKeepsTheIndex) {
    auto menu = addMenu<Menu>(3);
    menu->set(2);
    // A copy of the list, since loading replaces the menu's own.
    auto old = menu->menuItems;
    menu->loadItems(records(4));
    EXPECT_EQ(menu->index, 2);
    EXPECT_EQ(label(menu, 2)->nameText->get_size(), 59);
    for (auto& item : old) {
        EXPECT_FALSE(item->exists);
        EXPECT_NE(std::find(menu->members->begin(), menu->members->end(), item), menu->members->end());
    }
    // The 3 old items stay among the members, no longer existing, beside the 4 new ones.
    EXPECT_EQ(menu->length, 7);
}

TEST_F(MenuTest, UnhighlightPopsOnlyALabelThatIsNotAtRest) {
    auto menu = addMenu<Menu>(2);
    auto second = label(menu, 1);
    EXPECT_EQ(second->nameText->scale->x, 1);
    auto first = label(menu, 0);
    EXPECT_DOUBLE_EQ(first->nameText->scale->x, 1.05);
    // The first label stands at 1.05, away from rest, so losing the highlight pops it to 0.95, and
    // it settles at 1 within ten frames. The second was at rest when the menu loaded and stayed at
    // exactly 1.
    menu->set(1);
    EXPECT_DOUBLE_EQ(first->nameText->scale->x, 0.95);
    harness->step(10);
    EXPECT_DOUBLE_EQ(first->nameText->scale->x, 1);
    EXPECT_DOUBLE_EQ(second->nameText->scale->x, 1);
}

TEST_F(MenuTest, TextSizesGrowByAThirdAndAQuarterTruncated) {
    // Both results fit a factor of 1.35 cut to a whole number: 59.4 gives 59 and 37.8 gives 37.
    EXPECT_EQ(TextMenuItem(0, 0, "A", nullptr, 44).textSizeScaled, 59);
    EXPECT_EQ(TextMenuItem(0, 0, "A", nullptr, 28).textSizeScaled, 37);
}

TEST_F(MenuTest, ARecordWithAPictureBecomesAPictureItemThatRestsAtFourFifths) {
    auto picture = std::make_shared<feather::FeSprite>(5, 7);
    picture->makeGraphic(4, 4);
    auto menu = std::make_shared<Menu>(0, 0);
    // The third field decides the kind of item: null gives a text label, a sprite gives a picture
    // item that uses that very sprite and leaves its x alone.
    menu->loadItems({{"TEXT", nullptr, nullptr}, {"PICTURE", nullptr, picture}});
    state->add(menu);
    EXPECT_NE(std::dynamic_pointer_cast<TextMenuItem>(menu->menuItems[0]), nullptr);
    auto item = std::dynamic_pointer_cast<ImageMenuItem>(menu->menuItems[1]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->image, picture);
    EXPECT_EQ(picture->x, 5);
    EXPECT_DOUBLE_EQ(picture->scale->x, 0.78);
    harness->step(10);
    EXPECT_DOUBLE_EQ(picture->scale->x, 0.8);
    // The highlight changes the scale within the call, with no frame in between.
    menu->set(1);
    EXPECT_DOUBLE_EQ(picture->scale->x, 1.02);
}

TEST_F(MenuTest, TwoPadsPressingAInOneFrameChooseTwice) {
    auto& p = harness->platform();
    p.gamepadAdded(0);
    p.gamepadAdded(1);
    harness->step();
    auto menu = addMenu<Menu>(2);
    harness->step();
    // The arguments are pressed, pad and button. Each pad's press counts by itself, so the one
    // highlighted entry runs twice in the frame.
    p.gamepadButton(true, 0, 0);
    p.gamepadButton(true, 1, 0);
    harness->step();
    EXPECT_EQ(chosen, (std::vector<std::string>{"0", "0"}));
}

struct MoveCase {
    const char* name;
    int from;
    const char* direction;
    int to;
};

class MainMenuMoves : public MenuTest, public ::testing::WithParamInterface<MoveCase> {};

// Entries 0 and 1 sit side by side, with the list below from 2 on. Down from either picture goes
// to 2, but up from 2 goes to 1, so down and up again from 0 ends at 1.
TEST_P(MainMenuMoves, FollowThePictureRowThenTheList) {
    auto menu = addMenu<MainMenu>(4);
    menu->set(GetParam().from);
    menu->move(GetParam().direction);
    EXPECT_EQ(menu->index, GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MainMenuMoves,
    ::testing::Values(MoveCase{"RightFromFirst", 0, "right", 1}, MoveCase{"DownFromFirst", 0, "down", 2},
                      MoveCase{"UpFromFirst", 0, "up", 0}, MoveCase{"LeftFromSecond", 1, "left", 0},
                      MoveCase{"DownFromSecond", 1, "down", 2}, MoveCase{"RightFromSecond", 1, "right", 1},
                      MoveCase{"UpFromThird", 2, "up", 1}, MoveCase{"DownFromLast", 3, "down", 3},
                      MoveCase{"LeftInList", 3, "left", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A menu without entries: moves in every direction and choosing must stay inside the (empty) list.
TEST_F(MenuTest, AnEmptyMenuKeepsItsIndexInsideTheListAndChoosesNothing) {
    for (auto menu : std::vector<std::shared_ptr<Menu>>{std::make_shared<Menu>(0, 0, records(0)),
                                                        std::make_shared<MainMenu>(0, 0, records(0)),
                                                        std::make_shared<LevelSubMenu>(0, 0, records(0))}) {
        state->add(menu);
        harness->step();
        for (int key : {FeKey::UP, FeKey::DOWN, FeKey::LEFT, FeKey::RIGHT, FeKey::X}) {
            tap(key);
            EXPECT_EQ(menu->index, 0);
        }
        for (const char* direction : {"up", "down", "left", "right"}) {
            menu->move(direction);
            EXPECT_EQ(menu->index, 0) << direction;
        }
        EXPECT_TRUE(chosen.empty());
        // Filled later, it starts from its first entry.
        menu->loadItems(records(2));
        // The kinds end in different places, so only the range is checked: LevelSubMenu ignores
        // down, while MainMenu's down from the picture row aims at 2, past these two entries.
        menu->move("down");
        menu->move("down");
        EXPECT_LE(menu->index, 1);
        EXPECT_GE(menu->index, 0);
        // Taken out before the next pass, so that its keys reach one menu only.
        state->remove(menu);
        menu->destroy();
    }
}

TEST_F(MenuTest, LevelSubMenuIsARowOfSmallLabelsAroundItsAnchor) {
    auto menu = std::make_shared<LevelSubMenu>(500, 40, records(3));
    state->add(menu);
    // With a width of 1920 the spacing is 115.2, giving 384.8, 500 and 615.2: the middle label of
    // three sits on the anchor.
    const double spacing = FeG::width * 0.06;
    for (int i = 0; i < 3; ++i) {
        auto item = label(menu, i);
        EXPECT_DOUBLE_EQ(item->x, 500 + (i - 1) * spacing);
        EXPECT_EQ(item->y, 40);
        EXPECT_EQ(item->textSize, 28);
    }
    // Down does nothing in a row. Three rights from 0 then stop at the last index, 2.
    menu->move("down");
    EXPECT_EQ(menu->index, 0);
    menu->move("right");
    menu->move("right");
    menu->move("right");
    EXPECT_EQ(menu->index, 2);
    menu->move("left");
    EXPECT_EQ(menu->index, 1);
}

} // namespace
} // namespace game
