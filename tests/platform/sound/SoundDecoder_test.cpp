#include "platform/sound/SoundDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/process/Trace.h"
#include "platform/process/WorkerThread.h"
#include "platform/sound/AudioMixer.h"
#include "platform/sound/OggPageFilter.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundSamples.h"

#include <ogg/ogg.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/FifoAt.h"
#include "tests/support/HeapBytes.h"
#include "tests/support/OggPages.h"
#include "tests/support/OggVorbisEncoder.h"
#include "tests/support/RefusedMemory.h"
#include "tests/support/ReturnsWithin.h"
#include "tests/support/StackHighWater.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WavBytes.h"

using namespace platform;

namespace {

std::shared_ptr<const SoundData> decodeFile(const std::string& relative) {
    auto bytes = FileSystem::readFile(FileSystem::executableDirectory() + relative);
    if (!bytes) return nullptr;
    return SoundDecoder::decode(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
}

bool waitUntilDecoded(const SoundData& data) {
    return data.waitForFrames(data.frames()) == data.frames();
}

// A FIFO or a folder where a sound file should be is skipped with a line, and the sound is silent. The
// FIFO is never opened: the open would wait for a writer, holding the program before its first frame.
TEST(SoundDecoder, WhatIsNoRegularFileIsSkippedWithOneLine) {
    const qvtest::TempDir folder("qv_sound_fifo");
    const std::string fifoPath = (folder / "click.ogg").string(),
                      folderPath = (folder / "music.ogg").string();
    const qvtest::FifoAt fifo(fifoPath);
    ASSERT_TRUE(fifo.made());
    std::filesystem::create_directory(folderPath);
    // Decoded whole, and loaded as a sound loads its file (streamed when it is long).
    const std::vector<std::function<bool(const std::string&)>> reads{
        [](const std::string& path) { return SoundDecoder::decodeFile(path) == nullptr; },
        [](const std::string& path) {
            const SoundDecoder::Loaded loaded = SoundDecoder::loadFile(path);
            return loaded.whole == nullptr && loaded.stream == nullptr;
        }};
    for (const auto& readsNothing : reads)
        for (const std::string& path : {fifoPath, folderPath}) {
            qvtest::TraceLines trace;
            EXPECT_TRUE(readsNothing(path)) << path;
            EXPECT_EQ(trace.lines, std::vector<std::string>{"Skipped the sound file \"" + path +
                                                            "\": it is not a regular file"});
        }
    EXPECT_FALSE(fifo.readerCame());
}

// A file that would be read whole to be decoded (it is no Ogg Vorbis and no WAV that streams) is skipped
// by its size with one line once past the bound, not taken into memory first. The file is sparse, so
// the test writes none of its hundreds of megabytes.
// Run in a process of its own whose allocator gives no block past 8 MB: the file, held whole, is read,
// and SDL is refused the memory its samples decode to; the load says so instead of ending the program.
int checkSoundWithoutMemory(const std::string& file) {
    if (!qvtest::RefusedMemory::holdHere(8)) return 10;
    std::string why;
    const SoundDecoder::Loaded loaded = SoundDecoder::loadFile(file, &why);
    if (loaded.whole || loaded.stream) return 1;
    return why == "it cannot be read for lack of memory" ? 0 : 2;
}

TEST(SoundDecoderDeathTest, ASoundThatFindsNoMemorySaysSo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    qvtest::TempDir dir("soundNoMemory");
    // 3 MB of IMA ADPCM, mono blocks of 256 bytes, 505 frames each: 6 million frames, a sound held whole,
    // that SDL decodes to 12 MB of 16-bit samples.
    std::vector<std::uint8_t> format = qvtest::wav::format(0x0011, 1, 48000, 24334, 256, 4);
    qvtest::wav::appendU16(format, 2);
    qvtest::wav::appendU16(format, 505);
    const std::uint32_t dataBytes = 256u * 12000u;
    const std::vector<std::uint8_t> header = qvtest::wav::header(format, dataBytes);
    const std::string file = (dir / "long.wav").string();
    ASSERT_TRUE(FileSystem::writeFile(file, std::string(header.begin(), header.end())));
    std::filesystem::resize_file(file, header.size() + dataBytes);
    const qvtest::RefusedMemory refused(8);
    EXPECT_EXIT(std::_Exit(checkSoundWithoutMemory(file)), ::testing::ExitedWithCode(0), "");
}

TEST(SoundDecoder, AFileTooLargeToReadWholeIsSkippedWithOneLine) {
    const qvtest::TempDir folder("qv_sound_size");
    const std::string path = (folder / "cheer.wav").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "RIFF\xff\xff\xff\xffWAVEjunk";
    }
    std::filesystem::resize_file(path, SoundDecoder::MAX_WHOLE_FILE_BYTES + 1);
    const std::vector<std::function<bool(const std::string&)>> reads{
        [](const std::string& path) { return SoundDecoder::decodeFile(path) == nullptr; },
        [](const std::string& path) {
            const SoundDecoder::Loaded loaded = SoundDecoder::loadFile(path);
            return loaded.whole == nullptr && loaded.stream == nullptr;
        }};
    for (const auto& readsNothing : reads) {
        qvtest::TraceLines trace;
        EXPECT_TRUE(readsNothing(path));
        EXPECT_EQ(trace.lines, std::vector<std::string>{"Skipped the sound file \"" + path +
                                                        "\": it is larger than 257 MB and is no sound "
                                                        "that streams"});
    }
}

// A file of 60,000 pages that each begin a stream of another codec (4 MB) is searched only up to the pages
// that may come without sound, not through all of them (each such page is looked up among those before
// it), and one line names it, whether it is read whole or loaded as a sound plays it. Asked for the
// reason, a load gives it to its caller instead of saying it.
TEST(SoundDecoder, AFileOfPagesWithoutSoundIsSkippedAtTheBoundWithOneLine) {
    const qvtest::TempDir folder("qv_sound_pages");
    const std::string path = (folder / "pages.ogg").string();
    qvtest::ogg::writeBeginningsOfAnotherCodec(path, 60000, 1);
    const std::string reason =
        std::to_string(OggPageFilter::MOST_PAGES_WITHOUT_SOUND) + " pages came without sound";
    const std::vector<std::function<bool()>> reads{
        [&] { return SoundDecoder::decodeFile(path) == nullptr; },
        [&] {
            const SoundDecoder::Loaded loaded = SoundDecoder::loadFile(path);
            return loaded.whole == nullptr && loaded.stream == nullptr;
        }};
    for (const auto& readsNothing : reads) {
        qvtest::TraceLines trace;
        EXPECT_TRUE(readsNothing());
        EXPECT_EQ(trace.lines,
                  std::vector<std::string>{"Skipped the sound file \"" + path + "\": " + reason});
    }
    qvtest::TraceLines trace;
    std::string why;
    EXPECT_EQ(Sound::fromFile(path, &why), nullptr);
    EXPECT_EQ(why, reason);
    EXPECT_TRUE(trace.lines.empty());
}

// ---- Pages before the first sample, near the bounds -----------------------------------------------------

struct BeforeTheFirstSample {
    const char* name;
    // Pages that each begin a stream of another codec, before the Vorbis stream; the Vorbis stream's one
    // tag; its length (an effect is held whole, music streams).
    std::size_t pages;
    std::size_t tagBytes;
    double seconds;
    // The bound's line, or empty when the file loads.
    const char* skipped;
};

void PrintTo(const BeforeTheFirstSample& c, std::ostream* os) {
    *os << c.name;
}

// What became of a file on the thread that loaded it: held whole or streamed, and its frames (a stream's
// as one play of it gave them).
struct LoadOutcome {
    bool whole = false;
    bool streamed = false;
    std::size_t frames = 0;
    std::string playFailure;
};

class PagesBeforeTheFirstSample : public ::testing::TestWithParam<BeforeTheFirstSample> {};

// However many pages of another codec, or however large a tag, come before the first sample, a file of
// Ogg Vorbis loads, as an effect held whole or as music that streams, or is skipped with the one line of
// the bound it passed, and the load returns. Libvorbisfile's open of a file it seeks in searches it
// backwards for its last page; a bound passed midway once left it searching for ever (2046 and 2047 pages,
// a tag of 16.7 MB), and with it the asset worker and the game's end.
TEST_P(PagesBeforeTheFirstSample, LoadsOrIsSkippedWithOneLineAndTheLoadReturns) {
    const BeforeTheFirstSample& c = GetParam();
    const qvtest::TempDir folder("qv_sound_before");
    const std::string path = (folder / "sound.ogg").string();
    qvtest::OggVorbisSettings settings;
    settings.tagBytes = c.tagBytes;
    const int frames = static_cast<int>(c.seconds * 44100);
    std::vector<std::uint8_t> file = qvtest::ogg::beginningsOfAnotherCodec(c.pages, 1000);
    const std::vector<std::uint8_t> stream =
        qvtest::encodeOggVorbis(frames, settings, [](float* const* channels, int first, int count) {
            for (int i = 0; i < count; ++i)
                channels[0][i] = channels[1][i] =
                    static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * (first + i) / 44100.0));
        });
    file.insert(file.end(), stream.begin(), stream.end());
    ASSERT_TRUE(FileSystem::writeFile(path, std::string(file.begin(), file.end())));

    qvtest::TraceLines trace;
    auto outcome = std::make_shared<LoadOutcome>();
    const bool returned = qvtest::returnsWithin(120.0, [path, outcome] {
        const SoundDecoder::Loaded loaded = SoundDecoder::loadFile(path);
        outcome->whole = loaded.whole != nullptr;
        outcome->streamed = loaded.stream != nullptr;
        if (loaded.whole) outcome->frames = loaded.whole->frames();
        if (!loaded.stream) return;
        // One play, read to its end as the mixer reads it.
        auto play = SoundDecoder::play(loaded.stream, 0, 0);
        std::size_t at = 0;
        while (at < play->frames()) {
            at = play->waitForFrames(at + 4096);
            play->consume(at);
        }
        outcome->frames = at;
        outcome->playFailure = play->failure;
    });
    ASSERT_TRUE(returned) << "the load never returned";
    ASSERT_TRUE(qvtest::everyDecodingEnded());
    Trace::deliverDeferred();
    if (*c.skipped == '\0') {
        EXPECT_TRUE(trace.lines.empty());
        EXPECT_EQ(outcome->whole, c.seconds <= SoundDecoder::DECODE_AT_ONCE_SECONDS);
        EXPECT_EQ(outcome->streamed, c.seconds > SoundDecoder::DECODE_AT_ONCE_SECONDS);
        EXPECT_EQ(outcome->frames, static_cast<std::size_t>(frames));
        EXPECT_EQ(outcome->playFailure, "");
    } else {
        EXPECT_FALSE(outcome->whole || outcome->streamed);
        EXPECT_EQ(trace.lines,
                  std::vector<std::string>{"Skipped the sound file \"" + path + "\": " + c.skipped});
    }
}

constexpr const char* kPagesPassed = "2048 pages came without sound";

INSTANTIATE_TEST_SUITE_P(
    Bounds, PagesBeforeTheFirstSample,
    ::testing::Values(BeforeTheFirstSample{"Effect2040Pages", 2040, 0, 1.0, ""},
                      BeforeTheFirstSample{"Music2040Pages", 2040, 0, 8.0, ""},
                      BeforeTheFirstSample{"Effect2045Pages", 2045, 0, 1.0, ""},
                      BeforeTheFirstSample{"Effect2046Pages", 2046, 0, 1.0, kPagesPassed},
                      BeforeTheFirstSample{"Music2046Pages", 2046, 0, 8.0, kPagesPassed},
                      BeforeTheFirstSample{"Effect2047Pages", 2047, 0, 1.0, kPagesPassed},
                      BeforeTheFirstSample{"Music2047Pages", 2047, 0, 8.0, kPagesPassed},
                      BeforeTheFirstSample{"Music2048Pages", 2048, 0, 8.0, kPagesPassed},
                      BeforeTheFirstSample{"Effect2049Pages", 2049, 0, 1.0, kPagesPassed},
                      // The tag is the comment's: 8 MB in 123 pages, which libvorbis copies whole as it reads
                      // the headers of a file it seeks in (16 MB held at once); 16.7 MB in 257 pages, which
                      // with its copy would take the decoder past what it may hold.
                      BeforeTheFirstSample{"MusicTagOf8000000Bytes", 0, 8000000, 8.0, ""},
                      BeforeTheFirstSample{"MusicTagOf16700000Bytes", 0, 16700000, 8.0,
                                           "decoding it would take more than 24 MB of memory"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Streams chained in one file -------------------------------------------------------------------------

struct ChainedStreams {
    const char* name;
    std::size_t links;
    // The line's reason, or empty when the file loads.
    const char* skipped;
    // Why a play of the file from its middle ends early, or empty when it plays to its end: libvorbisfile
    // keeps the readied codebooks of every link it has played through, beside the headers of them all.
    const char* cut;
};

void PrintTo(const ChainedStreams& c, std::ostream* os) {
    *os << c.name;
}

class ChainedFile : public ::testing::TestWithParam<ChainedStreams> {};

// Libvorbisfile opens a file it seeks in one call deeper into the stack for each stream chained after
// another: 3,400 links of 2.4 KB each took the asset worker past its stack and ended the game. A file of
// more than the bound is skipped with one line before libvorbisfile sees it, and nothing it read is left
// behind; one at the bound loads on the worker's own stack, leaving a decoder's room for codebooks to
// spare. Played, a file whose links held at once pass what a decoder may hold ends there with one line.
TEST_P(ChainedFile, LoadsWithinTheDecoderStackOrIsSkippedWithOneLine) {
    const ChainedStreams& c = GetParam();
    const qvtest::TempDir folder("qv_sound_chained");
    const std::string path = (folder / "chained.ogg").string();
    qvtest::OggVorbisSettings settings;
    settings.channels = 1;
    settings.rate = 8000;
    settings.quality = -0.1f;
    constexpr int kLinkFrames = 256;
    const std::vector<std::uint8_t> link =
        qvtest::encodeOggVorbis(kLinkFrames, settings, [](float* const* channels, int first, int count) {
            for (int i = 0; i < count; ++i)
                channels[0][i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * (first + i) / 8000.0));
        });
    const std::vector<std::uint8_t> file = qvtest::ogg::chained(link, c.links, 1000);
    ASSERT_TRUE(FileSystem::writeFile(path, std::string(file.begin(), file.end())));

    qvtest::TraceLines trace;
    SoundDecoder::Loaded loaded;
    const qvtest::StackUse use =
        qvtest::measureStack(WorkerThread::DECODER_STACK, [&] { loaded = SoundDecoder::loadFile(path); });
    ASSERT_TRUE(use.measured);
    Trace::deliverDeferred();
    RecordProperty("stack_used", std::to_string(use.used));
    EXPECT_LT(use.used + SoundDecoder::CODEBOOK_STACK_ON_DECODER, WorkerThread::DECODER_STACK) << use.used;
    if (*c.skipped == '\0') {
        EXPECT_TRUE(trace.lines.empty());
        // Held whole when short, streamed from its file when long.
        ASSERT_TRUE(loaded.whole || loaded.stream);
        EXPECT_EQ(loaded.whole ? loaded.whole->frames() : loaded.stream->frames, c.links * kLinkFrames);
    } else {
        EXPECT_EQ(loaded.whole, nullptr);
        EXPECT_EQ(loaded.stream, nullptr);
        EXPECT_EQ(trace.lines,
                  std::vector<std::string>{"Skipped the sound file \"" + path + "\": " + c.skipped});
    }

    // Played from part-way in, as a sound resumed or started at a time is, the file is sought in on a
    // decoding thread: it plays to its end, or the play says why it gives nothing.
    auto stream = std::make_shared<SoundStream>();
    stream->path = path;
    stream->rate.store(8000);
    stream->frames = c.links * kLinkFrames;
    const std::size_t first = stream->frames / 2;
    auto play = SoundDecoder::play(stream, first, 0);
    ASSERT_NE(play, nullptr);
    std::size_t at = first;
    while (at < play->frames()) {
        at = play->waitForFrames(at + 4096);
        play->consume(at);
    }
    ASSERT_TRUE(qvtest::everyDecodingEnded());
    if (*c.skipped != '\0') {
        EXPECT_EQ(at, first);
        EXPECT_EQ(play->failure, "Could not stream the sound file \"" + path + "\": " + c.skipped);
    } else if (*c.cut != '\0') {
        EXPECT_GT(at, first);
        EXPECT_LT(at, stream->frames);
        EXPECT_EQ(play->failure, "Could not stream the sound file \"" + path + "\": " + c.cut);
    } else {
        EXPECT_EQ(at, stream->frames);
        EXPECT_EQ(play->failure, "");
    }
}

constexpr const char* kChainPassed = "it chains more than 1024 Vorbis streams";

INSTANTIATE_TEST_SUITE_P(Bounds, ChainedFile,
                         ::testing::Values(ChainedStreams{"OneLink", 1, "", ""},
                                           ChainedStreams{"Of256Links", 256, "", ""},
                                           ChainedStreams{"At1024Links", OggPageFilter::MOST_CHAINED_STREAMS,
                                                          "",
                                                          "decoding it would take more than 24 MB of memory"},
                                           ChainedStreams{"Past1025Links", 1025, kChainPassed, ""},
                                           ChainedStreams{"Far6000Links", 6000, kChainPassed, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu music is decoded while it plays: loading it knows its length and leaves the decoding to a
// thread, so the first frame does not wait for megabytes of samples.
TEST(SoundDecoder, MusicIsDecodedWhileItPlays) {
    auto music = decodeFile("assets/music/menu.ogg");
    if (music == nullptr) GTEST_SKIP() << "no generated music beside the tests";
    EXPECT_NE(music->decoder, nullptr);
    EXPECT_GT(music->frames(), 44100u * 10);
    ASSERT_TRUE(waitUntilDecoded(*music));
    float loudest = 0.0f;
    for (float sample : music->copyFrames())
        loudest = std::max(loudest, std::fabs(sample));
    EXPECT_GT(loudest, 0.01f);
    EXPECT_LE(loudest, 1.0f);
}

// Music held whole is decoded on a thread of its own. Where the system gives none, the sound is left out
// with one line, made from bytes or read from its file, or says why where the caller asks; the next load
// has its thread and decodes it.
TEST(SoundDecoder, MusicGivenNoThreadIsLeftOutWithOneLine) {
    const std::string path = FileSystem::executableDirectory() + "assets/music/menu.ogg";
    const auto bytes = FileSystem::readFile(path);
    if (!bytes) GTEST_SKIP() << "no generated music beside the tests";
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    const std::string reason = "no thread could be made to decode it";
    struct Case {
        const char* name;
        std::function<std::shared_ptr<const SoundData>(std::string* why)> load;
        bool asksWhy;
        std::string line;
    };
    const std::vector<Case> cases{
        {"bytes", [&](std::string*) { return SoundDecoder::decode(data, bytes->size()); }, false,
         "The sound made from " + std::to_string(bytes->size()) + " bytes is not played: " + reason},
        {"file", [&](std::string*) { return SoundDecoder::decodeFile(path); }, false,
         "Skipped the sound file \"" + path + "\": " + reason},
        {"file, asking why", [&](std::string* why) { return SoundDecoder::decodeFile(path, why); }, true,
         ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::TraceLines trace;
        std::string why;
        WorkerThread::refuseNext(1);
        EXPECT_EQ(c.load(&why), nullptr);
        EXPECT_EQ(why, c.asksWhy ? reason : "");
        EXPECT_EQ(trace.lines,
                  c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        auto music = c.load(&why);
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(waitUntilDecoded(*music));
        EXPECT_GT(music->frames(), 44100u * 10);
        EXPECT_EQ(trace.lines.size(), c.line.empty() ? 0u : 1u);
    }
    EXPECT_TRUE(qvtest::everyDecodingEnded());
}

// From a file, the decoding thread reads the file as it goes rather than the whole file first.
TEST(SoundDecoder, MusicStreamsFromItsFileWhileItPlays) {
    auto music = SoundDecoder::decodeFile(FileSystem::executableDirectory() + "assets/music/menu.ogg");
    if (music == nullptr) GTEST_SKIP() << "no generated music beside the tests";
    EXPECT_NE(music->decoder, nullptr);
    EXPECT_EQ(music->rate, 44100);
    ASSERT_TRUE(waitUntilDecoded(*music));
    auto fromBytes = decodeFile("assets/music/menu.ogg");
    ASSERT_TRUE(waitUntilDecoded(*fromBytes));
    EXPECT_EQ(music->copyFrames(), fromBytes->copyFrames());
}

class SoundDecoderMix : public ::testing::Test {
protected:
    void TearDown() override {
        AudioMixer::instance().stopAll();
        AudioMixer::instance().setMode(AudioMixer::Mode::DEVICE);
        EXPECT_TRUE(qvtest::everyDecodingEnded());
    }
    // Mixes `ms` of `data` offline from `fromFrame`: the samples, and the channel's position after.
    static std::pair<std::vector<float>, double> render(std::shared_ptr<const SoundData> data,
                                                        double fromFrame, int ms) {
        AudioMixer::instance().setMode(AudioMixer::Mode::MANUAL);
        auto channel = AudioMixer::instance().start(std::move(data), fromFrame, 0, SoundTransform());
        if (!channel) return {};
        const int frames = AudioMixer::SAMPLE_RATE / 1000 * ms;
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        AudioMixer::instance().mix(out.data(), frames);
        const double position = channel->get_position();
        channel->stop();
        return {std::move(out), position};
    }
};

// An offline mix of music played the moment it is loaded waits for the decoding thread, so it renders
// exactly what it renders once the music is decoded whole, on a busy machine as on an idle one. From
// the music's last second, the decoding is still far behind when the mix begins.
TEST_F(SoundDecoderMix, AnOfflineMixWaitsForTheDecodingAndHearsEveryFrame) {
    auto decoded = decodeFile("assets/music/menu.ogg");
    if (decoded == nullptr) GTEST_SKIP() << "no generated music beside the tests";
    ASSERT_TRUE(waitUntilDecoded(*decoded));
    const double lastSecond =
        static_cast<double>(decoded->frames() - static_cast<std::size_t>(decoded->rate));
    const double fromMs = lastSecond * 1000.0 / decoded->rate;
    auto [expected, expectedAt] = render(decoded, lastSecond, 500);
    ASSERT_FALSE(expected.empty());
    EXPECT_NEAR(expectedAt, fromMs + 500.0, 1e-6);
    EXPECT_GT(*std::max_element(expected.begin(), expected.end()), 0.05f);

    auto [heard, heardAt] = render(decodeFile("assets/music/menu.ogg"), lastSecond, 500);
    EXPECT_DOUBLE_EQ(heardAt, expectedAt);
    EXPECT_EQ(heard, expected);
}

// Where time is kept (here the device-less clock), music played the moment it is loaded never runs
// ahead of its decoding: it waits where it is rather than skipping.
TEST_F(SoundDecoderMix, WithTheClockPlaybackNeverRunsAheadOfTheDecoding) {
    auto music = decodeFile("assets/music/menu.ogg");
    if (music == nullptr) GTEST_SKIP() << "no generated music beside the tests";
    AudioMixer::instance().setMode(AudioMixer::Mode::CLOCK);
    AudioMixer::instance().pumpEvents(0);
    auto channel = AudioMixer::instance().start(music, 0.0, 0, SoundTransform());
    ASSERT_NE(channel, nullptr);
    AudioMixer::instance().pumpEvents(2000);
    const double decodedMs = static_cast<double>(music->readyFrames()) * 1000.0 / music->rate;
    EXPECT_LE(channel->get_position(), std::min(2000.0, decodedMs) + 1e-6);
}

// A short effect is played many times at once: it is decoded whole at load, with no thread.
TEST(SoundDecoder, AShortEffectIsDecodedAtOnce) {
    auto beep =
        SoundDecoder::decodeFile(FileSystem::executableDirectory() + "builtin/feather/sounds/beep.ogg");
    if (beep == nullptr) GTEST_SKIP() << "no generated beep beside the tests";
    EXPECT_EQ(beep->decoder, nullptr);
    EXPECT_EQ(beep->readyFrames(), beep->frames());
    EXPECT_GT(beep->frames(), 100u);
}

TEST(SoundDecoder, AFileThatIsNoSoundGivesNothing) {
    EXPECT_EQ(SoundDecoder::decodeFile(FileSystem::executableDirectory() + "no/such/file.ogg"), nullptr);
    EXPECT_EQ(SoundDecoder::decodeFile(FileSystem::executableDirectory() + "manifest"), nullptr);
}

// A sound dropped while its decoding still runs stops the thread and frees everything.
TEST(SoundDecoder, DroppingASoundStillBeingDecodedStopsItsThread) {
    auto music = decodeFile("assets/music/menu.ogg");
    if (music == nullptr) GTEST_SKIP() << "no generated music beside the tests";
    music.reset();
}

// ---- Damaged streams ----------------------------------------------------------------------------------

// An Ogg Vorbis stream of `seconds` of a stereo tone at 44.1 kHz, encoded here.
std::vector<std::uint8_t> encodeTone(double seconds) {
    qvtest::OggVorbisSettings settings;
    settings.quality = 0.1f;
    settings.serialNumber = 7;
    // A page a packet: the stream's length is then declared by its last page alone.
    settings.pagePerPacket = true;
    return qvtest::encodeOggVorbis(
        static_cast<int>(seconds * 44100), settings, [](float* const* channels, int first, int count) {
            for (int i = 0; i < count; ++i) {
                const double t = (first + i) / 44100.0;
                channels[0][i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * t));
                channels[1][i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 660 * t));
            }
        });
}

// Rewrites the stream's header to declare `rate` frames a second and its last page to declare that the
// stream ends after `frames` frames (when given), with the pages' checksums made right again: a file
// damaged so that nothing but its content gives it away.
void declare(std::vector<std::uint8_t>& file, std::uint32_t rate, std::optional<std::int64_t> frames) {
    std::vector<std::size_t> pages;
    for (std::size_t at = 0; at + 27 <= file.size();) {
        ASSERT_EQ(std::memcmp(&file[at], "OggS", 4), 0);
        const std::size_t segments = file[at + 26];
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += file[at + 27 + i];
        pages.push_back(at);
        at += 27 + segments + body;
    }
    auto reseal = [&](std::size_t at) {
        const std::size_t headerLength = 27 + file[at + 26];
        std::size_t bodyLength = 0;
        for (std::size_t i = 0; i < file[at + 26]; ++i)
            bodyLength += file[at + 27 + i];
        ogg_page page{&file[at], static_cast<long>(headerLength), &file[at + headerLength],
                      static_cast<long>(bodyLength)};
        ogg_page_checksum_set(&page);
    };
    // The identification header opens the first page: type, "vorbis", version, channels, then the rate.
    const std::size_t id = pages.front() + 27 + file[pages.front() + 26];
    ASSERT_EQ(std::memcmp(&file[id + 1], "vorbis", 6), 0);
    std::memcpy(&file[id + 12], &rate, 4);
    reseal(pages.front());
    if (frames) {
        std::memcpy(&file[pages.back() + 6], &*frames, 8);
        reseal(pages.back());
    }
}

class DamagedStream : public SoundDecoderMix {};

// 25 kilobytes that declare ten minutes at 384 kHz: the header asks for 230 million frames (1.84 GB),
// the stream holds a few tenths of a second. The sound holds, and plays, what the stream gave.
TEST_F(DamagedStream, HoldsWhatWasDecodedNotWhatItsHeaderDeclares) {
    std::vector<std::uint8_t> file = encodeTone(1.0);
    const std::int64_t declared = 600LL * 384000;
    declare(file, 384000, declared);
    EXPECT_LT(file.size(), 40000u);

    ASSERT_TRUE(qvtest::everyDecodingEnded());
    const std::size_t heldBefore = sampleMemoryHeld();
    auto sound = SoundDecoder::decode(file.data(), file.size());
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->rate, 384000);
    ASSERT_TRUE(waitUntilDecoded(*sound));
    const std::size_t decoded = sound->frames();
    EXPECT_GE(decoded, 44100u);
    EXPECT_LT(decoded, 2u * 44100u);
    EXPECT_EQ(sound->readyFrames(), decoded);
    // What was decoded, and at most one block partly filled and the list of blocks beside it.
    const std::size_t held = sampleMemoryHeld() - heldBefore;
    EXPECT_LE(held,
              decoded * 2 * sizeof(float) + SoundSamples::BLOCK_FRAMES * 2 * sizeof(float) + (128u << 10));

    // Played through, it ends after its real length rather than ten minutes of silence later.
    auto [heard, position] = render(sound, 0.0, 1000);
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(position, decoded * 1000.0 / 384000, 1e-6);
    EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 0.1f);
    // And gives it all back once nothing plays it.
    sound.reset();
    AudioMixer::instance().stopAll();
    ASSERT_TRUE(qvtest::everyDecodingEnded());
    EXPECT_EQ(sampleMemoryHeld(), heldBefore);
}

// Ten minutes is counted in decoded frames: a header claiming more is read, and a stream that really
// runs longer keeps its first ten minutes. At a declared 60 frames a second, one second of 44.1 kHz
// sound is twelve and a quarter minutes long.
TEST_F(DamagedStream, KeepsItsFirstTenMinutesOfDecodedFrames) {
    std::vector<std::uint8_t> file = encodeTone(1.0);
    declare(file, 60, std::nullopt);
    qvtest::TraceLines trace;
    auto sound = SoundDecoder::decode(file.data(), file.size());
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(waitUntilDecoded(*sound));
    EXPECT_EQ(sound->frames(), 600u * 60u);
    EXPECT_EQ(sound->readyFrames(), 600u * 60u);

    // From a file the same.
    qvtest::TempDir dir("qv_damaged");
    std::ofstream(dir / "long.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    auto fromFile = SoundDecoder::decodeFile((dir / "long.ogg").string());
    ASSERT_NE(fromFile, nullptr);
    ASSERT_TRUE(waitUntilDecoded(*fromFile));
    EXPECT_EQ(fromFile->copyFrames(), sound->copyFrames());

    // Each says it was cut, naming what it was made from: said on its decoding thread, heard on this one.
    Trace::deliverDeferred();
    const std::string cut =
        " is cut to its first 600.0 seconds: a sound held whole keeps at most ten minutes "
        "and 64 MB of samples";
    EXPECT_EQ(trace.lines,
              (std::vector<std::string>{"The sound made from " + std::to_string(file.size()) + " bytes" + cut,
                                        "The sound file \"" + (dir / "long.ogg").string() + "\"" + cut}));
}

// A sound decoded while it plays lies in blocks; mixed across the seam between two, at a rate that
// interpolates between neighbouring frames, it sounds exactly as the same frames held in one piece.
TEST_F(DamagedStream, PlaysAcrossTheSeamOfTwoBlocksAsInOnePiece) {
    std::vector<std::uint8_t> file = encodeTone(4.0);
    declare(file, 44100, std::int64_t{10} * 44100); // declared past the length decoded at once
    auto streamed = SoundDecoder::decode(file.data(), file.size());
    ASSERT_NE(streamed, nullptr);
    ASSERT_NE(streamed->decoder, nullptr);
    ASSERT_TRUE(waitUntilDecoded(*streamed));
    ASSERT_GT(streamed->frames(), SoundSamples::BLOCK_FRAMES + 4410);

    auto whole = std::make_shared<SoundData>();
    const std::vector<float> frames = streamed->copyFrames();
    whole->assign(SampleBuffer(frames.begin(), frames.end()));
    whole->rate = 44100;

    const double from = static_cast<double>(SoundSamples::BLOCK_FRAMES) - 1000.5;
    auto [heard, heardAt] = render(streamed, from, 100);
    auto [expected, expectedAt] = render(whole, from, 100);
    ASSERT_FALSE(expected.empty());
    EXPECT_GT(expectedAt, static_cast<double>(SoundSamples::BLOCK_FRAMES) * 1000.0 / 44100);
    EXPECT_DOUBLE_EQ(heardAt, expectedAt);
    EXPECT_EQ(heard, expected);
}

// ---- WAV longer than a sound held whole keeps ---------------------------------------------------------

// 200 seconds of 8-bit mono at 48 kHz, 9.6 MB: more frames than a sound held whole keeps (64 MB of stereo
// floats is 174.8 seconds at 48 kHz), each frame's sample telling where it lies.
constexpr int kLongRate = 48000;
constexpr std::size_t kLongFrames = std::size_t{200} * kLongRate;

std::uint8_t longSample(std::size_t frame) {
    return static_cast<std::uint8_t>(28 + (frame * 7 + frame / kLongRate) % 200);
}

std::vector<std::uint8_t> longWav() {
    return qvtest::wav::pcm(kLongRate, 1, 8, kLongFrames,
                            [](std::size_t frame, int) { return longSample(frame); });
}

float longLevel(std::size_t frame) {
    return (static_cast<float>(longSample(frame)) - 128.0f) / 128.0f;
}

class LongWav : public SoundDecoderMix {};

// A file too long to hold whole streams from its file, as long Ogg Vorbis does, and plays to its very end
// rather than stopping where a sound held whole would be cut.
TEST_F(LongWav, StreamsFromItsFileAndPlaysToItsEnd) {
    const qvtest::TempDir folder("qv_long_wav");
    const std::string path = (folder / "long.wav").string();
    const std::vector<std::uint8_t> bytes = longWav();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const SoundDecoder::Loaded loaded = SoundDecoder::loadFile(path);
    EXPECT_EQ(loaded.whole, nullptr);
    ASSERT_NE(loaded.stream, nullptr);
    EXPECT_EQ(loaded.stream->frames, kLongFrames);

    qvtest::TraceLines trace;
    const std::size_t heldBefore = sampleMemoryHeld();
    auto sound = Sound::fromFile(path);
    ASSERT_NE(sound, nullptr);
    EXPECT_DOUBLE_EQ(sound->get_length(), 200000.0);
    AudioMixer::instance().setMode(AudioMixer::Mode::MANUAL);
    const double fromMs = 199500.0;
    auto channel = sound->play(fromMs);
    ASSERT_NE(channel, nullptr);
    const std::size_t first = static_cast<std::size_t>(fromMs * kLongRate / 1000.0);
    const int frames = kLongRate; // a second: past the end by half
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    AudioMixer::instance().mix(out.data(), frames);
    for (std::size_t i = 0; i < kLongFrames - first; i += 997) {
        ASSERT_NEAR(out[i * 2], longLevel(first + i), 1e-6) << "frame " << first + i;
        ASSERT_NEAR(out[i * 2 + 1], longLevel(first + i), 1e-6) << "frame " << first + i;
    }
    EXPECT_NEAR(out[(kLongFrames - first - 1) * 2], longLevel(kLongFrames - 1), 1e-6);
    EXPECT_FLOAT_EQ(out[(kLongFrames - first) * 2], 0.0f);
    EXPECT_DOUBLE_EQ(channel->get_position(), 200000.0);
    EXPECT_TRUE(trace.lines.empty());
    // Streamed, it holds a few seconds, never the whole.
    EXPECT_LT(sampleMemoryHeld() - heldBefore, std::size_t{8} << 20);
}

// A file just within what a sound held whole keeps is still held whole.
TEST(SoundDecoder, AWavThatFitsIsHeldWhole) {
    const qvtest::TempDir folder("qv_fitting_wav");
    const std::string path = (folder / "fits.wav").string();
    std::vector<std::uint8_t> bytes = longWav();
    const std::size_t kept = SoundDecoder::MAX_HELD_BYTES / (2 * sizeof(float));
    bytes.resize(44 + kept);
    const auto data = static_cast<std::uint32_t>(kept);
    std::memcpy(&bytes[40], &data, 4);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const SoundDecoder::Loaded loaded = SoundDecoder::loadFile(path);
    EXPECT_EQ(loaded.stream, nullptr);
    ASSERT_NE(loaded.whole, nullptr);
    EXPECT_EQ(loaded.whole->frames(), kept);
}

// ---- WAV that decodes to far more than its file holds --------------------------------------------------

struct LongerThanItsFile {
    const char* name;
    // The format chunk's body, and the bytes of its data chunk (a sparse file: its blocks all zeros, which
    // every one of these codings decodes).
    std::vector<std::uint8_t> format;
    std::uint32_t dataBytes;
    std::size_t frames;
};

void PrintTo(const LongerThanItsFile& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::uint8_t> withExtra(std::vector<std::uint8_t> format, const std::vector<std::uint16_t>& words,
                                    std::size_t padding) {
    for (const std::uint16_t word : words)
        qvtest::wav::appendU16(format, word);
    format.resize(format.size() + padding, 0);
    return format;
}

class WavLongerThanItsFile : public ::testing::TestWithParam<LongerThanItsFile> {};

// 230 MB of IMA ADPCM decode to 909 MB of samples (2.6 hours at 48 kHz), 230 MB of 8-bit samples to 1.8 GB
// of stereo floats: far more than a sound held whole keeps, in files under the bound on what is read whole.
// Loaded as a sound plays it, each streams from its file, whatever the length of its format chunk, or when
// its format gives no count of the samples a block holds; read whole, it is read and decoded only as far as
// the frames it keeps, with one line that says it is cut, so what it takes follows the decoded bound, not
// the file.
TEST_P(WavLongerThanItsFile, StreamsAndIsReadWholeOnlyAsFarAsItKeeps) {
    const LongerThanItsFile& c = GetParam();
    const qvtest::TempDir folder("qv_wav_longer");
    const std::string path = (folder / "long.wav").string();
    const std::vector<std::uint8_t> header = qvtest::wav::header(c.format, c.dataBytes);
    ASSERT_TRUE(FileSystem::writeFile(path, std::string(header.begin(), header.end())));
    std::filesystem::resize_file(path, header.size() + c.dataBytes);

    {
        std::optional<qvtest::HeapBytes> heap;
        if (qvtest::HeapBytes::available()) heap.emplace();
        const SoundDecoder::Loaded loaded = SoundDecoder::loadFile(path);
        EXPECT_EQ(loaded.whole, nullptr);
        ASSERT_NE(loaded.stream, nullptr);
        EXPECT_EQ(loaded.stream->frames, c.frames);
        if (heap) {
            EXPECT_LT(heap->total(), std::size_t{4} << 20);
        }
    }

    if (!qvtest::HeapBytes::available()) GTEST_SKIP() << "no allocation hooks without the address sanitizer";
    qvtest::TraceLines trace;
    std::shared_ptr<const SoundData> whole;
    std::size_t largest = 0;
    std::uint64_t total = 0;
    {
        const qvtest::HeapBytes heap;
        whole = SoundDecoder::decodeFile(path);
        largest = heap.largest();
        total = heap.total();
    }
    ASSERT_NE(whole, nullptr);
    const std::size_t kept = SoundDecoder::MAX_HELD_BYTES / (2 * sizeof(float));
    EXPECT_EQ(whole->frames(), kept);
    EXPECT_EQ(whole->rate, 48000);
    EXPECT_EQ(trace.lines,
              std::vector<std::string>{"The sound file \"" + path +
                                       "\" is cut to its first 174.8 seconds: a sound held whole keeps at "
                                       "most ten minutes and 64 MB of samples"});
    EXPECT_LT(largest, SoundDecoder::MAX_HELD_BYTES + (std::size_t{1} << 20));
    EXPECT_LT(total, 2 * SoundDecoder::MAX_HELD_BYTES);
}

INSTANTIATE_TEST_SUITE_P(
    Codings, WavLongerThanItsFile,
    ::testing::Values(
        // A format chunk of 4 KB; mono blocks of 256 bytes, 505 frames each.
        LongerThanItsFile{"ImaAdpcmLongFormat",
                          withExtra(qvtest::wav::format(0x0011, 1, 48000, 24334, 256, 4), {2, 505}, 4076),
                          256u * 900000u, std::size_t{505} * 900000u},
        LongerThanItsFile{"ImaAdpcmWithoutExtension", qvtest::wav::format(0x0011, 1, 48000, 24334, 256, 4),
                          256u * 900000u, std::size_t{505} * 900000u},
        LongerThanItsFile{"Pcm8LongFormat",
                          withExtra(qvtest::wav::format(0x0001, 1, 48000, 48000, 1, 8), {0}, 4094),
                          230000000u, std::size_t{230000000}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same samples as bytes in memory are held whole: what is past the bound is cut, and one line says so.
TEST(SoundDecoder, BytesPastWhatASoundHeldWholeKeepsAreCutWithOneLine) {
    const std::vector<std::uint8_t> bytes = longWav();
    qvtest::TraceLines trace;
    auto sound = Sound::fromBytes(bytes);
    ASSERT_NE(sound, nullptr);
    const std::size_t kept = SoundDecoder::MAX_HELD_BYTES / (2 * sizeof(float));
    EXPECT_DOUBLE_EQ(sound->get_length(), static_cast<double>(kept) * 1000.0 / kLongRate);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"The sound made from " + std::to_string(bytes.size()) +
                                                    " bytes is cut to its first 174.8 seconds: a sound held "
                                                    "whole keeps at most ten minutes and 64 MB of samples"});
}

} // namespace
