#include "engine/tile/FeTilemap.h"

#include <gtest/gtest.h>

#include "engine/core/FeG.h"
#include "engine/core/SignalFrontEnd.h"

using namespace feather;

namespace {

struct TilemapSignals : ::testing::Test {
    std::shared_ptr<SignalFrontEnd> saved = FeG::signals;
    void SetUp() override { FeG::signals = std::make_shared<SignalFrontEnd>(); }
    void TearDown() override { FeG::signals = saved; }
};

} // namespace

TEST_F(TilemapSignals, GameResizeMarksBuffersUntilDestroyed) {
    FeTilemap map;
    EXPECT_EQ(map.featherType, 3);
    EXPECT_FALSE(map._checkBufferChanges);
    FeG::signals->gameResized->dispatch2(800, 600);
    EXPECT_TRUE(map._checkBufferChanges);
    map.destroy();
    map.destroy();
    EXPECT_TRUE(FeG::signals->gameResized->handlers->empty());
}

TEST_F(TilemapSignals, DroppedMapLeavesTheSignal) {
    { FeTilemap map; }
    EXPECT_TRUE(FeG::signals->gameResized->handlers->empty());
    FeG::signals->gameResized->dispatch2(1, 1);
}

// An earlier resize listener drops the last reference to a map that listens too: the map's destructor
// detaches it, so the dispatch never reaches the freed map.
TEST_F(TilemapSignals, MapFreedByAnEarlierResizeListenerIsNotCalled) {
    auto map = std::make_shared<FeTilemap>();
    auto dropper = FeSignalListener<int, int>::of([&](int, int) { map.reset(); });
    FeG::signals->gameResized->remove({map.get(), &FeTilemap::onGameResized});
    FeG::signals->gameResized->add(dropper);
    FeG::signals->gameResized->add({map.get(), &FeTilemap::onGameResized});
    FeG::signals->gameResized->dispatch2(640, 480);
    EXPECT_EQ(map, nullptr);
    EXPECT_EQ(FeG::signals->gameResized->handlers->size(), 1u);
}
