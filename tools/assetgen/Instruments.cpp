/*
 * Synthesises single notes and adds them, sample by sample, into a buffer the caller supplies. The
 * drums have fixed lengths, while the pitched voices take theirs from the note's held time plus a
 * fade or ring. Oscillator phases and filters are local to each call, so nothing carries over
 * between notes except the buffer and the noise generator. The snare and hi-hat draw from the
 * caller's generator, so the order of calls decides which noise each hit gets.
 */
#include "tools/assetgen/Instruments.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double kDt = 1.0 / kSampleRate;

// A very short fade-in that keeps percussive onsets from clicking.
double onset(double t) {
    // Expects t from zero up, as there is no lower clamp; the first frame is silent and full level
    // comes at 1 ms.
    return std::min(t / 0.001, 1.0);
}
} // namespace

void kickDrum(StereoBuffer& out, std::size_t start, double gain) {
    const std::size_t frames = secondsToFrames(0.35);
    double phase = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        // Falls from 168 Hz towards 48 Hz; at 0.05 s it is about 78 Hz.
        const double frequency = 48.0 + 120.0 * std::exp(-t * 28.0);
        // Phase is summed step by step because the pitch moves; multiplying the current frequency
        // by t would bend the sweep.
        phase += frequency * kDt;
        const double body = sineWave(phase) * std::exp(-t * 8.0);
        // The 0.35 must match the length above. The exponential alone would still be at about 6%
        // when the loop stops.
        const double tail = std::max(0.0, 1.0 - t / 0.35); // reach exact silence at the end
        out.add(start + i, gain * onset(t) * body * tail);
    }
}

void snareDrum(StereoBuffer& out, std::size_t start, double gain, Noise& noise) {
    const std::size_t frames = secondsToFrames(0.22);
    HighPass high(1400.0);
    LowPass low(7000.0);
    double phase = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        phase += 190.0 * kDt;
        const double tone = 0.55 * sineWave(phase) * std::exp(-t * 30.0);
        // The hiss fades more slowly than the tone, so it outlasts it: at 0.1 s the factors are
        // about 0.20 and 0.05.
        const double hiss = low.process(high.process(noise.next())) * std::exp(-t * 16.0);
        const double tail = std::max(0.0, 1.0 - t / 0.22);
        out.add(start + i, gain * onset(t) * (tone + 1.3 * hiss) * tail);
    }
}

void hiHat(StereoBuffer& out, std::size_t start, double gain, double pan, Noise& noise) {
    const std::size_t frames = secondsToFrames(0.06);
    HighPass high(7500.0);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        const double tail = std::max(0.0, 1.0 - t / 0.06);
        out.add(start + i, gain * onset(t) * high.process(noise.next()) * std::exp(-t * 70.0) * tail, pan);
    }
}

void pluckBass(StereoBuffer& out, const NoteSpec& note) {
    const Envelope envelope{0.004, 0.16, 0.55, 0.04};
    const double frequency = noteFrequency(note.midiNote);
    // Length and level must come from the same envelope, or the note is cut short or padded.
    const std::size_t frames = secondsToFrames(envelope.length(note.held));
    // Lives outside the loop so its state carries between samples. The loop sets the cutoff before
    // each one, from 1850 down towards 350, about 720 at 0.1 s.
    LowPass low(1600.0);
    double phase = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        phase += frequency * kDt;
        // The filter closes as the note decays, as a plucked string dulls.
        low.setCutoff(350.0 + 1500.0 * std::exp(-t * 14.0));
        const double raw = triangleWave(phase) + 0.3 * pulseWave(phase, 0.5);
        out.add(note.start + i, note.gain * envelope.level(t, note.held) * low.process(raw), note.pan);
    }
}

void padTone(StereoBuffer& out, const NoteSpec& note) {
    const Envelope envelope{0.03, 0.25, 0.6, 0.12};
    const double frequency = noteFrequency(note.midiNote);
    // Seven cents, applied up to one saw and down to the other. At 440 Hz they run near 441.8 and
    // 438.2, beating about 3.6 times a second.
    const double detune = std::pow(2.0, 7.0 / 1200.0);
    const std::size_t frames = secondsToFrames(envelope.length(note.held));
    LowPass low(1800.0);
    LowPass smooth(3000.0);
    // The unequal starting phases keep the two saws from beginning in step.
    double a = 0, b = 0.37;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        a += frequency * detune * kDt;
        b += frequency / detune * kDt;
        const double raw = 0.5 * (sawWave(a) + sawWave(b));
        out.add(note.start + i, note.gain * envelope.level(t, note.held) * smooth.process(low.process(raw)),
                note.pan);
    }
}

void pulseLead(StereoBuffer& out, const NoteSpec& note) {
    const Envelope envelope{0.008, 0.12, 0.75, 0.07};
    const double frequency = noteFrequency(note.midiNote);
    const std::size_t frames = secondsToFrames(envelope.length(note.held));
    LowPass low(3800.0);
    double phase = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        // Vibrato only on held notes, after they have settled.
        const double depth = std::clamp((t - 0.18) / 0.2, 0.0, 1.0) * 0.012;
        // Depth is zero until 0.18 s and reaches 1.2% at 0.38 s. It scales the phase step, so the
        // wave stays continuous.
        phase += frequency * (1.0 + depth * sineWave(t * 5.5)) * kDt;
        const double raw = 0.6 * pulseWave(phase, 0.3) + 0.4 * triangleWave(phase);
        out.add(note.start + i, note.gain * envelope.level(t, note.held) * low.process(raw), note.pan);
    }
}

void bell(StereoBuffer& out, const NoteSpec& note) {
    const double frequency = noteFrequency(note.midiNote);
    const double ring = note.held + 0.9;
    const std::size_t frames = secondsToFrames(ring);
    struct Partial {
        double ratio, level, decay;
    };
    // Higher partials start quieter and die sooner, so the bright strike mellows into the
    // fundamental.
    static constexpr Partial partials[] = {
        {1.0, 1.0, 3.0}, {2.0, 0.45, 5.0}, {3.01, 0.22, 8.0}, {4.2, 0.12, 12.0}};
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i * kDt;
        double sample = 0;
        // The pitch is constant here, so phase comes straight from t without a running sum.
        for (const Partial& p : partials)
            sample += p.level * sineWave(frequency * p.ratio * t) * std::exp(-t * p.decay);
        // A short fade at the very end so the ring stops at silence, not mid-wave.
        const double fade = std::clamp((ring - t) / 0.05, 0.0, 1.0);
        // The partial levels sum to 1.79, and 0.55 brings that to about 0.98, keeping the peak
        // within the note's gain.
        out.add(note.start + i, note.gain * std::min(t / 0.002, 1.0) * fade * sample * 0.55, note.pan);
    }
}

} // namespace assetgen
