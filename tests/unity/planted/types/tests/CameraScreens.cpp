/*
 * Checks that the two values of a file-local enumeration differ.
 */
namespace {

enum class ScreenCase { Left, Right };

} // namespace

TEST(Camera, ScreenByScreen) {
    EXPECT_NE(ScreenCase::Left, ScreenCase::Right);
}
