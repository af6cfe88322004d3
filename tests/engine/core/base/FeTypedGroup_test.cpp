/*
 * Exercises a member group through its slots, flags and walks. Most tests start from a fixture
 * that owns one unbounded group and keeps its own pointers to four named probes, so a member can
 * still be inspected after the group has let go of it. Probes count the calls they get, and a
 * helper turns the slot list into names, so that order and holes are compared in one step. The
 * tests at the end work without the fixture, on the static helpers and on random picking, which
 * reads a global generator.
 */
#include "engine/core/base/FeTypedGroup.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/base/FeError.h"
#include "engine/core/base/FeG.h"
#include "engine/core/base/IFeGroupHolder.h"
#include "engine/math/FeRandom.h"
#include "engine/math/FeSort.h"

using namespace feather;

namespace {

// A member that records what the group asks of it.
struct Probe : FeBasic {
    explicit Probe(std::string n = "", double v = 0) : name(std::move(n)), value(v) {}
    std::string name;
    // Serves as the sort key in the sort test.
    double value;
    int updates = 0, draws = 0, destroys = 0;
    void update(double) override { ++updates; }
    void draw() override { ++draws; }
    // Counts first and then hands on to the base, unlike update and draw, which only count.
    void destroy() override {
        ++destroys;
        FeBasic::destroy();
    }
};
// Adds nothing to Probe; being a class of its own is what lets the recycling tests tell an exact
// match from a derived one.
struct SubProbe : Probe {};

using Ptr = std::shared_ptr<FeBasic>;

// Returns the base pointer that the group takes, so a test that reads a counter or a name has to
// cast back to Probe.
Ptr probe(const std::string& name, double v = 0) {
    return std::make_shared<Probe>(name, v);
}

// Reads the raw slots, with "-" for a null one, so a hole and a shortened list give different
// results. Each non-null member must be a Probe, because the cast is unchecked, and the list
// itself must exist, so this cannot be used after destroy.
std::vector<std::string> names(const FeGroup& g) {
    std::vector<std::string> out;
    for (const auto& m : *g.members)
        out.push_back(m ? static_cast<Probe&>(*m).name : "-");
    return out;
}

struct GroupFixture : ::testing::Test {
    std::shared_ptr<FeGroup> g = std::make_shared<FeGroup>();
    Ptr a = probe("a"), b = probe("b"), c = probe("c"), d = probe("d");
    // Puts a, b and c in slots 0, 1 and 2; d stays outside as a spare.
    void fill() {
        g->add(a);
        g->add(b);
        g->add(c);
    }
    // Also runs after tests that have destroyed the group themselves, so it relies on destroy
    // being repeatable.
    void TearDown() override { g->destroy(); }
};

} // namespace

TEST_F(GroupFixture, NewGroupHasTypeCodeTwoAndNoMembers) {
    EXPECT_EQ(g->featherType, 2);
    EXPECT_EQ(g->length, 0);
    EXPECT_EQ(g->maxSize, 0);
    // A null is refused: null comes back and the length stays 0.
    EXPECT_EQ(g->add(nullptr), nullptr);
    EXPECT_EQ(g->length, 0);
}

TEST_F(GroupFixture, AddingTwiceKeepsOneEntry) {
    g->add(a);
    EXPECT_EQ(g->add(a), a);
    EXPECT_EQ(g->length, 1);
}

TEST_F(GroupFixture, RemoveWithoutSpliceLeavesAHoleThatAddFills) {
    fill();
    EXPECT_EQ(g->remove(a), a);
    // The slot stays in the list as null, so the length is still 3.
    EXPECT_EQ(g->length, 3);
    // d goes into the hole at slot 0 instead of being appended at slot 3.
    g->add(d);
    EXPECT_EQ(names(*g), (std::vector<std::string>{"d", "b", "c"}));
}

TEST_F(GroupFixture, RemoveWithSpliceShortens) {
    fill();
    // With the second argument true the slot itself goes, so c moves from 2 to 1 and the length
    // drops from 3 to 2.
    g->remove(b, true);
    EXPECT_EQ(names(*g), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(g->length, 2);
    // Null tells the caller that b was no longer a member.
    EXPECT_EQ(g->remove(b), nullptr);
    EXPECT_EQ(b->exists, true); // neither killed nor destroyed
}

// One insertion into the filled group a, b, c. With holeAtOne, b is removed first, which leaves a,
// null, c at an unchanged length of 3.
struct InsertCase {
    bool holeAtOne;
    int position;
    std::vector<std::string> expected;
    int length;
};
// GoogleTest finds this overload by argument type and uses it to describe the case in its
// messages.
void PrintTo(const InsertCase& c, std::ostream* os) {
    *os << "at " << c.position << (c.holeAtOne ? " with hole" : "");
}
class GroupInsert : public GroupFixture, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(GroupInsert, InsertShiftsOrFillsAHole) {
    fill();
    if (GetParam().holeAtOne) g->remove(b);
    Ptr x = probe("x");
    EXPECT_EQ(g->insert(GetParam().position, x), x);
    EXPECT_EQ(names(*g), GetParam().expected);
    EXPECT_EQ(g->length, GetParam().length);
}
// Inserting at 1 without a hole moves b and c up and gives length 4; with the hole, x takes the
// empty slot and the length stays 3. Position 3 equals the length and therefore appends.
INSTANTIATE_TEST_SUITE_P(
    Table, GroupInsert,
    ::testing::Values(InsertCase{false, 1, {"a", "x", "b", "c"}, 4}, InsertCase{true, 1, {"a", "x", "c"}, 3},
                      InsertCase{false, 3, {"a", "b", "c", "x"}, 4},
                      InsertCase{false, 0, {"x", "a", "b", "c"}, 4},
                      // positions outside 0..length are clamped rather than leaving uncounted holes
                      InsertCase{false, -4, {"x", "a", "b", "c"}, 4},
                      InsertCase{false, 99, {"a", "b", "c", "x"}, 4}));

TEST_F(GroupFixture, FullBoundedGroupIgnoresAddAndInsertButReturnsObject) {
    g->set_maxSize(2);
    g->add(a);
    g->add(b);
    // The returned pointer does not tell whether c was added; only the list or the length shows
    // that.
    EXPECT_EQ(g->add(c), c);
    EXPECT_EQ(g->insert(0, c), c);
    EXPECT_EQ(names(*g), (std::vector<std::string>{"a", "b"}));
}

TEST_F(GroupFixture, ReplaceKeepsLength) {
    fill();
    EXPECT_EQ(g->replace(b, d), d);
    EXPECT_EQ(names(*g), (std::vector<std::string>{"a", "d", "c"}));
    // b left the group in the replacement above, so there is nothing to replace and the result is
    // null. The null replacement on the next line is refused as well, which leaves a in place.
    EXPECT_EQ(g->replace(b, a), nullptr);
    EXPECT_EQ(g->replace(a, nullptr), nullptr);
    EXPECT_EQ(g->length, 3);
}

TEST_F(GroupFixture, RecycleRotatesThroughFullBoundedGroupRevivingEach) {
    g->set_maxSize(3);
    int made = 0;
    // Names each new probe by the running count, so the names show which calls made a member and
    // which reused one.
    auto factory = [&]() -> Ptr { return probe(std::to_string(made++)); };
    std::vector<std::string> handed;
    for (int i = 0; i < 7; ++i) {
        Ptr m = g->recycle({}, factory);
        // Killing each member straight away means that a later round has to revive it before
        // handing it out again.
        m->kill();
        handed.push_back(static_cast<Probe&>(*m).name);
    }
    // The first three calls fill the group with 0, 1 and 2. The next four find it full and go
    // round the slots again, giving 0, 1, 2, 0 without calling the factory.
    EXPECT_EQ(handed, (std::vector<std::string>{"0", "1", "2", "0", "1", "2", "0"}));
    EXPECT_EQ(made, 3);
    // Needs neither class nor factory, since a full bounded group hands out a present member. The
    // rotation goes on from slot 0 to slot 1.
    Ptr next = g->recycle();
    EXPECT_EQ(static_cast<Probe&>(*next).name, "1");
    EXPECT_TRUE(next->alive && next->exists);
}

TEST_F(GroupFixture, RecycleReusesDeadMemberOfRequestedClass) {
    fill();
    auto sub = std::make_shared<SubProbe>();
    g->add(sub);
    // Both sub in slot 3 and b in slot 1 are dead. The request for SubProbe must therefore pass
    // over b, although b comes first.
    sub->kill();
    b->kill();
    EXPECT_EQ(g->recycle(FeBasicClass::of<SubProbe>()), sub);
    EXPECT_TRUE(sub->exists);
    b->kill();
    sub->kill();
    // Forced: the class must be exactly the one asked for, so the Probe b does not count for SubProbe.
    EXPECT_EQ(g->getFirstAvailable(FeBasicClass::of<Probe>(), true), b);
    // With no class given, a forced search matches nothing.
    EXPECT_EQ(g->getFirstAvailable({}, true), nullptr);
    EXPECT_EQ(g->getFirstAvailable(FeBasicClass::of<Probe>()), b);
}

TEST_F(GroupFixture, RecycleOnUnboundedGroupMakesNewOrNothing) {
    fill();
    // No dead SubProbe is present and the group has no limit, so a new one is built from the class
    // and added as the fourth member.
    Ptr made = g->recycle(FeBasicClass::of<SubProbe>());
    ASSERT_NE(std::dynamic_pointer_cast<SubProbe>(made), nullptr);
    EXPECT_EQ(g->length, 4);
    // Without a class or a factory there is nothing to build from, so the result is null and the
    // length does not change.
    EXPECT_EQ(g->recycle(), nullptr);
    EXPECT_EQ(g->length, 4);
}

TEST_F(GroupFixture, CountsAreMinusOneWithoutMembers) {
    EXPECT_EQ(g->countLiving(), -1);
    EXPECT_EQ(g->countDead(), -1);
    fill();
    g->remove(a);
    g->remove(b);
    g->remove(c);
    // Three holes count as no members, although the length is still 3. Minus one keeps this apart
    // from a group whose members are all dead, which gives 0 living.
    EXPECT_EQ(g->countLiving(), -1);
    g->add(a);
    a->kill();
    EXPECT_EQ(g->countLiving(), 0);
    EXPECT_EQ(g->countDead(), 1);
}

TEST_F(GroupFixture, SearchesFollowTheFlags) {
    fill();
    a->set_alive(false); // dead but still existing
    b->set_exists(false);
    EXPECT_EQ(g->getFirstDead(), a);
    EXPECT_EQ(g->getFirstExisting(), a);
    // b is passed over after only its exists flag was cleared, so c is the first one alive.
    EXPECT_EQ(g->getFirstAlive(), c);
    // This search gives a slot index instead of a member, with -1 for none. Removing b then opens
    // the hole at index 1.
    EXPECT_EQ(g->getFirstNull(), -1);
    g->remove(b);
    EXPECT_EQ(g->getFirstNull(), 1);
}

TEST_F(GroupFixture, SortUsesOrderedComparator) {
    g->add(probe("two", 2));
    g->add(probe("one", 1));
    g->add(probe("three", 3));
    // The group passes the order on to the comparator, which must apply it; the same function then
    // serves both directions.
    auto byValue = [](int order, const Ptr& x, const Ptr& y) {
        return FeSort::byValues(order, static_cast<Probe&>(*x).value, static_cast<Probe&>(*y).value);
    };
    g->sort(byValue);
    EXPECT_EQ(names(*g), (std::vector<std::string>{"one", "two", "three"}));
    g->sort(byValue, FeSort::DESCENDING);
    EXPECT_EQ(names(*g), (std::vector<std::string>{"three", "two", "one"}));
}

TEST_F(GroupFixture, SetMaxSizeStoresAbsoluteAndCutsOffTheRest) {
    EXPECT_EQ(g->set_maxSize(-3), 3);
    // The fraction is cut off, not rounded: -2.9 becomes 2.
    EXPECT_EQ(g->set_maxSize(-2.9), 2);
    // Back to unbounded, or the limit of 2 would keep out all but two of the five.
    g->set_maxSize(0);
    // Keeps its own pointers so the destroy counts can be read after the group has dropped the
    // members.
    std::vector<std::shared_ptr<Probe>> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(std::make_shared<Probe>(std::to_string(i)));
    for (auto& p : five)
        g->add(p);
    g->set_maxSize(2);
    EXPECT_EQ(g->length, 2);
    EXPECT_EQ(g->members->size(), 2u);
    std::vector<int> destroyed;
    for (auto& p : five)
        destroyed.push_back(p->destroys);
    // Lowering the limit to 2 destroys slots 2, 3 and 4 once each and leaves the first two alone.
    EXPECT_EQ(destroyed, (std::vector<int>{0, 0, 1, 1, 1}));
    // The absolute value 2147483648 does not fit a signed 32-bit integer; the result here is 0.
    EXPECT_EQ(g->set_maxSize(INT32_MIN), 0);
}

TEST_F(GroupFixture, UpdateAndDrawFollowFlagsAndSeeMembersAddedDuringTheWalk) {
    struct Spawner : Probe {
        // A raw pointer, because the group already holds the spawner and a shared one would form
        // an ownership cycle.
        FeGroup* group = nullptr;
        std::shared_ptr<Probe> child = std::make_shared<Probe>("child");
        void update(double e) override {
            Probe::update(e);
            group->add(child);
        }
    };
    auto s = std::make_shared<Spawner>();
    s->group = g.get();
    auto inactive = std::make_shared<Probe>();
    inactive->active = false;
    auto hidden = std::make_shared<Probe>();
    hidden->visible = false;
    g->add(s);
    g->add(inactive);
    g->add(hidden);
    auto it = g->iterator();
    g->update(0.1);
    g->draw();
    // The child was appended during the walk and still got its update in that same walk.
    EXPECT_EQ(s->child->updates, 1);
    EXPECT_EQ(inactive->updates, 0);
    // The active flag holds back update only; drawing depends on visible, as the next line shows.
    EXPECT_EQ(inactive->draws, 1);
    EXPECT_EQ(hidden->draws, 0);
    int seen = 0;
    while (it->hasNext())
        it->next(), ++seen;
    EXPECT_EQ(seen, 3); // the iterator was made before the child came
}

TEST_F(GroupFixture, IteratorFiltersAndSkipsNulls) {
    fill();
    g->remove(b);
    c->kill();
    auto it = g->iterator([](const Ptr& m) { return m->alive; });
    EXPECT_EQ(it->next(), a);
    // What remains is a hole and the dead c, so hasNext has to look past both before it can
    // answer, and next then gives null.
    EXPECT_FALSE(it->hasNext());
    EXPECT_EQ(it->next(), nullptr);
}

TEST_F(GroupFixture, KillAndReviveCascade) {
    fill();
    a->kill();
    a->active = false;
    g->kill();
    EXPECT_FALSE(g->alive || g->exists);
    EXPECT_FALSE(b->exists);
    a->set_exists(true); // a exists again, so revive leaves it alone
    // Leaves a existing but dead. Revive reaches only members that do not exist, so b comes back
    // while a stays dead and inactive.
    a->set_alive(false);
    g->revive();
    EXPECT_TRUE(g->alive && g->exists);
    EXPECT_TRUE(b->alive && b->exists);
    EXPECT_FALSE(a->alive);
    EXPECT_FALSE(a->active);
}

TEST_F(GroupFixture, DestroyDestroysMembersKeepsLengthAndMayRepeat) {
    fill();
    g->destroy();
    EXPECT_EQ(g->members, nullptr);
    // The list is gone but the length keeps its last value, so a length above 0 does not prove
    // that there are members.
    EXPECT_EQ(g->length, 3);
    EXPECT_EQ(static_cast<Probe&>(*a).destroys, 1);
    g->destroy();
    EXPECT_EQ(static_cast<Probe&>(*a).destroys, 1);
    // On a destroyed group, remove finds nothing, add returns its argument and update runs without
    // a list.
    EXPECT_EQ(g->remove(a), nullptr);
    EXPECT_EQ(g->add(d), d);
    g->update(0);
}

TEST_F(GroupFixture, ClearEmptiesWithoutDestroying) {
    fill();
    g->clear();
    EXPECT_EQ(g->length, 0);
    // The list is emptied but not null, in contrast to destroy.
    EXPECT_TRUE(g->members->empty());
    EXPECT_TRUE(a->exists);
}

// The name picks the walk inside the test and also becomes the test's name, so it must be unique
// and made of letters and digits.
struct WalkCase {
    const char* name;
    std::vector<std::string> expected;
};
void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}
class GroupWalk : public GroupFixture, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(GroupWalk, RecursesIntoNestedGroupsFirst) {
    // outer: a, inner(x, deadY), deadB ; inner group itself alive
    auto inner = std::make_shared<FeGroup>();
    auto x = probe("x"), y = probe("y");
    inner->add(x);
    inner->add(y);
    y->kill();
    g->add(a);
    g->add(inner);
    g->add(b);
    // b is dead but exists, while y was killed and neither lives nor exists. This is what
    // separates the walks from one another.
    b->set_alive(false);
    std::vector<std::string> got;
    // Whatever is not a Probe is recorded as "group", which shows when the nested group itself is
    // visited.
    auto record = [&](const Ptr& m) {
        auto p = std::dynamic_pointer_cast<Probe>(m);
        got.push_back(p ? p->name : "group");
    };
    const std::string which = GetParam().name;
    if (which == "all") g->forEach(record, true);
    if (which == "alive") g->forEachAlive(record, true);
    if (which == "dead") g->forEachDead(record, true);
    if (which == "exists") g->forEachExists(record, true);
    if (which == "oftype") g->forEachOfType(FeBasicClass::of<Probe>(), record, true);
    if (which == "flat") g->forEach(record);
    EXPECT_EQ(got, GetParam().expected);
}
// In the recursive walks x comes before "group", as the contents are visited ahead of their group.
// The dead walk gives b alone: y is dead too, but sits in a group that is alive. The walk by type
// enters the nested group without reporting it.
INSTANTIATE_TEST_SUITE_P(Table, GroupWalk,
                         ::testing::Values(WalkCase{"all", {"a", "x", "y", "group", "b"}},
                                           WalkCase{"alive", {"a", "x", "group"}}, WalkCase{"dead", {"b"}},
                                           WalkCase{"exists", {"a", "x", "group", "b"}},
                                           WalkCase{"oftype", {"a", "x", "y", "b"}},
                                           WalkCase{"flat", {"a", "group", "b"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupFixture, ForEachAliveDoesNotEnterADeadNestedGroup) {
    auto inner = std::make_shared<FeGroup>();
    inner->add(probe("x"));
    g->add(inner);
    inner->set_alive(false);
    int calls = 0;
    g->forEachAlive([&](const Ptr&) { ++calls; }, true);
    EXPECT_EQ(calls, 0);
    inner->destroy();
}

TEST_F(GroupFixture, NullFunctionThrowsOnlyWhenThereIsAMember) {
    // The empty group never gets to call the function, so a null one goes unnoticed until there is
    // a member.
    EXPECT_NO_THROW(g->forEach(nullptr));
    fill();
    EXPECT_THROW(g->forEach(nullptr), Error);
}

namespace {
// Has type code 4 and implements the holder interface; resolveGroup is expected to answer with the
// inner group for such a member.
struct Holder : FeBasic, IFeGroupHolder {
    std::shared_ptr<FeGroup> inner = std::make_shared<FeGroup>();
    Holder() { featherType = 4; }
    std::shared_ptr<FeTypedGroupBase> get_innerGroup() override { return inner; }
};
} // namespace

TEST(FeTypedGroupStatics, ResolveGroupByTypeCode) {
    auto group = std::make_shared<FeGroup>();
    auto holder = std::make_shared<Holder>();
    auto plain = std::make_shared<FeBasic>();
    EXPECT_EQ(FeTypedGroupBase::resolveGroup(nullptr), nullptr);
    EXPECT_EQ(FeTypedGroupBase::resolveGroup(group), group);
    EXPECT_EQ(FeTypedGroupBase::resolveGroup(holder), holder->inner);
    EXPECT_EQ(FeTypedGroupBase::resolveGroup(plain), nullptr);
}

TEST(FeTypedGroupStatics, OverlapsStopsAtFirstTrue) {
    auto group = std::make_shared<FeGroup>();
    auto a = probe("a"), b = probe("b"), c = probe("c");
    group->add(a);
    group->add(b);
    group->add(c);
    // Leaves a hole in slot 0, which must be skipped without calling the callback.
    group->remove(a);
    std::vector<Ptr> asked;
    auto cb = [&](const Ptr& m, double x, double y, bool, const std::shared_ptr<FeCamera>&) {
        asked.push_back(m);
        return m == b && x == 1 && y == 2;
    };
    EXPECT_TRUE(FeTypedGroupBase::overlaps(cb, group, 1, 2, false, nullptr));
    // b answered true, so c was not asked.
    EXPECT_EQ(asked, (std::vector<Ptr>{b}));
    EXPECT_FALSE(FeTypedGroupBase::overlaps(cb, nullptr, 1, 2, false, nullptr));
}

TEST(FeTypedGroupRandom, PicksEveryEntryIncludingNull) {
    auto saved = FeG::random;
    // The generator is global, so the old one is put back at the end. The fixed seed makes the
    // counts the same in each run.
    FeG::random = std::make_shared<FeRandom>(12345);
    auto group = std::make_shared<FeGroup>();
    auto a = probe("a"), b = probe("b"), c = probe("c");
    group->add(a);
    group->add(b);
    group->add(c);
    group->remove(b);
    std::map<std::string, int> counts;
    for (int i = 0; i < 3000; ++i) {
        Ptr m = group->getRandom();
        counts[m ? static_cast<Probe&>(*m).name : "null"]++;
    }
    EXPECT_EQ(counts.size(), 3u);
    // Three slots share 3000 picks, so about 1000 each. The standard deviation is near 26, which
    // makes the margin of 150 wide. The hole at slot 1 counts as a pick of its own.
    for (auto& [name, n] : counts)
        EXPECT_NEAR(n, 1000, 150) << name;
    // A start index past the first limits the pick to the rest.
    for (int i = 0; i < 50; ++i)
        EXPECT_NE(group->getRandom(2), a);
    FeG::random = saved;
}
