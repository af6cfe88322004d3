/*
 * Checks that feather::Error can be caught as std::runtime_error and gives back its text through
 * what().
 */
#include "engine/core/base/FeError.h"

#include <gtest/gtest.h>

TEST(FeError, CarriesItsTextUnchanged) {
    try {
        throw feather::Error("Invalid object");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid object");
    }
}
