#pragma once

namespace platform {

// The characters that attach to the one before them rather than stand on their own: the marks (Unicode's
// general categories Mn, Mc and Me) and every other non-starter (a character whose canonical combining
// class, or that of the first character it decomposes to, is not 0). Shaping a base followed by a run of
// them costs the square of the run's length, so a text lays out and draws at most MOST_IN_A_ROW of them
// in a row, as Unicode's stream-safe text format bounds them; the rest of such a run is left out. The
// shaper takes the invisible characters among marks (Unicode's default-ignorable code points: joiners,
// zero-width spaces, soft hyphens, byte order marks, bidirectional controls and the like, which draw
// nothing) into the same run, so a run counts them as it counts marks, and one of them does not start a
// new run. The Hangul fillers, default-ignorable too, are drawn as letters with a width: they are neither.
class CombiningMarks {
public:
    CombiningMarks() = delete;

    static constexpr int MOST_IN_A_ROW = 30;

    static bool contains(char32_t c);
    static bool isInvisible(char32_t c);
    // Whether `c` belongs to the run of the characters before it: a mark or an invisible character.
    // Asked of every character each time a span is measured while lines are broken, so the answer for
    // the Basic Multilingual Plane is kept in a table rather than searched for.
    static bool continuesRun(char32_t c);
};

} // namespace platform
