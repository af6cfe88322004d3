/*
 * Checks the release helpers, which let go of an object or a whole array and return null so that a
 * caller can clear its field in the same statement. Small fakes record the calls: one logs its
 * name on destroy(), another counts put(). Array helpers also empty the array they are given, and
 * missing entries are passed over. Bitmaps and sprites cover disposal and removal from a parent.
 */
#include "engine/math/FeDestroyUtil.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/Sprite.h"
#include "platform/drawing/BitmapData.h"

using feather::FeDestroyUtil;

namespace {

// Holds a plain pointer to the log, so the log has to outlive the object.
struct Logged : feather::IFeDestroyable {
    std::string name;
    std::vector<std::string>* log;
    Logged(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void destroy() override { log->push_back(name); }
};

struct Pooled : feather::IFePooled {
    int puts = 0;
    void put() override { ++puts; }
    void destroy() override {}
};

// Implements neither release interface. The virtual destructor makes it polymorphic, so its type
// can be queried at run time.
struct NotReleasable {
    virtual ~NotReleasable() = default;
};

} // namespace

TEST(FeDestroyUtil, NullsAreAcceptedAndGiveNull) {
    EXPECT_EQ(FeDestroyUtil::destroy(std::shared_ptr<Logged>()), nullptr);
    EXPECT_EQ(FeDestroyUtil::put(static_cast<Pooled*>(nullptr)), nullptr);
    EXPECT_EQ(FeDestroyUtil::destroyArray(static_cast<std::vector<std::shared_ptr<Logged>>*>(nullptr)),
              nullptr);
    EXPECT_EQ(FeDestroyUtil::putArray(static_cast<std::vector<Pooled*>*>(nullptr)), nullptr);
    EXPECT_EQ(FeDestroyUtil::dispose(nullptr), nullptr);
    EXPECT_EQ(FeDestroyUtil::disposeIfNotEqual(nullptr, 1, 1), nullptr);
    EXPECT_EQ(FeDestroyUtil::removeChild(nullptr, nullptr), nullptr);
}

TEST(FeDestroyUtil, DestroyArraySkipsMissingAndEmptiesTheArray) {
    std::vector<std::string> log;
    std::vector<std::shared_ptr<feather::IFeDestroyable>> items{
        std::make_shared<Logged>("first", &log), nullptr, std::make_shared<Logged>("third", &log)};
    auto field = std::make_shared<Logged>("field", &log);
    EXPECT_EQ(FeDestroyUtil::destroyArray(&items), nullptr);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(FeDestroyUtil::destroy(field), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "field"}));
}

TEST(FeDestroyUtil, PutArrayReturnsEachAndSkipsWhatIsNotPooled) {
    Pooled a, b;
    // The same pointer appears twice and is put twice: duplicates aren't filtered, so a.puts ends
    // at 2.
    std::vector<Pooled*> items{&a, nullptr, &b, &a};
    FeDestroyUtil::putArray(&items);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(a.puts, 2);
    EXPECT_EQ(b.puts, 1);
    std::vector<std::shared_ptr<NotReleasable>> others{std::make_shared<NotReleasable>()};
    FeDestroyUtil::destroyArray(&others);
    EXPECT_TRUE(others.empty());
}

TEST(FeDestroyUtil, DestroyArraySeesAnArrayChangedByARelease) {
    std::vector<std::string> log;
    std::vector<std::shared_ptr<feather::IFeDestroyable>> items;
    // Appends to the very list being released. "late" in the log shows that the new entry is
    // destroyed too, so the helper can't rely on a size or iterator taken before the call.
    struct Grower : feather::IFeDestroyable {
        std::vector<std::shared_ptr<feather::IFeDestroyable>>* list;
        std::vector<std::string>* log;
        void destroy() override { list->push_back(std::make_shared<Logged>("late", log)); }
    };
    // This second owner keeps the object alive while its own destroy() changes the list.
    auto grower = std::make_shared<Grower>();
    grower->list = &items;
    grower->log = &log;
    items.push_back(grower);
    FeDestroyUtil::destroyArray(&items);
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
    EXPECT_TRUE(items.empty());
}

struct SizeCase {
    double width, height;
    bool kept;
};
// gtest finds this overload through the type's namespace and prints a failing case as 32x16
// instead of raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}
class DisposeIfNotEqual : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DisposeIfNotEqual, KeepsOnlyAnExactSize) {
    auto bitmap = std::make_shared<platform::BitmapData>(32, 32);
    auto result = FeDestroyUtil::disposeIfNotEqual(bitmap, GetParam().width, GetParam().height);
    EXPECT_EQ(result == bitmap, GetParam().kept);
    EXPECT_EQ(bitmap->isDisposed(), !GetParam().kept);
    if (!GetParam().kept) {
        EXPECT_EQ(result, nullptr);
    }
}
// One differing side is enough to dispose. NaN equals no number, so a NaN width counts as a
// mismatch and the bitmap goes.
INSTANTIATE_TEST_SUITE_P(Table, DisposeIfNotEqual,
                         ::testing::Values(SizeCase{32, 32, true}, SizeCase{32, 16, false},
                                           SizeCase{16, 32, false}, SizeCase{std::nan(""), 32, false}));

TEST(FeDestroyUtil, RemoveChildOnlyFromItsOwnParent) {
    auto parent = std::make_shared<platform::Sprite>();
    auto other = std::make_shared<platform::Sprite>();
    auto child = std::make_shared<platform::Sprite>();
    other->addChild(child);
    // The child belongs to other, so asking parent to remove it has to leave it where it is.
    FeDestroyUtil::removeChild(parent, child);
    EXPECT_TRUE(other->contains(child));
    FeDestroyUtil::removeChild(other, child);
    EXPECT_FALSE(other->contains(child));
    auto bitmap = std::make_shared<platform::BitmapData>(2, 2);
    EXPECT_EQ(FeDestroyUtil::dispose(bitmap), nullptr);
    EXPECT_TRUE(bitmap->isDisposed());
}
