// Streams made hostile by a player's files or by a server, against the frame budget and against what
// ordinary streams hold:
// - the resident memory after 64 web streams played at once and ended, against before (the goal: within
//   50 MB; their samples go back at once, the C library keeps their decoders' heap for later streams);
// - opening an effect file of 60,000 Ogg pages that each begin a stream of another codec (what the asset
//   library and a sound's streaming of a local file do), against the budget (the goal: at most 1);
// - the longest stop of a web stream on the frame thread, of three stops of each kind, against the budget
//   (the goal: at most 1): a server sending such pages without end, one whose comment packet never ends,
//   one that says nothing, an ordinary stream, and one whose reader takes seconds to let its connection go
//   (as libcurl does while a host name is still being looked up);
// - the most resident memory while the first two of those servers are read, against an ordinary stream
//   (the goal: within 4 MB);
// - the most resident memory while a 22-minute track at 384 kHz plays a hundred times at once beside the
//   menu music, against the menu music alone (the goal: within 50 MB, the bound for any outside file).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchRatio.h"
#include "bench/support/FrameBudget.h"
#include "bench/support/LongTrack.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HttpReader.h"
#include "platform/process/ProcessHeap.h"
#include "platform/sound/AudioMixer.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundDecoder.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/OggPages.h"
#include "tests/support/WaitFor.h"

namespace {

using Clock = std::chrono::steady_clock;
using qvtest::LoopbackHttpServer;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

double megabytes(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

std::vector<std::uint8_t> fileBytes(const std::string& relative) {
    auto bytes = platform::FileSystem::readFile(platform::FileSystem::executableDirectory() + relative);
    if (!bytes) return {};
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

// The mixer's clock moved by real time, as where the game has no audio device.
struct ClockedMixer {
    std::int64_t now = 0;
    Clock::time_point last = Clock::now();
    ClockedMixer() {
        platform::AudioMixer::instance().setMode(platform::AudioMixer::Mode::CLOCK);
        platform::AudioMixer::instance().pumpEvents(now);
    }
    void pump() {
        const Clock::time_point at = Clock::now();
        now += std::chrono::duration_cast<std::chrono::milliseconds>(at - last).count();
        last = at;
        platform::AudioMixer::instance().pumpEvents(now);
    }
    // Runs `ms` of frames, `each` after every one.
    template <class Each> void run(int ms, Each each) {
        for (int done = 0; done < ms; done += 16) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            pump();
            each();
        }
    }
    void run(int ms) {
        run(ms, [] {});
    }
};

// The longest of a few opens of the file of 60,000 beginning pages.
double openOfBeginningPages() {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("qv_stream_bench_pages_" + std::to_string(getpid()) + ".ogg"))
                                 .string();
    qvtest::ogg::writeBeginningsOfAnotherCodec(path, 60000, 1);
    double longest = 0.0;
    for (int i = 0; i < 5; ++i) {
        std::string why;
        const Clock::time_point start = Clock::now();
        auto sound = platform::Sound::fromFile(path, &why);
        longest = std::max(longest, seconds(Clock::now() - start));
    }
    std::filesystem::remove(path);
    return longest;
}

struct Served {
    const char* name;
    std::string path;
    int playMs;
};

// What the server sends for each stream, and the stops and memory measured.
struct StopReport {
    double longestStop = 0.0;
    std::string longestName;
    double ordinaryGrowth = 0.0;
    double hostileGrowth = 0.0;
};

StopReport stops(bool smoke) {
    const std::vector<std::uint8_t> music = fileBytes("assets/music/menu.ogg");
    const std::vector<std::uint8_t> beep = fileBytes("builtin/feather/sounds/beep.ogg");
    StopReport report;
    if (music.empty() || beep.empty()) return report;
    const std::vector<std::uint8_t> idPage = qvtest::ogg::firstPage(beep);
    std::uint32_t serial = 0;
    std::memcpy(&serial, &idPage[14], 4);
    LoopbackHttpServer server;
    server.serve("/menu.ogg", music, LoopbackHttpServer::Answer::WHOLE);
    server.serve("/held.ogg", music, LoopbackHttpServer::Answer::HELD);
    server.serveEndless("/pages.ogg", {}, [](std::size_t n) {
        return qvtest::ogg::beginningsOfAnotherCodec(256, 1 + static_cast<std::uint32_t>(n) * 256);
    });
    server.serveEndless("/comment.ogg", idPage, [serial](std::size_t n) {
        return qvtest::ogg::commentGoingOn(serial, static_cast<std::uint32_t>(n) + 1);
    });
    const int playMs = smoke ? 300 : 2000;
    // The ordinary stream first: it loads libcurl, which every later stream shares.
    const std::vector<Served> served{{"ordinary", "/menu.ogg", playMs},
                                     {"ordinary", "/menu.ogg", playMs},
                                     {"pages without end", "/pages.ogg", playMs},
                                     {"comment without end", "/comment.ogg", playMs},
                                     {"silent server", "/held.ogg", playMs}};
    ClockedMixer mixer;
    bool warm = false;
    // Each case is stopped three times, and the longest of all the stops counts.
    auto stopOnce = [&](const Served& s, std::size_t* growth) {
        const std::size_t before = residentBytes();
        std::size_t most = before;
        auto sound = std::make_shared<platform::Sound>();
        sound->load(server.address(s.path));
        auto channel = sound->play();
        mixer.run(s.playMs, [&] { most = std::max(most, residentBytes()); });
        const Clock::time_point start = Clock::now();
        if (channel) channel->stop();
        channel.reset();
        sound.reset();
        mixer.pump();
        const double stop = seconds(Clock::now() - start);
        qvtest::everyDecodingEnded(60.0);
        if (growth) *growth = most - before;
        return stop;
    };
    auto longestOf = [](const std::vector<double>& times) {
        return *std::max_element(times.begin(), times.end());
    };
    for (const Served& s : served) {
        std::size_t growth = 0;
        std::vector<double> times{stopOnce(s, &growth)};
        for (int again = 0; again < 2; ++again)
            times.push_back(stopOnce(s, nullptr));
        const double stop = longestOf(times);
        if (stop > report.longestStop) {
            report.longestStop = stop;
            report.longestName = s.name;
        }
        if (std::strcmp(s.name, "ordinary") == 0) {
            if (warm) report.ordinaryGrowth = static_cast<double>(growth);
            warm = true;
        } else if (s.path != "/held.ogg") {
            report.hostileGrowth = std::max(report.hostileGrowth, static_cast<double>(growth));
        }
    }
    server.release();
    // A reader that takes seconds to let its connection go, as libcurl does while a host name is looked up.
    platform::HttpReader::setReleaseHook(
        [smoke] { std::this_thread::sleep_for(std::chrono::seconds(smoke ? 1 : 3)); });
    std::vector<double> times;
    for (int i = 0; i < 3; ++i)
        times.push_back(stopOnce(Served{"slow release", "/menu.ogg", playMs}, nullptr));
    if (const double stop = longestOf(times); stop > report.longestStop) {
        report.longestStop = stop;
        report.longestName = "slow release";
    }
    qvtest::everyDecodingEnded(60.0);
    platform::HttpReader::setReleaseHook(nullptr);
    platform::AudioMixer::instance().stopAll();
    return report;
}

// The most resident memory while the menu music plays for `ms`, with `plays` plays of the long track
// started meanwhile, one every 50 ms, as menu moves would start them.
double residentWithLongPlays(const std::string& longTrack, int plays, int ms) {
    ClockedMixer mixer;
    std::size_t most = residentBytes();
    {
        auto music =
            platform::Sound::fromFile(platform::FileSystem::executableDirectory() + "assets/music/menu.ogg");
        auto track = platform::Sound::fromFile(longTrack);
        if (!music || !track) return -1.0;
        std::vector<std::shared_ptr<platform::SoundChannel>> channels{music->play()};
        int started = 0;
        int sinceLast = 0;
        mixer.run(ms, [&] {
            sinceLast += 16;
            if (started < plays && sinceLast >= 50) {
                sinceLast = 0;
                ++started;
                channels.push_back(track->play());
            }
            most = std::max(most, residentBytes());
        });
        for (auto& channel : channels)
            if (channel) channel->stop();
    }
    platform::AudioMixer::instance().stopAll();
    qvtest::everyDecodingEnded(60.0);
    return static_cast<double>(most);
}

// The resident memory after 64 web streams played for a while at once and ended, and before them.
std::pair<double, double> residentAroundWebStreams(bool smoke) {
    const std::vector<std::uint8_t> music = fileBytes("assets/music/menu.ogg");
    if (music.empty()) return {-1.0, -1.0};
    LoopbackHttpServer server;
    server.serve("/menu.ogg", music, LoopbackHttpServer::Answer::WHOLE);
    ClockedMixer mixer;
    auto playAll = [&](int count, int ms) {
        std::vector<std::shared_ptr<platform::Sound>> sounds;
        std::vector<std::shared_ptr<platform::SoundChannel>> channels;
        for (int i = 0; i < count; ++i) {
            sounds.push_back(std::make_shared<platform::Sound>());
            sounds.back()->load(server.address("/menu.ogg"));
            channels.push_back(sounds.back()->play());
        }
        mixer.run(ms);
        for (auto& channel : channels)
            if (channel) channel->stop();
        channels.clear();
        sounds.clear();
        platform::AudioMixer::instance().stopAll();
        qvtest::everyDecodingEnded(60.0);
    };
    // A first stream loads libcurl, which stays.
    playAll(1, 500);
    const double before = static_cast<double>(residentBytes());
    playAll(smoke ? 8 : 64, smoke ? 500 : 3000);
    return {before, static_cast<double>(residentBytes())};
}

} // namespace

int main(int argc, char** argv) {
    // "--smoke" (the test suite's run, last on the line) makes every measure short.
    const bool smoke = qvbench::takeSmokeFlag(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The heap set up as the game sets it up, so what it keeps and gives back is the game's.
    platform::ProcessHeap::reserveForLargePictures();
    // A line that could not be worked out fails the run.
    bool worked = true;

    // First, while nothing else has grown the heap: what streams that ended leave behind.
    const auto [before, after] = residentAroundWebStreams(smoke);
    if (before <= 0.0) {
        std::printf("web_streams_64_ended_resident_vs_before: ratio n/a (no music beside the bench)\n");
        worked = false;
    } else {
        std::printf("web_streams_64_ended_resident_vs_before: ratio %.4f (%+.1f MB; goal: within 50 MB)\n",
                    after / before, megabytes(after - before));
    }

    const double open = openOfBeginningPages();
    std::printf("ogg_60000_beginning_pages_open_vs_budget: ratio %.4f (%.1f ms)\n",
                open / qvbench::kFrameBudget, open * 1000.0);

    const StopReport report = stops(smoke);
    if (report.longestName.empty()) {
        std::printf("stream_stop_longest_vs_budget: ratio n/a (no sounds beside the bench)\n");
        std::printf("stream_without_sound_resident_vs_ordinary: ratio n/a (no sounds beside the bench)\n");
        worked = false;
    } else {
        std::printf("stream_stop_longest_vs_budget: ratio %.4f (%.2f ms, %s)\n",
                    report.longestStop / qvbench::kFrameBudget, report.longestStop * 1000.0,
                    report.longestName.c_str());
        std::printf("stream_without_sound_resident_vs_ordinary: ratio %.4f (%+.1f MB; goal: within 4 MB)\n",
                    report.ordinaryGrowth > 0 ? report.hostileGrowth / report.ordinaryGrowth : 0.0,
                    megabytes(report.hostileGrowth - report.ordinaryGrowth));
    }

    const std::string longTrack = (std::filesystem::temp_directory_path() /
                                   ("qv_stream_bench_long_" + std::to_string(getpid()) + ".ogg"))
                                      .string();
    qvbench::writeLongTrack(longTrack, smoke);
    const int ms = smoke ? 1000 : 15000;
    // A first run warms the decoder's code and the heap, so neither measured run pays for them.
    residentWithLongPlays(longTrack, 0, 500);
    const double alone = residentWithLongPlays(longTrack, 0, ms);
    const double crowded = residentWithLongPlays(longTrack, smoke ? 10 : 100, ms);
    std::filesystem::remove(longTrack);
    if (alone <= 0.0 || crowded <= 0.0) {
        std::printf("streams_100_plays_22min_384khz_resident_vs_shipped_music: ratio n/a (no music beside "
                    "the bench)\n");
        worked = false;
    } else {
        std::printf("streams_100_plays_22min_384khz_resident_vs_shipped_music: ratio %.4f (%+.1f MB; goal: "
                    "within 50 MB)\n",
                    crowded / alone, megabytes(crowded - alone));
    }

    return worked ? 0 : 1;
}
