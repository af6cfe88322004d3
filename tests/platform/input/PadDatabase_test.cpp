#include "platform/input/PadDatabase.h"

#include <gtest/gtest.h>

#include "platform/files/FileSystem.h"
#include "tests/support/FifoAt.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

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
