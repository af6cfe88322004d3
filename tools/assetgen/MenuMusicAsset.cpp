#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/Instruments.h"
#include "tools/assetgen/VorbisWriter.h"

#include <array>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {

namespace {

// The game restarts the menu music from 12451 ms; the tempo puts that moment on the downbeat of
// bar 8, where the second section begins, so a restart sounds like a phrase starting.
constexpr std::size_t kSixteenth = 4290;
constexpr std::size_t kEighth = 2 * kSixteenth;
constexpr std::size_t kBeat = 4 * kSixteenth;
constexpr std::size_t kBar = 4 * kBeat;
constexpr int kBars = 24;

struct Chord {
    int bass;                  // MIDI note of the root, low
    std::array<int, 3> voices; // close voicing around middle C
};

constexpr Chord C{36, {60, 64, 67}}, G{43, {59, 62, 67}}, Am{45, {60, 64, 69}}, F{41, {60, 65, 69}},
    Em{40, {59, 64, 67}};

// C major throughout: A (bars 0-7), B (8-15, where a restart lands), A' (16-23), ending on G so the
// loop falls back onto the opening C.
constexpr std::array<Chord, kBars> kChords = {C,  G, Am, F,  C,  G, F, G,  // A
                                              Am, F, C,  G,  Am, F, G, G,  // B
                                              F,  G, Em, Am, F,  G, C, G}; // A'

// Eight eighth-notes per bar: a note name, "-" to hold the previous note, "." for a rest.
const char* const kMelody[kBars] = {
    "E5 E5 G5 - E5 D5 C5 -", "D5 D5 G5 - B4 - D5 -",  "C5 C5 E5 - A5 - G5 E5", "F5 - E5 D5 C5 - - -",
    "E5 E5 G5 - E5 D5 C5 -", "D5 D5 G5 - B5 - A5 G5", "A5 - G5 F5 E5 - D5 C5", "D5 - - - G4 - B4 D5",
    "E5 - - A4 C5 - E5 -",   "F5 - E5 - C5 - A4 -",   "G4 - C5 - E5 - G5 -",   "G5 - F5 - D5 - B4 -",
    "C5 - - E5 A5 - G5 -",   "F5 - A5 - C6 - A5 -",   "B5 - - - A5 - G5 -",    "D5 - - - - - . .",
    "A5 A5 C6 - A5 G5 F5 -", "G5 G5 B5 - G5 - D5 -",  "E5 E5 G5 - B5 - A5 G5", "A5 - G5 E5 C5 - - -",
    "A5 A5 C6 - A5 G5 F5 -", "G5 - B5 - D6 - B5 -",   "C6 - - - G5 - E5 -",    "D5 - - - G4 - B4 D5",
};

int parseNote(const std::string& name) {
    static const int offsets[7] = {9, 11, 0, 2, 4, 5, 7}; // A..G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::logic_error("bad note " + name);
    int note = offsets[name[0] - 'A'];
    std::size_t at = 1;
    if (name[at] == '#') ++note, ++at;
    return note + 12 * (std::stoi(name.substr(at)) + 1);
}

struct MelodyNote {
    std::size_t start;
    int note;
    std::size_t eighths;
};

std::vector<MelodyNote> parseMelody() {
    std::vector<MelodyNote> notes;
    bool holding = false;
    for (int bar = 0; bar < kBars; ++bar) {
        std::istringstream tokens(kMelody[bar]);
        std::string token;
        int step = 0;
        for (; tokens >> token; ++step) {
            const std::size_t start = bar * kBar + step * kEighth;
            if (token == "-") {
                if (holding) ++notes.back().eighths;
            } else if (token == ".") {
                holding = false;
            } else {
                notes.push_back({start, parseNote(token), 1});
                holding = true;
            }
        }
        if (step != 8) throw std::logic_error("melody bar " + std::to_string(bar) + " is not eight steps");
    }
    return notes;
}

void drums(StereoBuffer& out, int bar, Noise& noise) {
    const std::size_t at = bar * kBar;
    const bool middle = bar >= 8 && bar < 16;
    const bool fill = bar == kBars - 1 || bar == 7;
    // Four on the floor in the outer sections; the middle breathes with kicks on 1 and 3 only.
    for (int beat = 0; beat < 4; ++beat)
        if (!middle || beat % 2 == 0) kickDrum(out, at + beat * kBeat, 0.7);
    if (!middle) kickDrum(out, at + 2 * kBeat + kEighth + kSixteenth, 0.4);
    snareDrum(out, at + kBeat, middle ? 0.35 : 0.45, noise);
    if (fill) {
        for (int s = 0; s < 4; ++s)
            snareDrum(out, at + 3 * kBeat + s * kSixteenth, 0.2 + 0.07 * s, noise);
    } else {
        snareDrum(out, at + 3 * kBeat, middle ? 0.35 : 0.45, noise);
    }
    for (int e = 0; e < 8; ++e) {
        const double accent = e % 2 == 1 ? 0.16 : 0.09;
        hiHat(out, at + e * kEighth, middle ? accent * 0.8 : accent, e % 2 == 0 ? -0.35 : 0.35, noise);
    }
}

void bass(StereoBuffer& out, int bar) {
    const int root = kChords[bar].bass;
    static constexpr int pattern[8] = {0, 0, 12, 0, 0, 12, 7, 12};
    for (int e = 0; e < 8; ++e)
        pluckBass(out, {bar * kBar + e * kEighth, static_cast<double>(root + pattern[e]),
                        framesToSeconds(kEighth) * 0.8, 0.3, 0.0});
}

void chords(StereoBuffer& out, int bar) {
    const Chord& chord = kChords[bar];
    const bool middle = bar >= 8 && bar < 16;
    for (std::size_t v = 0; v < chord.voices.size(); ++v) {
        const double pan = -0.4 + 0.4 * static_cast<double>(v);
        if (middle) {
            // Held pads let the middle section breathe.
            padTone(out, {bar * kBar, static_cast<double>(chord.voices[v]), framesToSeconds(kBar) * 0.95,
                          0.09, pan});
        } else {
            // Off-beat stabs give the outer sections their bounce.
            for (int e = 1; e < 8; e += 2)
                padTone(out, {bar * kBar + e * kEighth, static_cast<double>(chord.voices[v]),
                              framesToSeconds(kEighth) * 0.55, 0.11, pan});
        }
    }
}

void sparkle(StereoBuffer& out, int bar) {
    // A quiet bell arpeggio an octave up, only in the middle section.
    if (bar < 8 || bar >= 16) return;
    const Chord& chord = kChords[bar];
    static constexpr int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int e = 0; e < 8; ++e)
        bell(out, {bar * kBar + e * kEighth + kSixteenth, static_cast<double>(chord.voices[order[e]] + 12),
                   0.05, 0.07, e % 2 == 0 ? -0.5 : 0.5});
}

StereoBuffer menuMusic() {
    // A looping buffer: the tails of the last bar wrap into the first, so the loop point is seamless.
    StereoBuffer out(kBars * kBar, true);
    Noise noise(0x51CA7E);
    for (int bar = 0; bar < kBars; ++bar) {
        drums(out, bar, noise);
        bass(out, bar);
        chords(out, bar);
        sparkle(out, bar);
    }
    for (const MelodyNote& note : parseMelody())
        pulseLead(out, {note.start, static_cast<double>(note.note),
                        framesToSeconds(note.eighths * kEighth) - 0.03, 0.2, 0.1});
    out.saturate(1.6);
    // Music sits under the effects: peaks at -4 dBFS leave them room.
    out.normalise(decibelsToGain(-4));
    return out;
}

} // namespace

void writeMenuMusic(const OutputFolder& out, ManifestWriter& manifest) {
    const std::string path = "assets/music/menu.ogg";
    out.write(path, encodeVorbis(menuMusic(), 0.4, 0x6D656E75));
    manifest.add("music", path, "MUSIC");
}

} // namespace assetgen
