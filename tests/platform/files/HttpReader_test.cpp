#include "platform/files/HttpReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/LoopbackHttpServer.h"

using namespace platform;
using qvtest::LoopbackHttpServer;

namespace {

// A reader told to stop hands out nothing more, not even what it already holds: a decoder searching
// through the bytes it is given would otherwise go on working through them after its play was stopped.
TEST(HttpReaderTest, ACancelledReaderHandsOutNothingOfWhatItHolds) {
    LoopbackHttpServer server;
    std::vector<std::uint8_t> body(256 << 10);
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<std::uint8_t>(i * 7);
    server.serve("/body", body, LoopbackHttpServer::Answer::WHOLE);

    HttpReader reader(server.address("/body"));
    std::vector<std::uint8_t> got(16);
    ASSERT_EQ(reader.read(got.data(), got.size()), got.size());
    EXPECT_EQ(got, std::vector<std::uint8_t>(body.begin(), body.begin() + 16));
    reader.cancel();
    EXPECT_EQ(reader.read(got.data(), got.size()), 0u);
    EXPECT_TRUE(reader.failure().empty());
}

// The whole body comes through, however far the reader lets the transfer run ahead of it.
TEST(HttpReaderTest, ReadsTheWholeBodyInPiecesOfAnySize) {
    LoopbackHttpServer server;
    std::vector<std::uint8_t> body(3 * HttpReader::MOST_HELD + 123);
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
    server.serve("/body", body, LoopbackHttpServer::Answer::WHOLE);

    HttpReader reader(server.address("/body"));
    std::vector<std::uint8_t> all;
    std::vector<std::uint8_t> piece(5000);
    while (const std::size_t got = reader.read(piece.data(), piece.size()))
        all.insert(all.end(), piece.begin(), piece.begin() + static_cast<long>(got));
    EXPECT_EQ(all, body);
    EXPECT_TRUE(reader.failure().empty());
}

} // namespace
