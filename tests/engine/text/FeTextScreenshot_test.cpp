/*
 * Renders a score, a justified paragraph and a bordered title through the engine's camera and
 * compares the resulting frame with a stored picture. The test registers the fonts, boots the
 * engine with the state that lays out the texts, steps a few frames, saves the frame to a
 * temporary file and counts the pixels that differ noticeably. Setting an environment variable
 * makes the run replace the stored picture before comparing.
 */
#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/objects/FeCamera.h"
#include "engine/text/FeText.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Font.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

using namespace feather;

namespace {

// The three kinds of text the game shows, composed on the court's dark background: a score, a
// wrapped paragraph and a bordered title. Compared with a reference picture kept beside this test;
// set QV_UPDATE_REFERENCE=1 to write the reference again after a deliberate change of look.
// A state that shows the three texts through the engine's own camera.
class TextsState : public FeState {
public:
    void create() override {
        FeG::camera->bgColor = 0xFF3A3C38u;
        auto score = std::make_shared<FeText>(0, 8, 0, "3 : 5");
        score->setFormat(std::string("Geomanist Ultra"), 56, 0xFFFFF769u, std::string("center"));
        // The width depends on font and size, so the text is centred on the 480 pixel stage only
        // after setFormat.
        score->x = (480 - score->get_width()) / 2;
        // A field 300 wide at x 90 leaves 90 on either side of the 480 pixel stage.
        auto paragraph =
            std::make_shared<FeText>(90, 88, 300,
                                     "The birds of both teams fly about the walled court and carry the "
                                     "ball into the other team's goal.");
        paragraph->setFormat(std::string("Geomanist Medium"), 18, 0xFFFFFFFFu, std::string("justify"));
        auto title = std::make_shared<FeText>(0, 186, 0, "PINK WINS");
        title->setFormat(std::string("Geomanist Ultra"), 40, 0xFFFB00FAu, std::string("left"));
        title->setBorderStyle(FeTextBorderStyle::OUTLINE, 0xFF000000u, 3);
        // Centred after both the format and the border are set, since either can change the width.
        title->x = (480 - title->get_width()) / 2;
        add(score);
        add(paragraph);
        add(title);
    }
};

TEST(FeTextScreenshotTest, ScoreParagraphAndBorderedTitleMatchTheReference) {
    // The font paths are appended without a separator, so this directory has to end with one.
    const std::string bin = platform::FileSystem::executableDirectory();
    ASSERT_TRUE(
        platform::Font::registerFont("Geomanist Ultra", bin + "builtin/assets/fonts/Geomanist-Ultra.otf"));
    ASSERT_TRUE(
        platform::Font::registerFont("Geomanist Medium", bin + "builtin/assets/fonts/Geomanist-Medium.otf"));
    auto harness =
        qvtest::EngineHarness::bootEngine([] { return std::make_shared<TextsState>(); }, 480, 260, 480, 260);
    harness->step(3);
    auto canvas = harness->frame();
    ASSERT_TRUE(canvas);

    const std::filesystem::path reference =
        std::filesystem::path(QV_TEST_SOURCE_DIR) / "engine/text/reference/text_screenshot.png";
    // The process id in the name keeps test runs going on at the same time from overwriting each
    // other's picture.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("qv_text_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(canvas->savePNG(out.string()));
    // The copy happens before the reference is loaded, so an updating run compares its picture
    // with itself.
    if (std::getenv("QV_UPDATE_REFERENCE")) {
        std::filesystem::create_directories(reference.parent_path());
        std::filesystem::copy_file(out, reference, std::filesystem::copy_options::overwrite_existing);
    }
    auto expected = platform::BitmapData::load(reference.string());
    ASSERT_TRUE(expected) << "no reference picture; this run's picture is " << out;
    ASSERT_EQ(expected->width, canvas->width);
    ASSERT_EQ(expected->height, canvas->height);
    // Glyph edges may differ by a few levels between font rasterisers; shapes may not.
    int differing = 0;
    for (int y = 0; y < canvas->height; ++y)
        for (int x = 0; x < canvas->width; ++x) {
            const std::uint32_t a = canvas->getPixel32(x, y);
            const std::uint32_t b = expected->getPixel32(x, y);
            // The shifts pick blue, green and red; alpha is not compared. A channel must differ by
            // more than 24 to count, and the break makes a pixel count once even when several
            // channels differ.
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
                    24) {
                    ++differing;
                    break;
                }
        }
    // One pixel in 200 may differ: 480 * 260 / 200 = 624.
    EXPECT_LE(differing, canvas->width * canvas->height / 200) << "this run's picture is " << out;
    // The picture is kept as soon as one pixel differs, even when the test passes, so it can be
    // looked at.
    if (differing == 0) std::filesystem::remove(out);
    // The engine goes first, so it is gone before the fonts it drew with are dropped.
    harness.reset();
    platform::Font::reset();
}

} // namespace
