/*
 * Builds the world a sprite test runs in: three solid pictures registered in the default library,
 * and one 640 x 480 camera wrapped in a list. A test takes a sprite bound to that list, draws it
 * and reads the batches back from the same camera. The graphic cache and the asset registry are
 * global, so TearDown empties both before the base fixture closes.
 */
#pragma once
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/FeTilesheet.h"
#include "engine/graphics/tile/FeDrawTilesItem.h"
#include "engine/objects/FeSprite.h"
#include "tests/engine/graphics/GraphicsFixture.h"
#include "tests/engine/objects/FeCameraFixture.h"

namespace qvtest {

// A camera's statics, a fresh graphic cache and a small picture library, with helpers that read back
// what a camera's draw stack holds.
class SpriteTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        feather::FeG::bitmap = std::make_shared<feather::BitmapFrontEnd>();
        library = std::make_shared<PictureLibrary>();
        // The strip holds exactly four 16 x 16 squares; the next picture is taller than wide, so
        // square cutting is tried in both directions.
        library->pictures["strip.png"] = std::make_shared<platform::BitmapData>(64, 16, true, 0xFFFF0000u);
        library->pictures["tall.png"] = std::make_shared<platform::BitmapData>(16, 40, true, 0xFF00FF00u);
        library->pictures[feather::FeSprite::DEFAULT_GRAPHIC] =
            std::make_shared<platform::BitmapData>(100, 100, true, 0xFF0000FFu);
        platform::Assets::reset();
        platform::Assets::registerLibrary("default", library);
        camera = feather::FeCamera::create(0, 0, 640, 480, 1);
        cameras = std::make_shared<feather::FeCameraList>(feather::FeCameraList{camera});
    }
    void TearDown() override {
        camera->destroy();
        camera = nullptr;
        feather::FeG::bitmap->clearCache();
        platform::Assets::reset();
        CameraTest::TearDown();
    }

    std::shared_ptr<feather::FeSprite> sprite(double x = 0, double y = 0) {
        auto s = std::make_shared<feather::FeSprite>(x, y);
        s->set_cameras(cameras);
        return s;
    }
    // Walks the linked stack from its head. The cast is unchecked, so it holds only while nothing
    // but tile batches has been drawn.
    std::vector<feather::FeDrawTilesItem*> batches() const {
        std::vector<feather::FeDrawTilesItem*> list;
        for (feather::FeDrawBaseItem* b = camera->_headOfDrawStack; b != nullptr; b = b->next)
            list.push_back(static_cast<feather::FeDrawTilesItem*>(b));
        return list;
    }

    std::shared_ptr<PictureLibrary> library;
    std::shared_ptr<feather::FeCamera> camera;
    std::shared_ptr<feather::FeCameraList> cameras;
};

} // namespace qvtest
