#pragma once
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

// The move a bird makes when its tackle's charge is released.
enum class Special : std::uint8_t { BOOST, DUCK_BOOST, TELEPORT, SHOUT, BURST };

// A bird's abilities as its description gives them ("data.json" in its folder, or a career opponent's
// bot entry), with the three settings that a computer bird's description adds. The member values are
// the default bird: the one that stands in for a description that cannot be read, and the one a
// computer bird without a description plays as.
struct BirdStats {
    double carrySpeed = 400;
    double flySpeed = 650;
    double thrustPower = 6000;
    double angularSpeed = 4750;
    double maxTackleSpeed = 1750;
    int32_t attack = 5;
    int32_t defense = 5;
    // None: releasing a charge makes no move.
    std::optional<Special> special = Special::BOOST;
    // Absent: the bird keeps its own limits, which are these.
    std::optional<double> maxTurnSpeedWhileFlapping = 250;
    std::optional<double> maxTurnSpeed = 800;
    double accuracy = 1;
    double chanceToShoot = 0.8;
    double aggression = 10;

    // A description read once, member by member: a member that is missing or not a number reads as 0, a
    // missing or unknown special as none, and missing turn limits as absent; a member there but not a
    // number is logged, naming the description by `source`. Anything but an object reads
    // as a description without members. A number outside its range in BIRD_STAT_RANGES is logged, naming
    // the description by `source`, and the nearer end of the range is used. A rating is a 32-bit whole
    // number: one written with a fraction is truncated towards zero, and that is logged too.
    static BirdStats fromJson(const nlohmann::ordered_json& description, const std::string& source = "");

    bool operator==(const BirdStats&) const = default;
};

inline constexpr BirdStats DEFAULT_BIRD{};

// The range a description's number is held to. Each reaches far beyond any bird the game ships (speeds
// of hundreds, thrust and turning of thousands) and none goes below zero, where a speed or turning limit
// would turn the motion around: within them a bird's position stays a finite number however long it
// flies, while a thrust of 1e308, or a turning limit of -1e308, would make it not a number within a few
// frames. Accuracy is held to its scale, 0 (wild) to 1 (perfect), beyond which the aim of a computer
// bird's shot leaves the finite numbers. The ratings are only ever compared, a tackler's attack against
// the tackled bird's defence, so any 32-bit whole number serves, below zero included; only a value past
// that range has to give way to its nearer end. The chance to shoot and the aggression are read by
// nothing but a comparison either, and keep any value.
struct BirdStatRange {
    std::string_view key;
    double min;
    double max;
};
inline constexpr double RATING_MIN = std::numeric_limits<int32_t>::min();
inline constexpr double RATING_MAX = std::numeric_limits<int32_t>::max();
inline constexpr BirdStatRange BIRD_STAT_RANGES[] = {
    {"carrySpeed", 0, 10000},           {"flySpeed", 0, 10000},
    {"thrustPower", 0, 100000},         {"angularSpeed", 0, 100000},
    {"maxTackleSpeed", 0, 20000},       {"maxTurnSpeedWhileFlapping", 0, 10000},
    {"maxTurnSpeed", 0, 10000},         {"accuracy", 0, 1},
    {"attack", RATING_MIN, RATING_MAX}, {"defense", RATING_MIN, RATING_MAX},
};

// The description's names of the special moves: "boost", "duckBoost", "teleport", "shout", "burst".
std::string_view toText(Special special);
std::optional<Special> specialFromText(std::string_view text);
std::ostream& operator<<(std::ostream& out, Special special);

} // namespace game
