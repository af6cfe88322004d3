/*
 * Composes one piece of music from two tables and writes it out as an Ogg Vorbis file with a
 * manifest entry. The chord table drives the drums, bass and pads bar by bar, and the melody table
 * is parsed into notes for the lead. Both parts add into the same buffer, so levels are settled
 * only once everything has been mixed. Times are counted in whole frames, which keeps the parts
 * exactly in step.
 */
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

// A brisk training tune in G major, a little faster than the menu's, played once over the story: four
// bars of drums and bass to get going, the theme twice, and a last chord held while the screen fades.
constexpr std::size_t kSixteenth = 3675;
constexpr std::size_t kEighth = 2 * kSixteenth;
// A beat is 14700 frames, a third of a second at 44100 frames a second, which makes 180 beats a
// minute.
constexpr std::size_t kBeat = 4 * kSixteenth;
constexpr std::size_t kBar = 4 * kBeat;
// Both tables are indexed by bar, so a change here needs matching rows in each. A missing chord
// would be filled with zeros without an error. The fills in rhythm also name their bars by number.
constexpr int kBars = 21;

struct Chord {
    int bass;
    std::array<int, 3> voices;
};

// Values are MIDI notes. The upper voices all stay between 57 and 67, so they move by small steps
// from chord to chord.
constexpr Chord G{43, {59, 62, 67}}, D{38, {57, 62, 66}}, Em{40, {59, 64, 67}}, C{36, {60, 64, 67}},
    Am{45, {57, 60, 64}};

constexpr std::array<Chord, kBars> kChords = {G,  G, C,  D,              // run-up
                                              G,  D, Em, C, G,  D, C, D, // theme
                                              Em, C, G,  D, Am, C, D, D, // answer
                                              G};                        // final chord

// Eight eighth-notes per bar: a note name, "-" to hold, "." for a rest.
const char* const kMelody[kBars] = {
    ". . . . . . . .",      ". . . . . . . .",        ". . . . . . . .",       ". . . . D5 E5 F#5 A5",
    "B5 - G5 - D5 - G5 A5", "A5 - F#5 - D5 - E5 F#5", "G5 - E5 - B4 - E5 G5",  "E5 - C5 - E5 - G5 -",
    "B5 - G5 - D5 - G5 A5", "A5 - F#5 - A5 - D6 -",   "C6 - B5 - A5 - G5 E5",  "F#5 - - - A5 - F#5 D5",
    "E5 - G5 - B5 - G5 E5", "C5 - E5 - G5 - E5 C5",   "D5 - G5 - B5 - D6 -",   "C6 B5 A5 - F#5 - D5 -",
    "E5 - A5 - C6 - A5 E5", "G5 - E5 - C5 - E5 G5",   "F#5 - A5 - D6 - C6 A5", "F#5 - D5 - E5 - F#5 -",
    "G5 - - - - - - -",
};

// Gives the MIDI number of a name such as F#5: 5 for F, 1 for the sharp and 12 * (5 + 1) for the
// octave make 78. Only sharps are understood; a flat sign makes std::stoi throw.
int parseNote(const std::string& name) {
    // Semitones above C, in the order A to G, because octave numbers change at C.
    static const int offsets[7] = {9, 11, 0, 2, 4, 5, 7};
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::logic_error("bad note " + name);
    int note = offsets[name[0] - 'A'];
    std::size_t at = 1;
    if (name[at] == '#') ++note, ++at;
    return note + 12 * (std::stoi(name.substr(at)) + 1);
}

void melody(StereoBuffer& out) {
    struct Note {
        std::size_t start;
        int note;
        std::size_t eighths;
    };
    std::vector<Note> notes;
    // Kept outside the bar loop, so a hold at the start of a bar can lengthen a note from the bar
    // before. It also guards notes.back() while there are no notes yet.
    bool holding = false;
    for (int bar = 0; bar < kBars; ++bar) {
        std::istringstream tokens(kMelody[bar]);
        std::string token;
        int step = 0;
        for (; tokens >> token; ++step) {
            if (token == "-") {
                if (holding) ++notes.back().eighths;
            } else if (token == ".") {
                holding = false;
            } else {
                notes.push_back({bar * kBar + step * kEighth, parseNote(token), 1});
                holding = true;
            }
        }
        if (step != 8) throw std::logic_error("training bar " + std::to_string(bar) + " is not eight steps");
    }
    // Lengths are known only after all holds are read, so playing waits until now. Taking off 0.03
    // s parts neighbouring notes: two eighths give 0.333 - 0.03 = 0.303 s.
    for (const Note& note : notes)
        pulseLead(out, {note.start, static_cast<double>(note.note),
                        framesToSeconds(note.eighths * kEighth) - 0.03, 0.2, 0.1});
}

void rhythm(StereoBuffer& out, int bar, Noise& noise) {
    const std::size_t at = bar * kBar;
    const Chord& chord = kChords[bar];
    if (bar == kBars - 1) {
        // The last chord rings out over a single kick.
        kickDrum(out, at, 0.7);
        pluckBass(out, {at, static_cast<double>(chord.bass), framesToSeconds(kBar) * 0.9, 0.3, 0.0});
        for (std::size_t v = 0; v < chord.voices.size(); ++v)
            padTone(out, {at, static_cast<double>(chord.voices[v]), framesToSeconds(kBar) * 1.5, 0.1,
                          -0.4 + 0.4 * static_cast<double>(v)});
        return;
    }
    // A running beat: kick on every beat, snare on two and four, sixteenth hats.
    for (int beat = 0; beat < 4; ++beat)
        kickDrum(out, at + beat * kBeat, 0.65);
    snareDrum(out, at + kBeat, 0.42, noise);
    snareDrum(out, at + 3 * kBeat, 0.42, noise);
    // Counted from zero, these bars end the run-up, the theme and the answer. Three extra snares
    // at 0.26, 0.32 and 0.38 lead into the next section.
    if (bar == 3 || bar == 11 || bar == 19)
        for (int s = 1; s < 4; ++s)
            snareDrum(out, at + 3 * kBeat + s * kSixteenth, 0.2 + 0.06 * s, noise);
    // The stronger hats, where s is 2, 6, 10 or 14, fall halfway between the beats.
    for (int s = 0; s < 16; ++s)
        hiHat(out, at + s * kSixteenth, s % 4 == 2 ? 0.14 : 0.07, s % 2 == 0 ? -0.3 : 0.3, noise);
    // Semitones above the chord's bass note: root, octave and, once, the fifth.
    static constexpr int pattern[8] = {0, 12, 0, 12, 7, 12, 0, 12};
    for (int e = 0; e < 8; ++e)
        pluckBass(out, {at + e * kEighth, static_cast<double>(chord.bass + pattern[e]),
                        framesToSeconds(kEighth) * 0.7, 0.3, 0.0});
    // The run-up has no pads; after it they sound on the off-beat eighths.
    if (bar < 4) return;
    for (std::size_t v = 0; v < chord.voices.size(); ++v)
        for (int e = 1; e < 8; e += 2)
            padTone(out, {at + e * kEighth, static_cast<double>(chord.voices[v]),
                          framesToSeconds(kEighth) * 0.5, 0.1, -0.4 + 0.4 * static_cast<double>(v)});
}

StereoBuffer trainingMusic() {
    // Played once: room after the last bar for the final chord to ring out.
    StereoBuffer out(kBars * kBar + kBar, false);
    // A fixed seed and a fixed order of bars give the drums the same noise on every run.
    Noise noise(0x7241);
    for (int bar = 0; bar < kBars; ++bar)
        rhythm(out, bar, noise);
    melody(out);
    // Saturate brings the peak to 1 itself, so the final level of about 0.63 has to be set after
    // it.
    out.saturate(1.6);
    out.normalise(decibelsToGain(-4));
    return out;
}

} // namespace

void writeTrainingMusic(const OutputFolder& out, ManifestWriter& manifest) {
    const std::string path = "assets/music/trainingMusic.ogg";
    out.write(path, encodeVorbis(trainingMusic(), 0.4, 0x74726E67));
    // Reached only once the file has been written, so a failure that throws leaves no entry for
    // it.
    manifest.add("trainingMusic", path, "MUSIC");
}

} // namespace assetgen
