/*
 * Checks how platform::Assets fetches sounds through a library that counts what it is asked. A
 * load reaches the library once and its handlers hear at a later poll; from then on the cache
 * answers at once, also when the answer was no sound. The library decodes anew at each ask, so
 * comparing pointers shows whether users share one sound or got separate decodings.
 */
#include "platform/files/Assets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sound/Sound.h"
#include "tests/support/HeldSoundLibrary.h"

namespace {

using platform::AssetType;
using platform::Sound;

// One sound and one piece of music, decoded anew at every ask.
class AssetsLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        library->kinds = {{"effect", AssetType::SOUND}, {"tune", AssetType::MUSIC}};
        library->decodesAnew = true;
    }
    // Must stay declared before library, which is initialised from it; members are built in order
    // of declaration.
    qvtest::HeldSoundRegistration held{{{"effect", Sound::fromSamples(std::vector<float>(64, 0.5f))},
                                        {"tune", Sound::fromSamples(std::vector<float>(64, 0.5f))}}};
    std::shared_ptr<qvtest::HeldSoundLibrary> library = held.library;
};

// The name becomes the test's suffix, and music picks which pair of functions, loadMusic and
// getMusic or loadSound and getSound, is used with the id.
struct LoadCase {
    const char* name;
    const char* id;
    bool music;
};

class AssetsSoundLoad : public AssetsLoadTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AssetsSoundLoad, ArrivesAtALaterPollAndIsWhatLaterGetsFindWithoutDecodingAgain) {
    const LoadCase& c = GetParam();
    std::shared_ptr<Sound> arrived;
    // Counted rather than flagged, so a handler called twice would show.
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
    // The same pointer means the get found the loaded sound; the zero count of gets below confirms
    // that the library was not asked for it.
    EXPECT_EQ(c.music ? platform::Assets::getMusic(c.id) : platform::Assets::getSound(c.id), arrived);
    EXPECT_EQ(library->allGets(), 0);
    // A second load is served from the cache at once.
    std::shared_ptr<Sound> again;
    auto second = [&](std::shared_ptr<Sound> sound) { again = std::move(sound); };
    if (c.music)
        platform::Assets::loadMusic(c.id, second);
    else
        platform::Assets::loadSound(c.id, second);
    // No poll came between, so the second handler must have run inside the load call itself.
    EXPECT_EQ(again, arrived);
    EXPECT_EQ(library->allLoads(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AssetsSoundLoad,
                         ::testing::Values(LoadCase{"sound", "effect", false},
                                           LoadCase{"music", "tune", true}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             return std::string(info.param.name);
                         });

// The get cannot wait for the load, so it has the sound before the poll brings the load's own
// answer. The handler must still receive the sound already given out, or two users would hold
// different copies of one id.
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
    // Starts as a real sound, so the null checked below can only have come from a handler.
    std::shared_ptr<Sound> arrived = Sound::fromSamples({0.f, 0.f});
    auto handler = [&](std::shared_ptr<Sound> sound) {
        arrived = std::move(sound);
        ++calls;
    };
    platform::Assets::loadSound("missing", handler);
    // This id exists but is registered as a sound, so asking for it as music is refused before the
    // library is asked to load.
    platform::Assets::loadMusic("effect", handler);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(arrived, nullptr);
    EXPECT_EQ(library->allLoads(), 0);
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
    // Null alone is ambiguous: coming tells a sound still on its way, true, from one that will not
    // arrive, false.
    EXPECT_EQ(platform::Assets::getLoadedSound("effect", AssetType::SOUND, tell, &coming), nullptr);
    EXPECT_TRUE(coming);
    // Without a handler this ask adds nobody to the waiting list, which is why two are told below
    // and not three.
    EXPECT_EQ(platform::Assets::getLoadedSound("effect", AssetType::SOUND), nullptr);
    platform::Assets::loadSound("effect", tell);
    EXPECT_EQ(library->allLoads(), 1);
    EXPECT_EQ(told, 0);
    platform::Assets::poll(0);
    EXPECT_EQ(told, 2);
    auto sound = platform::Assets::getLoadedSound(
        "effect", AssetType::SOUND,
        [](std::shared_ptr<Sound>) { ADD_FAILURE() << "told of an answer given at once"; }, &coming);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(coming);
    EXPECT_EQ(platform::Assets::getSound("effect"), sound);
    EXPECT_EQ(library->allLoads(), 1);
    EXPECT_EQ(library->allGets(), 0);
    // Unknown ids and kinds are answered at once.
    EXPECT_EQ(platform::Assets::getLoadedSound("missing", AssetType::SOUND, nullptr, &coming), nullptr);
    EXPECT_FALSE(coming);
}

// The three ways of asking for a sound, each of which must respect a remembered failure.
enum class Ask { LoadedSound, LoadSound, GetSound };

class AssetsSoundGivingNone : public AssetsLoadTest, public ::testing::WithParamInterface<Ask> {};

// A file that gave no sound is remembered as giving none, however it is asked for next, and not read
// again until its library announces a change.
TEST_P(AssetsSoundGivingNone, IsNotReadAgainUntilAChange) {
    // A file that gives no sound.
    const std::shared_ptr<Sound> effect = std::exchange(library->sounds["effect"], nullptr);
    // True only if null was given before the call returned. Both got and, for LoadedSound, coming
    // start at the wrong value, so a call that leaves them alone does not pass.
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
            // A get has no later answer: what it returns is final.
            answered = true;
            break;
        }
        return answered && got == nullptr;
    };
    // The first ask only starts the load; the poll then delivers the empty answer that Assets is
    // to remember.
    platform::Assets::getLoadedSound("effect", AssetType::SOUND);
    platform::Assets::poll(0);
    ASSERT_EQ(library->allLoads(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ask(GetParam())) << "answered nothing at once, time " << i;
    EXPECT_EQ(library->allLoads(), 1);
    EXPECT_EQ(library->allGets(), 0);
    // A change (a live reload) forgets it: the file may be another now.
    library->eventCallback(*library, "change");
    // The sound is put back before the next ask, so the new load finds it.
    library->sounds["effect"] = effect;
    platform::Assets::getLoadedSound("effect", AssetType::SOUND);
    platform::Assets::poll(0);
    // One load from before the change and one after it.
    EXPECT_EQ(library->allLoads(), 1 + 1);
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
                             // Reached only by a value outside the enumeration; without it the
                             // lambda could end without returning a string.
                             return std::string();
                         });

} // namespace
