/*
 * Checks how PNG files become pictures: the size read from the header, loads that finish on
 * another thread, the same loads done on the caller's thread, size bounds, reduction to a width,
 * and blank pictures. A typical test writes its files into a temporary folder, starts loads, calls
 * `waitForAll`, and only then looks at state, picture or failure, since a started load may still
 * be under way until that call returns. The process shares one loading thread between tests, so
 * the case where the system refuses that thread runs in a child process.
 */
#include "platform/files/PictureLoad.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include <gtest/gtest.h>

#include "platform/drawing/BitmapData.h"
#include "platform/files/PngHeader.h"
#include "platform/process/WorkerThread.h"
#include "tests/support/FifoAt.h"
#include "tests/support/OneColourPng.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::BitmapData;
using platform::PictureLoad;
using platform::PngHeader;
using State = PictureLoad::State;

// Binary mode keeps PNG bytes from being changed by newline translation. The stream is a
// temporary, so the file is flushed and closed when the statement ends and can be read straight
// afterwards.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The other tests build their input with this helper, so it is checked first on its own. The
// colour goes in without alpha and comes back opaque: 0x336699 reads as 0xFF336699, at the first
// pixel and at the last, (299, 6).
TEST(OneColourPng, DecodesToOnePictureOfOneColour) {
    auto bitmap = platform::BitmapData::fromPNG(qvtest::oneColourPng(300, 7, 0x336699));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 300);
    EXPECT_EQ(bitmap->height, 7);
    EXPECT_EQ(bitmap->getPixel32(0, 0), 0xFF336699u);
    EXPECT_EQ(bitmap->getPixel32(299, 6), 0xFF336699u);
}

TEST(PngHeader, ReadsTheDeclaredSizeFromTheFirstBytesAlone) {
    qvtest::TempDir dir("pngHeader");
    const auto png = qvtest::oneColourPng(16384, 2048, 0xFFFFFF);
    // The header alone, without the picture after it, gives the size.
    writeBytes(dir / "head.png", std::string(png.begin(), png.begin() + PngHeader::LENGTH));
    const auto size = PngHeader::read((dir / "head.png").string());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 16384u);
    EXPECT_EQ(size->height, 2048u);

    // One byte less than a header gives no size, which together with the case above pins the exact
    // length needed. missing.png in the list below is deliberately not written.
    writeBytes(dir / "short.png", std::string(png.begin(), png.begin() + PngHeader::LENGTH - 1));
    writeBytes(dir / "text.png", "not a picture at all, but long enough to hold a header");
    for (const char* name : {"short.png", "text.png", "missing.png"})
        EXPECT_FALSE(PngHeader::read((dir / name).string())) << name;
    EXPECT_FALSE(PngHeader::read(dir.string())) << "a folder";
}

// One picture size, the bound it is loaded with, and the state the load must end in. With both
// bounds 0 there is no limit, as the 3000 x 2 case shows.
struct BoundCase {
    const char* name;
    std::uint32_t width, height;
    std::uint32_t maxWidth, maxHeight;
    State state;
};

class PictureLoadBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(PictureLoadBound, RefusesAPictureLargerThanTheBoundFromItsHeader) {
    const BoundCase& c = GetParam();
    qvtest::TempDir dir("pictureLoad");
    const std::string file = (dir / "picture.png").string();
    qvtest::writeOneColourPng(file, c.width, c.height, 0x20C040);
    auto load = PictureLoad::start(file, c.maxWidth, c.maxHeight);
    // The state is settled only once the loading thread is done, so the wait must come before the
    // checks.
    PictureLoad::waitForAll();
    // Read on the caller's thread, the same bound gives the same.
    for (const auto& read : {load, PictureLoad::readNow(file, c.maxWidth, c.maxHeight)}) {
        EXPECT_EQ(read->state(), c.state);
        if (c.state == State::LOADED) {
            ASSERT_NE(read->picture(), nullptr);
            EXPECT_EQ(read->picture()->width, static_cast<int>(c.width));
            EXPECT_EQ(read->picture()->getPixel32(0, 0), 0xFF20C040u);
        } else {
            // A refused load hands out no picture, so callers have to test the state or the
            // pointer before using it.
            EXPECT_EQ(read->picture(), nullptr);
        }
    }
}

// The bound itself is allowed: 126 x 70 loads within 126 x 70, while one pixel more in either
// direction is refused. In the 2049 x 1 case the width of 2048 is exceeded by one, with the height
// bound left at 0.
INSTANTIATE_TEST_SUITE_P(Sizes, PictureLoadBound,
                         ::testing::Values(BoundCase{"AtTheBound", 126, 70, 126, 70, State::LOADED},
                                           BoundCase{"OneTooWide", 127, 70, 126, 70, State::TOO_LARGE},
                                           BoundCase{"OneTooHigh", 126, 71, 126, 70, State::TOO_LARGE},
                                           // A few hundred kilobytes of file that would unpack to 128 MB.
                                           BoundCase{"HugeOfOneColour", 16384, 2048, 126, 70,
                                                     State::TOO_LARGE},
                                           BoundCase{"OnlyTheWidthBound", 2049, 1, 2048, 0, State::TOO_LARGE},
                                           BoundCase{"NoBound", 3000, 2, 0, 0, State::LOADED}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reduction holds the width to arrive at, then the pixel count above which a picture is
// reduced. The last two fields are the size expected after loading.
struct ReductionCase {
    const char* name;
    std::uint32_t width, height;
    PictureLoad::Reduction reduction;
    int arrivesWidth, arrivesHeight;
};

class PictureLoadReduction : public ::testing::TestWithParam<ReductionCase> {};

TEST_P(PictureLoadReduction, ALargePictureArrivesAtTheWidthAskedWithItsHeightInProportion) {
    const ReductionCase& c = GetParam();
    qvtest::TempDir dir("pictureLoadReduction");
    const std::string file = (dir / "picture.png").string();
    qvtest::writeOneColourPng(file, c.width, c.height, 0x20C040);
    // Both bounds are 0, so no case can be refused for its size and only the reduction decides the
    // result.
    auto load = PictureLoad::start(file, 0, 0, c.reduction);
    PictureLoad::waitForAll();
    ASSERT_EQ(load->state(), State::LOADED);
    const auto picture = load->picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, c.arrivesWidth);
    EXPECT_EQ(picture->height, c.arrivesHeight);
    // Averaging pixels of one colour must give that colour back. The far corner is looked at too,
    // where a block reaching past the source's edge would show.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{c.arrivesWidth - 1, c.arrivesHeight - 1}})
        EXPECT_EQ(picture->getPixel32(x, y), 0xFF20C040u) << x << ", " << y;
}

// A picture shrinks only if it has more pixels than the limit and is wider than asked. 1024 x 1024
// is exactly 1 << 20 pixels and stays; 300 x 4000 has more, but is already narrower than 345. The
// height follows the width: 4000 * 345 / 1000 = 1380. For 2048 x 1 it would round to 0, and is
// kept at 1.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureLoadReduction,
    ::testing::Values(ReductionCase{"Square", 2048, 2048, {345, 1u << 20}, 345, 345},
                      // 172.5 rows, rounded.
                      ReductionCase{"WideAndLow", 2048, 1024, {345, 1u << 20}, 345, 173},
                      ReductionCase{"TallAndNarrow", 1000, 4000, {345, 1u << 20}, 345, 1380},
                      ReductionCase{"ALineStaysALine", 2048, 1, {345, 0}, 345, 1},
                      ReductionCase{"AtThePixels", 1024, 1024, {345, 1u << 20}, 1024, 1024},
                      ReductionCase{"NoWiderThanAsked", 300, 4000, {345, 1u << 20}, 300, 4000},
                      ReductionCase{"NoReduction", 2048, 2048, {}, 2048, 2048}),
    [](const auto& info) { return std::string(info.param.name); });

// Each pixel of the reduced picture is the mean of the pixels it stands for, weighted by their alpha: a
// clear pixel makes its block more transparent without darkening it.
TEST(PictureLoad, AReducedPixelIsTheMeanOfItsBlockWeightedByAlpha) {
    qvtest::TempDir dir("pictureLoadMean");
    platform::BitmapData picture(4, 2, true, 0);
    // Reduced to width 2, each 2 x 2 block becomes one pixel. In the left block alpha is (255 + 0
    // + 255 + 0) / 4 = 127.5, rounded to 0x80, and the colour stays white because the clear pixels
    // weigh nothing; a plain mean would turn it grey. In the right block all four are opaque, so
    // white and black meet at 0x80 with full alpha.
    const std::uint32_t rows[2][4] = {{0xFFFFFFFF, 0x00000000, 0xFF000000, 0xFFFFFFFF},
                                      {0xFFFFFFFF, 0x00000000, 0xFFFFFFFF, 0xFF000000}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixel32(x, y, rows[y][x]);
    const std::string file = (dir / "picture.png").string();
    ASSERT_TRUE(picture.savePNG(file));
    auto load = PictureLoad::start(file, 0, 0, {2, 0});
    PictureLoad::waitForAll();
    const auto reduced = load->picture();
    ASSERT_NE(reduced, nullptr);
    ASSERT_EQ(reduced->width, 2);
    ASSERT_EQ(reduced->height, 1);
    EXPECT_EQ(reduced->getPixel32(0, 0), 0x80FFFFFFu) << "two white pixels and two clear ones";
    EXPECT_EQ(reduced->getPixel32(1, 0), 0xFF808080u) << "two white pixels and two black ones";
}

TEST(PictureLoad, ReadsOnlyRegularFilesThatArePicturesThroughLinksToo) {
    qvtest::TempDir dir("pictureLoadKinds");
    qvtest::writeOneColourPng((dir / "real.png").string(), 4, 4, 0xFFFFFF);
    fs::create_symlink(dir / "real.png", dir / "link.png");
    // A relative link target is resolved from the link's own folder, so this leads to link.png
    // beside it and then to real.png.
    fs::create_symlink("link.png", dir / "linkToLink.png");
    fs::create_symlink("gone.png", dir / "dangling.png");
    fs::create_directory(dir / "folder.png");
    fs::create_symlink(dir / "folder.png", dir / "linkToFolder.png");
    writeBytes(dir / "text.png", "not a picture at all, but long enough to hold a header");
    // Cutting the end leaves the header whole, and 40 x 40 fits the bound of 100, so this file
    // gets past the size check and fails only when its pixels are decoded.
    auto truncated = qvtest::oneColourPng(40, 40, 0xFFFFFF);
    truncated.resize(truncated.size() - 20);
    writeBytes(dir / "cut.png", std::string(truncated.begin(), truncated.end()));
    // A named pipe is never opened: a read of it would wait for a writer that never comes.
    qvtest::FifoAt fifo((dir / "pipe.png").string());
    ASSERT_TRUE(fifo.made());
    // A dangling link counts as NOT_A_FILE, because the link itself exists; MISSING is for a name
    // with nothing there at all.
    const std::vector<std::pair<const char*, BitmapData::LoadFailure>> files{
        {"link.png", BitmapData::LoadFailure::NONE},
        {"linkToLink.png", BitmapData::LoadFailure::NONE},
        {"dangling.png", BitmapData::LoadFailure::NOT_A_FILE},
        {"folder.png", BitmapData::LoadFailure::NOT_A_FILE},
        {"linkToFolder.png", BitmapData::LoadFailure::NOT_A_FILE},
        {"pipe.png", BitmapData::LoadFailure::NOT_A_FILE},
        {"text.png", BitmapData::LoadFailure::NOT_A_PICTURE},
        {"cut.png", BitmapData::LoadFailure::NOT_A_PICTURE},
        {"missing.png", BitmapData::LoadFailure::MISSING},
        {"real.png", BitmapData::LoadFailure::NONE}};
    std::vector<std::shared_ptr<PictureLoad>> loads;
    for (const auto& [name, failure] : files)
        loads.push_back(PictureLoad::start((dir / name).string(), 100, 100));
    PictureLoad::waitForAll();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& [name, failure] = files[i];
        const State state = failure == BitmapData::LoadFailure::NONE ? State::LOADED : State::FAILED;
        // On the caller's thread, the same checks give the same.
        for (const auto& read : {loads[i], PictureLoad::readNow((dir / name).string(), 100, 100)}) {
            EXPECT_EQ(read->state(), state) << name;
            EXPECT_EQ(read->failure(), failure) << name;
        }
    }
    // Checked last, after both the loading thread and the caller's thread have been given the
    // pipe's path.
    EXPECT_FALSE(fifo.readerCame());
}

TEST(PictureLoad, ALoadLetGoBeforeItsTurnIsDroppedAndTheOthersStillArrive) {
    qvtest::TempDir dir("pictureLoadDropped");
    std::vector<std::shared_ptr<PictureLoad>> loads;
    for (int i = 0; i < 20; ++i) {
        const std::string file = (dir / (std::to_string(i) + ".png")).string();
        qvtest::writeOneColourPng(file, 64, 64, 0x112233);
        loads.push_back(PictureLoad::start(file));
    }
    // Releases the test's only reference to the even-numbered loads. Some may already be read by
    // now, so the test asks nothing about them: it needs `waitForAll` to return and the ten
    // odd-numbered loads to arrive.
    for (std::size_t i = 0; i < loads.size(); i += 2)
        loads[i] = nullptr;
    PictureLoad::waitForAll();
    for (std::size_t i = 1; i < loads.size(); i += 2)
        EXPECT_EQ(loads[i]->state(), State::LOADED) << i;
}

// A blank picture is made on the loading thread as BitmapData makes one; a size no picture may have fails.
struct BlankCase {
    const char* name;
    int width, height;
    uint32_t colour;
    bool made;
};

class PictureLoadBlank : public ::testing::TestWithParam<BlankCase> {};

TEST_P(PictureLoadBlank, IsAPictureOfOneColourOrFails) {
    const BlankCase& c = GetParam();
    auto load = PictureLoad::blank(c.width, c.height, c.colour);
    PictureLoad::waitForAll();
    ASSERT_EQ(load->state(), c.made ? State::LOADED : State::FAILED);
    if (!c.made) return;
    auto picture = load->picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    EXPECT_TRUE(picture->transparent);
    // The expected picture is built directly with the same size and colour, so the comparison
    // covers each pixel, including the colour kept under zero alpha in 0x00FFFFFF.
    const BitmapData expected(c.width, c.height, true, c.colour);
    EXPECT_TRUE(
        std::equal(picture->pixels(), picture->pixels() + size_t(c.width) * c.height, expected.pixels()));
}

// The two large sizes fail for different reasons: 16385 x 1 has few pixels but too long a side,
// while 8192 x 8192 has shorter sides but 67,108,864 pixels.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureLoadBlank,
    ::testing::Values(BlankCase{"GameArea", 1920, 1080, 0x00FFFFFFu, true},
                      BlankCase{"OnePixel", 1, 1, 0x80123456u, true}, BlankCase{"Empty", 0, 10, 0u, false},
                      BlankCase{"Negative", -4, 10, 0u, false}, BlankCase{"TooWide", 16385, 1, 0u, false},
                      BlankCase{"TooMany", 8192, 8192, 0u, false}),
    [](const ::testing::TestParamInfo<BlankCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// In a process of its own, where no load has started the loading thread yet: the first load, given no
// thread by the system, fails with its reason, and the next asks again and is read.
int checkLoadsWithoutAThread(const std::string& file) {
    // Only the next request for a thread is refused. The first load is therefore already FAILED
    // when `start` returns, without a wait, and the second gets its thread. The return values 1, 2
    // and 3 tell which step went wrong; 0 means all held.
    platform::WorkerThread::refuseNext(1);
    auto refused = PictureLoad::start(file);
    if (refused->state() != State::FAILED) return 1;
    if (BitmapData::failureText(refused->failure(), file) !=
        "it cannot be read: the system gave no thread to read it")
        return 2;
    auto next = PictureLoad::start(file);
    PictureLoad::waitForAll();
    return next->state() == State::LOADED && next->picture()->width == 3 ? 0 : 3;
}

TEST(PictureLoadDeathTest, ALoadGivenNoThreadFailsWithItsReasonAndTheNextIsRead) {
    // In this style the child starts the test program afresh instead of continuing a fork, so it
    // has no loading thread left from earlier tests. It runs this test's body again up to the
    // EXPECT_EXIT, writing its own file on the way.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    qvtest::TempDir dir("pictureNoThread");
    const auto png = qvtest::oneColourPng(3, 2, 0x336699);
    writeBytes(dir / "small.png", std::string(png.begin(), png.end()));
    const std::string file = (dir / "small.png").string();
    // `_Exit` ends the child at once with the check's result as exit code, running no destructors
    // or exit handlers while the loading thread may still exist.
    EXPECT_EXIT(std::_Exit(checkLoadsWithoutAThread(file)), ::testing::ExitedWithCode(0), "");
}

} // namespace
