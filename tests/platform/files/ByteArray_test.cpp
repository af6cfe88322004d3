/*
 * Checks that ByteArray reads and writes at one shared position, overwriting, growing or stopping
 * at the end.
 */
#include "platform/files/ByteArray.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

TEST(ByteArrayTest, WritesOverwriteThenAppendAndReadsStopAtTheEnd) {
    ByteArray bytes(std::vector<uint8_t>{1, 2, 3});
    bytes.position = 1;
    bytes.writeUTFBytes("ab");
    // Only the low eight bits are kept: 0x1FF is stored as 0xFF.
    bytes.writeByte(0x1FF);
    EXPECT_EQ(bytes.data, (std::vector<uint8_t>{1, 'a', 'b', 0xFF}));
    EXPECT_EQ(bytes.get_bytesAvailable(), 0u);
    bytes.position = 1;
    EXPECT_EQ(bytes.readUTFBytes(10), "ab\xFF");
    EXPECT_EQ(bytes.readUnsignedByte(), 0u);
    EXPECT_EQ(bytes.position, 4u);
}

TEST(ByteArrayTest, PositionPastTheEndWritesThereAndReadsNothing) {
    ByteArray bytes;
    bytes.position = 3;
    EXPECT_EQ(bytes.readUTFBytes(2), "");
    EXPECT_EQ(bytes.position, 3u);
    // The gap before position 3 is filled with zeros, and the byte lands at index 3.
    bytes.writeByte(7);
    EXPECT_EQ(bytes.data, (std::vector<uint8_t>{0, 0, 0, 7}));
    EXPECT_EQ(bytes.position, 4u);
}

} // namespace
