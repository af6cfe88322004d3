/*
 * Builds a file-local aggregate and checks that its x is 0.
 */
namespace {

struct ScreenCase {
    const char* name;
    double x;
};

} // namespace

TEST(Sprite, OnScreen) {
    EXPECT_TRUE(ScreenCase{"left", 0}.x == 0);
}
