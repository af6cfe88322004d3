// Ogg Vorbis whose setup header carries one more codebook, used by nothing, of far more entries than any
// encoder writes: a valid stream that any player opens. libvorbis readies every codebook on the stack of
// the thread that decodes, 12 bytes an entry, before the first sample. Loaded and played as the game
// loads and plays sounds (on the asset worker's stack, on a decoding thread, from a web address), each
// size either plays as the same stream without that codebook, sample for sample, or is refused with one
// line; none takes the program down.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/process/Trace.h"
#include "platform/process/WorkerThread.h"
#include "platform/sound/SoundDecoder.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/OggVorbisEncoder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"
#include "tests/support/WaitFor.h"

using namespace platform;
using qvtest::LoopbackHttpServer;

namespace {

constexpr int kCodebookToneRate = 44100;

// A tone of `seconds` whose setup header ends with a codebook of `entries` entries that nothing uses, or
// the same tone without one when `entries` is 0.
std::vector<std::uint8_t> toneWithCodebook(double seconds, std::size_t entries, int dimensions = 1,
                                           int serial = 1) {
    qvtest::OggVorbisSettings settings;
    settings.extraCodebookEntries = entries;
    settings.extraCodebookDimensions = dimensions;
    settings.serialNumber = serial;
    return qvtest::encodeOggVorbis(
        static_cast<int>(seconds * kCodebookToneRate), settings,
        [](float* const* channels, int first, int count) {
            for (int i = 0; i < count; ++i)
                channels[0][i] = channels[1][i] =
                    static_cast<float>(0.4 * std::sin(2 * M_PI * 330 * (first + i) / kCodebookToneRate));
        });
}

std::vector<std::uint8_t> joined(std::vector<std::uint8_t> first, const std::vector<std::uint8_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string fileOf(const qvtest::TempDir& folder, const std::string& name,
                   const std::vector<std::uint8_t>& bytes) {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The frames of `bytes` decoded whole, on the test's own thread, interleaved.
std::vector<float> framesOfWhole(const std::vector<std::uint8_t>& bytes) {
    auto whole = SoundDecoder::decode(bytes.data(), bytes.size());
    if (!whole) return {};
    whole->waitForFrames(whole->frames());
    return whole->copyFrames();
}

// Runs `work` on a thread with the stack that the asset worker has, as it loads sounds.
void onAnAssetWorkersStack(const std::function<void()>& work) {
    WorkerThread worker;
    ASSERT_TRUE(worker.start(work, WorkerThread::DECODER_STACK));
    worker.join();
}

// What a play gave, read as the mixer reads it from `first` on, and why it ended early, if it did.
struct PlayedFrames {
    std::vector<float> frames;
    std::string failure;
};

PlayedFrames readToItsEnd(const std::shared_ptr<const SoundData>& play, std::size_t first) {
    PlayedFrames out;
    if (!play) return out;
    std::size_t at = first;
    while (at < play->frames()) {
        const std::size_t ready = play->waitForFrames(at + 4096);
        for (; at < ready; ++at) {
            const float* frame = play->samples.frame(at);
            out.frames.insert(out.frames.end(), frame, frame + 2);
        }
        play->consume(at);
    }
    out.failure = play->failure;
    return out;
}

std::vector<float> from(const std::vector<float>& frames, std::size_t frame) {
    return std::vector<float>(
        frames.begin() + static_cast<std::ptrdiff_t>(std::min(frame * 2, frames.size())), frames.end());
}

struct CodebookSize {
    const char* name;
    std::size_t entries;
    int dimensions;
};

void PrintTo(const CodebookSize& c, std::ostream* os) {
    *os << c.name;
}

bool readied(const CodebookSize& c) {
    return c.entries <= SoundDecoder::MOST_CODEBOOK_ENTRIES;
}

std::string refusal(std::size_t entries) {
    return "it has a codebook of " + std::to_string(entries) + " entries, more than 1048576";
}

class CodebookOfEverySize : public ::testing::TestWithParam<CodebookSize> {
protected:
    void TearDown() override { EXPECT_TRUE(qvtest::everyDecodingEnded()); }
};

// An effect, held whole and decoded on the asset worker's stack as the game loads it, from its file or
// from bytes, sounds as the same effect without the codebook; or it is left out with one line naming the
// codebook, or with the reason given to the caller that asks for it.
TEST_P(CodebookOfEverySize, AnEffectPlaysAsWithoutItOrIsLeftOutWithOneLine) {
    const CodebookSize& c = GetParam();
    const qvtest::TempDir folder("qv_codebook_effect");
    const std::vector<std::uint8_t> bytes = toneWithCodebook(1.0, c.entries, c.dimensions);
    const std::string path = fileOf(folder, "hat1.ogg", bytes);
    const std::vector<float> plain = framesOfWhole(toneWithCodebook(1.0, 0));
    ASSERT_EQ(plain.size(), 2u * kCodebookToneRate);

    qvtest::TraceLines trace;
    std::shared_ptr<const SoundData> said, asked, made;
    std::string why;
    onAnAssetWorkersStack([&] {
        said = SoundDecoder::loadFile(path).whole;
        asked = SoundDecoder::loadFile(path, &why).whole;
        made = SoundDecoder::decode(bytes.data(), bytes.size());
    });
    Trace::deliverDeferred();
    if (readied(c)) {
        for (const auto& effect : {said, asked, made}) {
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->copyFrames(), plain);
        }
        EXPECT_EQ(why, "");
        EXPECT_TRUE(trace.lines.empty());
    } else {
        EXPECT_EQ(said, nullptr);
        EXPECT_EQ(asked, nullptr);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(why, refusal(c.entries));
        EXPECT_EQ(trace.lines,
                  (std::vector<std::string>{"Skipped the sound file \"" + path + "\": " + refusal(c.entries),
                                            "The sound made from " + std::to_string(bytes.size()) +
                                                " bytes is not played: " + refusal(c.entries)}));
    }
}

// Music streamed from its file, each play on a decoding thread of its own, from its start and from later
// on, sounds as the same music without the codebook; or its load is refused with the reason.
TEST_P(CodebookOfEverySize, MusicFromItsFilePlaysAsWithoutItOrIsRefused) {
    const CodebookSize& c = GetParam();
    const qvtest::TempDir folder("qv_codebook_music");
    const std::string path = fileOf(folder, "title.ogg", toneWithCodebook(8.0, c.entries, c.dimensions));
    const std::vector<float> plain = framesOfWhole(toneWithCodebook(8.0, 0));
    ASSERT_EQ(plain.size(), 16u * kCodebookToneRate);

    SoundDecoder::Loaded loaded;
    std::string why;
    onAnAssetWorkersStack([&] { loaded = SoundDecoder::loadFile(path, &why); });
    EXPECT_EQ(loaded.whole, nullptr);
    if (!readied(c)) {
        EXPECT_EQ(loaded.stream, nullptr);
        EXPECT_EQ(why, refusal(c.entries));
        return;
    }
    ASSERT_NE(loaded.stream, nullptr);
    const std::size_t later = 3 * kCodebookToneRate;
    for (std::size_t first : {std::size_t{0}, later}) {
        SCOPED_TRACE(first);
        const PlayedFrames play = readToItsEnd(SoundDecoder::play(loaded.stream, first, 0), first);
        EXPECT_EQ(play.failure, "");
        EXPECT_EQ(play.frames, from(plain, first));
    }
}

// Music from a web address sounds as the same music without the codebook; or its play ends at once with
// one line naming the codebook, and later plays stay silent without asking the server again.
TEST_P(CodebookOfEverySize, AWebStreamPlaysAsWithoutItOrEndsWithOneLine) {
    const CodebookSize& c = GetParam();
    LoopbackHttpServer server;
    server.serve("/title.ogg", toneWithCodebook(8.0, c.entries, c.dimensions),
                 LoopbackHttpServer::Answer::WHOLE);
    const std::vector<float> plain = framesOfWhole(toneWithCodebook(8.0, 0));
    const std::string address = server.address("/title.ogg");
    auto stream = SoundDecoder::streamAddress(address);

    const PlayedFrames play = readToItsEnd(SoundDecoder::play(stream, 0, 0), 0);
    if (readied(c)) {
        EXPECT_EQ(play.failure, "");
        EXPECT_EQ(play.frames, plain);
    } else {
        EXPECT_EQ(play.failure, "Could not stream the sound at " + address + ": " + refusal(c.entries));
        EXPECT_TRUE(play.frames.empty());
        EXPECT_TRUE(stream->failed.load());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CodebookOfEverySize,
    ::testing::Values(CodebookSize{"Of65536Entries", 65536, 1}, CodebookSize{"Of131072Entries", 131072, 1},
                      CodebookSize{"Of1048576Entries", 1048576, 1},
                      CodebookSize{"Of1048577Entries", 1048577, 1},
                      // The most that libvorbis takes in one dimension, 2^23 - 1.
                      CodebookSize{"Of8388607Entries", 8388607, 1},
                      // The most the format's count holds, 2^24 - 1, which libvorbis takes in no dimension.
                      CodebookSize{"Of16777215EntriesInNoDimension", 16777215, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A later link's codebook ---------------------------------------------------------------------------

struct LaterLink {
    const char* name;
    std::size_t entries;
};

void PrintTo(const LaterLink& c, std::ostream* os) {
    *os << c.name;
}

class CodebookOfALaterLink : public ::testing::TestWithParam<LaterLink> {
protected:
    void TearDown() override { EXPECT_TRUE(qvtest::everyDecodingEnded()); }
    // Two tones of three seconds chained, the second link's setup header carrying the codebook.
    static std::vector<std::uint8_t> chained(std::size_t entries) {
        return joined(toneWithCodebook(3.0, 0, 1, 1), toneWithCodebook(3.0, entries, 1, 2));
    }
};

// A stream read once from its start meets a link's setup header only as it plays: from a web address, or
// from a file played from its beginning, the second link sounds as without its codebook, or the play
// ends with the first link and one line. A file played from a later frame learns every link's headers
// when it is opened, and plays on or is refused there.
TEST_P(CodebookOfALaterLink, PlaysOnOrEndsAtItWithOneLine) {
    const std::size_t entries = GetParam().entries;
    const bool readiedLater = entries <= SoundDecoder::MOST_CODEBOOK_ENTRIES;
    const std::vector<float> plain = framesOfWhole(chained(0));
    ASSERT_EQ(plain.size(), 12u * kCodebookToneRate);
    const std::vector<float> firstLink(plain.begin(), plain.begin() + 6 * kCodebookToneRate);

    LoopbackHttpServer server;
    server.serve("/radio.ogg", chained(entries), LoopbackHttpServer::Answer::IN_PIECES);
    const std::string address = server.address("/radio.ogg");
    const PlayedFrames web = readToItsEnd(SoundDecoder::play(SoundDecoder::streamAddress(address), 0, 0), 0);
    EXPECT_EQ(web.frames, readiedLater ? plain : firstLink);
    EXPECT_EQ(web.failure,
              readiedLater ? "" : "Could not stream the sound at " + address + ": " + refusal(entries));

    const qvtest::TempDir folder("qv_codebook_link");
    const std::string path = fileOf(folder, "radio.ogg", chained(entries));
    SoundDecoder::Loaded loaded;
    std::string why;
    onAnAssetWorkersStack([&] { loaded = SoundDecoder::loadFile(path, &why); });
    if (!readiedLater) {
        EXPECT_EQ(loaded.stream, nullptr);
        EXPECT_EQ(why, refusal(entries));
        return;
    }
    ASSERT_NE(loaded.stream, nullptr);
    for (std::size_t first : {std::size_t{0}, std::size_t{kCodebookToneRate}}) {
        SCOPED_TRACE(first);
        const PlayedFrames play = readToItsEnd(SoundDecoder::play(loaded.stream, first, 0), first);
        EXPECT_EQ(play.frames, from(plain, first));
        EXPECT_EQ(play.failure, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Links, CodebookOfALaterLink,
                         ::testing::Values(LaterLink{"Of1048576Entries", 1048576},
                                           LaterLink{"Of1048577Entries", 1048577}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- No thread for the codebooks -----------------------------------------------------------------------

// Codebooks larger than a decoding thread spares for them are readied on a thread made for them. Where
// the system gives none, an effect is skipped and a play ends, each with one line, and the next load or
// play, given its thread, sounds whole.
TEST(LargeCodebooks, GivenNoThreadForThemASoundIsLeftOutWithOneLineAndTheNextPlays) {
    const qvtest::TempDir folder("qv_codebook_thread");
    const std::vector<std::uint8_t> effect = toneWithCodebook(1.0, 1048576);
    const std::string effectPath = fileOf(folder, "hat1.ogg", effect);
    const std::string musicPath = fileOf(folder, "title.ogg", toneWithCodebook(8.0, 1048576));
    const std::string reason = "no thread could be made to decode it";

    qvtest::TraceLines trace;
    std::string why;
    std::shared_ptr<const SoundData> refused, made, given;
    onAnAssetWorkersStack([&] {
        WorkerThread::refuseNext(1);
        refused = SoundDecoder::loadFile(effectPath, &why).whole;
        WorkerThread::refuseNext(1);
        made = SoundDecoder::decode(effect.data(), effect.size());
        given = SoundDecoder::loadFile(effectPath).whole;
    });
    Trace::deliverDeferred();
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(why, reason);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"The sound made from " + std::to_string(effect.size()) +
                                                    " bytes is not played: " + reason});
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->frames(), static_cast<std::size_t>(kCodebookToneRate));

    SoundDecoder::Loaded music;
    onAnAssetWorkersStack([&] { music = SoundDecoder::loadFile(musicPath); });
    ASSERT_NE(music.stream, nullptr);
    // The play's own thread is made first; the one for its codebooks is refused.
    std::shared_ptr<SoundData> play = SoundDecoder::prepare(music.stream);
    ASSERT_NE(play, nullptr);
    WorkerThread::refuseNext(1);
    SoundDecoder::start(*play, *music.stream, 0, 0, {});
    const PlayedFrames cut = readToItsEnd(play, 0);
    EXPECT_EQ(cut.failure, "Could not stream the sound file \"" + musicPath + "\": " + reason);
    EXPECT_TRUE(cut.frames.empty());
    const PlayedFrames next = readToItsEnd(SoundDecoder::play(music.stream, 0, 0), 0);
    EXPECT_EQ(next.failure, "");
    EXPECT_EQ(next.frames.size(), 16u * kCodebookToneRate);
    play.reset();
    EXPECT_TRUE(qvtest::everyDecodingEnded());
}

} // namespace
