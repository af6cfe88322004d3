// Sounds streamed from a file or a web address: each play reads its source again on a thread of its own
// and holds only a few seconds ahead of what it plays. The web tests ask a server on the loopback address
// that the test itself runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/files/FileSystem.h"
#include "platform/files/HttpReader.h"
#include "platform/process/WorkerThread.h"
#include "platform/sound/AudioMixer.h"
#include "platform/sound/OggPageFilter.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundDecoder.h"
#include "platform/sound/SoundSamples.h"
#include "tests/support/HeapInUse.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/OggPages.h"
#include "tests/support/OggVorbisEncoder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"
#include "tests/support/WaitFor.h"

using namespace platform;
using qvtest::LoopbackHttpServer;

namespace {

std::vector<std::uint8_t> generated(const std::string& relative) {
    auto bytes = FileSystem::readFile(FileSystem::executableDirectory() + relative);
    if (!bytes) return {};
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

class StreamedSound : public ::testing::Test {
protected:
    void SetUp() override { AudioMixer::instance().setMode(AudioMixer::Mode::MANUAL); }
    void TearDown() override {
        AudioMixer::instance().stopAll();
        AudioMixer::instance().setMode(AudioMixer::Mode::DEVICE);
        HttpReader::setStallTimeoutMs(0);
        EXPECT_TRUE(qvtest::everyDecodingEnded());
    }
    // Mixes `ms` of the channel offline, in buffers of 50 ms as the device would, delivering completions.
    static std::vector<float> mix(int ms) {
        constexpr int kBuffer = AudioMixer::SAMPLE_RATE / 20;
        std::vector<float> out;
        std::vector<float> buffer(static_cast<std::size_t>(kBuffer) * 2);
        for (int done = 0; done < ms; done += 50) {
            AudioMixer::instance().mix(buffer.data(), kBuffer);
            AudioMixer::instance().pumpEvents(0);
            out.insert(out.end(), buffer.begin(), buffer.end());
        }
        return out;
    }
    // The same `ms` from `fromMs` of the sound decoded whole from its bytes.
    static std::vector<float> expected(const std::vector<std::uint8_t>& bytes, double fromMs, int ms) {
        auto whole = SoundDecoder::decode(bytes.data(), bytes.size());
        if (!whole) return {};
        auto channel =
            AudioMixer::instance().start(whole, fromMs * whole->rate / 1000.0, 0, SoundTransform());
        auto heard = mix(ms);
        if (channel) channel->stop();
        return heard;
    }
    static float loudest(const std::vector<float>& samples) {
        float peak = 0.0f;
        for (float s : samples)
            peak = std::max(peak, std::fabs(s));
        return peak;
    }
};

// ---- From a web address ---------------------------------------------------------------------------------

class StreamedFromTheWeb : public StreamedSound,
                           public ::testing::WithParamInterface<LoopbackHttpServer::Answer> {};

// The most a play of a sound at `rate` holds: two seconds of stereo floats ahead of what plays, and up to
// two blocks of 64 KB more, the one it plays from and the rest of the last.
std::size_t aboutTwoSeconds(int rate) {
    return static_cast<std::size_t>(SoundDecoder::STREAM_AHEAD_SECONDS * rate) * 2 * sizeof(float) +
           2 * (std::size_t{64} << 10);
}

// Whether the server sends the file at once or a kilobyte at a time, what plays is the file's own sound,
// sample for sample, across the seams of the blocks held; and it holds about two seconds ahead of what
// plays, as a stream from a file does.
TEST_P(StreamedFromTheWeb, SoundsAsTheFileSampleForSample) {
    const std::vector<std::uint8_t> bytes = generated("assets/music/menu.ogg");
    if (bytes.empty()) GTEST_SKIP() << "no generated music beside the tests";
    LoopbackHttpServer server;
    server.serve("/menu.ogg", bytes, GetParam());
    qvtest::TraceLines trace;

    Sound sound;
    ASSERT_TRUE(sound.load(server.address("/menu.ogg")));
    EXPECT_DOUBLE_EQ(sound.get_length(), 0.0); // a web stream never says how long it is
    const std::size_t heldBefore = sampleMemoryHeld();
    std::size_t mostHeld = 0;
    auto channel = sound.play();
    ASSERT_NE(channel, nullptr);
    std::vector<float> heard;
    for (int i = 0; i < 140; ++i) {
        const std::vector<float> more = mix(50);
        heard.insert(heard.end(), more.begin(), more.end());
        mostHeld = std::max(mostHeld, sampleMemoryHeld() - heldBefore);
    }
    channel->stop();

    const std::vector<float> file = expected(bytes, 0.0, 7000);
    ASSERT_EQ(heard.size(), file.size());
    EXPECT_GT(loudest(file), 0.05f);
    EXPECT_EQ(heard, file);
    EXPECT_LE(mostHeld, aboutTwoSeconds(44100));
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(server.requests(), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, StreamedFromTheWeb,
                         ::testing::Values(LoopbackHttpServer::Answer::WHOLE,
                                           LoopbackHttpServer::Answer::IN_PIECES),
                         [](const auto& info) {
                             return info.param == LoopbackHttpServer::Answer::WHOLE ? "AtOnce" : "InPieces";
                         });

// A play from a later position (a resume, a loop's restart) reads the address again from its start and
// goes on from that position.
TEST_F(StreamedSound, AWebStreamResumedLaterReadsItsAddressAgainFromThatPosition) {
    const std::vector<std::uint8_t> bytes = generated("assets/music/menu.ogg");
    if (bytes.empty()) GTEST_SKIP() << "no generated music beside the tests";
    LoopbackHttpServer server;
    server.serve("/menu.ogg", bytes, LoopbackHttpServer::Answer::WHOLE);
    Sound sound;
    sound.load(server.address("/menu.ogg"));
    auto first = sound.play();
    ASSERT_NE(first, nullptr);
    mix(500);
    first->stop();

    auto again = sound.play(3000.0);
    ASSERT_NE(again, nullptr);
    EXPECT_DOUBLE_EQ(again->get_position(), 3000.0);
    const std::vector<float> heard = mix(1000);
    EXPECT_NEAR(again->get_position(), 4000.0, 1e-6);
    again->stop();
    EXPECT_EQ(heard, expected(bytes, 3000.0, 1000));
    EXPECT_EQ(server.requests(), 2);
}

// Whatever goes wrong with the address, the sound says so in one line, naming the address, and falls
// silent: its play ends, and later plays of it stay silent without asking the server again.
struct FailingServerCase {
    const char* name;
    LoopbackHttpServer::Answer answer;
    bool refused;
    bool notOgg;
    const char* reason;
};

class FailingServer : public StreamedSound, public ::testing::WithParamInterface<FailingServerCase> {};

TEST_P(FailingServer, GivesOneLineAndSilence) {
    const FailingServerCase& c = GetParam();
    const std::vector<std::uint8_t> beep = generated("builtin/feather/sounds/beep.ogg");
    if (beep.empty()) GTEST_SKIP() << "no generated beep beside the tests";
    LoopbackHttpServer server;
    const std::string text = "<html>Not a sound</html>";
    server.serve("/beep.ogg", c.notOgg ? std::vector<std::uint8_t>(text.begin(), text.end()) : beep,
                 c.answer);
    const std::string address =
        c.refused ? LoopbackHttpServer::refusedAddress() : server.address("/beep.ogg");
    // The server that never answers is given up on soon; the others keep the usual patience, which a
    // slow machine may need for headers of hundreds of kilobytes.
    if (c.answer == LoopbackHttpServer::Answer::HELD) HttpReader::setStallTimeoutMs(300);
    qvtest::TraceLines trace;

    Sound sound;
    ASSERT_TRUE(sound.load(address));
    auto channel = sound.play();
    ASSERT_NE(channel, nullptr);
    bool completed = false;
    channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { completed = true; });
    std::vector<float> heard;
    for (int i = 0; i < 100 && !completed; ++i) {
        const std::vector<float> more = mix(50);
        heard.insert(heard.end(), more.begin(), more.end());
    }
    EXPECT_TRUE(completed);
    EXPECT_EQ(trace.lines,
              std::vector<std::string>{"Could not stream the sound at " + address + ": " + c.reason});
    if (c.answer != LoopbackHttpServer::Answer::CLOSED_HALFWAY) {
        EXPECT_EQ(loudest(heard), 0.0f);
    }

    const int asked = server.requests();
    EXPECT_EQ(sound.play(), nullptr);
    EXPECT_EQ(loudest(mix(200)), 0.0f);
    EXPECT_EQ(trace.lines.size(), 1u);
    EXPECT_EQ(server.requests(), asked);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, FailingServer,
    ::testing::Values(FailingServerCase{"Refused", LoopbackHttpServer::Answer::WHOLE, true, false,
                                        "no connection could be made"},
                      FailingServerCase{"NotFound", LoopbackHttpServer::Answer::NOT_FOUND, false, false,
                                        "the server answered 404"},
                      FailingServerCase{"ClosedHalfway", LoopbackHttpServer::Answer::CLOSED_HALFWAY, false,
                                        false, "the connection closed before the end"},
                      FailingServerCase{"NeverAnswers", LoopbackHttpServer::Answer::HELD, false, false,
                                        "the server stopped answering"},
                      FailingServerCase{"NotOgg", LoopbackHttpServer::Answer::WHOLE, false, true,
                                        "it is not Ogg Vorbis"},
                      // libcurl's own bound on a response's headers, by the length of a line and in all.
                      FailingServerCase{"LongHeader", LoopbackHttpServer::Answer::LONG_HEADER, false, false,
                                        "the server's headers are too long"},
                      FailingServerCase{"ManyHeaders", LoopbackHttpServer::Answer::MANY_HEADERS, false, false,
                                        "the server's headers are too long"}),
    [](const auto& info) { return std::string(info.param.name); });

// A play dropped while it waits for a server that says nothing lets go at once: nothing waits for the
// network's timeout, and nothing is said of a failure that never came.
TEST_F(StreamedSound, APlayStoppedWhileItsServerSaysNothingEndsQuietly) {
    LoopbackHttpServer server;
    server.serve("/held.ogg", generated("builtin/feather/sounds/beep.ogg"), LoopbackHttpServer::Answer::HELD);
    qvtest::TraceLines trace;
    Sound sound;
    sound.load(server.address("/held.ogg"));
    AudioMixer::instance().setMode(AudioMixer::Mode::CLOCK);
    AudioMixer::instance().pumpEvents(0);
    auto channel = sound.play();
    ASSERT_NE(channel, nullptr);
    AudioMixer::instance().pumpEvents(500);
    EXPECT_DOUBLE_EQ(channel->get_position(), 0.0);
    channel->stop();
    channel.reset();
    AudioMixer::instance().stopAll();
    EXPECT_TRUE(trace.lines.empty());
}

// Letting a stream's reader go may wait for the network: libcurl waits for a host name still being looked
// up. That happens on the stream's own thread. Stopping the play and letting go of everything that refers
// to it, as the end of the program does, returns while the reader's release is still held there.
TEST_F(StreamedSound, StoppingAndLettingGoNeverWaitForTheReaderToBeReleased) {
    const std::vector<std::uint8_t> beep = generated("builtin/feather/sounds/beep.ogg");
    if (beep.empty()) GTEST_SKIP() << "no generated beep beside the tests";
    LoopbackHttpServer server;
    server.serve("/held.ogg", beep, LoopbackHttpServer::Answer::HELD);
    struct Release {
        std::mutex lock;
        std::condition_variable changed;
        bool entered = false;
        bool allowed = false;
        bool left = false;
        std::thread::id on;
    };
    // Held by the hook too, which may still run after a failed assertion ends the test.
    auto release = std::make_shared<Release>();
    HttpReader::setReleaseHook([release] {
        std::unique_lock<std::mutex> lock(release->lock);
        release->entered = true;
        release->on = std::this_thread::get_id();
        release->changed.notify_all();
        release->changed.wait_for(lock, std::chrono::seconds(30), [&] { return release->allowed; });
        release->left = true;
    });
    AudioMixer::instance().setMode(AudioMixer::Mode::CLOCK);
    AudioMixer::instance().pumpEvents(0);
    {
        Sound sound;
        sound.load(server.address("/held.ogg"));
        auto channel = sound.play();
        ASSERT_NE(channel, nullptr);
        ASSERT_TRUE(qvtest::waitFor([&] { return server.requests() == 1; }, 30.0));
        channel->stop();
    }
    AudioMixer::instance().stopAll();
    {
        std::unique_lock<std::mutex> lock(release->lock);
        release->changed.wait_for(lock, std::chrono::seconds(30), [&] { return release->entered; });
        EXPECT_TRUE(release->entered);
        EXPECT_FALSE(release->left);
        EXPECT_NE(release->on, std::this_thread::get_id());
        release->allowed = true;
    }
    release->changed.notify_all();
    EXPECT_TRUE(qvtest::everyDecodingEnded());
    HttpReader::setReleaseHook(nullptr);
}

// ---- Streams that never come to a sample ---------------------------------------------------------------

// The identification page of the generated beep: the start of a Vorbis stream.
const std::vector<std::uint8_t>& beepFirstPage() {
    static const std::vector<std::uint8_t> page =
        qvtest::ogg::firstPage(generated("builtin/feather/sounds/beep.ogg"));
    return page;
}

std::uint32_t serialOf(const std::vector<std::uint8_t>& page) {
    std::uint32_t serial = 0;
    if (page.size() >= 27) std::memcpy(&serial, &page[14], 4);
    return serial;
}

struct WithoutSoundCase {
    const char* name;
    // What the server sends first, then piece after piece for as long as it is read.
    std::vector<std::uint8_t> (*start)();
    LoopbackHttpServer::Piece piece;
    const char* reason;
};

class StreamWithoutSound : public StreamedSound, public ::testing::WithParamInterface<WithoutSoundCase> {};

// A server that never comes to a sample: stream after stream of another codec begins, or a Vorbis stream's
// comment packet goes on for ever. The stream gives up at its bound with one line, and meanwhile the heap
// holds no more than a few megabytes beyond what an ordinary stream holds; later plays stay silent
// without asking the server again.
TEST_P(StreamWithoutSound, EndsAtTheBoundWithOneLineAndHoldsLittle) {
    const WithoutSoundCase& c = GetParam();
    const std::vector<std::uint8_t> music = generated("assets/music/menu.ogg");
    if (music.empty() || beepFirstPage().empty()) GTEST_SKIP() << "no generated sounds beside the tests";
    LoopbackHttpServer server;
    server.serve("/menu.ogg", music, LoopbackHttpServer::Answer::WHOLE);
    server.serveEndless("/endless.ogg", c.start(), c.piece);
    AudioMixer::instance().setMode(AudioMixer::Mode::CLOCK);
    std::int64_t now = 0;
    AudioMixer::instance().pumpEvents(now);
    auto grown = [](std::size_t from) {
        const std::size_t at = qvtest::heapInUse();
        return at > from ? at - from : 0;
    };

    // What an ordinary stream holds on the heap as it starts and plays for a second.
    std::size_t ordinary = 0;
    {
        const std::size_t before = qvtest::heapInUse();
        Sound sound;
        sound.load(server.address("/menu.ogg"));
        auto channel = sound.play();
        ASSERT_NE(channel, nullptr);
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            AudioMixer::instance().pumpEvents(now += 10);
            ordinary = std::max(ordinary, grown(before));
        }
        channel->stop();
    }
    AudioMixer::instance().stopAll();
    ASSERT_TRUE(qvtest::everyDecodingEnded());

    qvtest::TraceLines trace;
    const std::size_t before = qvtest::heapInUse();
    std::size_t most = 0;
    Sound sound;
    const std::string address = server.address("/endless.ogg");
    sound.load(address);
    auto channel = sound.play();
    ASSERT_NE(channel, nullptr);
    bool completed = false;
    channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { completed = true; });
    // Well past the bound, a stream still reading has no bound.
    qvtest::waitFor(
        [&] {
            AudioMixer::instance().pumpEvents(now += 5);
            most = std::max(most, grown(before));
            return completed || server.bytesSent() > 3 * OggPageFilter::MOST_BYTES_WITHOUT_SOUND;
        },
        60.0);
    EXPECT_TRUE(completed);
    EXPECT_EQ(trace.lines,
              std::vector<std::string>{"Could not stream the sound at " + address + ": " + c.reason});
    EXPECT_LT(most, ordinary + (4u << 20)) << "an ordinary stream: " << ordinary;

    const int asked = server.requests();
    EXPECT_EQ(sound.play(), nullptr);
    EXPECT_EQ(server.requests(), asked);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, StreamWithoutSound,
    ::testing::Values(WithoutSoundCase{"BeginningsOfAnotherCodec", [] { return std::vector<std::uint8_t>(); },
                                       [](std::size_t n) {
                                           return qvtest::ogg::beginningsOfAnotherCodec(
                                               256, 1 + static_cast<std::uint32_t>(n) * 256);
                                       },
                                       "2048 pages came without sound"},
                      WithoutSoundCase{"CommentWithoutEnd", [] { return beepFirstPage(); },
                                       [](std::size_t n) {
                                           return qvtest::ogg::commentGoingOn(
                                               serialOf(beepFirstPage()), static_cast<std::uint32_t>(n) + 1);
                                       },
                                       "16 MB came without sound"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- From a file ---------------------------------------------------------------------------------------

// Each play of a streamed sound has a thread of its own, and makes the next play's ready on it. A play the
// system gives no thread is left out with one line, and the next play is made; the next play's thread
// refused on a playing one's leaves that play playing, and the play after it makes its own, unsaid.
TEST_F(StreamedSound, APlayGivenNoThreadIsLeftOutWithOneLineAndTheNextPlays) {
    const std::string path = FileSystem::executableDirectory() + "assets/music/menu.ogg";
    auto sound = Sound::fromFile(path);
    if (!sound) GTEST_SKIP() << "no generated music beside the tests";
    qvtest::TraceLines trace;
    const std::vector<std::string> line{"Could not stream the sound file \"" + path +
                                        "\": no thread could be made to decode it"};
    // Plays once: none is made ready ahead of it, and the next gets the next thread asked for.
    auto playOnce = [&] {
        auto channel = sound->play();
        if (!channel) return false;
        const bool heard = loudest(mix(500)) > 0.0f;
        channel->stop();
        channel.reset();
        // The mixer lets go of the channels nobody holds.
        AudioMixer::instance().pumpEvents(0);
        return heard;
    };
    // Once a play has ended, what remains is the play made ready on its thread, or nothing.
    auto readyAhead = [&](int threads) {
        return qvtest::waitFor([&] { return SoundDecoder::threadsRunning() == threads; }, 30.0);
    };

    WorkerThread::refuseNext(1);
    EXPECT_EQ(sound->play(), nullptr);
    EXPECT_EQ(trace.lines, line);
    EXPECT_TRUE(playOnce());
    ASSERT_TRUE(readyAhead(1));

    // The play made ready starts at once; the one it would make ready is refused.
    WorkerThread::refuseNext(1);
    EXPECT_TRUE(playOnce());
    ASSERT_TRUE(readyAhead(0));
    EXPECT_TRUE(playOnce());
    EXPECT_EQ(trace.lines, line);
    sound.reset();
}

// Music streamed from its file holds about two seconds ahead of where it plays, however far it has played,
// and sounds as the whole file decoded at once, from the start and from a later position alike.
TEST_F(StreamedSound, AFileStreamHoldsAFewSecondsAndSoundsAsTheWholeFile) {
    const std::string path = FileSystem::executableDirectory() + "assets/music/menu.ogg";
    const std::vector<std::uint8_t> bytes = generated("assets/music/menu.ogg");
    auto sound = Sound::fromFile(path);
    if (!sound) GTEST_SKIP() << "no generated music beside the tests";
    auto whole = SoundDecoder::decode(bytes.data(), bytes.size());
    ASSERT_NE(whole, nullptr);
    ASSERT_GT(whole->frames(), 44100u * 15);
    EXPECT_NEAR(sound->get_length(), whole->frames() * 1000.0 / whole->rate, 1e-6);
    whole.reset();
    ASSERT_TRUE(qvtest::everyDecodingEnded());

    const std::size_t heldBefore = sampleMemoryHeld();
    auto channel = sound->play();
    ASSERT_NE(channel, nullptr);
    std::vector<float> heard;
    std::size_t mostHeld = 0;
    for (int i = 0; i < 240; ++i) {
        const std::vector<float> more = mix(50);
        heard.insert(heard.end(), more.begin(), more.end());
        mostHeld = std::max(mostHeld, sampleMemoryHeld() - heldBefore);
    }
    channel->stop();
    EXPECT_LE(mostHeld, aboutTwoSeconds(44100));
    EXPECT_EQ(heard, expected(bytes, 0.0, 12000));

    auto later = sound->play(9000.0);
    ASSERT_NE(later, nullptr);
    const std::vector<float> fromLater = mix(2000);
    later->stop();
    EXPECT_EQ(fromLater, expected(bytes, 9000.0, 2000));
}

// An Ogg Vorbis stream of `seconds` at 44.1 kHz, `fill` giving each frame's two samples, its header then
// relabelled to declare `rate`.
std::vector<std::uint8_t> encoded(double seconds, std::uint32_t rate,
                                  float (*sample)(int frame, int channel)) {
    qvtest::OggVorbisSettings settings;
    settings.quality = 0.1f;
    std::vector<std::uint8_t> out = qvtest::encodeOggVorbis(
        static_cast<int>(seconds * 44100), settings, [sample](float* const* channels, int first, int count) {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < count; ++i)
                    channels[c][i] = sample(first + i, c);
        });
    const std::size_t header = 27 + out[26];
    std::memcpy(&out[header + 12], &rate, 4);
    std::vector<std::uint8_t> first = qvtest::ogg::firstPage(out);
    const std::vector<std::uint8_t> body(first.begin() + static_cast<long>(header), first.end());
    const std::vector<std::uint8_t> lacing(first.begin() + 27, first.begin() + static_cast<long>(header));
    std::uint32_t serial = 0;
    std::memcpy(&serial, &out[14], 4);
    const std::vector<std::uint8_t> sealed =
        qvtest::ogg::page(serial, 0, qvtest::ogg::BEGINNING, 0, lacing, body);
    std::copy(sealed.begin(), sealed.end(), out.begin());
    return out;
}

std::string written(const qvtest::TempDir& folder, const std::string& name,
                    const std::vector<std::uint8_t>& bytes) {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Eight long streams that would each hold three megabytes alone (two seconds at 192 kHz), and a tone among
// them: together they hold what every window shares and little more, and none is cut short or skips: the
// tone sounds as its file, every frame. Once they end, what they held is given back.
TEST_F(StreamedSound, ManyStreamsHoldTheirSharedBoundTogetherAndPlayEveryFrame) {
    const qvtest::TempDir folder("qv_many_streams");
    const std::string silent =
        written(folder, "silent.ogg", encoded(24.0, 192000, [](int, int) { return 0.0f; }));
    const std::vector<std::uint8_t> toneBytes = encoded(8.0, 44100, [](int frame, int channel) {
        return static_cast<float>(0.5 * std::sin(2 * M_PI * (channel ? 660 : 440) * frame / 44100.0));
    });
    const std::string tonePath = written(folder, "tone.ogg", toneBytes);
    auto loud = Sound::fromFile(tonePath);
    ASSERT_NE(loud, nullptr);
    std::vector<std::shared_ptr<Sound>> quiet;
    const std::size_t heldBefore = sampleMemoryHeld();
    std::vector<std::shared_ptr<SoundChannel>> playing;
    for (int i = 0; i < 8; ++i) {
        quiet.push_back(Sound::fromFile(silent));
        ASSERT_NE(quiet.back(), nullptr);
        playing.push_back(quiet.back()->play());
    }
    playing.push_back(loud->play());
    std::vector<float> heard;
    std::size_t mostHeld = 0;
    for (int i = 0; i < 30; ++i) {
        const std::vector<float> more = mix(50);
        heard.insert(heard.end(), more.begin(), more.end());
        mostHeld = std::max(mostHeld, sampleMemoryHeld() - heldBefore);
    }
    for (auto& channel : playing)
        channel->stop();
    playing.clear();
    EXPECT_LE(mostHeld, SoundSamples::WINDOWS_HELD_BYTES + 9 * SoundSamples::WINDOW_BLOCK_BYTES);
    EXPECT_GT(mostHeld, SoundSamples::WINDOWS_HELD_BYTES / 2);
    EXPECT_EQ(heard, expected(toneBytes, 0.0, 1500));
    EXPECT_GT(loudest(heard), 0.3f);

    quiet.clear();
    loud.reset();
    AudioMixer::instance().stopAll();
    ASSERT_TRUE(qvtest::everyDecodingEnded());
    EXPECT_EQ(sampleMemoryHeld(), heldBefore);
}

// Letting go of a window gives its blocks back to the system, a moment later and not on the thread that lets
// go (which may be a frame's): nothing of it stays mapped.
TEST(SoundSamplesWindow, BlocksLetGoOfAreGivenBackToTheSystem) {
    const std::size_t frames = 2 * SoundSamples::WINDOW_BLOCK_FRAMES;
    const std::vector<float> interleaved(2 * frames, 0.25f);
    std::vector<const float*> blocks;
    {
        SoundSamples samples;
        samples.window(0, SoundSamples::LEAST_WINDOW_BLOCKS);
        ASSERT_EQ(samples.append(interleaved.data(), frames), frames);
        blocks = {samples.block(0).frames, samples.block(frames - 1).frames};
        ASSERT_NE(blocks[0], blocks[1]);
    }
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (const float* block : blocks) {
        void* first = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(block) & ~(page - 1));
        unsigned char resident = 0;
        // mincore refuses memory that is no longer mapped.
        EXPECT_TRUE(
            qvtest::waitFor([&] { return ::mincore(first, page, &resident) != 0 && errno == ENOMEM; }, 10.0));
    }
}

// A decoding thread's blocks go back on that thread, before it lets go of the window: nobody waits for
// them there, and what a play held is back with the system by the time its thread ends.
TEST(SoundSamplesWindow, ADecodingThreadGivesItsBlocksBackAtOnce) {
    const std::size_t frames = 2 * SoundSamples::WINDOW_BLOCK_FRAMES;
    const std::vector<float> interleaved(2 * frames, 0.25f);
    std::vector<const float*> blocks;
    std::vector<bool> mappedAfter;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    std::thread([&] {
        unmapSampleMemoryAtOnce();
        {
            SoundSamples samples;
            samples.window(0, SoundSamples::LEAST_WINDOW_BLOCKS);
            if (samples.append(interleaved.data(), frames) != frames) return;
            blocks = {samples.block(0).frames, samples.block(frames - 1).frames};
        }
        for (const float* block : blocks) {
            void* first = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(block) & ~(page - 1));
            unsigned char resident = 0;
            mappedAfter.push_back(::mincore(first, page, &resident) == 0);
        }
    }).join();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(mappedAfter, std::vector<bool>(2, false));
}

} // namespace
