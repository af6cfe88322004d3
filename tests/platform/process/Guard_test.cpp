#include "platform/process/Guard.h"
#include <gtest/gtest.h>
#include <new>
#include <sstream>
#include <stdexcept>

using namespace platform;

TEST(Guard, CallbackErrorIsWrittenWithLineFeedAndGivesCodeOne) {
    std::ostringstream err;
    EXPECT_EQ(Guard::runCallback([] { throw std::runtime_error("Invalid state"); }, err), 1);
    EXPECT_EQ(err.str(), "Invalid state\n");
}

TEST(Guard, EmptyMessageWritesOnlyTheLineFeed) {
    std::ostringstream err;
    EXPECT_EQ(Guard::runCallback([] { throw 42; }, err), 1);
    EXPECT_EQ(err.str(), "\n");
}

TEST(Guard, CallbackThatSucceedsGivesZero) {
    std::ostringstream err;
    int ran = 0;
    EXPECT_EQ(Guard::runCallback([&] { ++ran; }, err), 0);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(err.str().empty());
}

TEST(Guard, TopLevelErrorGivesMinusOneAndReportsOnTheErrorStreamWithoutDisplay) {
    testing::internal::CaptureStderr();
    int code = Guard::runTopLevel([] { throw std::runtime_error("boom"); });
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, -1);
    EXPECT_NE(out.find("Error: boom"), std::string::npos);
}

// Memory the system refused ends the game with a line that says so, on either path: std::bad_alloc's own
// text says nothing to a player.
TEST(Guard, AnErrorOfMemoryIsSaidAsTheGameRunningOutOfIt) {
    std::ostringstream err;
    EXPECT_EQ(Guard::runCallback([] { throw std::bad_alloc(); }, err), 1);
    EXPECT_EQ(err.str(), "The game ran out of memory, so it ends: std::bad_alloc\n");

    testing::internal::CaptureStderr();
    EXPECT_EQ(Guard::runTopLevel([] { throw std::bad_alloc(); }), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "Error: The game ran out of memory, so it ends: std::bad_alloc"),
              std::string::npos);
}

// A size worked out wrong is no lack of memory, though the standard library makes it a kind of one.
TEST(Guard, ASizeWorkedOutWrongIsSaidAsItself) {
    std::ostringstream err;
    EXPECT_EQ(Guard::runCallback([] { throw std::bad_array_new_length(); }, err), 1);
    EXPECT_EQ(err.str(), std::string(std::bad_array_new_length().what()) + "\n");
}
