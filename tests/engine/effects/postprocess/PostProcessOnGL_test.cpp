// Passes drawn for real: a window whose renderer draws with OpenGL (Mesa under Xvfb in CI). Where no
// such window can be had the tests are skipped with the reason, never passed.
#include "engine/effects/postprocess/PostProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/base/FeError.h"
#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "platform/drawing/GL.h"
#include "platform/drawing/OpenGLView.h"
#include "tests/engine/effects/postprocess/PostProcessFixture.h"
#include "tests/support/MesaDriver.h"
#include "tests/support/TempDir.h"

namespace feather {
namespace {

const char* const IDENTITY = "void main() { gl_FragColor = texture2D(uImage0, vTexCoord); }";
// Alpha is written as 1.0 rather than inverted, since an opaque frame would otherwise come out
// fully transparent.
const char* const INVERT =
    "void main() { gl_FragColor = vec4(1.0 - texture2D(uImage0, vTexCoord).rgb, 1.0); }";
const char* const HALVE =
    "void main() { gl_FragColor = vec4(texture2D(uImage0, vTexCoord).rgb * 0.5, 1.0); }";
const char* const SCALE =
    "uniform float uAmount;\n"
    "void main() { gl_FragColor = vec4(texture2D(uImage0, vTexCoord).rgb * uAmount, 1.0); }";
// Writes the size as a colour so that a test can read it back from a pixel: 200 by 150 gives red
// 200 and green 150. This works for sizes up to 255.
const char* const RESOLUTION = "uniform vec2 uResolution;\n"
                               "void main() { gl_FragColor = vec4(uResolution / 255.0, 0.0, 1.0); }";
// The first fails at compiling, on an undeclared name. The second compiles by itself and fails at
// linking, because the vertex program does not write the varying it reads.
const char* const NOT_COMPILING = "void main() { gl_FragColor = notDeclaredAnywhere; }";
const char* const NOT_LINKING = "varying vec2 vNeverWritten;\n"
                                "void main() { gl_FragColor = vec4(vNeverWritten, 0.0, 1.0); }";

// Why a GL window cannot be had here, or empty when it can.
std::string whyNoGLWindow() {
    if (std::getenv("DISPLAY") == nullptr) return "no display (run under xvfb-run)";
    // Left to itself, a window whose OpenGL is Mesa's software rasteriser draws with SDL's software
    // renderer instead; these tests are about OpenGL, so they ask for it by name, as a player can.
    setenv("SDL_RENDER_DRIVER", "opengl", 0);
    qvtest::keepMesaSoftwareDriverLoaded();
    try {
        // Whether OpenGL is supported is known once a window has its renderer, so a whole harness
        // is opened to find out. It is closed again on return, before the fixture opens its own.
        qvtest::PostProcessHarness probe(platform::Backend::Window);
        if (!platform::OpenGLView::isSupported())
            return "the window's renderer is \"" + probe.app().rendererName() + "\", not OpenGL";
    } catch (const std::exception& e) {
        // A harness that cannot be built becomes a reason to skip instead of a failure.
        return std::string("no window: ") + e.what();
    }
    return {};
}

// Each test gets a new harness and `plain`, the frame drawn before there is a pass, against which
// the later frames are measured.
class PostProcessOnGL : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the probe window is opened for the first test and the rest reuse its answer.
        static const std::string reason = whyNoGLWindow();
        if (!reason.empty()) GTEST_SKIP() << "No OpenGL context: " << reason;
        h = std::make_unique<qvtest::PostProcessHarness>(platform::Backend::Window);
        plain = h->frameAfter();
        ASSERT_NE(plain, nullptr);
    }
    // Closes the window before the next test opens one. After a skip `h` is still null, and
    // resetting it does nothing.
    void TearDown() override { h.reset(); }

    std::shared_ptr<platform::BitmapData> frame() { return h->frameAfter(); }

    std::unique_ptr<qvtest::PostProcessHarness> h;
    std::shared_ptr<platform::BitmapData> plain;
};

// One step of tolerance allows for rounding on the way through the texture and back.
TEST_F(PostProcessOnGL, AnIdentityPassGivesTheFrameWithinOnePerChannel) {
    auto pass = FeG::addPostProcess(h->pass("identity", IDENTITY));
    EXPECT_FALSE(pass->bypassed());
    EXPECT_LE(qvtest::largestChannelDifference(*plain, *frame()), 1);
    EXPECT_TRUE(h->traces.empty()) << h->traces.front();
}

TEST_F(PostProcessOnGL, AnInvertingPassInvertsTheFrame) {
    FeG::addPostProcess(h->pass("invert", INVERT));
    EXPECT_LE(qvtest::largestChannelDifference(*plain, *frame(), [](int c) { return 255 - c; }), 1);
}

TEST_F(PostProcessOnGL, TwoPassesChainInTheOrderAddedAndRemovingOneChainsTheRest) {
    auto halve = FeG::addPostProcess(h->pass("halve", HALVE));
    auto invert = FeG::addPostProcess(h->pass("invert", INVERT));
    // The earlier pass draws into the frame buffer of the later one, which reads it as its input.
    EXPECT_EQ(halve->renderTo, invert->framebuffer);
    // Halving rounds to the nearest value and inverting follows: a channel of 128 becomes 64, then
    // 191.
    EXPECT_LE(qvtest::largestChannelDifference(*plain, *frame(), [](int c) { return 255 - (c + 1) / 2; }), 1)
        << "halved first, then inverted";

    FeG::removePostProcess(halve);
    EXPECT_LE(qvtest::largestChannelDifference(*plain, *frame(), [](int c) { return 255 - c; }), 1);
    FeG::removePostProcess(invert);
    EXPECT_LE(qvtest::largestChannelDifference(*plain, *frame()), 1);
    // The same two pass objects go back in reverse order, so a removed pass must be fit for use
    // again.
    FeG::addPostProcess(invert);
    FeG::addPostProcess(halve);
    // This is the inverted value halved with rounding, ((255 - c) + 1) / 2. A channel of 64
    // becomes 96, where halving first would give 223, so the two orders cannot be confused.
    EXPECT_LE(qvtest::largestChannelDifference(*plain, *frame(), [](int c) { return (256 - c) / 2; }), 1)
        << "inverted first, then halved";
}

TEST_F(PostProcessOnGL, UniformsAreSetByNameAndAnUnknownNameIsAnError) {
    auto pass = FeG::addPostProcess(h->pass("scale", SCALE));
    pass->setUniform("uAmount", 0.5);
    EXPECT_LE(qvtest::largestChannelDifference(*plain, *frame(), [](int c) { return (c + 1) / 2; }), 1);
    // The id must outlast a change of value: setting a known name updates its entry and does not
    // replace it with another uniform.
    const auto id = pass->uniforms.at("uAmount").id;
    pass->setUniform("uAmount", 0.0);
    EXPECT_EQ(pass->uniforms.at("uAmount").id, id);
    // No tolerance here, because anything multiplied by zero is exactly zero.
    EXPECT_LE(qvtest::largestChannelDifference(*plain, *frame(), [](int) { return 0; }), 0);
    try {
        pass->setUniform("uMissing", 1.0);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Uniform with name \"uMissing\" could not be found.");
    }
    // The name that failed must leave no entry behind.
    EXPECT_EQ(pass->uniforms.size(), 1u);
}

TEST_F(PostProcessOnGL, TheResolutionFollowsARebuildAfterTheWindowIsResized) {
    auto pass = FeG::addPostProcess(h->pass("resolution", RESOLUTION));
    auto before = frame();
    EXPECT_EQ(before->getPixel32(5, 5) & 0xFFFFFF, 200u << 16 | 150u << 8);
    FeG::resizeWindow(160, 120);
    // Checked before another frame is drawn: the resize itself rebuilds the pass.
    EXPECT_EQ(pass->screenWidth, 160);
    EXPECT_EQ(pass->screenHeight, 120);
    auto after = frame();
    // Stops here on a wrong size, since the pixel at 159,119 read below has to lie inside the
    // frame.
    ASSERT_EQ(after->width, 160) << "the window took its new size";
    EXPECT_EQ(after->getPixel32(5, 5) & 0xFFFFFF, 160u << 16 | 120u << 8);
    // The far corner shows that the pass covers the whole of the new size, not just the part near
    // the origin.
    EXPECT_EQ(after->getPixel32(159, 119) & 0xFFFFFF, 160u << 16 | 120u << 8);
}

TEST_F(PostProcessOnGL, APassThatDoesNotCompileIsReportedAndDrawnAround) {
    auto broken = FeG::addPostProcess(h->pass("broken", NOT_COMPILING));
    ASSERT_EQ(h->traces.size(), 1u) << "the info log";
    EXPECT_NE(h->traces[0].find("notDeclaredAnywhere"), std::string::npos) << h->traces[0];
    EXPECT_TRUE(broken->bypassed());
    // A pass without a program accepts any name, where a working one throws for a name its shader
    // lacks. Game code can then go on setting uniforms on a broken pass.
    EXPECT_NO_THROW(broken->setUniform("uAnything", 1));
    // Exactly equal, not within one: with its only pass bypassed, the frame goes through no
    // shader.
    EXPECT_EQ(qvtest::largestChannelDifference(*plain, *frame()), 0);
    // Still a link of the chain: a good pass after it gets the frame, and one before it draws past it.
    FeG::addPostProcess(h->pass("invert", INVERT));
    EXPECT_LE(qvtest::largestChannelDifference(*plain, *frame(), [](int c) { return 255 - c; }), 1);
    // Moves the broken pass from the front of the chain to its end. The order is now invert,
    // halve, broken, so the halved picture has to reach the screen past the last link.
    FeG::removePostProcess(broken);
    FeG::addPostProcess(h->pass("halve", HALVE));
    FeG::addPostProcess(broken);
    EXPECT_EQ(FeG::game->postProcesses.size(), 3u);
    EXPECT_LE(qvtest::largestChannelDifference(*plain, *frame(), [](int c) { return (256 - c) / 2; }), 1);
}

TEST_F(PostProcessOnGL, AProgramThatDoesNotLinkGivesThreeTraceLinesAndIsDrawnAround) {
    auto broken = FeG::addPostProcess(h->pass("unlinked", NOT_LINKING));
    // The lines are the linker's log, the validation status and an error line, in that order. The
    // count is asserted because the lines are then read by index.
    ASSERT_EQ(h->traces.size(), 3u);
    EXPECT_NE(h->traces[0].find("vNeverWritten"), std::string::npos) << h->traces[0];
    EXPECT_EQ(h->traces[1], "VALIDATE_STATUS: 0");
    EXPECT_EQ(h->traces[2].rfind("ERROR: ", 0), 0u) << h->traces[2];
    EXPECT_TRUE(broken->bypassed());
    EXPECT_EQ(qvtest::largestChannelDifference(*plain, *frame()), 0);
}

TEST_F(PostProcessOnGL, AFrameBufferTheDriverCannotMakeIsReportedAndDrawnAroundUntilARebuildSucceeds) {
    // One pixel wider than the largest texture the driver accepts, so the frame buffer's
    // attachment cannot be complete.
    const int tooWide = platform::GL::getParameter(platform::GL::MAX_TEXTURE_SIZE) + 1;
    // The stage only: the window keeps its size, and the frame is drawn at it.
    h->app().injectResize(tooWide, qvtest::PostProcessHarness::H);
    // Taken at the new stage size and before the pass is made, since `plain` was drawn for the old
    // one.
    auto wide = frame();
    auto pass = h->pass("invert", INVERT);
    // The report comes from making the pass, before it is added to the chain.
    ASSERT_EQ(h->traces, (std::vector<std::string>{"FRAMEBUFFER_INCOMPLETE_ATTACHMENT"}));
    FeG::addPostProcess(pass);
    EXPECT_TRUE(pass->bypassed());
    EXPECT_EQ(qvtest::largestChannelDifference(*wide, *frame()), 0) << "never a black screen";

    // Going back to the old size rebuilds the frame buffer of the pass where it stands in the
    // chain. It starts to draw without being added again, and `plain` is once more the right
    // reference.
    h->app().injectResize(qvtest::PostProcessHarness::W, qvtest::PostProcessHarness::H);
    EXPECT_FALSE(pass->bypassed());
    EXPECT_LE(qvtest::largestChannelDifference(*plain, *frame(), [](int c) { return 255 - c; }), 1);
    EXPECT_EQ(h->traces.size(), 1u) << "a complete frame buffer reports nothing";
}

TEST_F(PostProcessOnGL, AnIdIsNeverReadAsAPathOfTheFileSystem) {
    qvtest::TempDir dir("qv-shader");
    const std::string path = (dir / "invert.frag").string();
    // The file really exists and holds a working program, so the pass can be bypassed only because
    // its id is not looked up on disk. The temporary stream closes at the end of this statement,
    // so the text is complete before the pass is made.
    std::ofstream(path) << qvtest::fragmentProgram(INVERT);
    auto pass = FeG::addPostProcess(std::make_shared<PostProcess>(path));
    EXPECT_EQ(h->traces,
              (std::vector<std::string>{"No fragment shader text for the asset \"" + path + "\""}));
    EXPECT_TRUE(pass->bypassed());
    EXPECT_EQ(qvtest::largestChannelDifference(*plain, *frame()), 0);
}

TEST_F(PostProcessOnGL, AnInvisiblePassLeavesTheCapturedFrameOnTheScreen) {
    auto pass = FeG::addPostProcess(h->pass("invert", INVERT));
    // Hidden after it was added, so it is still in the chain when the frame is drawn.
    pass->visible = false;
    EXPECT_EQ(qvtest::largestChannelDifference(*plain, *frame()), 0);
}

// The window drawn by SDL's software renderer has no GL context to give.
TEST(PostProcessOnSoftwareWindow, AddingAPassWarnsOnceAndTheFrameIsDrawnWithoutIt) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "No window: no display (run under xvfb-run)";
    const char* before = std::getenv("SDL_RENDER_DRIVER");
    // Copied because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    const std::string saved = before ? before : "";
    setenv("SDL_RENDER_DRIVER", "software", 1);
    {
        // The block closes the window before the variable is put back, so the whole life of this
        // engine runs under the software driver.
        qvtest::PostProcessHarness h(platform::Backend::Window);
        EXPECT_EQ(h.app().rendererName(), "software");
        auto plain = h.frameAfter();
        FeG::addPostProcess(h.pass("invert", INVERT));
        EXPECT_EQ(h.traces.size(), 1u);
        // Three frames, to show that the warning belongs to adding the pass and does not return
        // with each frame.
        EXPECT_EQ(qvtest::largestChannelDifference(*plain, *h.frameAfter(3)), 0);
        EXPECT_EQ(h.traces.size(), 1u);
    }
    if (before)
        setenv("SDL_RENDER_DRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_RENDER_DRIVER");
}

} // namespace
} // namespace feather
