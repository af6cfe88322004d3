#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/Synth.h"
#include "tools/assetgen/VorbisWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace assetgen {

namespace {

constexpr double kQuality = 0.4;
constexpr double kTwoPi = 2 * std::numbers::pi;

// A mono effect: `seconds` long, each sample from the voice at time t. The ends are faded over a few
// milliseconds so no effect starts or stops with a click.
StereoBuffer render(double seconds, const std::function<double(double)>& voice, double peakDb) {
    const std::size_t frames = secondsToFrames(seconds);
    StereoBuffer out(frames);
    const double edge = 0.004;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = framesToSeconds(i);
        const double fade = std::min({1.0, t / edge, (seconds - t) / edge});
        out.add(i, voice(t) * std::max(0.0, fade));
    }
    out.normalise(decibelsToGain(peakDb));
    return out;
}

// A loop: rendered a little longer than needed, then the overhang is crossfaded into the start, so the
// end flows into the beginning without a seam.
StereoBuffer renderLoop(double seconds, double overlap, const std::function<double(double)>& voice,
                        double peakDb) {
    const std::size_t frames = secondsToFrames(seconds), extra = secondsToFrames(overlap);
    std::vector<double> raw(frames + extra);
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = voice(framesToSeconds(i));
    StereoBuffer out(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        double sample = raw[i];
        if (i < extra) {
            const double t = static_cast<double>(i) / extra;
            sample = raw[i] * std::sqrt(t) + raw[frames + i] * std::sqrt(1 - t);
        }
        out.add(i, sample);
    }
    out.normalise(decibelsToGain(peakDb));
    return out;
}

double expDecay(double t, double rate) {
    return std::exp(-t * rate);
}

// The wing beat: breathy noise that swells four times a loop, each beat falling back near silence so
// the loop point sits between two beats.
StereoBuffer flap() {
    Noise noise(0xF1A9);
    LowPass low(1800);
    HighPass high(250);
    const double beats = 4, seconds = 0.52;
    return render(
        seconds,
        [&](double t) {
            const double phase = std::fmod(t * beats / seconds, 1.0);
            const double swell = std::pow(std::sin(std::numbers::pi * phase), 3);
            low.setCutoff(900 + 1600 * swell);
            return low.process(high.process(noise.next())) * (0.05 + swell);
        },
        -8);
}

// Three thumps of different weight for birds colliding.
StereoBuffer tackle(int which) {
    Noise noise(0x7AC0 + which);
    LowPass low(900 + 300 * which);
    const double base = 70 + 18 * which;
    double phase = 0;
    return render(
        0.32,
        [&](double t) {
            phase += (base + 140 * expDecay(t, 30)) / kSampleRate;
            const double body = std::sin(kTwoPi * phase) * expDecay(t, 11);
            const double smack = low.process(noise.next()) * expDecay(t, 38);
            return body + 1.3 * smack;
        },
        -3);
}

// A throw: a noise swish whose brightness sweeps up and falls away.
StereoBuffer pass() {
    Noise noise(0x9A55);
    LowPass low(600);
    HighPass high(400);
    return render(
        0.3,
        [&](double t) {
            const double shape = std::sin(std::numbers::pi * std::min(1.0, t / 0.3));
            low.setCutoff(700 + 5000 * t / 0.3);
            return low.process(high.process(noise.next())) * shape * shape;
        },
        -4);
}

// One short, soft blip; a charging pass starts one every frame, so together they make a rising hum.
StereoBuffer chargeShot() {
    double phase = 0;
    return render(
        0.07,
        [&](double t) {
            phase += (520 + 2200 * t) / kSampleRate;
            return (std::sin(kTwoPi * phase) + 0.3 * std::sin(2 * kTwoPi * phase)) *
                   std::sin(std::numbers::pi * t / 0.07);
        },
        -6);
}

// A bubble popping: a sine that leaps up in pitch.
StereoBuffer pop() {
    double phase = 0;
    return render(
        0.11,
        [&](double t) {
            phase += (380 + 1400 * (1 - expDecay(t, 45))) / kSampleRate;
            return std::sin(kTwoPi * phase) * std::min(1.0, t / 0.003) * expDecay(t, 30);
        },
        -3);
}

// The bump of an item on the court and the tick of a menu: a short bright knock.
StereoBuffer hat(double tone = 1800, std::uint32_t seed = 0x4A71) {
    Noise noise(seed);
    HighPass high(3000);
    double phase = 0;
    return render(
        0.08,
        [&](double t) {
            phase += tone / kSampleRate;
            return high.process(noise.next()) * expDecay(t, 70) +
                   0.5 * std::sin(kTwoPi * phase) * expDecay(t, 90);
        },
        -5);
}

// Two buzzers: an arena horn that announces a new ball, and a shorter, lower one.
StereoBuffer buzzer(int which) {
    LowPass low(2400);
    const double frequency = which == 1 ? 220 : 155;
    const double seconds = which == 1 ? 0.7 : 0.4;
    return render(
        seconds,
        [&](double t) {
            const double square = std::sin(kTwoPi * frequency * t) > 0 ? 1.0 : -1.0;
            const double second = std::sin(kTwoPi * frequency * 1.5 * t) > 0 ? 0.5 : -0.5;
            const double envelope = std::min(1.0, t / 0.02) * std::min(1.0, (seconds - t) / 0.08);
            return low.process(square + (which == 1 ? second : 0.0)) * envelope;
        },
        -10);
}

// Crowd noise: many voices are a band of noise whose loudness drifts in slow waves.
double crowdVoice(Noise& noise, LowPass& low, HighPass& high, double t) {
    const double drift = 0.75 + 0.15 * std::sin(kTwoPi * 0.37 * t) + 0.1 * std::sin(kTwoPi * 1.13 * t + 1.0);
    return low.process(high.process(noise.next())) * drift;
}

StereoBuffer crowdLoop() {
    Noise noise(0xC40D);
    LowPass low(1400);
    HighPass high(180);
    return renderLoop(
        4.0, 0.5, [&](double t) { return crowdVoice(noise, low, high, t); }, -9);
}

// A cheer: the crowd swells, with a few rising "whoo" voices on top, then dies away.
StereoBuffer crowdCheer() {
    Noise noise(0xC4EE);
    LowPass low(2200);
    HighPass high(200);
    double phases[3] = {0, 0, 0};
    const double seconds = 2.4;
    return render(
        seconds,
        [&](double t) {
            const double swell = std::min(1.0, t / 0.25) * std::exp(-std::max(0.0, t - 0.6) * 1.8);
            double whoo = 0;
            for (int v = 0; v < 3; ++v) {
                phases[v] += (330 + 70 * v + 160 * std::min(1.0, t / 0.9)) / kSampleRate;
                whoo += std::sin(kTwoPi * phases[v]) * 0.12;
            }
            return (crowdVoice(noise, low, high, t) + whoo * std::min(1.0, t / 0.4)) * swell;
        },
        -3);
}

// A boost: a rushing whoosh that rises in pitch.
StereoBuffer boost() {
    Noise noise(0xB005);
    LowPass low(500);
    double phase = 0;
    const double seconds = 0.45;
    return render(
        seconds,
        [&](double t) {
            const double shape = std::sin(std::numbers::pi * t / seconds);
            low.setCutoff(600 + 6000 * t / seconds);
            phase += (200 + 500 * t / seconds) / kSampleRate;
            return (low.process(noise.next()) + 0.25 * std::sin(kTwoPi * phase)) * shape;
        },
        -4);
}

// A shout: a buzzy voice through two vowel resonances, falling in pitch.
StereoBuffer shout(int which) {
    const double pitch = which == 1 ? 240 : 190;
    double phase = 0;
    LowPass formant(900 + 250 * which);
    HighPass body(180);
    const double seconds = 0.36;
    return render(
        seconds,
        [&](double t) {
            phase += pitch * (1.2 - 0.5 * t / seconds) / kSampleRate;
            const double saw = 2 * (phase - std::floor(phase)) - 1;
            const double envelope = std::min(1.0, t / 0.02) * expDecay(t, 4.5);
            return body.process(formant.process(saw)) * envelope;
        },
        -3);
}

void writeEffect(const OutputFolder& out, ManifestWriter& manifest, const std::string& id,
                 const StereoBuffer& sound, std::uint32_t serial) {
    const std::string path = "assets/sounds/" + id + ".ogg";
    out.write(path, encodeVorbis(sound, kQuality, serial, 1));
    manifest.add(id, path, "SOUND");
}

} // namespace

void writeMatchSounds(const OutputFolder& out, ManifestWriter& manifest) {
    writeEffect(out, manifest, "flap", flap(), 0x666C6170);
    for (int i = 1; i <= 3; ++i)
        writeEffect(out, manifest, "tackle" + std::to_string(i), tackle(i), 0x74616300 + i);
    writeEffect(out, manifest, "pass", pass(), 0x70617373);
    writeEffect(out, manifest, "chargeShot", chargeShot(), 0x63686172);
    writeEffect(out, manifest, "pop", pop(), 0x706F7000);
    writeEffect(out, manifest, "hat1", hat(), 0x68617431);
    // The joining sounds: the same tick, each a little higher, so a row joining never sounds the same twice.
    const double joinTones[] = {2150, 2550, 3000};
    for (int i = 0; i < 3; ++i)
        writeEffect(out, manifest, "hat" + std::to_string(i + 2), hat(joinTones[i], 0x4A72u + i),
                    0x68617432u + i);
    writeEffect(out, manifest, "buzzer1", buzzer(1), 0x62757A31);
    writeEffect(out, manifest, "buzzer2", buzzer(2), 0x62757A32);
    writeEffect(out, manifest, "crowdLoop", crowdLoop(), 0x63726C70);
    writeEffect(out, manifest, "crowdCheer", crowdCheer(), 0x63726368);
    writeEffect(out, manifest, "boost", boost(), 0x626F6F73);
    writeEffect(out, manifest, "shout1", shout(1), 0x73686F31);
    writeEffect(out, manifest, "shout2", shout(2), 0x73686F32);
}

} // namespace assetgen
