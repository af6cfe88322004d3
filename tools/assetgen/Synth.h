#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// Oscillators take the phase in cycles (any real number) and give a value in [-1, 1].
double sineWave(double phase);
double triangleWave(double phase);
double sawWave(double phase);
double pulseWave(double phase, double duty);

// Equal temperament, A4 = 440 Hz = MIDI note 69.
double noteFrequency(double midiNote);
double decibelsToGain(double decibels);

// Seeded white noise; the same seed gives the same run of values on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed);
    double next(); // uniform in [-1, 1)

private:
    std::uint32_t state_;
};

// Attack, decay to the sustain level, and a release that starts when the note is let go. Every stage
// is a smooth curve, so notes start and stop without clicks.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.05;

    // Level at `t` seconds after the start of a note held for `held` seconds.
    double level(double t, double held) const;
    // Seconds after which the level stays at zero.
    double length(double held) const { return held + release; }
};

// One-pole filters: gentle, cheap and stable at any cutoff below Nyquist.
class LowPass {
public:
    explicit LowPass(double cutoffHz);
    void setCutoff(double cutoffHz);
    double process(double x);

private:
    double coefficient_ = 0;
    double state_ = 0;
};

class HighPass {
public:
    explicit HighPass(double cutoffHz);
    double process(double x);

private:
    LowPass low_;
};

// Stereo sample frames at kSampleRate. Writes past the end either grow the buffer or, in a looping
// buffer, wrap round to its start, so a loop's tails flow into its beginning.
class StereoBuffer {
public:
    explicit StereoBuffer(std::size_t frames = 0, bool looping = false);

    std::size_t frames() const { return left_.size(); }

    // Adds one mono sample placed by `pan` (-1 left, 0 centre, 1 right; constant power).
    void add(std::size_t frame, double sample, double pan = 0.0);
    void addStereo(std::size_t frame, double left, double right);

    const std::vector<float>& left() const { return left_; }
    const std::vector<float>& right() const { return right_; }

    double peak() const;
    // Scales every sample by one gain.
    void scale(double gain);
    // Scales so the loudest sample reaches `peak`; a silent buffer stays silent.
    void normalise(double peak);
    // Rounds off the loudest peaks (a tanh curve after scaling the peak to 1), so a mix reads louder
    // without hard clipping. `drive` above 0 sets how hard the curve bends.
    void saturate(double drive);

private:
    std::vector<float> left_;
    std::vector<float> right_;
    bool looping_;
};

std::size_t secondsToFrames(double seconds);
double framesToSeconds(std::size_t frames);

} // namespace assetgen
