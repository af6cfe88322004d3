#include "tests/tools/assetgen/GeneratedFiles.h"

#include "shell/BuiltinAssets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

using namespace assetgen_test;
namespace fs = std::filesystem;

namespace {

TEST(GeneratedBuiltins, EveryBuiltinAssetOfTheLibraryLiesUnderItsId) {
    const auto& builtins = game::BuiltinAssets::all();
    EXPECT_EQ(builtins.size(), 15u);
    for (const auto& asset : builtins) {
        SCOPED_TRACE(asset.id);
        EXPECT_TRUE(fs::is_regular_file(builtinFile(asset.id)));
        EXPECT_GT(fs::file_size(builtinFile(asset.id)), 0u);
    }
}

// Every file under a folder, by path relative to it.
std::map<std::string, Bytes> contents(const fs::path& root) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).generic_string()] = readBytes(entry.path());
    return files;
}

class AssetGenerator : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps runs from several build folders at once out of each other's way.
        scratch_ = fs::path(testing::TempDir()) /
                   (std::string("assetgen_") + info->name() + "_" + std::to_string(getpid()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }

    static int run(const std::string& arguments) {
        const fs::path tool = binFolder().parent_path().parent_path() / "tools" / "assetgen";
        const std::string command = "\"" + tool.string() + "\" " + arguments + " > /dev/null 2>&1";
        return std::system(command.c_str());
    }

    fs::path scratch_;
};

// The build's own run wrote the bin folder; a second run elsewhere must give every file byte for byte.
// The run also lists the files it read for the build, which remakes the assets when one changes.
TEST_F(AssetGenerator, WritesTheSameBytesOnEveryRun) {
    const fs::path depfile = scratch_ / "assets.d";
    ASSERT_EQ(
        run("\"" + (scratch_ / "again").string() + "\" --depfile \"" + depfile.string() + "\" made.stamp"),
        0);
    const Bytes listed = readBytes(depfile);
    const std::string rule(listed.begin(), listed.end());
    EXPECT_EQ(rule.rfind("made.stamp:", 0), 0u) << rule;
    for (const char* font : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf"})
        EXPECT_NE(rule.find(font), std::string::npos) << rule;
    const auto again = contents(scratch_ / "again");
    EXPECT_FALSE(again.empty());
    for (const auto& [path, bytes] : again) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(bytes == readBytes(binFolder() / path));
        // No temporary file is left behind.
        EXPECT_NE(fs::path(path).extension(), ".tmp");
    }
}

TEST_F(AssetGenerator, RefusesToRunWithoutExactlyOneOutputFolder) {
    EXPECT_NE(run(""), 0);
    EXPECT_NE(run("a b"), 0);
    EXPECT_NE(run("a --depfile b"), 0);
}

} // namespace
