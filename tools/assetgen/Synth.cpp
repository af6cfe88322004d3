/*
 * Builds sound from plain arithmetic: waveforms, unit conversions and envelope curves that keep no
 * state, beside noise and filters that carry state from one call to the next. Samples are summed
 * into a StereoBuffer, and its level is settled after the mixing by scale, normalise or saturate.
 * Noise and the filters have to be called once per sample and in order, since each result depends
 * on the calls before it.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

namespace {
double fraction(double phase) {
    // Floor, unlike truncation, keeps negative phases in step: -0.25 becomes 0.75.
    return phase - std::floor(phase);
}
double smoothStep(double x) {
    return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0));
}
} // namespace

double sineWave(double phase) {
    return std::sin(2.0 * std::numbers::pi * fraction(phase));
}

double triangleWave(double phase) {
    const double p = fraction(phase);
    return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
}

double sawWave(double phase) {
    return 2.0 * fraction(phase) - 1.0;
}

double pulseWave(double phase, double duty) {
    return fraction(phase) < duty ? 1.0 : -1.0;
}

double noteFrequency(double midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

double decibelsToGain(double decibels) {
    return std::pow(10.0, decibels / 20.0);
}

// Xorshift turns zero into zero for ever, so a zero seed is replaced.
Noise::Noise(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}

double Noise::next() {
    // xorshift32: tiny, fast and identical everywhere, which is all white noise needs.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ / 2147483648.0 - 1.0;
}

double Envelope::level(double t, double held) const {
    auto unreleased = [this](double u) {
        if (u < 0) return 0.0;
        if (u < attack) return smoothStep(u / attack);
        if (decay <= 0) return sustain;
        // Capping x at 1 holds the level at sustain once the decay is over. With the defaults,
        // halfway through the decay gives 0.7 + 0.3 * 0.25 = 0.775.
        const double x = std::min((u - attack) / decay, 1.0);
        return sustain + (1.0 - sustain) * (1.0 - x) * (1.0 - x);
    };
    if (t < held) return unreleased(t);
    if (release <= 0 || t >= held + release) return 0.0;
    // Fall from wherever the note had got to, so a note let go during its attack does not jump.
    return unreleased(held) * (1.0 - smoothStep((t - held) / release));
}

LowPass::LowPass(double cutoffHz) {
    setCutoff(cutoffHz);
}

void LowPass::setCutoff(double cutoffHz) {
    const double limited = std::clamp(cutoffHz, 1.0, kSampleRate * 0.45);
    // The clamp keeps this between 0 and 1, so state_ closes in on a steady input without
    // overshooting; 1000 Hz gives about 0.13.
    coefficient_ = 1.0 - std::exp(-2.0 * std::numbers::pi * limited / kSampleRate);
}

double LowPass::process(double x) {
    state_ += coefficient_ * (x - state_);
    return state_;
}

HighPass::HighPass(double cutoffHz) : low_(cutoffHz) {}

// What the low-pass leaves out is the high part, so low_ must see every sample.
double HighPass::process(double x) {
    return x - low_.process(x);
}

StereoBuffer::StereoBuffer(std::size_t frames, bool looping)
    : left_(frames, 0.0f), right_(frames, 0.0f), looping_(looping && frames > 0) {}

void StereoBuffer::add(std::size_t frame, double sample, double pan) {
    // Pan runs over a quarter circle. The factor of root two makes centre pan add the sample
    // unchanged to both sides, while hard left adds 1.41 times it to the left alone.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    addStereo(frame, sample * std::cos(angle) * std::numbers::sqrt2,
              sample * std::sin(angle) * std::numbers::sqrt2);
}

void StereoBuffer::addStereo(std::size_t frame, double left, double right) {
    if (frame >= left_.size()) {
        if (looping_) {
            frame %= left_.size();
        } else {
            // Both channels grow together, because the loops here take their bound from left_
            // alone.
            left_.resize(frame + 1, 0.0f);
            right_.resize(frame + 1, 0.0f);
        }
    }
    left_[frame] += static_cast<float>(left);
    right_[frame] += static_cast<float>(right);
}

double StereoBuffer::peak() const {
    double peak = 0;
    for (std::size_t i = 0; i < left_.size(); ++i)
        peak = std::max(
            {peak, static_cast<double>(std::abs(left_[i])), static_cast<double>(std::abs(right_[i]))});
    return peak;
}

void StereoBuffer::scale(double gain) {
    for (std::size_t i = 0; i < left_.size(); ++i) {
        left_[i] = static_cast<float>(left_[i] * gain);
        right_[i] = static_cast<float>(right_[i] * gain);
    }
}

void StereoBuffer::normalise(double target) {
    const double current = peak();
    if (current > 0) scale(target / current);
}

void StereoBuffer::saturate(double drive) {
    if (drive <= 0) return;
    normalise(1.0);
    // Dividing by this puts the peak back at 1. With drive 1.6 a sample of 0.5 rises to about
    // 0.72.
    const double unity = std::tanh(drive);
    for (std::size_t i = 0; i < left_.size(); ++i) {
        left_[i] = static_cast<float>(std::tanh(drive * left_[i]) / unity);
        right_[i] = static_cast<float>(std::tanh(drive * right_[i]) / unity);
    }
}

std::size_t secondsToFrames(double seconds) {
    return seconds <= 0 ? 0 : static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

double framesToSeconds(std::size_t frames) {
    return static_cast<double>(frames) / kSampleRate;
}

} // namespace assetgen
