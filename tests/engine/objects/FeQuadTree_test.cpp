/*
 * Checks the quad tree that finds overlapping objects, mostly from outside through FeG::overlap
 * and FeG::collide, and in a few tests by building a tree directly with recycle, load and destroy.
 * The fixture swaps in a world of known size, so depths, cell sizes and node counts can be worked
 * out by hand, and puts the old bounds back afterwards. Results are judged by the pairs handed to
 * the callback, compared with hand-made lists or with a brute-force search. Trees and list nodes
 * come from shared static pools, so the later tests watch pool lengths and heap allocations. Those
 * counts mean something only once a first call or prepare has filled the pools.
 */
#include "engine/objects/FeQuadTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeTypedGroup.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "engine/objects/FeLinkedList.h"
#include "engine/objects/FeObject.h"
#include "tests/support/AllocationCounter.h"

using namespace feather;

namespace {

using Group = FeTypedGroup<FeObject>;
using Pair = std::pair<const FeBasic*, const FeBasic*>;

// Puts the two pointers in one fixed order, so (a, b) and (b, a) become the same pair in a set.
// std::less is used because it gives a total order even for pointers to unrelated objects, which a
// plain < does not promise.
Pair unordered(const FeBasic* a, const FeBasic* b) {
    return std::less<const FeBasic*>()(a, b) ? Pair(a, b) : Pair(b, a);
}

// A new box is at rest: last starts at its position, so its swept hull is the box itself until a
// test moves one without the other.
std::shared_ptr<FeObject> quadBox(double x, double y, double w, double h) {
    return std::make_shared<FeObject>(x, y, w, h);
}

class FeQuadTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = FeG::worldBounds;
        // Spans -10 to 1930 across and -10 to 1090 down, which puts the centre at (960, 540).
        FeG::worldBounds = FeRect::get(-10, -10, 1940, 1100);
        FeG::worldDivisions = 6;
    }
    void TearDown() override {
        for (auto& g : groups)
            g->destroy();
        // The rectangle taken in SetUp goes back before the pointer is overwritten; after that
        // nothing would refer to it.
        FeG::worldBounds->put();
        FeG::worldBounds = saved;
    }
    // The fixture keeps a reference to the group so that TearDown can destroy it, however the test
    // body ends.
    std::shared_ptr<Group> group() {
        groups.push_back(std::make_shared<Group>());
        return groups.back();
    }
    // Every notified pair, in order, as the callbacks saw them.
    std::vector<Pair> overlapPairs(const std::shared_ptr<FeBasic>& a,
                                   const std::shared_ptr<FeBasic>& b = nullptr,
                                   FeOverlapProcess process = nullptr, bool* result = nullptr) {
        std::vector<Pair> pairs;
        bool r = FeG::overlap(
            a, b,
            [&](const std::shared_ptr<FeBasic>& x, const std::shared_ptr<FeBasic>& y) {
                // Raw pointers serve for identity alone; the caller's objects must outlive the
                // list for a comparison to mean anything.
                pairs.emplace_back(x.get(), y.get());
            },
            std::move(process));
        if (result) *result = r;
        return pairs;
    }
    FeRect* saved = nullptr;
    std::vector<std::shared_ptr<Group>> groups;
};

// Counts levels, not divisions: a node without children gives 1, so a root divided three times
// gives 4.
int depthOf(FeQuadTree* tree) {
    int deepest = 0;
    for (FeQuadTree* child :
         {tree->_northWestTree, tree->_northEastTree, tree->_southEastTree, tree->_southWestTree})
        if (child) deepest = std::max(deepest, depthOf(child));
    return deepest + 1;
}

int countNodes(FeQuadTree* tree) {
    int n = 1;
    for (FeQuadTree* child :
         {tree->_northWestTree, tree->_northEastTree, tree->_southEastTree, tree->_southWestTree})
        if (child) n += countNodes(child);
    return n;
}

TEST_F(FeQuadTreeTest, AGameOf1920By1080DividesFourLevelsDeepAtMost) {
    FeQuadTree::divisions = 6;
    FeQuadTree* root = FeQuadTree::recycle(-10, -10, 1940, 1100);
    // (1940 + 1100) / (2 * 6) is 253.33, held as the whole number 253.
    EXPECT_EQ(root->state()._min, 253);
    // Tiny objects everywhere force every node that may divide to do so.
    auto g = group();
    for (double x = -5; x < 1925; x += 60)
        for (double y = -5; y < 1085; y += 60)
            g->add(quadBox(x, y, 1, 1));
    root->load(g);
    // The sides halve from 1940 x 1100 to 970 x 550, 485 x 275 and 242.5 x 137.5. The last has no
    // side above 253, so division stops at the fourth level, with 1 + 4 + 16 + 64 = 85 nodes.
    EXPECT_EQ(depthOf(root), 4);
    EXPECT_EQ(countNodes(root), 85);
    FeQuadTree* leaf = root->_northWestTree->_northWestTree->_northWestTree;
    EXPECT_DOUBLE_EQ(leaf->width, 242.5);
    EXPECT_DOUBLE_EQ(leaf->height, 137.5);
    EXPECT_FALSE(leaf->_canSubdivide);
    // One level up the node is 485 x 275, and both sides are still above 253.
    EXPECT_TRUE(root->_northWestTree->_northWestTree->_canSubdivide);
    root->destroy();
}

// The name becomes the suffix of the generated test's name, so it must be unique within the suite
// and made of letters, digits or underscores.
struct SceneCase {
    const char* name;
    unsigned seed;
    int count;
    bool twoGroups;
};

class FeQuadTreeScene : public FeQuadTreeTest, public ::testing::WithParamInterface<SceneCase> {};

// The pairs of the tree are exactly those a test of every pair finds, for objects at rest (so the
// swept hulls are the boxes) scattered over and beyond the world, some not colliding or not existing.
TEST_P(FeQuadTreeScene, ReportsTheSamePairsAsBruteForce) {
    const SceneCase& c = GetParam();
    std::mt19937 rng(c.seed);
    std::uniform_real_distribution<double> px(-100, 2020), py(-100, 1180), size(1, 160);
    std::uniform_int_distribution<int> kind(0, 19);
    auto first = group();
    auto second = c.twoGroups ? group() : first;
    std::vector<std::shared_ptr<FeObject>> all;
    for (int i = 0; i < c.count; ++i) {
        // The order in which the arguments draw from rng is unspecified, so the same seed may give
        // another scene under another compiler. The test holds regardless, since both searches
        // look at the same objects.
        auto o = quadBox(px(rng), py(rng), size(rng), size(rng));
        const int k = kind(rng);
        if (k == 0) o->allowCollisions = FeObject::NONE;
        if (k == 1) o->exists = false;
        // Colliding on one side is enough to take part, so these boxes stay in the expected pairs,
        // unlike those set to NONE.
        if (k == 2) o->allowCollisions = FeObject::LEFT;
        (i % 2 == 0 || !c.twoGroups ? first : second)->add(o);
        all.push_back(o);
    }

    std::vector<Pair> reported = overlapPairs(first, c.twoGroups ? second : nullptr);
    // A pair that shares several nodes is notified several times, and the set folds these into
    // one. With two groups the order is kept, so a pair reported the wrong way round fails the
    // comparison; with one group the order is ignored.
    std::set<Pair> treePairs;
    for (const Pair& p : reported)
        treePairs.insert(c.twoGroups ? p : unordered(p.first, p.second));

    const FeRect* w = FeG::worldBounds;
    auto takesPart = [](const FeObject& o) { return o.exists && o.allowCollisions != FeObject::NONE; };
    std::set<Pair> brute;
    auto consider = [&](const FeObject& a, const FeObject& b) {
        if (!takesPart(a) || !takesPart(b)) return;
        // The comparisons are strict, so boxes that merely touch are no pair: one ending at x =
        // 120 does not meet one starting there.
        if (!(a.x + a.width > b.x && a.x < b.x + b.width && a.y + a.height > b.y && a.y < b.y + b.height))
            return;
        // Their common area must lie in the world for them to share a node.
        const double l = std::max(a.x, b.x), r = std::min(a.x + a.width, b.x + b.width);
        const double t = std::max(a.y, b.y), btm = std::min(a.y + a.height, b.y + b.height);
        // l is the left edge of one of the two boxes, so an l of 1930 or more means that this box
        // lies wholly to the right of the world. The other three sides work alike.
        if (!(r > w->x && l < w->x + w->width && btm > w->y && t < w->y + w->height)) return;
        brute.insert(c.twoGroups ? Pair(&a, &b) : unordered(&a, &b));
    };
    if (c.twoGroups) {
        for (int i = 0; i < first->length; ++i)
            for (int j = 0; j < second->length; ++j)
                consider(*first->members->at(i), *second->members->at(j));
    } else {
        // Starting j after i considers two members once and leaves out an object against itself.
        for (int i = 0; i < first->length; ++i)
            for (int j = i + 1; j < first->length; ++j)
                consider(*first->members->at(i), *first->members->at(j));
    }
    // Guards against a scene without overlaps, where two empty sets would agree and prove nothing.
    EXPECT_FALSE(brute.empty());
    EXPECT_EQ(treePairs, brute);
}

INSTANTIATE_TEST_SUITE_P(Scenes, FeQuadTreeScene,
                         ::testing::Values(SceneCase{"OneGroupSmall", 7, 60, false},
                                           SceneCase{"OneGroupLarge", 11, 400, false},
                                           SceneCase{"TwoGroupsSmall", 13, 60, true},
                                           SceneCase{"TwoGroupsLarge", 17, 400, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeQuadTreeTest, OneGroupNeverPairsAnObjectWithItselfAndSameSecondArgumentMeansNone) {
    auto g = group();
    auto a = g->add(quadBox(100, 100, 20, 20));
    auto b = g->add(quadBox(110, 110, 20, 20));
    // The object added first comes first in the pair, and the exact list also rules out a second,
    // reversed notification.
    std::vector<Pair> expected{{a.get(), b.get()}};
    EXPECT_EQ(overlapPairs(g), expected);
    EXPECT_EQ(overlapPairs(g, g), expected);
}

TEST_F(FeQuadTreeTest, WithTwoGroupsTheFirstGroupsObjectComesFirst) {
    auto g1 = group();
    auto g2 = group();
    // Made and added before its partner, to show that the order of the arguments decides the order
    // in the pair, not the order of creation.
    auto late = g2->add(quadBox(100, 100, 20, 20));
    auto early = g1->add(quadBox(110, 110, 20, 20));
    EXPECT_EQ(overlapPairs(g1, g2), (std::vector<Pair>{{early.get(), late.get()}}));
    EXPECT_EQ(overlapPairs(g2, g1), (std::vector<Pair>{{late.get(), early.get()}}));
    // A single object against a group works the same way.
    EXPECT_EQ(overlapPairs(early, g2), (std::vector<Pair>{{early.get(), late.get()}}));
}

// spoil is a plain function pointer, which the lambdas of the cases convert to because they
// capture nothing.
struct LeftOutCase {
    const char* name;
    void (*spoil)(FeObject&);
};

class FeQuadTreeLeftOut : public FeQuadTreeTest, public ::testing::WithParamInterface<LeftOutCase> {};

TEST_P(FeQuadTreeLeftOut, TakesPartInNoPair) {
    auto g = group();
    // This box and the next overlap each other but lie right of 1930 and above -10, so they share
    // no node. In the outside case they stay here, and c is alone in the world.
    auto a = g->add(quadBox(2000, -100, 50, 50));
    auto b = g->add(quadBox(2010, -90, 50, 50));
    auto c = g->add(quadBox(100, 100, 50, 50));
    GetParam().spoil(*c);
    // Put the spoiled object on top of the others in each case but the outside one.
    if (std::string(GetParam().name) != "OutsideTheWorld") {
        a->setPosition(100, 100);
        // last has to follow the position. Left at (2000, -100), it would stretch the hull over
        // the whole way from there, and the hulls of a and b would then overlap and form a pair of
        // their own.
        a->last->set(100, 100);
        b->setPosition(300, 300);
        b->last->set(300, 300);
    }
    // Starts true, so the false expected below has to come from the call.
    bool result = true;
    EXPECT_TRUE(overlapPairs(g, nullptr, nullptr, &result).empty());
    EXPECT_FALSE(result);
}

INSTANTIATE_TEST_SUITE_P(Cases, FeQuadTreeLeftOut,
                         ::testing::Values(LeftOutCase{"CollidesOnNoSide",
                                                       [](FeObject& o) {
                                                           o.allowCollisions = FeObject::NONE;
                                                       }},
                                           LeftOutCase{"DoesNotExist", [](FeObject& o) { o.exists = false; }},
                                           LeftOutCase{"OutsideTheWorld", [](FeObject& o) {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeQuadTreeTest, SweptHullsMeetingOnlyAtAnEdgeFormNoPair) {
    auto g = group();
    auto a = g->add(quadBox(110, 100, 10, 10));
    a->last->set(100, 100); // hull 100..120
    g->add(quadBox(120, 100, 10, 10));
    EXPECT_TRUE(overlapPairs(g).empty());
}

TEST_F(FeQuadTreeTest, AFastObjectThatPassedThroughAnotherFormsAPair) {
    // The bullet ends at 140..145, clear of the target at 100..110, but its hull runs from 60 to
    // 145 and covers it. A test of the end positions alone would miss the pair.
    auto g = group();
    auto bullet = g->add(quadBox(140, 100, 5, 5));
    bullet->last->set(60, 100);
    auto target = g->add(quadBox(100, 95, 10, 10));
    EXPECT_EQ(overlapPairs(g), (std::vector<Pair>{{bullet.get(), target.get()}}));
}

TEST_F(FeQuadTreeTest, ARejectedPairIsNotNotifiedAndDoesNotCount) {
    auto g = group();
    g->add(quadBox(100, 100, 20, 20));
    g->add(quadBox(110, 110, 20, 20));
    int asked = 0;
    bool result = true;
    auto pairs = overlapPairs(
        g, nullptr,
        [&](const std::shared_ptr<FeBasic>&, const std::shared_ptr<FeBasic>&) {
            // Returning false stops the pair after the process step: the notify callback is not
            // run, and the overall result stays false although the boxes do overlap.
            ++asked;
            return false;
        },
        &result);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(pairs.empty());
    EXPECT_FALSE(result);
}

TEST_F(FeQuadTreeTest, ObjectsStraddlingTheCentreMeetOncePerSharedQuadrant) {
    auto g = group();
    // Both boxes cross the centre (960, 540) in x and in y, so they meet in all four quadrants.
    // Within a quadrant they lie in the one corner cell next to the centre, so deeper division
    // adds no repeats.
    g->add(quadBox(940, 520, 40, 40));
    g->add(quadBox(945, 525, 30, 30));
    EXPECT_EQ(overlapPairs(g).size(), 4u);
}

TEST_F(FeQuadTreeTest, CollideSeparatesThroughTheTree) {
    auto g = group();
    auto mover = g->add(quadBox(10, 0, 10, 10));
    // The mover came 10 pixels to the right and now covers 10..20, which is 3 into the wall at 17.
    // As the wall is immovable the mover takes the whole correction, 10 - 3 = 7.
    mover->last->set(0, 0);
    auto wall = g->add(quadBox(17, 0, 10, 10));
    wall->immovable = true;
    EXPECT_TRUE(FeG::collide(g));
    EXPECT_DOUBLE_EQ(mover->x, 7);
}

TEST_F(FeQuadTreeTest, DestroyReturnsEachTreeAndNodeOnceAndMayBeRepeated) {
    FeQuadTree::divisions = 6;
    FeQuadTree* root = FeQuadTree::recycle(0, 0, 100, 100);
    auto g = group();
    // Boxes that cover the whole root are held by the root itself and cause no children, so
    // exactly one tree comes back on destroy.
    for (int i = 0; i < 3; ++i)
        g->add(quadBox(-10, -10, 200, 200)); // each covers the root
    root->load(g);
    const int nodesBefore = FeLinkedList::_pool().get_length();
    const int treesBefore = FeQuadTree::_pool().get_length();
    root->destroy();
    EXPECT_EQ(FeLinkedList::_pool().get_length(), nodesBefore + 4); // three in A, the empty head of B
    EXPECT_EQ(FeQuadTree::_pool().get_length(), treesBefore + 1);
    // A second return must change nothing; an object pooled twice could later be handed to two
    // owners at once.
    root->destroy();
    EXPECT_EQ(FeLinkedList::_pool().get_length(), nodesBefore + 4);
    EXPECT_EQ(FeQuadTree::_pool().get_length(), treesBefore + 1);
    // Every pooled node comes back empty.
    std::vector<FeLinkedList*> taken;
    // The length is read once, before the loop, because recycle shortens the pool as the nodes are
    // taken. Holding all of them until the end ensures that each pooled node is looked at.
    for (int i = FeLinkedList::_pool().get_length(); i > 0; --i) {
        taken.push_back(FeLinkedList::recycle());
        EXPECT_EQ(taken.back()->object, nullptr);
        EXPECT_EQ(taken.back()->next, nullptr);
    }
    for (FeLinkedList* n : taken)
        n->destroy();
    EXPECT_EQ(FeLinkedList::_pool().get_length(), nodesBefore + 4);
}

TEST_F(FeQuadTreeTest, SteadyStateCallsMakeNoNewTreesOrNodes) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> px(0, 1900), py(0, 1060);
    auto g = group();
    for (int i = 0; i < 300; ++i)
        g->add(quadBox(px(rng), py(rng), 20, 20));
    // Fills the pools. Anything a later call had to build anew would join the pool when the call
    // ends and raise its length, so an unchanged length shows pure reuse.
    overlapPairs(g);
    const int nodes = FeLinkedList::_pool().get_length();
    const int trees = FeQuadTree::_pool().get_length();
    for (int i = 0; i < 3; ++i) {
        overlapPairs(g);
        EXPECT_EQ(FeLinkedList::_pool().get_length(), nodes);
        EXPECT_EQ(FeQuadTree::_pool().get_length(), trees);
    }
}

// A box in each smallest cell divides the world into its fullest tree: pools made ready for that world
// and that many objects hold every node and list entry of it, and the first call builds none.
TEST_F(FeQuadTreeTest, APreparedPoolHoldsTheFullestTreeTheWorldDividesInto) {
    // 1940 x 1100 divides while a side is above (1940 + 1100) / 12, three times: 1 + 4 + 16 + 64 nodes.
    EXPECT_EQ(FeQuadTree::mostNodes(1940, 1100, 6), 85);
    // Without divisions the root is the whole tree.
    EXPECT_EQ(FeQuadTree::mostNodes(1940, 1100, 0), 1);
    // Emptied first, so that the lengths below count what prepare made and nothing left by earlier
    // tests.
    FeQuadTree::clearCache();
    FeLinkedList::clearCache();
    // 66 is the number of objects added below: 64 for the 8 x 8 smallest cells, one extra beside
    // the first, and one that covers the root.
    FeQuadTree::prepare(1940, 1100, 6, 66);
    ASSERT_EQ(FeQuadTree::_pool().get_length(), 85);
    auto g = group();
    // Three halvings cut each side into 8, giving cells of 242.5 x 137.5. A 10 x 10 box placed at
    // a cell's middle stays inside that cell.
    const double cellWidth = 1940.0 / 8, cellHeight = 1100.0 / 8;
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 8; ++row)
            g->add(quadBox(-10 + (column + 0.5) * cellWidth, -10 + (row + 0.5) * cellHeight, 10, 10));
    g->add(quadBox(-10 + 0.5 * cellWidth + 2, -10 + 0.5 * cellHeight + 2, 10, 10));
    // Covering the root, as a court's map does: copied into every node as it is made.
    g->add(quadBox(-10, -10, 1940, 1100));
    // Static, so the callback can write it without capturing anything. The -1 would remain if no
    // pair were notified, and the check for 0 would fail.
    static int freeTrees;
    freeTrees = -1;
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        FeG::overlap(g, nullptr, [](const std::shared_ptr<FeBasic>&, const std::shared_ptr<FeBasic>&) {
            freeTrees = FeQuadTree::_pool().get_length();
        });
        // Read before the checks run, so that whatever they allocate stays out of the count.
        allocations = counter.count();
    }
    EXPECT_EQ(freeTrees, 0); // the tree took every prepared node
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(FeQuadTree::_pool().get_length(), 85);
}

TEST_F(FeQuadTreeTest, SteadyStateOverlapAndCollideCallsAllocateNothing) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> px(0, 1900), py(0, 1060);
    auto movers = group();
    auto walls = group();
    // Keeps the starting place apart from the object, because collide moves the movers and each
    // frame has to begin from the same scene.
    struct Start {
        std::shared_ptr<FeObject> object;
        double x, y;
    };
    std::vector<Start> starts;
    for (int i = 0; i < 200; ++i) {
        auto o = movers->add(quadBox(px(rng), py(rng), 20, 20));
        starts.push_back({o, o->x, o->y});
    }
    for (int i = 0; i < 60; ++i)
        walls->add(quadBox(px(rng), py(rng), 40, 40))->immovable = true;
    // Every frame starts from the same places, each mover having come 3 pixels to the right.
    int notified = 0;
    bool separated = false;
    auto frame = [&] {
        for (const Start& s : starts) {
            s.object->setPosition(s.x, s.y);
            s.object->last->set(s.x - 3, s.y);
        }
        FeG::overlap(
            movers, nullptr,
            [&notified](const std::shared_ptr<FeBasic>&, const std::shared_ptr<FeBasic>&) { ++notified; });
        // collide stands on the left of || so that it runs in every frame; the other way round,
        // the first success would skip all later calls.
        separated = FeG::collide(movers, walls) || separated;
    };
    frame(); // fills the caches of trees and list nodes
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        for (int i = 0; i < 3; ++i)
            frame();
        allocations = counter.count();
    }
    // This check and the next show that pairs were found and separated, so the count of zero was
    // not reached by doing no work.
    EXPECT_GT(notified, 0);
    EXPECT_TRUE(separated);
    EXPECT_EQ(allocations, 0);
}

TEST_F(FeQuadTreeTest, AnOverlapStartedInsideACallbackLeavesTheOuterCallIntact) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> px(0, 1800), py(0, 1000), size(10, 120);
    auto outer = group();
    auto inner = group();
    for (int i = 0; i < 120; ++i) {
        outer->add(quadBox(px(rng), py(rng), size(rng), size(rng)));
        inner->add(quadBox(px(rng), py(rng), size(rng), size(rng)));
    }
    // Both groups are run on their own first. Nothing moves in between, so these lists are what
    // the nested runs must repeat, order and repeats included.
    const std::vector<Pair> alone = overlapPairs(outer);
    const std::vector<Pair> innerAlone = overlapPairs(inner);
    ASSERT_FALSE(alone.empty());

    std::vector<Pair> nested;
    bool innerMatched = true;
    FeG::overlap(outer, nullptr, [&](const std::shared_ptr<FeBasic>& a, const std::shared_ptr<FeBasic>& b) {
        nested.emplace_back(a.get(), b.get());
        // A complete inner search runs while the outer tree is still being walked, with both
        // drawing on the same pools. State shared between two calls would show as a changed list
        // on either side.
        innerMatched = innerMatched && overlapPairs(inner) == innerAlone;
    });
    EXPECT_EQ(nested, alone);
    EXPECT_TRUE(innerMatched);
}

TEST_F(FeQuadTreeTest, AThrowingCallbackStillReturnsTheTreeToItsCache) {
    auto g = group();
    g->add(quadBox(100, 100, 20, 20));
    g->add(quadBox(110, 110, 20, 20));
    overlapPairs(g);
    // Taken after one ordinary call, when its trees are back in the pool. A tree lost to the
    // exception would leave the length below this.
    const int trees = FeQuadTree::_pool().get_length();
    EXPECT_THROW(FeG::overlap(g, nullptr,
                              [](const std::shared_ptr<FeBasic>&, const std::shared_ptr<FeBasic>&) {
                                  throw std::runtime_error("stop");
                              }),
                 std::runtime_error);
    EXPECT_EQ(FeQuadTree::_pool().get_length(), trees);
}

#ifdef FE_POISON_WITH_ASAN
// The trees and their list nodes wait in their pools unreadable, as points and rectangles do.
TEST(FeQuadTreePoolDeathTest, ReadingAFreeTreeIsReported) {
    // The statement runs in a child process, so the expected abort does not end the test program,
    // and the child's error output must contain the given text. The volatile variable keeps the
    // compiler from dropping the read.
    EXPECT_DEATH(
        {
            FeQuadTree* tree = FeQuadTree::recycle(0, 0, 100, 100);
            tree->destroy();
            volatile double leaked = tree->_halfWidth;
            (void)leaked;
        },
        "use-after-poison");
}

TEST(FeQuadTreePoolDeathTest, ReadingAFreeListNodeIsReported) {
    EXPECT_DEATH(
        {
            FeLinkedList* node = FeLinkedList::recycle();
            node->destroy();
            FeLinkedList* volatile leaked = node->next;
            (void)leaked;
        },
        "use-after-poison");
}

// With poisoning on, the second destroy has to learn that the object is already free without
// touching poisoned memory, or the run would abort here. The unchanged lengths show that nothing
// was pooled twice.
TEST(FeQuadTreePool, DestroyingAFreeTreeOrNodeAgainIsHarmless) {
    FeQuadTree* tree = FeQuadTree::recycle(0, 0, 100, 100);
    FeLinkedList* node = FeLinkedList::recycle();
    tree->destroy();
    node->destroy();
    const int trees = FeQuadTree::_pool().get_length();
    const int nodes = FeLinkedList::_pool().get_length();
    tree->destroy();
    node->destroy();
    EXPECT_EQ(FeQuadTree::_pool().get_length(), trees);
    EXPECT_EQ(FeLinkedList::_pool().get_length(), nodes);
}
#endif

} // namespace
