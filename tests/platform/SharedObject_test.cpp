/*
 * Checks records that are kept as files: getLocal loads a record by name or starts an empty one,
 * flush writes it and clear deletes its file. The usual path is to edit the data in memory, flush,
 * then look at the folder or load the record again. The storage directory and the codec are shared
 * by all records, so the fixture sets them around each test and gives each its own temporary
 * folder.
 */
#include "platform/FileSystem.h"
#include "platform/PlatformError.h"
#include "platform/SharedObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class SharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test runs going on at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("qv_so_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run that had the same process id would add its files to the
        // listings.
        fs::remove_all(dir);
        fs::create_directories(dir);
        SharedObject::setStorageDirectory(dir.string());
    }
    void TearDown() override {
        SharedObject::setStorageDirectory("");
        // A codec left installed would break later tests that expect the built-in text.
        SharedObject::setCodec(nullptr, nullptr);
        fs::remove_all(dir);
    }
    std::vector<std::string> files() { return *FileSystem::listDirectory(dir.string()); }
    fs::path dir;
};

TEST_F(SharedObjectTest, MissingFileGivesEmptyRecordAndFlushReadsBack) {
    auto first = SharedObject::getLocal("feather");
    ASSERT_TRUE(first->data->is_object());
    EXPECT_TRUE(first->data->empty());
    (*first->data)["volume"] = 0.5;
    (*first->data)["mute"] = true;
    (*first->data)["campaignLocked"] = {false, true, true};
    EXPECT_EQ(first->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_EQ(files(), std::vector<std::string>{"feather.sol"});

    auto second = SharedObject::getLocal("feather");
    EXPECT_EQ(*second->data, *first->data);
    EXPECT_EQ(second->data->begin().key(), "volume"); // insertion order survives
}

TEST_F(SharedObjectTest, FlushReplacesTheWholeFileAndLeavesNoTemporary) {
    auto so = SharedObject::getLocal("feather");
    (*so->data)["long"] = std::string(500, 'x');
    so->flush();
    so->data->erase("long");
    (*so->data)["a"] = 1;
    so->flush();
    EXPECT_EQ(files(), std::vector<std::string>{"feather.sol"});
    // The second text is far shorter than the first, so an overwrite that did not cut the file
    // would leave part of the 500 characters behind.
    EXPECT_EQ(*FileSystem::readFile((dir / "feather.sol").string()), "oy1:ai1g");
}

TEST_F(SharedObjectTest, ClearDeletesTheFileButKeepsTheRecordInMemory) {
    auto so = SharedObject::getLocal("feather");
    (*so->data)["a"] = 1;
    so->flush();
    so->clear();
    // The file is already gone here; clearing again must not fail.
    so->clear();
    EXPECT_TRUE(files().empty());
    EXPECT_EQ((*so->data)["a"], 1);
    // The first record is still alive and holds a value, so an empty result shows that getLocal
    // goes by the folder and not by records in memory.
    EXPECT_TRUE(SharedObject::getLocal("feather")->data->empty());
}

TEST_F(SharedObjectTest, UnreadableFileIsKeptAsideAndReported) {
    ASSERT_TRUE(FileSystem::writeFile((dir / "feather.sol").string(), "{not a record"));
    // Takes the first name for a file set aside, so the unreadable one has to go to
    // "feather.sol.bad1" and this one must stay as it is.
    ASSERT_TRUE(FileSystem::writeFile((dir / "feather.sol.bad").string(), "older"));
    ::testing::internal::CaptureStdout();
    auto so = SharedObject::getLocal("feather");
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Could not unserialize SharedObject: Invalid char { at position 0\n");
    EXPECT_TRUE(so->data->empty());
    (*so->data)["fresh"] = true;
    so->flush();
    EXPECT_EQ(*FileSystem::readFile((dir / "feather.sol.bad").string()), "older");
    EXPECT_EQ(*FileSystem::readFile((dir / "feather.sol.bad1").string()), "{not a record");
}

TEST_F(SharedObjectTest, NonRecordValueIsUnreadableToo) {
    ASSERT_TRUE(FileSystem::writeFile((dir / "feather.sol").string(), "ai1i2h"));
    ::testing::internal::CaptureStdout();
    auto so = SharedObject::getLocal("feather");
    EXPECT_FALSE(::testing::internal::GetCapturedStdout().empty());
    // Callers index the data by key, so it has to be an object whatever the file held.
    EXPECT_TRUE(so->data->is_object());
    EXPECT_TRUE(FileSystem::exists((dir / "feather.sol.bad").string()));
}

TEST_F(SharedObjectTest, InstalledCodecWritesAndReadsTheFile) {
    // The leading X tells this codec's text from the built-in one, and the reader throws when it
    // is missing, so the test passes only if both functions are used.
    SharedObject::setCodec([](const nlohmann::ordered_json& v) { return "X" + v.dump(); },
                           [](const std::string& text) {
                               if (text.empty() || text[0] != 'X') throw std::runtime_error("Invalid char");
                               return nlohmann::ordered_json::parse(text.substr(1));
                           });
    auto so = SharedObject::getLocal("feather");
    (*so->data)["k"] = "v";
    so->flush();
    EXPECT_EQ(*FileSystem::readFile((dir / "feather.sol").string()), R"(X{"k":"v"})");
    EXPECT_EQ((*SharedObject::getLocal("feather")->data)["k"], "v");
}

TEST_F(SharedObjectTest, LocalPathIsASubfolderCreatedOnFlush) {
    auto so = SharedObject::getLocal("rec", "slot/one");
    // The record is still empty, yet flush writes a file and first creates both missing folders.
    so->flush();
    EXPECT_TRUE(FileSystem::exists((dir / "slot" / "one" / "rec.sol").string()));
}

TEST_F(SharedObjectTest, NamesThatCannotBeKeptThrowThePlatformError) {
    // A slash is allowed in the local path but not in the name, and neither may lead to a parent
    // folder.
    for (const char* name : {"", "a/b", "..", "a\\b"}) {
        EXPECT_THROW(SharedObject::getLocal(name), PlatformError) << name;
    }
    EXPECT_THROW(SharedObject::getLocal("ok", "../outside"), PlatformError);
}

TEST_F(SharedObjectTest, FailedWriteThrowsThePlatformError) {
    auto so = SharedObject::getLocal("feather");
    // Made after getLocal, so loading finds no file and only the write meets the folder. The
    // folder inside keeps it from being removed as an empty one could be.
    fs::create_directories(dir / "feather.sol" / "occupied"); // a folder where the file should go
    EXPECT_THROW(so->flush(), PlatformError);
}

TEST_F(SharedObjectTest, DefaultStorageFollowsXdgDataHome) {
    SharedObject::setStorageDirectory("");
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards that pointer is
    // only tested for null.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir.string().c_str(), 1);
    std::string storage = SharedObject::storageDirectory();
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    // rfind with position 0 tries only the start of the string, so this tests for a prefix.
    EXPECT_EQ(storage.rfind(dir.string(), 0), 0u) << storage;
}

} // namespace
