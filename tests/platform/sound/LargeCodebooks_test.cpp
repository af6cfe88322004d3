// Ogg Vorbis whose setup header carries more codebooks, and residues, used by nothing, of far more entries
// than any encoder writes: a valid stream that any player opens. libvorbis readies every codebook on the
// stack of the thread that decodes, 12 bytes an entry, before the first sample, and takes heap for them and
// for a decode map of every residue, as large as its phrase book, without looking whether it was given
// any. Loaded and played as the game loads and plays sounds (on the asset worker's stack, on a decoding
// thread, from a web address), where the process may take only so much more memory, each size either
// plays as the same stream without those codebooks, sample for sample, or is refused with one line; none
// takes the program down.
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
#include "tests/support/DataLimit.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/OggPages.h"
#include "tests/support/OggVorbisEncoder.h"
#include "tests/support/RefusedMemory.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"
#include "tests/support/WaitFor.h"

using namespace platform;
using qvtest::LoopbackHttpServer;

namespace {

constexpr int kCodebookToneRate = 44100;

// Codebooks added to a setup header (qvtest::OggVorbisSettings): `books` of `entries` entries in
// `dimensions` dimensions, with values by `lookup`, none of them used where `unused`; and `residues` of
// `partitions` whose phrase book is the first of them.
struct AddedBooks {
    std::size_t entries = 0;
    int dimensions = 1;
    int books = 1;
    int lookup = 0;
    bool unused = false;
    int residues = 0;
    int partitions = 1;
};

// A tone of `seconds` whose setup header ends with the codebooks `added`, that nothing uses, or the same
// tone without them when they have no entries.
std::vector<std::uint8_t> toneWithCodebooks(double seconds, const AddedBooks& added, int serial = 1) {
    qvtest::OggVorbisSettings settings;
    settings.extraCodebookEntries = added.entries;
    settings.extraCodebookDimensions = added.dimensions;
    settings.extraCodebooks = added.books;
    settings.extraCodebookLookup = added.lookup;
    settings.extraCodebookUnused = added.unused;
    settings.extraResidues = added.residues;
    settings.extraResiduePartitions = added.partitions;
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

// Why a stream is refused, if it is, and when: as its headers are read (a file's load, where they are all
// read) or as its decoder is readied (a file's first play, where its load read its headers alone).
enum class Refused { NOT, FOR_A_CODEBOOKS_ENTRIES, FOR_ITS_MEMORY, FOR_ITS_MEMORY_AS_IT_PLAYS };

struct CodebookSize {
    const char* name;
    AddedBooks added;
    Refused refused;
};

void PrintTo(const CodebookSize& c, std::ostream* os) {
    *os << c.name;
}

// Why a stream with the codebooks of `c` is refused, as the end of its line; empty where it plays.
std::string refusal(const CodebookSize& c) {
    switch (c.refused) {
    case Refused::NOT:
        return "";
    case Refused::FOR_A_CODEBOOKS_ENTRIES:
        return "it has a codebook of " + std::to_string(c.added.entries) + " entries, more than 1048576";
    case Refused::FOR_ITS_MEMORY:
    case Refused::FOR_ITS_MEMORY_AS_IT_PLAYS:
        break;
    }
    return "decoding it would take more than 24 MB of memory";
}

// The memory that a case may take beyond what the process holds as it begins: far more than the
// codebooks that play take, three times over as an effect is loaded three times, however the sanitizer
// holds what was freed; far less than the gigabytes that those refused would take.
constexpr std::size_t kMemoryForACase = std::size_t{1} << 30;

class CodebookOfEverySize : public ::testing::TestWithParam<CodebookSize> {
protected:
    void SetUp() override { ASSERT_TRUE(_limit.set()); }
    void TearDown() override { EXPECT_TRUE(qvtest::everyDecodingEnded()); }

private:
    qvtest::DataLimit _limit{kMemoryForACase};
};

// An effect, held whole and decoded on the asset worker's stack as the game loads it, from its file or
// from bytes, sounds as the same effect without the codebook; or it is left out with one line naming the
// codebook, or with the reason given to the caller that asks for it.
TEST_P(CodebookOfEverySize, AnEffectPlaysAsWithoutItOrIsLeftOutWithOneLine) {
    const CodebookSize& c = GetParam();
    const qvtest::TempDir folder("qv_codebook_effect");
    const std::vector<std::uint8_t> bytes = toneWithCodebooks(1.0, c.added);
    const std::string path = fileOf(folder, "hat1.ogg", bytes);
    const std::string why = refusal(c);
    const std::vector<float> plain = framesOfWhole(toneWithCodebooks(1.0, {}));
    ASSERT_EQ(plain.size(), 2u * kCodebookToneRate);

    qvtest::TraceLines trace;
    std::shared_ptr<const SoundData> said, asked, made;
    std::string told;
    onAnAssetWorkersStack([&] {
        said = SoundDecoder::loadFile(path).whole;
        asked = SoundDecoder::loadFile(path, &told).whole;
        made = SoundDecoder::decode(bytes.data(), bytes.size());
    });
    Trace::deliverDeferred();
    EXPECT_EQ(told, why);
    if (why.empty()) {
        for (const auto& effect : {said, asked, made}) {
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->copyFrames(), plain);
        }
        EXPECT_TRUE(trace.lines.empty());
    } else {
        EXPECT_EQ(said, nullptr);
        EXPECT_EQ(asked, nullptr);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(trace.lines,
                  (std::vector<std::string>{"Skipped the sound file \"" + path + "\": " + why,
                                            "The sound made from " + std::to_string(bytes.size()) +
                                                " bytes is not played: " + why}));
    }
}

// Music streamed from its file, each play on a decoding thread of its own, from its start and from later
// on, sounds as the same music without the codebook; or its load is refused with the reason.
TEST_P(CodebookOfEverySize, MusicFromItsFilePlaysAsWithoutItOrIsRefused) {
    const CodebookSize& c = GetParam();
    const qvtest::TempDir folder("qv_codebook_music");
    const std::vector<std::uint8_t> bytes = toneWithCodebooks(8.0, c.added);
    const std::string path = fileOf(folder, "title.ogg", bytes);
    const std::string why = refusal(c);
    const std::vector<float> plain = framesOfWhole(toneWithCodebooks(8.0, {}));
    ASSERT_EQ(plain.size(), 16u * kCodebookToneRate);

    SoundDecoder::Loaded loaded;
    std::string told;
    onAnAssetWorkersStack([&] { loaded = SoundDecoder::loadFile(path, &told); });
    EXPECT_EQ(loaded.whole, nullptr);
    if (c.refused == Refused::FOR_ITS_MEMORY_AS_IT_PLAYS) {
        // Its load reads its headers, which take little; its play readies its decoder, and ends there,
        // and later plays stay silent.
        EXPECT_EQ(told, "");
        ASSERT_NE(loaded.stream, nullptr);
        const PlayedFrames play = readToItsEnd(SoundDecoder::play(loaded.stream, 0, 0), 0);
        EXPECT_EQ(play.failure, "Could not stream the sound file \"" + path + "\": " + why);
        EXPECT_TRUE(play.frames.empty());
        EXPECT_TRUE(loaded.stream->failed.load());
        return;
    }
    EXPECT_EQ(told, why);
    if (!why.empty()) {
        EXPECT_EQ(loaded.stream, nullptr);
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
    const std::vector<std::uint8_t> bytes = toneWithCodebooks(8.0, c.added);
    server.serve("/title.ogg", bytes, LoopbackHttpServer::Answer::WHOLE);
    const std::string why = refusal(c);
    const std::vector<float> plain = framesOfWhole(toneWithCodebooks(8.0, {}));
    const std::string address = server.address("/title.ogg");
    auto stream = SoundDecoder::streamAddress(address);

    const PlayedFrames play = readToItsEnd(SoundDecoder::play(stream, 0, 0), 0);
    if (why.empty()) {
        EXPECT_EQ(play.failure, "");
        EXPECT_EQ(play.frames, plain);
    } else {
        EXPECT_EQ(play.failure, "Could not stream the sound at " + address + ": " + why);
        EXPECT_TRUE(play.frames.empty());
        EXPECT_TRUE(stream->failed.load());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CodebookOfEverySize,
    ::testing::Values(
        CodebookSize{"Of65536Entries", {65536}, Refused::NOT},
        CodebookSize{"Of131072Entries", {131072}, Refused::NOT},
        CodebookSize{"Of1048576Entries", {1048576}, Refused::NOT},
        CodebookSize{"Of1048577Entries", {1048577}, Refused::FOR_A_CODEBOOKS_ENTRIES},
        // The most that libvorbis takes in one dimension, 2^23 - 1.
        CodebookSize{"Of8388607Entries", {8388607}, Refused::FOR_A_CODEBOOKS_ENTRIES},
        // The most the format's count holds, 2^24 - 1, which libvorbis takes in no dimension.
        CodebookSize{"Of16777215EntriesInNoDimension", {16777215, 0}, Refused::FOR_A_CODEBOOKS_ENTRIES},
        // The most heap that one codebook of no more entries than are readied takes: 2^20 - 1 entries, in
        // the most dimensions that libvorbis takes with them, with a value for each (212 MB, from 2 MB of
        // header).
        CodebookSize{
            "Of1048575EntriesIn15DimensionsWithEveryValue", {1048575, 15, 1, 2}, Refused::FOR_ITS_MEMORY},
        // The same on a lattice of two values, a few bytes each: 86 MB each, 19 GB where they fill a header
        // of 256 codebooks.
        CodebookSize{
            "256Of1048575EntriesIn15DimensionsOnALattice", {1048575, 15, 256, 1}, Refused::FOR_ITS_MEMORY},
        // A phrase book of 2^20 entries in four dimensions for 62 residues of 32 partitions, which nothing
        // uses: a decode map of 32^4 entries for each, 2.7 GB, readied with the decoder (6.5 kB of header).
        CodebookSize{"ResiduesOfAPhraseBookOfAMillionEntries",
                     {1048576, 4, 1, 0, false, 62, 32},
                     Refused::FOR_ITS_MEMORY_AS_IT_PLAYS},
        // A phrase book of no codewords at all, 2^21 - 1 entries in four dimensions, for 8 residues of 38
        // partitions: 850 MB of decode maps from 268 kB of header.
        CodebookSize{"ResiduesOfAPhraseBookOfNoCodewords",
                     {2097151, 4, 1, 0, true, 8, 38},
                     Refused::FOR_ITS_MEMORY_AS_IT_PLAYS}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A later link's codebook ---------------------------------------------------------------------------

class CodebookOfALaterLink : public CodebookOfEverySize {
protected:
    // Two tones of three seconds chained, the second link's setup header carrying the codebooks.
    static std::vector<std::uint8_t> chained(const AddedBooks& added) {
        return joined(toneWithCodebooks(3.0, {}, 1), secondLink(added));
    }
    static std::vector<std::uint8_t> secondLink(const AddedBooks& added) {
        return toneWithCodebooks(3.0, added, 2);
    }
};

// A stream read once from its start meets a link's setup header only as it plays: from a web address, or
// from a file played from its beginning, the second link sounds as without its codebooks, or the play
// ends with the first link and one line. A file played from a later frame learns every link's headers
// when it is opened, and plays on or is refused there.
TEST_P(CodebookOfALaterLink, PlaysOnOrEndsAtItWithOneLine) {
    const CodebookSize& c = GetParam();
    const std::string why = refusal(c);
    const std::vector<float> plain = framesOfWhole(chained({}));
    ASSERT_EQ(plain.size(), 12u * kCodebookToneRate);
    const std::vector<float> firstLink(plain.begin(), plain.begin() + 6 * kCodebookToneRate);

    LoopbackHttpServer server;
    server.serve("/radio.ogg", chained(c.added), LoopbackHttpServer::Answer::IN_PIECES);
    const std::string address = server.address("/radio.ogg");
    const PlayedFrames web = readToItsEnd(SoundDecoder::play(SoundDecoder::streamAddress(address), 0, 0), 0);
    EXPECT_EQ(web.frames, why.empty() ? plain : firstLink);
    EXPECT_EQ(web.failure, why.empty() ? "" : "Could not stream the sound at " + address + ": " + why);

    const qvtest::TempDir folder("qv_codebook_link");
    const std::string path = fileOf(folder, "radio.ogg", chained(c.added));
    SoundDecoder::Loaded loaded;
    std::string told;
    onAnAssetWorkersStack([&] { loaded = SoundDecoder::loadFile(path, &told); });
    EXPECT_EQ(told, why);
    if (!why.empty()) {
        EXPECT_EQ(loaded.stream, nullptr);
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

INSTANTIATE_TEST_SUITE_P(
    Links, CodebookOfALaterLink,
    ::testing::Values(CodebookSize{"Of1048576Entries", {1048576}, Refused::NOT},
                      CodebookSize{"Of1048577Entries", {1048577}, Refused::FOR_A_CODEBOOKS_ENTRIES},
                      CodebookSize{"Of1048575EntriesIn15DimensionsWithEveryValue",
                                   {1048575, 15, 1, 2},
                                   Refused::FOR_ITS_MEMORY}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- No thread for the codebooks -----------------------------------------------------------------------

// Codebooks larger than a decoding thread spares for them are readied on a thread made for them. Where
// the system gives none, an effect is skipped and a play ends, each with one line, and the next load or
// play, given its thread, sounds whole.
TEST(LargeCodebooks, GivenNoThreadForThemASoundIsLeftOutWithOneLineAndTheNextPlays) {
    const qvtest::TempDir folder("qv_codebook_thread");
    const std::vector<std::uint8_t> effect = toneWithCodebooks(1.0, {1048576});
    const std::string effectPath = fileOf(folder, "hat1.ogg", effect);
    const std::string musicPath = fileOf(folder, "title.ogg", toneWithCodebooks(8.0, {1048576}));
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
    // A play refused alike again, as a looping sound's next pass is, says nothing more, until a play has
    // gone well.
    auto refusedPlay = [&] {
        std::shared_ptr<SoundData> again = SoundDecoder::prepare(music.stream);
        EXPECT_NE(again, nullptr);
        if (!again) return PlayedFrames{};
        WorkerThread::refuseNext(1);
        SoundDecoder::start(*again, *music.stream, 0, 0, {});
        return readToItsEnd(again, 0);
    };
    EXPECT_EQ(refusedPlay().failure, "");
    const PlayedFrames next = readToItsEnd(SoundDecoder::play(music.stream, 0, 0), 0);
    EXPECT_EQ(next.failure, "");
    EXPECT_EQ(next.frames.size(), 16u * kCodebookToneRate);
    EXPECT_EQ(refusedPlay().failure, cut.failure);
    play.reset();
    EXPECT_TRUE(qvtest::everyDecodingEnded());
}

// ---- No memory for the decoder ------------------------------------------------------------------------

// In the death test's process, where the system gives no block of more than 2 MB: a phrase book of 2^19 - 1
// entries in four dimensions, whose codebook libvorbis readies in blocks of 2 MB, and a residue of 26
// partitions, whose decode map libvorbis asks 3.7 MB for and writes through unchecked. Each way of playing
// it is refused for lack of memory with its one line, before libvorbis could use a block it was refused;
// a stream is not given up, since a later play may find the memory, and its next plays, failing alike, say
// nothing more.
int playWithoutMemoryForTheDecoder(const std::string& effect, const std::string& music,
                                   const std::string& address) {
    if (!qvtest::RefusedMemory::holdHere(2)) return 10;
    const std::string reason = "it cannot be decoded for lack of memory";
    std::string told;
    if (SoundDecoder::loadFile(effect, &told).whole || told != reason) return 1;
    const SoundDecoder::Loaded loaded = SoundDecoder::loadFile(music, &told);
    if (!loaded.stream) return 2;
    const PlayedFrames fromFile = readToItsEnd(SoundDecoder::play(loaded.stream, 0, 0), 0);
    if (fromFile.failure != "Could not stream the sound file \"" + music + "\": " + reason ||
        !fromFile.frames.empty() || loaded.stream->failed.load())
        return 3;
    // Played again, as a looping sound is at each pass, it fails alike and says nothing more.
    const PlayedFrames again = readToItsEnd(SoundDecoder::play(loaded.stream, 0, 0), 0);
    if (!again.failure.empty() || !again.frames.empty()) return 6;
    auto web = SoundDecoder::streamAddress(address);
    const PlayedFrames fromAddress = readToItsEnd(SoundDecoder::play(web, 0, 0), 0);
    if (fromAddress.failure != "Could not stream the sound at " + address + ": " + reason ||
        !fromAddress.frames.empty() || web->failed.load())
        return 4;
    return qvtest::everyDecodingEnded() ? 0 : 5;
}

TEST(LargeCodebooksDeathTest, GivenNoMemoryForItsDecoderASoundIsRefusedForLackOfMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const AddedBooks phraseBook{524287, 4, 1, 0, false, 1, 26};
    const qvtest::TempDir folder("qv_codebook_memory");
    const std::string effect = fileOf(folder, "hat1.ogg", toneWithCodebooks(1.0, phraseBook));
    const std::string music = fileOf(folder, "title.ogg", toneWithCodebooks(8.0, phraseBook));
    LoopbackHttpServer server;
    server.serve("/title.ogg", toneWithCodebooks(8.0, phraseBook), LoopbackHttpServer::Answer::WHOLE);
    const qvtest::RefusedMemory refused(2);
    EXPECT_EXIT(std::_Exit(playWithoutMemoryForTheDecoder(effect, music, server.address("/title.ogg"))),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
