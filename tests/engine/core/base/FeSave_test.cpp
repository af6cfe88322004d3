#include "engine/core/base/FeSave.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"
#include "tests/support/UnreadableFolder.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/files/SharedObject.h"

using feather::FeSave;

namespace {

class FeSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp.path();
        platform::SharedObject::setStorageDirectory(dir.string());
    }
    void TearDown() override { platform::SharedObject::setStorageDirectory(""); }
    std::filesystem::path recordFile() {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
            if (entry.path().filename() == "feather.sol") return entry.path();
        return {};
    }
    qvtest::TempDir temp{"qv_fesave"};
    std::filesystem::path dir;
};

TEST_F(FeSaveTest, UnboundRecordRefusesFlushAndEraseWithoutCallingBack) {
    FeSave save;
    int calls = 0;
    EXPECT_FALSE(save.flush(0, [&](bool) { ++calls; }));
    EXPECT_FALSE(save.erase());
    EXPECT_FALSE(save.checkBinding());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(save.data, nullptr);
}

TEST_F(FeSaveTest, FlushedValuesAreReadBackByANewBinding) {
    FeSave save;
    ASSERT_TRUE(save.bind("feather"));
    EXPECT_TRUE(save.data->empty());
    (*save.data)["campaignLocked"] = {false, true, true};
    (*save.data)["volume"] = 0.5;

    int calls = 0;
    bool reported = false;
    EXPECT_TRUE(save.flush(123, [&](bool ok) {
        ++calls;
        reported = ok;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(reported);
    EXPECT_FALSE(recordFile().empty());

    FeSave again;
    ASSERT_TRUE(again.bind("feather"));
    EXPECT_EQ((*again.data)["campaignLocked"], nlohmann::ordered_json({false, true, true}));
    EXPECT_EQ((*again.data)["volume"], 0.5);
}

TEST_F(FeSaveTest, ANumberComesBackFromTheFileUnchanged) {
    FeSave save;
    ASSERT_TRUE(save.bind("feather"));
    (*save.data)["volume"] = 0.4294967242949672966;
    ASSERT_TRUE(save.flush());
    FeSave again;
    ASSERT_TRUE(again.bind("feather"));
    EXPECT_EQ((*again.data)["volume"].get<double>(), 0.4294967242949672966);
}

TEST_F(FeSaveTest, DataIsTheStoresOwnRecord) {
    FeSave save;
    ASSERT_TRUE(save.bind("feather"));
    EXPECT_EQ(save.data, save._sharedObject->data);
}

TEST_F(FeSaveTest, RebindingDropsUnflushedChanges) {
    FeSave save;
    ASSERT_TRUE(save.bind("feather"));
    (*save.data)["mute"] = true;
    ASSERT_TRUE(save.flush());
    (*save.data)["mute"] = false;
    ASSERT_TRUE(save.bind("feather"));
    EXPECT_EQ((*save.data)["mute"], true);
}

TEST_F(FeSaveTest, CloseFlushesThenUnbinds) {
    FeSave save;
    ASSERT_TRUE(save.bind("feather"));
    (*save.data)["mute"] = true;
    bool reported = false;
    EXPECT_TRUE(save.close(0, [&](bool ok) { reported = ok; }));
    EXPECT_TRUE(reported);
    EXPECT_FALSE(save.name.has_value());
    EXPECT_EQ(save.data, nullptr);
    EXPECT_FALSE(save.checkBinding());
    EXPECT_FALSE(save.flush());

    FeSave again;
    ASSERT_TRUE(again.bind("feather"));
    EXPECT_EQ((*again.data)["mute"], true);
}

TEST_F(FeSaveTest, EraseDeletesTheFileAndEmptiesTheRecord) {
    FeSave save;
    ASSERT_TRUE(save.bind("feather"));
    (*save.data)["mute"] = true;
    ASSERT_TRUE(save.flush());
    ASSERT_FALSE(recordFile().empty());

    EXPECT_TRUE(save.erase());
    EXPECT_TRUE(save.data->empty());
    EXPECT_TRUE(recordFile().empty());

    // A flush after erase stores the empty record, not the former contents.
    ASSERT_TRUE(save.flush());
    FeSave again;
    ASSERT_TRUE(again.bind("feather"));
    EXPECT_TRUE(again.data->empty());
}

TEST_F(FeSaveTest, UnreadableRecordIsLoggedStartsEmptyAndIsNotOverwritten) {
    {
        FeSave save;
        ASSERT_TRUE(save.bind("feather"));
        ASSERT_TRUE(save.flush());
    }
    std::filesystem::path file = recordFile();
    ASSERT_FALSE(file.empty());
    {
        std::ofstream out(file, std::ios::trunc);
        out << "this is no record {{{";
    }

    FeSave save;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(save.bind("feather"));
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.rfind("Could not unserialize SharedObject: ", 0), 0u) << log;
    EXPECT_EQ(log.back(), '\n');
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    ASSERT_NE(save.data, nullptr);
    EXPECT_TRUE(save.data->empty());

    (*save.data)["mute"] = true;
    ASSERT_TRUE(save.flush());
    // The unreadable text still lies somewhere in the folder for a person to recover.
    bool kept = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text == "this is no record {{{") kept = true;
    }
    EXPECT_TRUE(kept);
}

// A NUL byte where a value is due is quoted like any other character, and the line goes on past it.
TEST_F(FeSaveTest, TheMessageOfANulByteInTheRecordIsWhole) {
    std::ofstream(dir / "feather.sol", std::ios::binary) << std::string("oy1:a\0g", 7);
    FeSave save;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(save.bind("feather"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not unserialize SharedObject: Invalid char " +
                                                          std::string(1, '\0') + " at position 5\n");
    EXPECT_TRUE(save.data->empty());
}

TEST_F(FeSaveTest, FailedBindLeavesAnEmptyUsableRecord) {
    FeSave save;
    EXPECT_FALSE(save.bind("../outside"));
    EXPECT_FALSE(save.checkBinding());
    ASSERT_NE(save.data, nullptr);
    EXPECT_TRUE(save.data->is_object());
    EXPECT_TRUE(save.data->empty());
    (*save.data)["campaignLocked"] = {false};
    int calls = 0;
    EXPECT_FALSE(save.flush(0, [&](bool) { ++calls; }));
    EXPECT_EQ(calls, 0);
    // The user's unlock is still there for the rest of the run.
    EXPECT_EQ((*save.data)["campaignLocked"], nlohmann::ordered_json({false}));
}

TEST_F(FeSaveTest, FailedWriteReportsErrorAndKeepsTheRecord) {
    // A plain file where the store's folder should be makes the write fail.
    std::filesystem::path blocker = dir / "blocker";
    { std::ofstream(blocker) << "x"; }
    platform::SharedObject::setStorageDirectory((blocker / "sub").string());
    FeSave failing;
    bool bound = failing.bind("feather");
    if (!bound) GTEST_SKIP() << "store refused the folder at binding";
    (*failing.data)["mute"] = true;
    int calls = 0;
    bool reported = true;
    EXPECT_FALSE(failing.flush(0, [&](bool ok) {
        ++calls;
        reported = ok;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(reported);
    EXPECT_TRUE(failing.checkBinding());
    EXPECT_EQ((*failing.data)["mute"], true);
}

// A full disk, or a folder that cannot be written for a while: each failed write says so in one line,
// the record keeps the change, and the first write that succeeds afterwards carries it to the file. The
// write at the end of the program is the last: its line promises no later one.
TEST_F(FeSaveTest, AFailedWriteIsLoggedAndItsChangeReachesTheFileOnceThereIsRoom) {
    FeSave save;
    ASSERT_TRUE(save.bind("feather"));
    (*save.data)["campaignLocked"] = {false, true, true};
    ASSERT_TRUE(save.flush());
    const std::string before = *platform::FileSystem::readFile(recordFile().string());
    (*save.data)["campaignLocked"][1] = false;

    qvtest::TraceLines trace;
    {
        qvtest::UnreadableFolder locked(dir);
        if (!locked.unreadable()) GTEST_SKIP() << "the folder could not be locked here";
        EXPECT_FALSE(save.flush());
        EXPECT_FALSE(save.flushUnwritten());
    }
    const std::string failure = "Could not write SharedObject: " + recordFile().string() + ": ";
    const std::vector<std::string> beginnings = {
        "Could not write the saved record \"feather\", it is kept to be written at the next save and at "
        "exit: " +
            failure,
        "Could not write the saved record \"feather\" at exit, so this run's progress could not be saved: " +
            failure};
    ASSERT_EQ(trace.lines.size(), beginnings.size());
    for (std::size_t i = 0; i < beginnings.size(); ++i) {
        const std::string& line = trace.lines[i];
        EXPECT_EQ(line.rfind(beginnings[i], 0), 0u) << line;
        EXPECT_NE(line.find("Permission denied"), std::string::npos) << line;
    }
    EXPECT_TRUE(save.unwritten());
    EXPECT_EQ(*platform::FileSystem::readFile(recordFile().string()), before);
    EXPECT_EQ((*save.data)["campaignLocked"], nlohmann::ordered_json({false, false, true}));

    EXPECT_TRUE(save.flushUnwritten());
    EXPECT_FALSE(save.unwritten());
    EXPECT_EQ(trace.lines.size(), 2u);
    FeSave again;
    ASSERT_TRUE(again.bind("feather"));
    EXPECT_EQ((*again.data)["campaignLocked"], nlohmann::ordered_json({false, false, true}));
}

// Only a failed write is written again: a record that was written, or never changed through a flush,
// is left to its own flushes.
TEST_F(FeSaveTest, NothingIsWrittenAgainUnlessAWriteFailed) {
    FeSave save;
    ASSERT_TRUE(save.bind("feather"));
    (*save.data)["mute"] = true;
    EXPECT_TRUE(save.flushUnwritten());
    EXPECT_TRUE(recordFile().empty());
    ASSERT_TRUE(save.flush());
    (*save.data)["mute"] = false;
    EXPECT_TRUE(save.flushUnwritten());
    FeSave again;
    ASSERT_TRUE(again.bind("feather"));
    EXPECT_EQ((*again.data)["mute"], true);
}

struct RecordLinkCase {
    const char* name;
    // Makes what the link leads to, in a folder of its own.
    std::filesystem::path (*make)(const std::filesystem::path& elsewhere);
    // What the one line says after "Could not ...: <link>", up to what every such line ends with.
    const char* told;
};

void PrintTo(const RecordLinkCase& c, std::ostream* os) {
    *os << c.name;
}

class FeSaveLinkTest : public FeSaveTest, public ::testing::WithParamInterface<RecordLinkCase> {};

// The record is a link to something that does not read as a record, or into a folder that is not there
// (a synced folder not mounted yet). What it leads to is the player's, not the game's: it is neither
// moved aside nor saved over, and the run keeps an empty record. One line says so when the record is
// opened, and the saves that cannot happen say nothing more.
TEST_P(FeSaveLinkTest, ALinkToWhatIsNoRecordIsKeptAndSaidOnce) {
    qvtest::TempDir elsewhere("qv_fesave_link");
    const std::filesystem::path target = GetParam().make(elsewhere.path());
    const std::filesystem::path link = dir / "feather.sol";
    std::filesystem::create_symlink(target, link);
    const auto elsewhereBefore = *platform::FileSystem::listDirectory(elsewhere.string());
    const auto typeBefore = std::filesystem::status(target).type();
    const auto textBefore = platform::FileSystem::readFile(target.string());

    FeSave save;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(save.bind("feather"));
    std::string told = GetParam().told;
    if (const auto at = told.find("{elsewhere}"); at != std::string::npos)
        told.replace(at, 11, elsewhere.string());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              told.substr(0, told.find("{link}")) + link.string() + told.substr(told.find("{link}") + 6) +
                  "; it is kept as it was and this run's progress is not saved\n");
    ASSERT_NE(save.data, nullptr);
    EXPECT_TRUE(save.data->empty());

    (*save.data)["mute"] = true;
    qvtest::TraceLines trace;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(save.flush());
    EXPECT_FALSE(save.flush());
    EXPECT_FALSE(save.flushUnwritten());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ((*save.data)["mute"], true);

    ASSERT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), target);
    EXPECT_EQ(std::filesystem::status(target).type(), typeBefore);
    EXPECT_EQ(platform::FileSystem::readFile(target.string()), textBefore);
    EXPECT_EQ(*platform::FileSystem::listDirectory(elsewhere.string()), elsewhereBefore);
    EXPECT_EQ(*platform::FileSystem::listDirectory(dir.string()), std::vector<std::string>{"feather.sol"});
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FeSaveLinkTest,
    ::testing::Values(
        RecordLinkCase{"Folder",
                       [](const std::filesystem::path& elsewhere) {
                           std::filesystem::create_directories(elsewhere / "progress" / "kept");
                           return elsewhere / "progress";
                       },
                       "Could not read SharedObject: {link}"},
        RecordLinkCase{"DevNull",
                       [](const std::filesystem::path&) { return std::filesystem::path("/dev/null"); },
                       "Could not read SharedObject: {link}"},
        RecordLinkCase{"DevZero",
                       [](const std::filesystem::path&) { return std::filesystem::path("/dev/zero"); },
                       "Could not read SharedObject: {link}"},
        RecordLinkCase{"FileOfOtherText",
                       [](const std::filesystem::path& elsewhere) {
                           std::ofstream(elsewhere / "notes.txt") << "{not a record";
                           return elsewhere / "notes.txt";
                       },
                       "Could not unserialize SharedObject: {link}: Invalid char { at position 0"},
        RecordLinkCase{
            "IntoAFolderNotMounted",
            [](const std::filesystem::path& elsewhere) { return elsewhere / "Sync" / "feather.sol"; },
            "Could not read SharedObject: {link}: its link leads into {elsewhere}/Sync, which is missing"}),
    [](const auto& info) { return std::string(info.param.name); });

// A record read within the bound whose texts grow past it when written (every "#" is written as "%23"):
// the save keeps the file as it was and says so once, on standard output beside the store's other
// lines; the next start reads the record as before, so nothing that was saved is lost.
TEST_F(FeSaveTest, ARecordThatWouldBeWrittenPastWhatIsReadBackKeepsItsFile) {
    const std::filesystem::path file = dir / "feather.sol";
    const std::string record =
        "oy1:ay6000000:" + std::string(6'000'000, '#') + "y14:campaignLockedaftth" + "g";
    ASSERT_TRUE(platform::FileSystem::writeFile(file.string(), record));
    FeSave save;
    ASSERT_TRUE(save.bind("feather"));
    ASSERT_EQ((*save.data)["a"].get_ref<const std::string&>(), std::string(6'000'000, '#'));

    (*save.data)["campaignLocked"][1] = false;
    qvtest::TraceLines trace;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(save.flush());
    EXPECT_FALSE(save.flush());
    EXPECT_FALSE(save.flushUnwritten());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Could not write SharedObject: " + file.string() +
                  ": the record would be larger than 16 MB, more than is read back; the file is kept as it "
                  "was\n");
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(*platform::FileSystem::readFile(file.string()), record);

    FeSave again;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(again.bind("feather"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ((*again.data)["campaignLocked"], nlohmann::ordered_json({false, true, true}));
    EXPECT_EQ((*again.data)["a"].get_ref<const std::string&>().size(), 6'000'000u);
}

TEST_F(FeSaveTest, DestroyMayRunTwice) {
    FeSave save;
    ASSERT_TRUE(save.bind("feather"));
    save.destroy();
    save.destroy();
    EXPECT_FALSE(save.checkBinding());
    EXPECT_EQ(save.data, nullptr);
}

} // namespace
