/*
 * Prepares a known graphics state for each test and gives helpers to check the result. The state
 * is process-wide: SetUp replaces the static FeG::bitmap cache and registers an in-memory picture
 * library as "default", and TearDown empties both again so that no picture leaks into the next
 * test. A test reaches the cache through cache() and adds its own pictures through library, which
 * is the same object that platform::Assets holds.
 */
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeFrame.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/AssetLibrary.h"
#include "platform/files/Assets.h"

namespace qvtest {

// A frame's place on its picture, the size of the picture it was cut from, its offset and its turn.
inline void expectFrame(const std::shared_ptr<feather::FeFrame>& f, double x, double y, double w, double h,
                        double sw, double sh, double ox, double oy, int angle) {
    // A null frame ends only this helper; the calling test is marked failed but carries on. The
    // return is needed because the next lines read through the pointer.
    ASSERT_TRUE(f);
    EXPECT_EQ(f->frame->x, x);
    EXPECT_EQ(f->frame->y, y);
    EXPECT_EQ(f->frame->width, w);
    EXPECT_EQ(f->frame->height, h);
    EXPECT_EQ(f->sourceSize->x, sw);
    EXPECT_EQ(f->sourceSize->y, sh);
    EXPECT_EQ(f->offset->x, ox);
    EXPECT_EQ(f->offset->y, oy);
    EXPECT_EQ(f->angle, angle);
}

// Pictures by id, each get a fresh bitmap as a real library would load it.
class PictureLibrary : public platform::AssetLibrary {
public:
    std::map<std::string, std::shared_ptr<platform::BitmapData>> pictures;
    // Counts successful bitmap loads, so a test can tell a cached graphic from one that was loaded
    // again. Lookups by exists() and misses leave it alone.
    int loads = 0;

    bool exists(const std::string& id, std::optional<platform::AssetType> type) override {
        // Any listed file can be read as bytes, as the real library allows.
        return pictures.count(id) > 0 && (!type.has_value() || *type == platform::AssetType::IMAGE ||
                                          *type == platform::AssetType::BINARY);
    }
    std::shared_ptr<platform::BitmapData> getBitmapData(const std::string& id) override {
        auto found = pictures.find(id);
        if (found == pictures.end()) return nullptr;
        ++loads;
        // The clone keeps the stored original intact when a caller draws on its bitmap or disposes
        // of it, so the same id gives the same pixels again.
        return found->second->clone();
    }
    std::shared_ptr<platform::AssetBytes> getBytes(const std::string&) override { return nullptr; }
    std::shared_ptr<platform::Font> getFont(const std::string&) override { return nullptr; }
    std::shared_ptr<platform::Sound> getMusic(const std::string&) override { return nullptr; }
    std::optional<std::string> getPath(const std::string&) override { return std::nullopt; }
    std::shared_ptr<platform::Sound> getSound(const std::string&) override { return nullptr; }
    std::vector<std::string> list(std::optional<platform::AssetType>) override { return {}; }
    void loadBitmapData(const std::string& id, Handler<platform::BitmapData> handler) override {
        // The handler runs before this call returns, so tests need no waiting. An unknown id
        // reaches it as null.
        handler(getBitmapData(id));
    }
    void loadBytes(const std::string&, Handler<platform::AssetBytes> handler) override { handler(nullptr); }
    void loadFont(const std::string&, Handler<platform::Font> handler) override { handler(nullptr); }
    void loadMusic(const std::string&, Handler<platform::Sound> handler) override { handler(nullptr); }
    void loadSound(const std::string&, Handler<platform::Sound> handler) override { handler(nullptr); }
    void loadText(const std::string&, TextHandler handler) override { handler(std::nullopt); }
};

// A fresh graphic cache in tile mode and a picture library with a few small pictures.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the tests make anything, since these switches are static and another test may
        // have left them otherwise.
        feather::FeG::renderTile = true;
        feather::FeG::renderBlit = false;
        feather::FeG::bitmap = std::make_shared<feather::BitmapFrontEnd>();
        library = std::make_shared<PictureLibrary>();
        library->pictures["assets/images/tiles.png"] = grid(32, 16, 16);
        library->pictures["assets/images/ball.png"] =
            std::make_shared<platform::BitmapData>(8, 8, true, 0xFFFF0000u);
        platform::Assets::reset();
        platform::Assets::registerLibrary("default", library);
    }
    void TearDown() override {
        feather::FeG::bitmap->clearCache();
        // Graphics that survive clearCache() are destroyed one by one. This goes through
        // FeG::bitmap, so it has to come before FeG::teardown().
        for (const auto& [key, graphic] : *feather::FeG::bitmap->_cache)
            if (graphic != nullptr) graphic->destroy();
        feather::FeG::teardown();
        platform::Assets::reset();
    }

    // Tiles of `tile` pixels, each pixel coding its position: red = x, green = y, opaque.
    static std::shared_ptr<platform::BitmapData> grid(int width, int height, int) {
        auto bmd = std::make_shared<platform::BitmapData>(width, height, true, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bmd->setPixel32(x, y,
                                0xFF000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8);
        return bmd;
    }
    // The colour that grid() puts at (x, y), for comparing with a pixel read back: code(17, 5) is
    // 0xFF110500. Both coordinates must stay below 256, or they run into the neighbouring colour
    // byte.
    static uint32_t code(int x, int y) {
        return 0xFF000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8;
    }

    feather::BitmapFrontEnd& cache() { return *feather::FeG::bitmap; }
    std::shared_ptr<PictureLibrary> library;
};

} // namespace qvtest
