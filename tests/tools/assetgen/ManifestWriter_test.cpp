/*
 * Reads the generated manifest back through the game's own serializer, looks for one exact record,
 * and then holds the whole list to its rules: unique ids, known types and paths that lead to real
 * files in the bin folder.
 */
#include "tests/tools/assetgen/GeneratedFiles.h"

#include "engine/core/base/FeSerializer.h"
#include "platform/files/AssetType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace assetgen_test;

namespace {

TEST(GeneratedManifest, ListsTheMenuMusicAsAMusicAsset) {
    const nlohmann::ordered_json manifest = readManifest();
    ASSERT_TRUE(manifest.is_array());
    const nlohmann::ordered_json expected = {
        {"id", "music"}, {"path", "assets/music/menu.ogg"}, {"type", "MUSIC"}};
    // An ordered_json object compares its members in order, so the record must list id, path and
    // type in just this sequence.
    EXPECT_NE(std::find(manifest.begin(), manifest.end(), expected), manifest.end()) << manifest.dump();
}

TEST(GeneratedManifest, EveryRecordIsUniqueTypedAndPointsAtAWrittenFile) {
    const nlohmann::ordered_json manifest = readManifest();
    std::set<std::string> ids;
    for (const auto& record : manifest) {
        SCOPED_TRACE(record.dump());
        ASSERT_TRUE(record.is_object());
        ASSERT_EQ(record.size(), 3u);
        ASSERT_TRUE(record["id"].is_string() && record["path"].is_string() && record["type"].is_string());
        // insert reports false for an id that is already in the set, which is how a duplicate is
        // caught.
        EXPECT_TRUE(ids.insert(record["id"].get<std::string>()).second);
        EXPECT_TRUE(platform::assetTypeFromName(record["type"].get<std::string>()).has_value());
        const std::string path = record["path"].get<std::string>();
        EXPECT_TRUE(platform::FileSystem::resolveInside(binFolder().string(), path).has_value());
        EXPECT_TRUE(std::filesystem::is_regular_file(binFolder() / path));
    }
}

} // namespace
