// Asynchronous loads: decoded on the library's worker thread, handed to their handlers on the main
// thread at a poll, in the order they were asked for.
#include "shell/DefaultAssetLibrary.h"

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeSerializer.h"
#include "engine/core/loop/FeState.h"
#include "engine/objects/FeSprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/Assets.h"
#include "platform/sound/Sound.h"
#include "platform/text/Font.h"
#include "platform/window/Application.h"
#include "platform/window/Lib.h"
#include "tests/support/AssetLoads.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/OggPages.h"
#include "tests/support/OggVorbisEncoder.h"
#include "tests/support/ReturnsWithin.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using game::DefaultAssetLibrary;

namespace {

class AsyncAssetLoadsTest : public ::testing::Test {
protected:
    qvtest::TempDir temp{"qv_async_assets"};
    std::filesystem::path dir = temp.path();
    std::thread::id mainThread = std::this_thread::get_id();

    void SetUp() override {
        std::filesystem::create_directories(dir / "assets");
        auto picture = std::make_shared<platform::BitmapData>(3, 2, true, 0xFF112233u);
        ASSERT_TRUE(picture->savePNG((dir / "assets/pic.png").string()));
        std::ofstream(dir / "assets/story.txt") << "Once upon a time";
        auto list = nlohmann::ordered_json::array();
        list.push_back({{"id", "pic"}, {"path", "assets/pic.png"}, {"type", "IMAGE"}});
        list.push_back({{"id", "story"}, {"path", "assets/story.txt"}, {"type", "TEXT"}});
        list.push_back({{"id", "broken"}, {"path", "assets/story.txt"}, {"type", "IMAGE"}});
        std::ofstream(dir / "manifest", std::ios::binary) << feather::FeSerializer::serialize(list);
    }

    std::unique_ptr<DefaultAssetLibrary> make() {
        ::testing::internal::CaptureStdout();
        auto library = std::make_unique<DefaultAssetLibrary>(dir.string());
        ::testing::internal::GetCapturedStdout();
        return library;
    }
};

TEST_F(AsyncAssetLoadsTest, HandlersRunOnTheMainThreadInRequestOrder) {
    auto library = make();
    std::vector<std::string> order;
    bool allOnMainThread = true;
    auto note = [&](const std::string& what) {
        order.push_back(what);
        allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread;
    };
    library->loadBitmapData("pic", [&](std::shared_ptr<platform::BitmapData> b) {
        note(b != nullptr && b->getPixel32(2, 1) == 0xFF112233u ? "pic" : "no pic");
    });
    library->loadText("story", [&](std::optional<std::string> t) { note(t.value_or("no text")); });
    library->loadBitmapData("unknown", [&](std::shared_ptr<platform::BitmapData> b) {
        note(b == nullptr ? "nothing" : "something");
    });
    library->loadBitmapData("broken", [&](std::shared_ptr<platform::BitmapData> b) {
        note(b == nullptr ? "undecodable" : "decoded");
    });
    library->loadSound("feather/sounds/beep.ogg",
                       [&](std::shared_ptr<platform::Sound> s) { note(s != nullptr ? "beep" : "no beep"); });
    library->loadFont("feather/fonts/monsterrat.ttf", [&](std::shared_ptr<platform::Font> f) {
        note(f != nullptr ? f->fontName : "no font");
    });
    EXPECT_TRUE(order.empty()); // nothing is delivered while asking
    EXPECT_EQ(library->loading, 6);
    ASSERT_TRUE(qvtest::settleAssetLoads(*library));
    EXPECT_EQ(order, (std::vector<std::string>{"pic", "Once upon a time", "nothing", "undecodable", "beep",
                                               "Monsterrat"}));
    EXPECT_TRUE(allOnMainThread);
    EXPECT_TRUE(library->workerRunning());
    library->poll(0); // the first poll with nothing pending tells the worker to stop
    EXPECT_FALSE(library->workerRunning());
    EXPECT_EQ(order.size(), 6u);
    platform::Font::reset();
}

// A picture asked for with silhouettes comes with them made on the worker, kept in it to be taken once,
// the same pixels a copy filled on the frame gives; the loads asked for after the request is withdrawn
// bring none.
TEST_F(AsyncAssetLoadsTest, APictureComesWithTheSilhouettesAskedForMadeOnTheWorker) {
    auto library = make();
    std::vector<std::shared_ptr<platform::BitmapData>> pictures;
    auto keep = [&pictures](std::shared_ptr<platform::BitmapData> b) { pictures.push_back(std::move(b)); };
    library->makeSilhouettesWith("pic", {0xFFFFFFFFu, 0x00FF0000u});
    library->loadBitmapData("pic", keep);
    library->makeSilhouettesWith("pic", {});
    library->loadBitmapData("pic", keep);
    ASSERT_TRUE(qvtest::settleAssetLoads(*library));
    ASSERT_EQ(pictures.size(), 2u);
    ASSERT_NE(pictures[0], nullptr);
    for (const std::uint32_t colour : {0xFFFFFFFFu, 0x00FF0000u}) {
        auto silhouette = pictures[0]->takeSilhouette(colour);
        ASSERT_NE(silhouette, nullptr) << std::hex << colour;
        EXPECT_EQ(silhouette->getPixel32(2, 1), 0xFF000000u | (colour & 0xFFFFFFu));
        EXPECT_EQ(pictures[0]->takeSilhouette(colour), nullptr) << "taken twice";
    }
    ASSERT_NE(pictures[1], nullptr);
    EXPECT_EQ(pictures[1]->takeSilhouette(0xFFFFFFFFu), nullptr);
}

// A load that brings nothing back names its asset, once, as a get of it would; an id the library does
// not know is left without a word.
TEST_F(AsyncAssetLoadsTest, AnAssetThatCannotBeReadIsNamedOnceWhenItsLoadsComeBack) {
    auto library = make();
    int empty = 0;
    const auto count = [&](std::shared_ptr<platform::BitmapData> b) { empty += b == nullptr; };
    ::testing::internal::CaptureStdout();
    library->loadBitmapData("broken", count);
    library->loadBitmapData("unknown", count);
    library->loadBitmapData("broken", count);
    const bool delivered = qvtest::settleAssetLoads(*library);
    const std::string said = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(delivered);
    EXPECT_EQ(empty, 3);
    EXPECT_EQ(
        said,
        "Warning: Cannot read the picture \"broken\" from \"assets/story.txt\" (it is no PNG picture, or a "
        "damaged one); it is not drawn\n");
    // Said already, whichever way it was asked for.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(library->getBitmapData("broken"), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(AsyncAssetLoadsTest, PollingWithNothingAskedStartsNoThread) {
    auto library = make();
    library->poll(0);
    library->poll(16);
    EXPECT_FALSE(library->workerRunning());
    EXPECT_EQ(library->loaded, 0);
}

TEST_F(AsyncAssetLoadsTest, AHandlerMayAskForTheNextLoadAndALaterLoadStartsANewWorker) {
    auto library = make();
    std::vector<std::string> got;
    library->loadText("story", [&](std::optional<std::string> first) {
        got.push_back(first.value_or(""));
        library->loadText("story", [&](std::optional<std::string> second) { got.push_back("again"); });
    });
    ASSERT_TRUE(qvtest::settleAssetLoads(*library));
    EXPECT_EQ(got, (std::vector<std::string>{"Once upon a time", "again"}));
    library->poll(0);
    EXPECT_FALSE(library->workerRunning());
    library->loadText("story", [&](std::optional<std::string>) { got.push_back("later"); });
    ASSERT_TRUE(qvtest::settleAssetLoads(*library));
    EXPECT_EQ(got.back(), "later");
    EXPECT_EQ(library->loaded, 3);
}

TEST_F(AsyncAssetLoadsTest, ABuiltinAskedAsTheWrongKindFailsWhenAskedFor) {
    auto library = make();
    EXPECT_THROW(library->loadSound("feather/images/ui/button.png", nullptr), std::runtime_error);
    EXPECT_EQ(library->loading, 0);
}

TEST_F(AsyncAssetLoadsTest, ALibraryThatGoesAwayWithLoadsInFlightCallsNoHandler) {
    int calls = 0;
    auto library = make();
    for (int i = 0; i < 20; ++i)
        library->loadBitmapData("pic", [&](std::shared_ptr<platform::BitmapData>) { ++calls; });
    library->poll(0); // the worker starts on the loads
    ASSERT_TRUE(library->workerRunning());
    const int delivered = calls; // the worker may have been quick for the first few
    library.reset();
    EXPECT_EQ(calls, delivered);
    EXPECT_LT(delivered, 20);
}

// An effect and a music track of Ogg Vorbis behind pages of another codec just inside the bound on pages
// without sound, whose seeking open once never returned: both come back silent, each named once with the
// bound it passed, and a library that goes away while its worker is on them goes away at once, as the game
// does when its window is closed, rather than waiting on its worker for ever.
TEST_F(AsyncAssetLoadsTest, SoundsPastTheirBoundMidOpenComeBackAndTheLibraryStillGoesAway) {
    const auto tone = [](float* const* channels, int first, int count) {
        for (int i = 0; i < count; ++i)
            channels[0][i] = channels[1][i] = static_cast<float>((first + i) % 100) / 200.0f;
    };
    const std::vector<std::pair<const char*, std::size_t>> files{{"click", 2046}, {"theme", 2047}};
    auto list = nlohmann::ordered_json::array();
    for (const auto& [id, pages] : files) {
        std::vector<std::uint8_t> bytes = qvtest::ogg::beginningsOfAnotherCodec(pages, 1000);
        const int frames = std::string(id) == "click" ? 44100 : 8 * 44100;
        const std::vector<std::uint8_t> stream = qvtest::encodeOggVorbis(frames, {}, tone);
        bytes.insert(bytes.end(), stream.begin(), stream.end());
        std::ofstream(dir / "assets" / (std::string(id) + ".ogg"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        list.push_back({{"id", id},
                        {"path", "assets/" + std::string(id) + ".ogg"},
                        {"type", std::string(id) == "click" ? "SOUND" : "MUSIC"}});
    }
    std::ofstream(dir / "manifest", std::ios::binary | std::ios::trunc)
        << feather::FeSerializer::serialize(list);

    std::shared_ptr<DefaultAssetLibrary> library = make();
    int silent = 0;
    const auto count = [&silent](std::shared_ptr<platform::Sound> sound) { silent += sound == nullptr; };
    ::testing::internal::CaptureStdout();
    library->loadSound("click", count);
    library->loadMusic("theme", count);
    const bool delivered = qvtest::settleAssetLoads(*library);
    const std::string said = ::testing::internal::GetCapturedStdout();
    // Each load in flight is asked for again, and the library let go with the worker on them.
    for (int i = 0; i < 3; ++i) {
        library->loadSound("click", nullptr);
        library->loadMusic("theme", nullptr);
    }
    library->poll(0);
    EXPECT_TRUE(qvtest::returnsWithin(60.0, [library = std::move(library)]() mutable { library.reset(); }))
        << "the library never went away";
    ASSERT_TRUE(delivered);
    EXPECT_EQ(silent, 2);
    EXPECT_EQ(said, "Warning: Cannot read the sound \"click\" from \"assets/click.ogg\" (2048 pages came "
                    "without sound); it stays silent\n"
                    "Warning: Cannot read the music \"theme\" from \"assets/theme.ogg\" (2048 pages came "
                    "without sound); it stays silent\n");
}

// A state asks for a picture for one of its sprites and is left before the picture arrives: the
// handler finds its sprite gone, nothing dangles and the worker ends.
class LoadingState : public feather::FeState {
public:
    std::shared_ptr<feather::FeSprite> sprite;
    int* delivered = nullptr;
    int* dropped = nullptr;
    void create() override {
        sprite = std::make_shared<feather::FeSprite>(0, 0);
        add(sprite);
        std::weak_ptr<feather::FeSprite> weak = sprite;
        int* d = delivered;
        int* x = dropped;
        std::shared_ptr<platform::AssetLibrary> library = platform::Assets::getLibrary("default");
        ASSERT_NE(library, nullptr);
        for (int i = 0; i < 3; ++i)
            library->loadBitmapData("pic", [weak, d, x](std::shared_ptr<platform::BitmapData> bitmap) {
                if (auto s = weak.lock())
                    ++*d, s->set_pixels(bitmap);
                else
                    ++*x;
            });
    }
};

TEST_F(AsyncAssetLoadsTest, LeavingAStateWithLoadsInFlightIsClean) {
    int delivered = 0, dropped = 0;
    auto library = std::shared_ptr<DefaultAssetLibrary>(make());
    platform::Assets::registerLibrary("default", library);
    auto harness = qvtest::EngineHarness::bootEngine([&] {
        auto state = std::make_shared<LoadingState>();
        state->delivered = &delivered;
        state->dropped = &dropped;
        return state;
    });
    harness->step(); // the state asks in its create
    ASSERT_EQ(library->loading, 3);
    // It is left before the platform first polls the loads.
    feather::FeG::switchState(std::make_shared<feather::FeState>());
    harness->step();
    harness->app().addPoller([] { platform::Assets::poll(platform::Lib::getTimer()); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (library->loaded < library->loading && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        harness->step();
    }
    EXPECT_EQ(library->loaded, 3);
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(dropped, 3);
    harness->step();
    EXPECT_FALSE(library->workerRunning());
    // More loads asked for, and the whole engine torn down while the worker is on them.
    int later = 0;
    for (int i = 0; i < 5; ++i)
        library->loadText("story", [&](std::optional<std::string>) { ++later; });
    harness->step();
    const int beforeTeardown = later;
    harness.reset();
    library.reset();
    EXPECT_EQ(later, beforeTeardown);
}

} // namespace
