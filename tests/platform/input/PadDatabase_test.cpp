#include "platform/input/PadDatabase.h"

#include <gtest/gtest.h>

#include "platform/files/FileSystem.h"
#include "tests/support/FifoAt.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using platform::PadDatabase;

namespace {

class PadDatabaseTest : public ::testing::Test {
protected:
    qvtest::TempDir folder{"qv_pads"};
    const std::string path = (folder / PadDatabase::FILE_NAME).string();
};

TEST_F(PadDatabaseTest, AddsTheMappingsOfAPlayersFile) {
    ASSERT_TRUE(platform::FileSystem::writeFile(
        path, "# a pad of our own\n03000000d1c0000007f1000011010000,Test Pad,a:b0,b:b1,platform:Linux,\n"));
    qvtest::TraceLines trace;
    EXPECT_EQ(PadDatabase::add(path), 1);
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(PadDatabaseTest, AMissingFileIsNoMatter) {
    qvtest::TraceLines trace;
    EXPECT_EQ(PadDatabase::add(path), -1);
    EXPECT_TRUE(trace.lines.empty());
}

// Distinct pad lines, as a database of many pads has them: each its own GUID, `first` onwards.
std::string padLines(std::size_t count, std::size_t first, const char* platform) {
    std::string text;
    char line[160];
    for (std::size_t i = first; i < first + count; ++i) {
        std::snprintf(line, sizeof line, "05000000%08zx%016zx,Pad %zu,a:b0,b:b1,platform:%s,\n",
                      i * 2654435761u % 0xFFFFFFFFu, i, i, platform);
        text += line;
    }
    return text;
}

// SDL adds a mapping at a time against all it holds, so a start's cost grows with the square of the
// mappings: only the first MAX_MAPPINGS for this system go to SDL, and a line says that the rest did not.
// Other systems' lines, which SDL passes over, count for nothing.
TEST_F(PadDatabaseTest, OnlyTheFirstMappingsForThisSystemGoToSdl) {
    const std::size_t most = PadDatabase::MAX_MAPPINGS;
    // Pads SDL has not seen yet, so that each line it takes is a mapping added, not one replaced.
    std::size_t nextPad = 0x51000;
    for (const std::size_t forLinux : {most - 5, most + 2}) {
        SCOPED_TRACE(forLinux);
        const std::string text = "# every pad\n" + padLines(forLinux, nextPad, "Linux") +
                                 padLines(2 * most, nextPad + forLinux, "Windows") +
                                 padLines(5, nextPad + 3 * most, "LINUX");
        nextPad += 4 * most;
        ASSERT_TRUE(platform::FileSystem::writeFile(path, text));
        qvtest::TraceLines trace;
        EXPECT_EQ(PadDatabase::add(path), static_cast<int>(most));
        const std::vector<std::string> cut{"Read only the first " + std::to_string(most) + " of the " +
                                           std::to_string(forLinux + 5) +
                                           " pad mappings for Linux in the pad database \"" + path + "\""};
        EXPECT_EQ(trace.lines, forLinux + 5 > most ? cut : std::vector<std::string>{});
    }
}

// The lines handed to SDL are those it would take itself: its own reading of the "platform:" field,
// which ends at the next comma and is compared in any letter case.
TEST(PadDatabaseLines, AreThoseSdlTakesForThePlatform) {
    const std::string text = "03000000a,One,a:b0,platform:Linux,\r\n"
                             "03000000b,Two,platform:Windows,\n"
                             "# a note on platform:linux,\n"
                             "03000000c,Three,a:b0,platform:Linuxish,\n"
                             "03000000d,Four,a:b0,platform:Linux\n"
                             "03000000e,Five,platform:lInUx,a:b0,\n"
                             "03000000f,Six,a:b0,platform:Linux,";
    std::size_t found = 0;
    EXPECT_EQ(PadDatabase::linesFor(text, "Linux", 10, found),
              "03000000a,One,a:b0,platform:Linux,\r\n# a note on platform:linux,\n"
              "03000000e,Five,platform:lInUx,a:b0,\n03000000f,Six,a:b0,platform:Linux,\n");
    EXPECT_EQ(found, 4u);
    EXPECT_EQ(PadDatabase::linesFor(text, "Linux", 2, found),
              "03000000a,One,a:b0,platform:Linux,\r\n# a note on platform:linux,\n");
    EXPECT_EQ(found, 4u);
}

// A FIFO is never opened (the open would wait for a writer, before the first frame), and neither is a
// folder; a file far larger than any pad database is not read.
TEST_F(PadDatabaseTest, WhatIsNoRegularFileOrTooLargeIsSkippedWithOneLine) {
    const std::string skipped = "Skipped the pad database \"" + path + "\": ";
    {
        const qvtest::FifoAt fifo(path);
        ASSERT_TRUE(fifo.made());
        qvtest::TraceLines trace;
        EXPECT_EQ(PadDatabase::add(path), -1);
        EXPECT_EQ(trace.lines, std::vector<std::string>{skipped + "it is not a regular file"});
        EXPECT_FALSE(fifo.readerCame());
    }
    {
        std::filesystem::create_directory(path);
        qvtest::TraceLines trace;
        EXPECT_EQ(PadDatabase::add(path), -1);
        EXPECT_EQ(trace.lines, std::vector<std::string>{skipped + "it is not a regular file"});
        std::filesystem::remove(path);
    }
    {
        ASSERT_TRUE(platform::FileSystem::writeFile(path, ""));
        std::filesystem::resize_file(path, PadDatabase::MAX_BYTES + 1);
        qvtest::TraceLines trace;
        EXPECT_EQ(PadDatabase::add(path), -1);
        EXPECT_EQ(trace.lines, std::vector<std::string>{skipped + "it is larger than 4 MB"});
    }
}

} // namespace
