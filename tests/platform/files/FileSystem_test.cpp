#include "platform/files/FileSystem.h"

#include <gtest/gtest.h>

#include "tests/support/FifoAt.h"
#include "tests/support/RefusedMemory.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnreadableFolder.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = temp.path();
        fs::create_directories(root / "base" / "assets");
        fs::create_directories(root / "outside");
    }
    std::string base() const { return (root / "base").string(); }
    qvtest::TempDir temp{"qv_fs"};
    fs::path root;
};

// A file is read in one piece at the size it has; one whose size the system cannot say ahead (its own
// files under /proc report none) is read to its end all the same.
TEST_F(FileSystemTest, ReadsLargeFilesWholeAndFilesOfUnknownSizeToTheirEnd) {
    std::string large(3 << 20, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>((i * 131) >> 3);
    const std::string path = (root / "base" / "large.bin").string();
    ASSERT_TRUE(FileSystem::writeFile(path, large));
    const auto read = FileSystem::readFile(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(*read == large);

    const auto status = FileSystem::readFile("/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->find("Name:"), std::string::npos);
    EXPECT_NE(status->find("VmRSS:"), std::string::npos);
}

// Only a regular file is opened, through a link too. A FIFO would hold the open until a writer came, a
// device or a folder has no file's bytes: each is refused before it is opened, and so is a missing file.
TEST_F(FileSystemTest, OpensOnlyRegularFiles) {
    using Refusal = FileSystem::Refusal;
    const std::string file = (root / "base" / "file.txt").string();
    ASSERT_TRUE(FileSystem::writeFile(file, "text"));
    fs::create_symlink(file, root / "base" / "link.txt");
    const qvtest::FifoAt fifo((root / "base" / "fifo.txt").string());
    ASSERT_TRUE(fifo.made());
    struct Case {
        std::string path;
        Refusal refusal;
    };
    for (const Case& c :
         {Case{file, Refusal::NONE}, Case{(root / "base" / "link.txt").string(), Refusal::NONE},
          Case{(root / "base" / "fifo.txt").string(), Refusal::NOT_A_FILE},
          Case{(root / "base" / "assets").string(), Refusal::NOT_A_FILE},
          Case{"/dev/null", Refusal::NOT_A_FILE},
          Case{(root / "base" / "missing.txt").string(), Refusal::MISSING}}) {
        Refusal refusal = Refusal::UNREADABLE;
        std::FILE* in = FileSystem::openRegularFile(c.path, &refusal);
        EXPECT_EQ(refusal, c.refusal) << c.path;
        EXPECT_EQ(in != nullptr, c.refusal == Refusal::NONE) << c.path;
        if (in != nullptr) std::fclose(in);
        refusal = Refusal::UNREADABLE;
        const auto content = FileSystem::readFile(c.path, SIZE_MAX, &refusal);
        EXPECT_EQ(refusal, c.refusal) << c.path;
        EXPECT_EQ(content, c.refusal == Refusal::NONE ? std::optional<std::string>("text") : std::nullopt)
            << c.path;
    }
    EXPECT_FALSE(fifo.readerCame());
}

// A bounded read takes a file of the bound's size and refuses a larger one, also when the system cannot
// say its size ahead and it is read piece by piece.
TEST_F(FileSystemTest, ABoundedReadRefusesALargerFile) {
    using Refusal = FileSystem::Refusal;
    const std::string file = (root / "base" / "five.txt").string();
    ASSERT_TRUE(FileSystem::writeFile(file, "12345"));
    Refusal refusal = Refusal::UNREADABLE;
    EXPECT_EQ(FileSystem::readFile(file, 5, &refusal), std::optional<std::string>("12345"));
    EXPECT_EQ(refusal, Refusal::NONE);
    EXPECT_EQ(FileSystem::readFile(file, 4, &refusal), std::nullopt);
    EXPECT_EQ(refusal, Refusal::TOO_LARGE);
    EXPECT_EQ(FileSystem::readFile("/proc/self/status", 10, &refusal), std::nullopt);
    EXPECT_EQ(refusal, Refusal::TOO_LARGE);
}

TEST_F(FileSystemTest, WriteReadCopyListAndDelete) {
    std::string a = (root / "base" / "deep" / "a.txt").string();
    ASSERT_TRUE(FileSystem::writeFile(a, std::string("one\0two", 7)));
    EXPECT_EQ(*FileSystem::readFile(a), std::string("one\0two", 7));
    ASSERT_TRUE(FileSystem::copyFile(a, (root / "base" / "deep" / "b.txt").string()));
    EXPECT_EQ(*FileSystem::listDirectory((root / "base" / "deep").string()),
              (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_TRUE(FileSystem::modificationTime(a).has_value());
    EXPECT_TRUE(FileSystem::deleteFile(a));
    EXPECT_FALSE(FileSystem::deleteFile(a));
    EXPECT_FALSE(FileSystem::readFile(a).has_value());
    EXPECT_FALSE(FileSystem::modificationTime(a).has_value());
    EXPECT_FALSE(FileSystem::listDirectory((root / "missing").string()).has_value());
    EXPECT_FALSE(FileSystem::copyFile(a, (root / "c.txt").string()));
}

TEST_F(FileSystemTest, WriteReplacesAtomicallyWithoutLeftovers) {
    std::string path = (root / "outside" / "f.png").string();
    ASSERT_TRUE(FileSystem::writeFile(path, std::string(4096, 'a')));
    ASSERT_TRUE(FileSystem::writeFile(path, "b"));
    EXPECT_EQ(*FileSystem::readFile(path), "b");
    EXPECT_EQ(*FileSystem::listDirectory((root / "outside").string()), std::vector<std::string>{"f.png"});
    // A destination that cannot be replaced keeps what it was and leaves no temporary behind.
    fs::create_directories(root / "outside" / "dir" / "x");
    EXPECT_FALSE(FileSystem::writeFile((root / "outside" / "dir").string(), "c"));
    EXPECT_EQ(*FileSystem::listDirectory((root / "outside").string()),
              (std::vector<std::string>{"dir", "f.png"}));
}

// What a read opens is a regular file wherever a link leads; what is written or deleted in place is a
// regular file itself, so that a write never lands where a link leads.
TEST_F(FileSystemTest, ARegularFileIsReadThroughLinksAndWrittenOnlyWhereItIs) {
    const fs::path at = root / "base";
    const std::string file = (at / "file.txt").string();
    ASSERT_TRUE(FileSystem::writeFile(file, "text"));
    fs::create_symlink(file, at / "link.txt");
    fs::create_symlink("link.txt", at / "linkToLink.txt");
    fs::create_symlink("gone.txt", at / "dangling.txt");
    fs::create_symlink(at / "assets", at / "linkToFolder.txt");
    const qvtest::FifoAt fifo((at / "fifo.txt").string());
    ASSERT_TRUE(fifo.made());
    fs::create_symlink(at / "fifo.txt", at / "linkToFifo.txt");
    struct Case {
        const char* name;
        bool read;
        bool writtenInPlace;
    };
    for (const Case& c :
         {Case{"file.txt", true, true}, Case{"link.txt", true, false}, Case{"linkToLink.txt", true, false},
          Case{"dangling.txt", false, false}, Case{"linkToFolder.txt", false, false},
          Case{"assets", false, false}, Case{"fifo.txt", false, false}, Case{"linkToFifo.txt", false, false},
          Case{"missing.txt", false, false}}) {
        const std::string path = (at / c.name).string();
        EXPECT_EQ(FileSystem::isRegularFile(path), c.read) << c.name;
        EXPECT_EQ(FileSystem::isRegularFileNotLink(path), c.writtenInPlace) << c.name;
        EXPECT_EQ(FileSystem::readFile(path).has_value(), c.read) << c.name;
    }
    EXPECT_FALSE(fifo.readerCame());
}

// Links planted at the names the temporaries take: the write must neither follow one (and write
// outside the folder) nor rename one over the destination.
TEST_F(FileSystemTest, WriteNeverGoesThroughALinkAtItsTemporaryName) {
    const fs::path folder = root / "base" / "assets";
    const std::string path = (folder / "level1.png").string();
    ASSERT_TRUE(FileSystem::writeFile(path, "old court"));
    const fs::path victim = root / "outside" / "victim";
    const fs::path created = root / "outside" / "created";
    ASSERT_TRUE(FileSystem::writeFile(victim.string(), "precious"));
    const std::string prefix = "level1.png.tmp" + std::to_string(::getpid()) + "_";
    for (int n = 0; n < 2048; ++n)
        fs::create_symlink(n % 2 == 0 ? victim : created, folder / (prefix + std::to_string(n)));
    EXPECT_TRUE(FileSystem::writeFile(path, "new court"));
    EXPECT_EQ(*FileSystem::readFile(victim.string()), "precious");
    EXPECT_FALSE(FileSystem::existsOrLink(created.string()));
    EXPECT_TRUE(FileSystem::isRegularFile(path));
    EXPECT_EQ(*FileSystem::readFile(path), "new court");
    // Every planted link is still there, untouched: nothing was renamed away.
    int links = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        links += fs::is_symlink(entry.symlink_status());
    EXPECT_EQ(links, 2048);
}

TEST_F(FileSystemTest, WriteThatFailsPartWayKeepsTheOldFile) {
    std::string path = (root / "outside" / "save").string();
    ASSERT_TRUE(FileSystem::writeFile(path, "old"));
    // A file size limit makes the write itself fail after its first bytes, as a full disk would.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool written = FileSystem::writeFile(path, std::string(64 * 1024, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(*FileSystem::readFile(path), "old");
    EXPECT_EQ(*FileSystem::listDirectory((root / "outside").string()), std::vector<std::string>{"save"});
}

// A failed write says why, in the system's words, so that a caller can tell the player.
TEST_F(FileSystemTest, AFailedWriteGivesTheReason) {
    const std::string save = (root / "outside" / "save").string();
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string tooLarge;
    const bool written = FileSystem::writeFile(save, std::string(64 * 1024, 'n'), &tooLarge);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(tooLarge, "File too large");

    ASSERT_TRUE(FileSystem::writeFile(save, "a plain file"));
    std::string noFolder;
    EXPECT_FALSE(FileSystem::writeFile(save + "/inside", "x", &noFolder));
    EXPECT_EQ(noFolder, "Cannot make the folder " + save);

    std::string untouched = "as it was";
    EXPECT_TRUE(FileSystem::writeFile(save, "y", &untouched));
    EXPECT_EQ(untouched, "as it was");
}

TEST_F(FileSystemTest, ModificationTimeIsWallClockMilliseconds) {
    std::string path = (root / "t").string();
    FileSystem::writeFile(path, "x");
    auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    EXPECT_NEAR(static_cast<double>(*FileSystem::modificationTime(path)), static_cast<double>(now), 60000.0);
}

// A folder on the way that cannot be searched is said to be unreadable, not taken for a path that leaves.
TEST_F(FileSystemTest, AFolderThatCannotBeReadIsReportedAsSuch) {
    fs::create_directories(root / "base" / "assets" / "images");
    std::string folder;
    {
        qvtest::UnreadableFolder lock(root / "base" / "assets");
        if (!lock.unreadable()) GTEST_SKIP() << "permissions are not enforced here";
        InsideResolver resolver(base());
        EXPECT_FALSE(resolver.resolve("assets/images/a.png", &folder).has_value());
        EXPECT_EQ(folder, (root / "base" / "assets").string());
        // A file directly in it, whose own folder is the one that cannot be searched.
        folder.clear();
        EXPECT_FALSE(resolver.resolve("assets/b.png", &folder).has_value());
        EXPECT_EQ(folder, (root / "base" / "assets").string());
    }
    // A loop of links cannot be searched either.
    fs::create_directory_symlink("loop", root / "base" / "loop");
    folder.clear();
    EXPECT_FALSE(InsideResolver(base()).resolve("loop/a.png", &folder).has_value());
    EXPECT_EQ(folder, (root / "base" / "loop").string());
    // What really leaves, or simply is not there yet, names no folder; what is not there yet is inside.
    for (const char* path : {"../outside/a.png", "missing/deeper/a.png", "assets/images/a.png/deeper"}) {
        folder.clear();
        const bool leaves = path[0] == '.';
        EXPECT_EQ(InsideResolver(base()).resolve(path, &folder).has_value(), !leaves) << path;
        EXPECT_TRUE(folder.empty()) << path;
    }
}

struct ContainCase {
    const char* relative;
    bool inside;
};

void PrintTo(const ContainCase& c, std::ostream* os) {
    *os << '"' << c.relative << '"';
}

class ResolveInsideTest : public FileSystemTest, public ::testing::WithParamInterface<ContainCase> {
protected:
    // Links in the base that lead out of it, to another disk as it were, and one that stays in it.
    void SetUp() override {
        FileSystemTest::SetUp();
        fs::create_directory_symlink(root / "outside", root / "base" / "escape");
        fs::create_directory_symlink(root / "base" / "assets", root / "base" / "alias");
        FileSystem::writeFile((root / "outside" / "a.png").string(), "x");
        fs::create_symlink(root / "outside" / "a.png", root / "base" / "assets" / "out.png");
        fs::create_symlink("dangling-target", root / "base" / "assets" / "dangling.png");
    }
};

// Judged on the path as given: a link in the base is followed wherever it leads, while a path that
// climbs out, or is absolute, is refused whatever lies there.
TEST_P(ResolveInsideTest, AcceptsOnlyPathsThatStayInside) {
    const ContainCase& c = GetParam();
    auto resolved = FileSystem::resolveInside(base(), c.relative);
    EXPECT_EQ(resolved.has_value(), c.inside) << c.relative;
    if (resolved) {
        EXPECT_EQ(*resolved, (fs::path(base()) / c.relative).lexically_normal().string());
    }
}

// One resolver for many paths gives the answers resolveInside gives each alone.
TEST_P(ResolveInsideTest, OneResolverForManyPathsGivesTheSameAnswer) {
    const ContainCase& c = GetParam();
    InsideResolver resolver(base());
    for (int again = 0; again < 2; ++again) {
        std::string folder;
        EXPECT_EQ(resolver.resolve(c.relative, &folder), FileSystem::resolveInside(base(), c.relative))
            << c.relative;
        EXPECT_TRUE(folder.empty()) << c.relative;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ResolveInsideTest,
    ::testing::Values(ContainCase{"assets/a.png", true}, ContainCase{"new/file.png", true},
                      ContainCase{"./assets/a.png", true}, ContainCase{"alias/a.png", true},
                      ContainCase{"escape/a.png", true}, ContainCase{"escape", true},
                      ContainCase{"escape/deeper/a.png", true}, ContainCase{"assets/out.png", true},
                      ContainCase{"assets/dangling.png", true}, ContainCase{"assets/", true},
                      ContainCase{"assets/./b.png", true}, ContainCase{"../outside/a.png", false},
                      ContainCase{"assets/../../outside", false}, ContainCase{"assets/../a.png", false},
                      ContainCase{"escape/../a.png", false}, ContainCase{"..", false},
                      ContainCase{"/etc/passwd", false}, ContainCase{"", false}, ContainCase{".", false},
                      ContainCase{"./", false}),
    [](const auto& info) {
        std::string name = std::to_string(info.index) + "_";
        for (const char* c = info.param.relative; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

} // namespace

namespace {

std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// In a process of its own whose allocator gives no block past 8 MB: the string a file of 32 MB is read
// into is refused, and the error goes up with the file closed behind it.
int checkReadWithoutMemory(const std::string& file) {
    if (!qvtest::RefusedMemory::holdHere(8)) return 10;
    const std::size_t before = openDescriptors();
    try {
        FileSystem::readFile(file);
        return 1;
    } catch (const std::bad_alloc&) {
    }
    return openDescriptors() == before ? 0 : 2;
}

} // namespace

TEST(FileSystemDeathTest, AFileWhoseBytesFindNoMemoryIsClosed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const qvtest::TempDir dir("qv_fs_memory");
    const std::string file = (dir / "large.bin").string();
    { std::ofstream(file) << "x"; }
    fs::resize_file(file, std::size_t{32} << 20);
    const qvtest::RefusedMemory refused(8);
    EXPECT_EXIT(std::_Exit(checkReadWithoutMemory(file)), ::testing::ExitedWithCode(0), "");
}
