#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/Instruments.h"
#include "tools/assetgen/VorbisWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {

constexpr double kQuality = 0.4;

// The volume tray's tick: a short, round C6 with a hint of its octave, soft-edged so it never clicks.
StereoBuffer beep() {
    const Envelope envelope{0.004, 0.03, 0.8, 0.06};
    const double held = 0.05;
    StereoBuffer out(secondsToFrames(envelope.length(held) + 0.01));
    const double frequency = noteFrequency(84);
    for (std::size_t i = 0; i < out.frames(); ++i) {
        const double t = framesToSeconds(i);
        const double tone = sineWave(frequency * t) + 0.2 * sineWave(2 * frequency * t);
        out.add(i, envelope.level(t, held) * tone);
    }
    out.normalise(decibelsToGain(-6));
    return out;
}

// The engine's splash jingle: a rising major arpeggio of bells, sweeping left to right, landing on a
// warm chord that rings out over about two seconds.
StereoBuffer jingle() {
    StereoBuffer out(secondsToFrames(2.0));
    const double arpeggio[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        bell(out, {secondsToFrames(0.11 * i), arpeggio[i], 0.12, 0.5, -0.6 + 0.4 * i});
    const std::size_t landing = secondsToFrames(0.5);
    for (double note : {72.0, 76.0, 79.0, 84.0})
        bell(out, {landing, note, 0.4, 0.35, 0.0});
    bell(out, {secondsToFrames(0.62), 91, 0.1, 0.18, 0.5});
    for (double note : {60.0, 64.0, 67.0})
        padTone(out, {landing, note, 0.9, 0.16, (note - 64) / 8});
    pluckBass(out, {landing, 48, 0.8, 0.3, 0.0});
    // A linear fade over the last quarter second brings whatever still rings down to silence at the end.
    const std::size_t fade = secondsToFrames(0.25);
    StereoBuffer shaped(out.frames());
    for (std::size_t i = 0; i < out.frames(); ++i) {
        const std::size_t fromEnd = out.frames() - i;
        const double gain = fromEnd < fade ? static_cast<double>(fromEnd) / fade : 1.0;
        shaped.addStereo(i, out.left()[i] * gain, out.right()[i] * gain);
    }
    shaped.normalise(decibelsToGain(-3));
    return shaped;
}

// The typewriter's key click: 2251 samples of a bright noise burst over a short knock, gone in 50 ms.
StereoBuffer typeClick() {
    const std::size_t frames = 2251;
    StereoBuffer out(frames);
    std::uint32_t noise = 0x74797065u;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = framesToSeconds(i);
        noise = noise * 1664525u + 1013904223u;
        const double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
        const double knock = sineWave(180.0 * t) * std::exp(-t * 90.0);
        out.add(i, (0.6 * white * std::exp(-t * 260.0) + knock) * std::min(1.0, t * 4000.0));
    }
    out.normalise(decibelsToGain(-6));
    return out;
}

} // namespace

void writeEngineSounds(const OutputFolder& out) {
    out.write(builtinPath("feather/sounds/beep.ogg"), encodeVorbis(beep(), kQuality, 0x62656570));
    out.write(builtinPath("feather/addons/text/TypeSound.ogg"),
              encodeVorbis(typeClick(), kQuality, 0x74797065));
    out.write(builtinPath("feather/sounds/feather.ogg"), encodeVorbis(jingle(), kQuality, 0x66656174));
}

} // namespace assetgen
