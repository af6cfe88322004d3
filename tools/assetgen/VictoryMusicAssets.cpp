#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/Instruments.h"
#include "tools/assetgen/VorbisWriter.h"

#include <string>
#include <vector>

namespace assetgen {

namespace {

// 150 beats a minute; a fanfare is a pickup, three chord hits and a long final chord, about four and a
// half seconds, which the match lets ring while it waits to leave.
constexpr std::size_t kEighth = 8820; // 0.2 s
constexpr std::size_t kBeat = 2 * kEighth;

struct Step {
    double eighths; // start, in eighths from the downbeat after the pickup
    double note;    // MIDI note, relative to the key's root
    double length;  // eighths
};

struct Fanfare {
    int root;                           // MIDI note of the key's tonic, middle octave
    std::vector<Step> melody;           // the lead
    std::vector<std::vector<int>> hits; // chord tones (relative) of the four hits
    std::uint32_t seed;
};

void chordHit(StereoBuffer& out, std::size_t at, int root, const std::vector<int>& chord, double eighths,
              Noise& noise, bool last) {
    kickDrum(out, at, 0.8);
    snareDrum(out, at, last ? 0.5 : 0.35, noise);
    pluckBass(out, {at, static_cast<double>(root - 24 + chord[0]), framesToSeconds(kEighth) * eighths * 0.9,
                    0.35, 0});
    for (std::size_t v = 0; v < chord.size(); ++v)
        padTone(out, {at, static_cast<double>(root + chord[v]), framesToSeconds(kEighth) * eighths * 0.95,
                      0.14, -0.5 + 0.5 * static_cast<double>(v)});
}

StereoBuffer fanfare(const Fanfare& f) {
    const std::size_t pickup = 4 * kEighth;
    StereoBuffer out(pickup + 17 * kEighth + secondsToFrames(0.1));
    Noise noise(f.seed);
    // Pickup: a rising snare roll under a quick arpeggio.
    for (int s = 0; s < 8; ++s)
        snareDrum(out, static_cast<std::size_t>(s) * kEighth / 2, 0.08 + 0.04 * s, noise);
    const int arpeggio[4] = {0, 4, 7, 12};
    for (int i = 0; i < 4; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * kEighth;
        pulseLead(out, {at, static_cast<double>(f.root + 12 + arpeggio[i]), framesToSeconds(kEighth) * 0.8,
                        0.18, 0.15});
        bell(out, {at, static_cast<double>(f.root + 24 + arpeggio[i]), 0.05, 0.08, -0.4 + 0.25 * i});
    }
    // The hits: on the downbeat, after three beats, after three more, and the long final chord.
    const double hitAt[4] = {0, 3, 6, 8};
    const double hitLength[4] = {3, 3, 2, 10};
    for (int h = 0; h < 4; ++h)
        chordHit(out, pickup + static_cast<std::size_t>(hitAt[h] * kEighth), f.root, f.hits[h], hitLength[h],
                 noise, h == 3);
    for (int e = 0; e < 8; ++e)
        hiHat(out, pickup + static_cast<std::size_t>(e) * kEighth, e % 2 ? 0.12 : 0.07, e % 2 ? 0.3 : -0.3,
              noise);
    for (const Step& s : f.melody)
        pulseLead(out, {pickup + static_cast<std::size_t>(s.eighths * kEighth), f.root + 12 + s.note,
                        framesToSeconds(kEighth) * s.length - 0.03, 0.2, 0.15});
    // A shimmer of bells over the final chord.
    for (int i = 0; i < 6; ++i)
        bell(out, {pickup + 8 * kEighth + static_cast<std::size_t>(i) * kEighth / 2,
                   static_cast<double>(f.root + 24 + f.hits[3][i % f.hits[3].size()] + (i >= 3 ? 12 : 0)),
                   0.05, 0.07, i % 2 ? 0.5 : -0.5});
    // Let everything ring out to silence by the end.
    const std::size_t fade = secondsToFrames(1.2);
    StereoBuffer shaped(out.frames());
    for (std::size_t i = 0; i < out.frames(); ++i) {
        const std::size_t fromEnd = out.frames() - i;
        const double gain = fromEnd < fade ? static_cast<double>(fromEnd) / fade : 1.0;
        shaped.addStereo(i, out.left()[i] * gain, out.right()[i] * gain);
    }
    shaped.saturate(1.4);
    shaped.normalise(decibelsToGain(-4));
    return shaped;
}

// Yellow: C major, straight and proud. Pink: A major, a cheekier line with a skip in it.
const Fanfare kYellow{60,
                      {{0, 7, 2}, {2, 4, 1}, {3, 9, 2}, {5, 5, 1}, {6, 11, 2}, {8, 12, 8}},
                      {{0, 4, 7}, {5, 9, 12}, {7, 11, 14}, {0, 4, 7, 12}},
                      0x59E1};
const Fanfare kPink{57,
                    {{0, 12, 1}, {1, 11, 1}, {2, 9, 1}, {3, 14, 2}, {5, 12, 1}, {6, 16, 2}, {8, 19, 8}},
                    {{0, 4, 7}, {-3, 0, 4}, {5, 9, 12}, {0, 4, 7, 12}},
                    0x9141};

} // namespace

void writeVictoryMusic(const OutputFolder& out, ManifestWriter& manifest) {
    const struct {
        const char* team;
        const Fanfare& tune;
        std::uint32_t serial;
    } tracks[] = {{"yellow", kYellow, 0x76597900}, {"pink", kPink, 0x76506B00}};
    for (const auto& track : tracks) {
        const std::string id = std::string("victoryMusic-") + track.team;
        const std::string path = "assets/music/" + id + ".ogg";
        out.write(path, encodeVorbis(fanfare(track.tune), 0.4, track.serial));
        manifest.add(id, path, "MUSIC");
    }
}

} // namespace assetgen
