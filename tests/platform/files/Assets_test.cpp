#include "platform/files/Assets.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/Sound.h"

namespace {

using platform::AssetType;
using platform::Sound;

// Knows one sound and one piece of music; decodes on request and hands over at the next poll, as a
// library with a worker does.
class DeferredSoundLibrary : public platform::AssetLibrary {
public:
    int gets = 0;
    int loads = 0;
    // A file that gives no sound.
    bool givesNone = false;
    std::vector<std::function<void()>> waiting;

    bool exists(const std::string& id, std::optional<AssetType> type) override {
        if (id == "effect") return !type || *type == AssetType::SOUND;
        if (id == "tune") return !type || *type == AssetType::MUSIC;
        return false;
    }
    std::shared_ptr<platform::BitmapData> getBitmapData(const std::string&) override { return nullptr; }
    std::shared_ptr<platform::AssetBytes> getBytes(const std::string&) override { return nullptr; }
    std::shared_ptr<platform::Font> getFont(const std::string&) override { return nullptr; }
    std::shared_ptr<Sound> getMusic(const std::string& id) override { return getSound(id); }
    std::optional<std::string> getPath(const std::string&) override { return std::nullopt; }
    std::shared_ptr<Sound> getSound(const std::string&) override {
        ++gets;
        return givesNone ? nullptr : Sound::fromSamples(std::vector<float>(64, 0.25f));
    }
    std::vector<std::string> list(std::optional<AssetType>) override { return {}; }
    void loadBitmapData(const std::string&, Handler<platform::BitmapData> handler) override {
        handler(nullptr);
    }
    void loadBytes(const std::string&, Handler<platform::AssetBytes> handler) override { handler(nullptr); }
    void loadFont(const std::string&, Handler<platform::Font> handler) override { handler(nullptr); }
    void loadMusic(const std::string& id, Handler<Sound> handler) override {
        loadSound(id, std::move(handler));
    }
    void loadSound(const std::string&, Handler<Sound> handler) override {
        ++loads;
        auto sound = givesNone ? nullptr : Sound::fromSamples(std::vector<float>(64, 0.5f));
        waiting.push_back([handler, sound] { handler(sound); });
    }
    void loadText(const std::string&, TextHandler handler) override { handler(std::nullopt); }
    void poll(std::int64_t) override {
        auto due = std::move(waiting);
        waiting.clear();
        for (auto& deliver : due)
            deliver();
    }
};

class AssetsLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Assets::reset();
        library = std::make_shared<DeferredSoundLibrary>();
        platform::Assets::registerLibrary("default", library);
    }
    void TearDown() override { platform::Assets::reset(); }
    std::shared_ptr<DeferredSoundLibrary> library;
};

struct LoadCase {
    const char* name;
    const char* id;
    bool music;
};

class AssetsSoundLoad : public AssetsLoadTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AssetsSoundLoad, ArrivesAtALaterPollAndIsWhatLaterGetsFindWithoutDecodingAgain) {
    const LoadCase& c = GetParam();
    std::shared_ptr<Sound> arrived;
    int calls = 0;
    auto handler = [&](std::shared_ptr<Sound> sound) {
        arrived = std::move(sound);
        ++calls;
    };
    if (c.music)
        platform::Assets::loadMusic(c.id, handler);
    else
        platform::Assets::loadSound(c.id, handler);
    EXPECT_EQ(calls, 0) << "handed over before the library delivered";
    platform::Assets::poll(0);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(c.music ? platform::Assets::getMusic(c.id) : platform::Assets::getSound(c.id), arrived);
    EXPECT_EQ(library->gets, 0);
    // A second load is served from the cache at once.
    std::shared_ptr<Sound> again;
    auto second = [&](std::shared_ptr<Sound> sound) { again = std::move(sound); };
    if (c.music)
        platform::Assets::loadMusic(c.id, second);
    else
        platform::Assets::loadSound(c.id, second);
    EXPECT_EQ(again, arrived);
    EXPECT_EQ(library->loads, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AssetsSoundLoad,
                         ::testing::Values(LoadCase{"sound", "effect", false},
                                           LoadCase{"music", "tune", true}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(AssetsLoadTest, AGetWhileALoadIsUnderWayKeepsOneSoundForEveryUser) {
    std::shared_ptr<Sound> arrived;
    platform::Assets::loadSound("effect", [&](std::shared_ptr<Sound> sound) { arrived = std::move(sound); });
    auto got = platform::Assets::getSound("effect");
    platform::Assets::poll(0);
    EXPECT_EQ(arrived, got);
    EXPECT_EQ(platform::Assets::getSound("effect"), got);
}

TEST_F(AssetsLoadTest, AnUnknownIdOrTheWrongKindHandsOverNothingAtOnce) {
    int calls = 0;
    std::shared_ptr<Sound> arrived = Sound::fromSamples({0.f, 0.f});
    auto handler = [&](std::shared_ptr<Sound> sound) {
        arrived = std::move(sound);
        ++calls;
    };
    platform::Assets::loadSound("missing", handler);
    platform::Assets::loadMusic("effect", handler);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(arrived, nullptr);
    EXPECT_EQ(library->loads, 0);
}

// An id asked for again while it loads joins the one load: nothing is answered until it comes, and each
// who waits is told once when it does.
TEST_F(AssetsLoadTest, ASoundAskedForWhileItLoadsJoinsTheOneLoad) {
    int told = 0;
    bool coming = false;
    auto tell = [&told](std::shared_ptr<Sound> sound) {
        EXPECT_NE(sound, nullptr);
        ++told;
    };
    EXPECT_EQ(platform::Assets::getLoadedSound("effect", AssetType::SOUND, tell, &coming), nullptr);
    EXPECT_TRUE(coming);
    EXPECT_EQ(platform::Assets::getLoadedSound("effect", AssetType::SOUND), nullptr);
    platform::Assets::loadSound("effect", tell);
    EXPECT_EQ(library->loads, 1);
    EXPECT_EQ(told, 0);
    platform::Assets::poll(0);
    EXPECT_EQ(told, 2);
    auto sound = platform::Assets::getLoadedSound(
        "effect", AssetType::SOUND,
        [](std::shared_ptr<Sound>) { ADD_FAILURE() << "told of an answer given at once"; }, &coming);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(coming);
    EXPECT_EQ(platform::Assets::getSound("effect"), sound);
    EXPECT_EQ(library->loads, 1);
    EXPECT_EQ(library->gets, 0);
    // Unknown ids and kinds are answered at once.
    EXPECT_EQ(platform::Assets::getLoadedSound("missing", AssetType::SOUND, nullptr, &coming), nullptr);
    EXPECT_FALSE(coming);
}

enum class Ask { LoadedSound, LoadSound, GetSound };

class AssetsSoundGivingNone : public AssetsLoadTest, public ::testing::WithParamInterface<Ask> {};

// A file that gave no sound is remembered as giving none, however it is asked for next, and not read
// again until its library announces a change.
TEST_P(AssetsSoundGivingNone, IsNotReadAgainUntilAChange) {
    library->givesNone = true;
    auto ask = [](Ask how) {
        std::shared_ptr<Sound> got = Sound::fromSamples({0.f, 0.f});
        bool answered = false;
        switch (how) {
        case Ask::LoadedSound: {
            bool coming = true;
            got = platform::Assets::getLoadedSound("effect", AssetType::SOUND, nullptr, &coming);
            answered = !coming;
            break;
        }
        case Ask::LoadSound:
            platform::Assets::loadSound("effect", [&](std::shared_ptr<Sound> sound) {
                got = std::move(sound);
                answered = true;
            });
            break;
        case Ask::GetSound:
            got = platform::Assets::getSound("effect");
            answered = true;
            break;
        }
        return answered && got == nullptr;
    };
    platform::Assets::getLoadedSound("effect", AssetType::SOUND);
    platform::Assets::poll(0);
    ASSERT_EQ(library->loads, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ask(GetParam())) << "answered nothing at once, time " << i;
    EXPECT_EQ(library->loads, 1);
    EXPECT_EQ(library->gets, 0);
    // A change (a live reload) forgets it: the file may be another now.
    library->eventCallback(*library, "change");
    library->givesNone = false;
    platform::Assets::getLoadedSound("effect", AssetType::SOUND);
    platform::Assets::poll(0);
    EXPECT_EQ(library->loads, 1 + 1);
    EXPECT_NE(platform::Assets::getLoadedSound("effect", AssetType::SOUND), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Asks, AssetsSoundGivingNone,
                         ::testing::Values(Ask::LoadedSound, Ask::LoadSound, Ask::GetSound),
                         [](const ::testing::TestParamInfo<Ask>& info) {
                             switch (info.param) {
                             case Ask::LoadedSound:
                                 return std::string("LoadedSound");
                             case Ask::LoadSound:
                                 return std::string("LoadSound");
                             case Ask::GetSound:
                                 return std::string("GetSound");
                             }
                             return std::string();
                         });

} // namespace
