#include "engine/core/base/FeSerializer.h"
#include "platform/files/FileSystem.h"
#include "platform/files/SharedObject.h"
#include "platform/process/PlatformError.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// How the line that a record is kept as it was ends.
const std::string kKept = "; it is kept as it was and this run's progress is not saved\n";

class SharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp.path();
        SharedObject::setStorageDirectory(dir.string());
        // The codec the engine hands in at start-up.
        SharedObject::setCodec(&feather::FeSerializer::serializeWithin, &feather::FeSerializer::unserialize);
    }
    void TearDown() override {
        SharedObject::setStorageDirectory("");
        SharedObject::setCodec(nullptr, nullptr);
    }
    std::vector<std::string> files() { return *FileSystem::listDirectory(dir.string()); }
    qvtest::TempDir temp{"qv_so"};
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
    EXPECT_EQ(*FileSystem::readFile((dir / "feather.sol").string()), "oy1:ai1g");
}

TEST_F(SharedObjectTest, ClearDeletesTheFileButKeepsTheRecordInMemory) {
    auto so = SharedObject::getLocal("feather");
    (*so->data)["a"] = 1;
    so->flush();
    so->clear();
    so->clear();
    EXPECT_TRUE(files().empty());
    EXPECT_EQ((*so->data)["a"], 1);
    EXPECT_TRUE(SharedObject::getLocal("feather")->data->empty());
}

TEST_F(SharedObjectTest, UnreadableFileIsKeptAsideAndReported) {
    ASSERT_TRUE(FileSystem::writeFile((dir / "feather.sol").string(), "{not a record"));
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
    EXPECT_TRUE(so->data->is_object());
    EXPECT_TRUE(FileSystem::exists((dir / "feather.sol.bad").string()));
}

TEST_F(SharedObjectTest, InstalledCodecWritesAndReadsTheFile) {
    SharedObject::setCodec([](const nlohmann::ordered_json& v,
                              std::size_t) -> std::optional<std::string> { return "X" + v.dump(); },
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
    so->flush();
    EXPECT_TRUE(FileSystem::exists((dir / "slot" / "one" / "rec.sol").string()));
}

TEST_F(SharedObjectTest, NamesThatCannotBeKeptThrowThePlatformError) {
    for (const char* name : {"", "a/b", "..", "a\\b"}) {
        EXPECT_THROW(SharedObject::getLocal(name), PlatformError) << name;
    }
    EXPECT_THROW(SharedObject::getLocal("ok", "../outside"), PlatformError);
}

TEST_F(SharedObjectTest, FailedWriteThrowsThePlatformError) {
    auto so = SharedObject::getLocal("feather");
    fs::create_directories(dir / "feather.sol" / "occupied"); // a folder where the file should go
    EXPECT_THROW(so->flush(), PlatformError);
}

TEST_F(SharedObjectTest, DefaultStorageFollowsXdgDataHome) {
    SharedObject::setStorageDirectory("");
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir.string().c_str(), 1);
    std::string storage = SharedObject::storageDirectory();
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(storage.rfind(dir.string(), 0), 0u) << storage;
}

// A data folder that cannot be made (here XDG_DATA_HOME names a file) keeps records beside the
// executable, as before, and one line says so and why.
TEST_F(SharedObjectTest, ADataFolderThatCannotBeMadeIsSaidAndRecordsGoBesideTheExecutable) {
    SharedObject::setStorageDirectory("");
    const std::string blocker = (dir / "a file").string();
    ASSERT_TRUE(FileSystem::writeFile(blocker, "x"));
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", blocker.c_str(), 1);
    ::testing::internal::CaptureStdout();
    const std::string storage = SharedObject::storageDirectory();
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(storage, FileSystem::executableDirectory());
    const std::string start = "Could not make the folder for SharedObject: ";
    const std::string end = "; records are kept beside the executable in " + storage + "\n";
    ASSERT_GT(out.size(), start.size() + end.size()) << out;
    EXPECT_EQ(out.substr(0, start.size()), start);
    EXPECT_EQ(out.substr(out.size() - end.size()), end);
    // SDL's own reason names the folder it could not make.
    EXPECT_NE(out.find(blocker), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

} // namespace

namespace {

// A record that is there but cannot be read (no permission, or not a plain file) is never taken for a
// missing one: the run gets an empty record, is told why, and the file stays exactly as it was.
TEST_F(SharedObjectTest, ARecordThatCannotBeReadIsNeverWrittenOver) {
    const std::string path = (dir / "feather.sol").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    ::testing::internal::CaptureStdout();
    auto so = SharedObject::getLocal("feather");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Could not read SharedObject: " + path + kKept);
    EXPECT_TRUE(so->data->empty());
    (*so->data)["volume"] = 0.5;
    EXPECT_THROW(so->flush(), PlatformError);
    so->clear();
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(SharedObjectTest, ARecordWithoutReadPermissionIsNeverWrittenOver) {
    const std::string path = (dir / "feather.sol").string();
    ASSERT_TRUE(FileSystem::writeFile(path, "oy1:ai1g"));
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    // True when the record could not be bound and saving over it was refused.
    const auto refusesToSave = [] {
        ::testing::internal::CaptureStdout();
        auto so = SharedObject::getLocal("feather");
        ::testing::internal::GetCapturedStdout();
        (*so->data)["volume"] = 0.5;
        try {
            so->flush();
        } catch (const PlatformError&) {
            return true;
        }
        return false;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(refusesToSave());
    } else {
        // Permissions do not stop the superuser from reading, so the record is opened by a child that has
        // given itself up to the unprivileged user; the folder stays writable, so only the record's own
        // permissions can stop the save.
        ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            std::_Exit(!dropped ? 2 : refusesToSave() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save went through, 2: could not drop privileges";
    }
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(*FileSystem::readFile(path), "oy1:ai1g");
}

// A save killed mid-write leaves its temporary behind; the next bind removes it, and only files of
// that record's own temporary pattern.
TEST_F(SharedObjectTest, BindingRemovesStaleTemporariesOfItsOwnRecordOnly) {
    const std::vector<std::string> stale = {"feather.sol.tmp999999999_0",
                                            "feather.sol.tmp" + std::to_string(::getpid()) + "_7"};
    const std::vector<std::string> kept = {"feather.sol.tmpnotes",     "feather.sol.tmp12_x",
                                           "other.sol.tmp999999999_0", "feather.sol.bad",
                                           "feather.sol.tmp_1",        "xfeather.sol.tmp999999999_0"};
    for (const auto& name : stale)
        ASSERT_TRUE(FileSystem::writeFile((dir / name).string(), "half"));
    for (const auto& name : kept)
        ASSERT_TRUE(FileSystem::writeFile((dir / name).string(), "keep"));
    SharedObject::getLocal("feather");
    for (const auto& name : stale)
        EXPECT_FALSE(FileSystem::exists((dir / name).string())) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(FileSystem::exists((dir / name).string())) << name;
}

} // namespace

namespace {

// Progress kept in a synced folder: the record is a link to a file elsewhere. It is read through the
// link and written through it, so the link stays and the file there is replaced whole.
TEST_F(SharedObjectTest, ALinkToARegularFileElsewhereIsReadAndWrittenThrough) {
    qvtest::TempDir synced("qv_so_synced");
    const fs::path target = synced / "progress.sol";
    const fs::path link = dir / "feather.sol";
    ASSERT_TRUE(FileSystem::writeFile(target.string(), "oy6:volumed0.5g"));
    const fs::path stale = synced / "progress.sol.tmp999999999_0";
    ASSERT_TRUE(FileSystem::writeFile(stale.string(), "half"));
    fs::create_symlink(target, link);

    ::testing::internal::CaptureStdout();
    auto so = SharedObject::getLocal("feather");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(*so->data, nlohmann::ordered_json({{"volume", 0.5}}));
    EXPECT_FALSE(fs::exists(stale));

    (*so->data)["mute"] = true;
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), target);
    EXPECT_EQ(*FileSystem::readFile(target.string()), "oy6:volumed0.5y4:mutetg");
    EXPECT_EQ(files(), std::vector<std::string>{"feather.sol"});
    EXPECT_EQ(*FileSystem::listDirectory(synced.string()), std::vector<std::string>{"progress.sol"});
}

struct NoFileCase {
    const char* name;
    // Makes the link in the record's place, given the storage folder and another one; gives the file
    // the record is to be written to.
    fs::path (*make)(const fs::path& link, const fs::path& elsewhere);
};

void PrintTo(const NoFileCase& c, std::ostream* os) {
    *os << c.name;
}

class SharedObjectNoFileLink : public SharedObjectTest, public ::testing::WithParamInterface<NoFileCase> {};

// A link whose file is missing, in a folder that is there, holds no record yet: the first save makes the
// file at the link's end, and the link stays to lead to it.
TEST_P(SharedObjectNoFileLink, IsWrittenThroughAtTheFirstSave) {
    qvtest::TempDir elsewhere("qv_so_gone");
    const fs::path link = dir / "feather.sol";
    const fs::path target = GetParam().make(link, elsewhere.path());
    const fs::path leadsTo = fs::read_symlink(link);
    ::testing::internal::CaptureStdout();
    auto so = SharedObject::getLocal("feather");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(so->data->empty());
    (*so->data)["a"] = 1;
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), leadsTo);
    EXPECT_EQ(*FileSystem::readFile(target.string()), "oy1:ai1g");
    EXPECT_EQ(*FileSystem::readFile(link.string()), "oy1:ai1g");
    EXPECT_EQ(*FileSystem::listDirectory(target.parent_path().string()),
              std::vector<std::string>{target.filename().string()});
    EXPECT_EQ((*SharedObject::getLocal("feather")->data)["a"], 1);
}

INSTANTIATE_TEST_SUITE_P(Links, SharedObjectNoFileLink,
                         ::testing::Values(NoFileCase{"Dangling",
                                                      [](const fs::path& link, const fs::path& elsewhere) {
                                                          fs::create_symlink(elsewhere / "gone.sol", link);
                                                          return elsewhere / "gone.sol";
                                                      }},
                                           NoFileCase{"Relative",
                                                      [](const fs::path& link, const fs::path&) {
                                                          fs::create_directory(link.parent_path() / "synced");
                                                          fs::create_symlink("synced/progress.sol", link);
                                                          return link.parent_path() / "synced" /
                                                                 "progress.sol";
                                                      }},
                                           NoFileCase{"ThroughASecondLink",
                                                      [](const fs::path& link, const fs::path& elsewhere) {
                                                          fs::create_directory(elsewhere / "end");
                                                          fs::create_symlink(elsewhere / "end" /
                                                                                 "progress.sol",
                                                                             elsewhere / "second");
                                                          fs::create_symlink(elsewhere / "second", link);
                                                          return elsewhere / "end" / "progress.sol";
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A link into a folder that is not there (a synced folder not mounted yet): its record may be there at
// a later start, so the link is kept as it was and nothing is made where the folder should be. One line
// says so when the record is opened; every save is refused.
TEST_F(SharedObjectTest, ALinkIntoAFolderThatIsNotThereIsKeptAsItWas) {
    qvtest::TempDir elsewhere("qv_so_unmounted");
    ASSERT_TRUE(FileSystem::writeFile((elsewhere / "file").string(), "x"));
    const fs::path link = dir / "feather.sol";
    for (const auto& [leadsTo, why] :
         {std::pair{elsewhere / "unmounted" / "progress.sol",
                    (elsewhere / "unmounted").string() + ", which is missing"},
          std::pair{elsewhere / "file" / "progress.sol",
                    (elsewhere / "file").string() + ", which is not a folder"}}) {
        SCOPED_TRACE(leadsTo);
        fs::create_symlink(leadsTo, link);
        ::testing::internal::CaptureStdout();
        auto so = SharedObject::getLocal("feather");
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Could not read SharedObject: " + link.string() + ": its link leads into " + why + kKept);
        (*so->data)["a"] = 1;
        ::testing::internal::CaptureStdout();
        EXPECT_THROW(so->flush(), PlatformError);
        EXPECT_TRUE(so->refusalSaid());
        EXPECT_THROW(so->flush(), PlatformError);
        so->clear();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), leadsTo);
        EXPECT_EQ(*FileSystem::listDirectory(elsewhere.string()), std::vector<std::string>{"file"});
        EXPECT_EQ(files(), std::vector<std::string>{"feather.sol"});
        fs::remove(link);
    }
}

// A link that leads back to itself holds no record, nor a folder to wait for: the first save puts the
// record in its place.
TEST_F(SharedObjectTest, ALinkThatLoopsIsReplacedByTheRecordAtTheFirstSave) {
    const fs::path link = dir / "feather.sol";
    fs::create_symlink(link, link);
    ::testing::internal::CaptureStdout();
    auto so = SharedObject::getLocal("feather");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    (*so->data)["a"] = 1;
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    EXPECT_EQ(*FileSystem::readFile(link.string()), "oy1:ai1g");
    EXPECT_EQ(files(), std::vector<std::string>{"feather.sol"});
}

// A record far larger than any this game writes is not read at all, whatever it holds (here a valid
// record followed by zeros, which the reader would take): it is kept as it is and never saved over.
TEST_F(SharedObjectTest, ARecordLargerThanTheBoundIsKeptAsItIs) {
    const std::string path = (dir / "feather.sol").string();
    for (const std::size_t size : {SharedObject::MAX_FILE_SIZE, SharedObject::MAX_FILE_SIZE + 1}) {
        SCOPED_TRACE(size);
        const bool tooLarge = size > SharedObject::MAX_FILE_SIZE;
        ASSERT_TRUE(FileSystem::writeFile(path, "oy1:ai1g"));
        fs::resize_file(path, size); // sparse: the test writes next to nothing

        ::testing::internal::CaptureStdout();
        auto so = SharedObject::getLocal("feather");
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  tooLarge ? "Could not read SharedObject: " + path + ": larger than 16 MB" + kKept : "");
        EXPECT_EQ(*so->data,
                  tooLarge ? nlohmann::ordered_json::object() : nlohmann::ordered_json({{"a", 1}}));
        if (tooLarge) {
            (*so->data)["b"] = 2;
            EXPECT_THROW(so->flush(), PlatformError);
            so->clear();
            EXPECT_EQ(fs::file_size(path), size);
            EXPECT_EQ(FileSystem::readFile(path)->substr(0, 8), "oy1:ai1g");
            EXPECT_EQ(files(), std::vector<std::string>{"feather.sol"});
        }
    }
}

// Whatever is written is read back. A record read within the bound can grow past it when written, since
// a text's reserved characters are escaped as three bytes each: 6,000,000 "#" read raw in 6 MB are
// written as 18 MB. Such a save keeps the file as it was and says so once; the next start reads it.
TEST_F(SharedObjectTest, ASaveLargerThanTheReaderTakesKeepsTheFileAsItWas) {
    const std::string path = (dir / "feather.sol").string();
    const std::string record = "oy1:ay6000000:" + std::string(6'000'000, '#') + "g";
    ASSERT_TRUE(FileSystem::writeFile(path, record));
    auto so = SharedObject::getLocal("feather");
    ASSERT_EQ((*so->data)["a"].get_ref<const std::string&>().size(), 6'000'000u);
    (*so->data)["campaignLocked"] = {false, true};
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(so->flush(), PlatformError);
    EXPECT_TRUE(so->refusalSaid());
    EXPECT_THROW(so->flush(), PlatformError);
    EXPECT_EQ(
        ::testing::internal::GetCapturedStdout(),
        "Could not write SharedObject: " + path +
            ": the record would be larger than 16 MB, more than is read back; the file is kept as it was\n");
    EXPECT_EQ(*FileSystem::readFile(path), record);
    EXPECT_EQ(files(), std::vector<std::string>{"feather.sol"});

    // Once it fits again it is written, and a later save too large says so again.
    (*so->data)["a"] = "short";
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_FALSE(so->refusalSaid());
    EXPECT_EQ(*SharedObject::getLocal("feather")->data, *so->data);
}

// A save of a record past the bound is refused while it is written, before its text is whole: the
// serializer stops where the text passes the bound.
TEST_F(SharedObjectTest, ARecordPastTheBoundIsJudgedWithoutWritingItWhole) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["a"] = std::string(SharedObject::MAX_FILE_SIZE, 'x');
    record["b"] = std::string(SharedObject::MAX_FILE_SIZE, '#');
    std::size_t asked = 0;
    SharedObject::setCodec(
        [&asked](const nlohmann::ordered_json& value, std::size_t maxBytes) {
            asked = maxBytes;
            return feather::FeSerializer::serializeWithin(value, maxBytes);
        },
        &feather::FeSerializer::unserialize);
    auto so = SharedObject::getLocal("feather");
    *so->data = record;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(so->flush(), PlatformError);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(asked, SharedObject::MAX_FILE_SIZE);
    EXPECT_TRUE(files().empty());
    // The serializer's own bound, to the byte.
    const std::string whole = feather::FeSerializer::serialize(record);
    EXPECT_FALSE(feather::FeSerializer::serializeWithin(record, whole.size() - 1).has_value());
    EXPECT_EQ(feather::FeSerializer::serializeWithin(record, whole.size()), whole);
}

// The bound holds to the byte: a record written at exactly the bound is read back.
TEST_F(SharedObjectTest, ARecordOfExactlyTheBoundIsWrittenAndReadBack) {
    const std::string framing = "oy1:ay" + std::to_string(SharedObject::MAX_FILE_SIZE) + ":g";
    for (const std::size_t extra : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(extra);
        // The text's length takes as many digits as the bound's.
        const std::size_t length = SharedObject::MAX_FILE_SIZE - framing.size() + extra;
        auto so = SharedObject::getLocal("feather");
        (*so->data)["a"] = std::string(length, 'x');
        ::testing::internal::CaptureStdout();
        if (extra == 0) {
            EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
            EXPECT_EQ(fs::file_size(dir / "feather.sol"), SharedObject::MAX_FILE_SIZE);
            EXPECT_EQ((*SharedObject::getLocal("feather")->data)["a"].get_ref<const std::string&>().size(),
                      length);
        } else {
            EXPECT_THROW(so->flush(), PlatformError);
            EXPECT_EQ(fs::file_size(dir / "feather.sol"), SharedObject::MAX_FILE_SIZE);
        }
        EXPECT_EQ(::testing::internal::GetCapturedStdout().empty(), extra == 0);
    }
}

} // namespace
