/*
 * Checks the flags, text form and camera list of a bare FeBasic. The camera tests run in a fixture
 * that swaps the global default list for an empty one, so that a test can push cameras into it and
 * watch an object without a list of its own follow along. The plain tests use the default list as
 * they find it and compare only the pointer.
 */
#include "engine/core/base/FeBasic.h"

#include <gtest/gtest.h>

#include "engine/core/base/FeTypedGroup.h"
#include "engine/objects/FeCamera.h"
#include "engine/tile/FeTilemap.h"

using namespace feather;

namespace {

// Cameras are only compared by identity here, so bare camera objects are enough.
std::shared_ptr<FeCamera> camera() {
    return std::make_shared<FeCamera>(0, 0, 10, 10, 1);
}

// saved is initialised when the fixture is built, before SetUp replaces the global list, so
// TearDown puts back the former list even when an expectation failed.
struct DefaultCameras : ::testing::Test {
    std::shared_ptr<FeCameraList> saved = FeCamera::defaultCameras;
    std::shared_ptr<FeCameraList> defaults = std::make_shared<FeCameraList>();
    void SetUp() override { FeCamera::defaultCameras = defaults; }
    void TearDown() override { FeCamera::defaultCameras = saved; }
};

} // namespace

TEST(FeBasic, StartsExistingAliveActiveVisible) {
    FeBasic b;
    EXPECT_EQ(b.ID, -1);
    EXPECT_TRUE(b.active && b.visible && b.alive && b.exists);
    EXPECT_EQ(b.featherType, 0);
    EXPECT_EQ(b.get_cameras(), FeCamera::defaultCameras);
    b.update(1.0);
    b.draw();
    EXPECT_TRUE(b.active && b.visible && b.alive && b.exists);
    auto asDestroyable = std::make_shared<FeBasic>();
    EXPECT_NE(dynamic_cast<IFeDestroyable*>(asDestroyable.get()), nullptr);
}

TEST(FeBasic, TypeCodesOfTheClassesThatSetThem) {
    EXPECT_EQ(FeGroup().featherType, 2);
    FeTilemap map;
    EXPECT_EQ(map.featherType, 3);
    map.destroy();
}

TEST(FeBasic, KillReviveDestroyTouchOnlyTheirFlags) {
    FeBasic b;
    b.active = false;
    b.visible = false;
    b.kill();
    EXPECT_FALSE(b.alive || b.exists);
    b.revive();
    EXPECT_TRUE(b.alive && b.exists);
    EXPECT_FALSE(b.active || b.visible);
    b.set_cameras(std::make_shared<FeCameraList>());
    b.destroy();
    // The repeat shows that destroy may run twice. It clears exists but, unlike kill, leaves alive
    // as it was, and it drops the object's own camera list.
    b.destroy();
    EXPECT_FALSE(b.exists);
    EXPECT_TRUE(b.alive);
    EXPECT_EQ(b.get_cameras(), FeCamera::defaultCameras);
}

TEST(FeBasic, TextListsTheFourFlagsInOrder) {
    FeBasic b;
    b.visible = false;
    EXPECT_EQ(b.toString(), "(active: true | visible: false | alive: true | exists: true)");
}

TEST_F(DefaultCameras, CameraFallsBackToFirstDefaultOrNull) {
    FeBasic b;
    EXPECT_EQ(b.get_camera(), nullptr);
    // An empty list of its own counts like none: the object still falls back to the first default
    // camera.
    b.set_cameras(std::make_shared<FeCameraList>());
    EXPECT_EQ(b.get_camera(), nullptr);
    auto first = camera();
    defaults->push_back(first);
    EXPECT_EQ(b.get_camera(), first);
}

TEST_F(DefaultCameras, SetCameraReplacesOnlyTheFirst) {
    FeBasic b;
    auto one = camera(), two = camera(), three = camera(), other = camera();
    b.set_cameras(std::make_shared<FeCameraList>(FeCameraList{one, two, three}));
    EXPECT_EQ(b.set_camera(other), other);
    EXPECT_EQ(*b.get_cameras(), (FeCameraList{other, two, three}));

    FeBasic empty;
    empty.set_cameras(std::make_shared<FeCameraList>());
    empty.set_camera(one);
    EXPECT_EQ(*empty.get_cameras(), (FeCameraList{one}));

    FeBasic none;
    // Starting from no list ends as starting from an empty one does, with a list of just this
    // camera.
    none.set_camera(two);
    EXPECT_EQ(*none.get_cameras(), (FeCameraList{two}));
    EXPECT_EQ(none.get_camera(), two);
}

TEST_F(DefaultCameras, CamerasWithoutOwnListIsTheLiveDefaultList) {
    FeBasic b;
    // Taken before the push below, so finding the late camera through it proves that the list is
    // shared and not copied.
    auto seen = b.get_cameras();
    EXPECT_EQ(seen, defaults);
    auto late = camera();
    defaults->push_back(late);
    EXPECT_EQ(seen->back(), late);
    auto own = std::make_shared<FeCameraList>();
    EXPECT_EQ(b.set_cameras(own), own);
    EXPECT_EQ(b.get_cameras(), own);
    // Null takes the own list away and brings the defaults back.
    b.set_cameras(nullptr);
    EXPECT_EQ(b.get_cameras(), defaults);
}
