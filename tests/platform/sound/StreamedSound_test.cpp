// Sounds streamed from a file or a web address: each play reads its source again on a thread of its own
// and holds only a few seconds ahead of what it plays. The web tests ask a server on the loopback address
// that the test itself runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/files/HttpReader.h"
#include "platform/sound/AudioMixer.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundDecoder.h"
#include "platform/sound/SoundSamples.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TraceLines.h"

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

// Whether the server sends the file at once or a kilobyte at a time, what plays is the file's own sound,
// sample for sample, across the seams of the few seconds held.
TEST_P(StreamedFromTheWeb, SoundsAsTheFileSampleForSample) {
    const std::vector<std::uint8_t> bytes = generated("assets/music/menu.ogg");
    if (bytes.empty()) GTEST_SKIP() << "no generated music beside the tests";
    LoopbackHttpServer server;
    server.serve("/menu.ogg", bytes, GetParam());
    qvtest::TraceLines trace;

    Sound sound;
    ASSERT_TRUE(sound.load(server.address("/menu.ogg")));
    EXPECT_DOUBLE_EQ(sound.get_length(), 0.0); // a web stream never says how long it is
    auto channel = sound.play();
    ASSERT_NE(channel, nullptr);
    const std::vector<float> heard = mix(7000);
    channel->stop();

    const std::vector<float> file = expected(bytes, 0.0, 7000);
    ASSERT_EQ(heard.size(), file.size());
    EXPECT_GT(loudest(file), 0.05f);
    EXPECT_EQ(heard, file);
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
    // The server that never answers is given up on soon.
    HttpReader::setStallTimeoutMs(300);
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

// ---- From a file ---------------------------------------------------------------------------------------

// Music streamed from its file holds a few seconds ahead of where it plays, however far it has played,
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
    // Two seconds ahead, in whole blocks of samples, and one block more.
    const double ahead = SoundDecoder::STREAM_AHEAD_SECONDS * 44100 / SoundSamples::BLOCK_FRAMES;
    const std::size_t blockBytes = (SoundSamples::BLOCK_FRAMES + 1) * 2 * sizeof(float);
    EXPECT_LE(mostHeld, (static_cast<std::size_t>(std::ceil(ahead)) + 1) * blockBytes + (64u << 10));
    EXPECT_EQ(heard, expected(bytes, 0.0, 12000));

    auto later = sound->play(9000.0);
    ASSERT_NE(later, nullptr);
    const std::vector<float> fromLater = mix(2000);
    later->stop();
    EXPECT_EQ(fromLater, expected(bytes, 9000.0, 2000));
}

} // namespace
