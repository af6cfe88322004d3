/*
 * Checks the parts of a post-process pass that need no OpenGL: its fixed vertex program and
 * vertices, and how it behaves on the headless backend. There a pass has no frame buffer and is
 * bypassed, yet it keeps its uniforms, its size and its place in the chain. Frames therefore have
 * to come out exactly as they do without it.
 */
#include "engine/effects/postprocess/PostProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "platform/drawing/OpenGLView.h"
#include "tests/engine/effects/postprocess/PostProcessFixture.h"

namespace feather {
namespace {

TEST(PostProcessText, TheVertexProgramIsTheTwelveLinesJoinedByCarriageReturnAndLineFeed) {
    const std::string& text = PostProcess::VERTEX_SHADER;
    EXPECT_EQ(text.size(), 214u);
    // The text opens with a line break because the first of the joined lines is empty; nothing
    // follows the closing brace.
    EXPECT_EQ(text.rfind("\r\n#ifdef GL_ES\r\n\tprecision mediump float;\r\n#endif\r\n\r\n", 0), 0u);
    EXPECT_NE(text.find("\r\n\tvTexCoord = aTexCoord;\r\n\tgl_Position = vec4(aVertex, 0.0, 1.0);\r\n}"),
              std::string::npos);
    EXPECT_EQ(text.back(), '}');
}

TEST(PostProcessText, TheVerticesAreTwoTrianglesOverTheClipSpaceMadeAnewOnEveryRead) {
    // Six vertices of four numbers each: x and y from -1 to 1, then the texture position from 0 to
    // 1. The second triangle repeats two corners of the first.
    const std::vector<double> want{-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1,
                                   1,  -1, 1, 0, 1, 1,  1, 1, -1, 1, 0, 1};
    auto first = PostProcess::get_vertices();
    EXPECT_EQ(first, want);
    // Writing to one result must not show in the next read.
    first[0] = 5;
    EXPECT_EQ(PostProcess::get_vertices(), want);
}

class PostProcessHeadless : public ::testing::Test {
protected:
    qvtest::PostProcessHarness h{platform::Backend::Headless};
    static constexpr const char* INVERT = "void main() { gl_FragColor = vec4(1.0 - texture2D(uImage0, "
                                          "vTexCoord).rgb, 1.0); }";
};

TEST_F(PostProcessHeadless, AddingAPassWarnsOnceAndTheFrameIsDrawnWithoutIt) {
    ASSERT_FALSE(platform::OpenGLView::isSupported());
    auto plain = h.frameAfter();
    auto pass = h.pass("invert", INVERT);
    EXPECT_EQ(FeG::addPostProcess(pass), pass);
    ASSERT_EQ(h.traces.size(), 1u);
    EXPECT_EQ(h.traces[0], "Post-processing needs an OpenGL renderer, and this one is \"software\": the "
                           "pass is kept, but frames are drawn without it");
    auto with = h.frameAfter(3);
    EXPECT_EQ(qvtest::largestChannelDifference(*plain, *with), 0);
    EXPECT_EQ(h.traces.size(), 1u) << "one warning, not one a frame";
    EXPECT_TRUE(FeG::game->postProcessLayer->contains(pass)) << "kept in the chain all the same";
    // The pass is still updated with the frames, so its clock runs although it does not draw.
    EXPECT_GT(pass->time, 0);
}

TEST_F(PostProcessHeadless, APassWithoutGLKeepsItsUniformsAndTheStageSize) {
    auto pass = h.pass("invert", INVERT);
    pass->setUniform("uAmount", 0.5);
    // Setting the same name twice keeps one entry with the later value. Without a program there is
    // no list of uniforms to check the name against, so it is accepted.
    pass->setUniform("uAmount", 0.25);
    ASSERT_EQ(pass->uniforms.size(), 1u);
    EXPECT_EQ(pass->uniforms.at("uAmount").value, 0.25);
    EXPECT_EQ(pass->screenWidth, qvtest::PostProcessHarness::W);
    EXPECT_EQ(pass->screenHeight, qvtest::PostProcessHarness::H);
    EXPECT_FALSE(pass->framebuffer);
    EXPECT_TRUE(pass->bypassed());
    EXPECT_TRUE(h.traces.empty()) << "nothing to compile, nothing to report";
}

TEST_F(PostProcessHeadless, ToNamesTheNextPassFrameBufferOrTheScreen) {
    auto a = h.pass("a", INVERT);
    auto b = h.pass("b", INVERT);
    // The setter returns what it was given. A null target stands for the screen and clears
    // `renderTo`.
    EXPECT_EQ(a->set_to(b), b);
    EXPECT_EQ(a->get_to(), b);
    EXPECT_EQ(a->renderTo, b->framebuffer);
    EXPECT_EQ(a->set_to(nullptr), nullptr);
    EXPECT_FALSE(a->renderTo);
    EXPECT_EQ(a->get_to(), nullptr);
}

} // namespace
} // namespace feather
