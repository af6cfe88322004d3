#pragma once
#include "tools/assetgen/Synth.h"

#include <cstdint>

namespace assetgen {

// Each instrument renders one note into a buffer at a start frame, adding to what is there.
// Levels are linear gains; pans run from -1 (left) to 1 (right).

struct NoteSpec {
    std::size_t start = 0; // frame
    double midiNote = 60;
    double held = 0.25; // seconds
    double gain = 0.5;
    double pan = 0.0;
};

// Punchy bass drum: a sine that sweeps down in pitch, with a short click.
void kickDrum(StereoBuffer& out, std::size_t start, double gain);
// Snare: a short tone body under band-limited noise.
void snareDrum(StereoBuffer& out, std::size_t start, double gain, Noise& noise);
// Closed hi-hat: bright, very short noise.
void hiHat(StereoBuffer& out, std::size_t start, double gain, double pan, Noise& noise);
// Round plucked bass: triangle plus a little square, low-passed, quick decay to a sustain.
void pluckBass(StereoBuffer& out, const NoteSpec& note);
// Warm chord tone: two detuned saws through a low-pass, slow-ish attack.
void padTone(StereoBuffer& out, const NoteSpec& note);
// The lead: a soft pulse with delayed vibrato.
void pulseLead(StereoBuffer& out, const NoteSpec& note);
// Bell: a few inharmonic sines with a long exponential ring.
void bell(StereoBuffer& out, const NoteSpec& note);

} // namespace assetgen
