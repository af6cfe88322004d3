// Every reader of a file from outside the program, fed that file nested thousands of levels deep. The
// test build runs under the address sanitizer, where a value that deep overflows the stack as soon as
// it is copied or written out; each reader must instead refuse the file as it refuses malformed text.
#include "engine/core/base/FeError.h"
#include "engine/graphics/atlas/FeAtlasDescription.h"
#include "game/match/BirdStats.h"
#include "game/match/CampaignPlayState.h"
#include "game/match/MatchLog.h"
#include "game/match/PlayState.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "platform/files/Assets.h"
#include "platform/files/FileSystem.h"
#include "platform/files/SharedObject.h"
#include "shell/DefaultAssetLibrary.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <fstream>
#include <functional>
#include <string>
#include <tuple>

namespace {

// Lists and objects in turn, `depth` of them, one inside the other, around a number.
std::string nestedJson(int depth) {
    std::string text;
    text.reserve(static_cast<std::size_t>(depth) * 8);
    for (int i = 0; i < depth; ++i)
        text += i % 2 == 0 ? "[" : "{\"k\":";
    text += "1";
    for (int i = depth - 1; i >= 0; --i)
        text += i % 2 == 0 ? "]" : "}";
    return text;
}

// The same nesting in the serialized text of the manifest and the saved record.
std::string nestedSerialized(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += i % 2 == 0 ? "a" : "oy1:k";
    text += "z";
    for (int i = depth - 1; i >= 0; --i)
        text += i % 2 == 0 ? "h" : "g";
    return text;
}

// A folder of files listed in a manifest, read through the asset library as the game reads them.
class OutsideFiles {
public:
    qvtest::TempDir dir{"qv_deep"};

    void write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((dir.path() / relative).parent_path());
        std::ofstream(dir.path() / relative, std::ios::binary) << text;
    }
    // Lists `ids` (each its own path) as text assets and makes the folder the asset library.
    void serve(std::initializer_list<std::string> ids) {
        std::string manifest = "a";
        for (const std::string& id : ids)
            manifest += "oy2:idy" + std::to_string(id.size()) + ":" + id + "y4:pathy" +
                        std::to_string(id.size()) + ":" + id + "y4:typey4:TEXTg";
        write("manifest", manifest + "h");
        platform::Assets::registerLibrary("default",
                                          std::make_shared<game::DefaultAssetLibrary>(dir.string()));
    }
    ~OutsideFiles() {
        platform::Assets::registerLibrary("default", std::make_shared<game::DefaultAssetLibrary>());
    }
};

// What a reader made of a career description whose `member` holds the deep value: the name the
// opponent selection shows and the reason the match gives for not playing it.
std::string careerWithDeep(const std::string& member, const std::string& deep) {
    const std::string text = member == "bots"
                                 ? R"({"name": "Gull", "bots": [)" + deep + "]}"
                                 : R"({"name": "Gull", "bots": [], ")" + member + "\": " + deep + "}";
    OutsideFiles files;
    files.write("assets/campaign/x/data.json", text);
    files.serve({"assets/campaign/x/data.json"});
    const std::string name = game::CampaignLevelSelectState::opponentName("assets/campaign/x/");
    const std::optional<std::string> refusal =
        game::CampaignPlayState::checkCampaignFolder("assets/campaign/x/");
    // A name read from a deep value would be thousands of characters: its start tells enough.
    return "name \"" + name.substr(0, 20) + "\"; " + refusal.value_or("playable");
}

const char* const kCareerRefused =
    "name \"\"; Career opponent \"assets/campaign/x/\": data.json is not valid JSON";

struct Reader {
    const char* name;
    std::function<std::string(int depth)> read;
    const char* refusal; // what the reader says of malformed text
};

const Reader kReaders[] = {
    {"CareerName", [](int depth) { return careerWithDeep("name", nestedJson(depth)); }, kCareerRefused},
    {"CareerBots", [](int depth) { return careerWithDeep("bots", nestedJson(depth)); }, kCareerRefused},
    {"CareerStory", [](int depth) { return careerWithDeep("trainingDialogue", nestedJson(depth)); },
     kCareerRefused},
    {"CareerUnusedField", [](int depth) { return careerWithDeep("notes", nestedJson(depth)); },
     kCareerRefused},
    {"BirdDescription",
     [](int depth) {
         OutsideFiles files;
         files.write("assets/birds/deep/data.json", R"({"flySpeed": 1, "notes": )" + nestedJson(depth) + "}");
         files.serve({"assets/birds/deep/data.json"});
         game::MatchLog::clear();
         const game::BirdStats stats =
             std::make_shared<game::PlayState>()->parseBirdData("assets/birds/deep/data.json");
         if (stats != game::DEFAULT_BIRD) return std::string("read");
         return game::MatchLog::lines().empty() ? std::string("nothing said")
                                                : game::MatchLog::lines().back();
     },
     "The bird description \"assets/birds/deep/data.json\" is no JSON object; using the default bird"},
    {"AtlasDescription",
     [](int depth) {
         int frames = 0;
         try {
             feather::FeAtlasDescription::readTexturePackerJson(
                 R"({"frames": {"a.png": {"frame": {"x": 1}}, "b.png": )" + nestedJson(depth) + "}}",
                 [&](const feather::FeAtlasDescription::Entry&) { ++frames; });
         } catch (const feather::Error& e) {
             return std::string(e.what()) + " (" + std::to_string(frames) + " frames)";
         }
         return std::to_string(frames) + " frames";
     },
     "Atlas description is not valid JSON (0 frames)"},
    {"AssetManifest",
     [](int depth) {
         OutsideFiles files;
         files.write("manifest", nestedSerialized(depth));
         ::testing::internal::CaptureStdout();
         game::DefaultAssetLibrary library(files.dir.string());
         std::string said = ::testing::internal::GetCapturedStdout();
         const std::string folder = files.dir.string();
         if (auto at = said.find(folder); at != std::string::npos) said.replace(at, folder.size(), "<dir>");
         return said;
     },
     "Warning: Could not load asset manifest (Invalid object)\n"},
    {"SavedRecordAsJson",
     [](int depth) {
         qvtest::TempDir store("qv_deep_record");
         std::ofstream(store / "feather.sol", std::ios::binary)
             << R"({"volume": 1, "x": )" + nestedJson(depth) + "}";
         platform::SharedObject::setStorageDirectory(store.string());
         platform::SharedObject::setCodec(nullptr, nullptr);
         ::testing::internal::CaptureStdout();
         const auto record = platform::SharedObject::getLocal("feather");
         const std::string said = ::testing::internal::GetCapturedStdout();
         platform::SharedObject::setStorageDirectory("");
         const bool keptAside = platform::FileSystem::exists((store / "feather.sol.bad").string());
         return said.substr(0, said.find(':') + 1) + (record->data->empty() ? " empty" : " kept") +
                (keptAside ? ", file kept aside" : "");
     },
     "Could not unserialize SharedObject: empty, file kept aside"},
};

void PrintTo(const Reader& reader, std::ostream* out) {
    *out << reader.name;
}

class DeeplyNestedOutsideFile : public ::testing::TestWithParam<std::tuple<Reader, int>> {};

TEST_P(DeeplyNestedOutsideFile, IsRefusedAsMalformedText) {
    const auto& [reader, depth] = GetParam();
    EXPECT_EQ(reader.read(depth), reader.refusal);
}

INSTANTIATE_TEST_SUITE_P(Readers, DeeplyNestedOutsideFile,
                         ::testing::Combine(::testing::ValuesIn(kReaders), ::testing::Values(5000, 20000)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The shipped kinds of file nest a few levels; a handful more still reads as before.
TEST(ShallowOutsideFile, ACareerNestedTwentyLevelsIsPlayable) {
    EXPECT_EQ(careerWithDeep("notes", nestedJson(20)), "name \"Gull\"; playable");
}

} // namespace
