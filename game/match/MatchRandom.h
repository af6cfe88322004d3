#pragma once
#include <functional>

namespace game {

// The match's general random source: uniform fractions in [0, 1) for the ball's spin and direction,
// the trophy draw, the crowd bounce, the birds' and computer birds' chances. Tests script it with
// `set`; null puts the platform's own source back.
class MatchRandom {
public:
    MatchRandom() = delete;

    static double fraction();
    static void set(std::function<double()> source);
};

} // namespace game
