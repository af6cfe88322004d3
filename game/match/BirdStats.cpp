#include "game/match/BirdStats.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "game/match/MatchLog.h"

namespace game {

namespace {

constexpr std::string_view SPECIALS[] = {"boost", "duckBoost", "teleport", "shout", "burst"};

using Json = nlohmann::ordered_json;

// How much of a value of the wrong kind a line quotes: a description may hold a text of any length.
constexpr std::size_t MAX_QUOTED_BYTES = 40;

// A member as the description writes it, cut short (never inside a character) when it is long.
std::string quoted(const Json& value) {
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() <= MAX_QUOTED_BYTES) return text;
    std::size_t end = MAX_QUOTED_BYTES;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "\u2026";
}

std::string described(const std::string& source) {
    return "The bird description " + (source.empty() ? std::string() : source + " ");
}

// A description is edited by hand: a member of the wrong kind reads as absent rather than failing, and
// is said once, with what stands in its place.
std::optional<double> number(const Json& data, const char* key, const std::string& source,
                             const char* instead = "0") {
    if (!data.is_object()) return std::nullopt;
    auto it = data.find(key);
    if (it == data.end()) return std::nullopt;
    if (!it->is_number()) {
        MatchLog::warn(described(source) + "gives " + key + " " + quoted(*it) + ", not a number; using " +
                       instead);
        return std::nullopt;
    }
    const double v = it->get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::string numberText(double value) {
    // A zero is said without a sign: the truncation of -0.5, say, is no number a description would write.
    if (value == 0) value = 0;
    // Enough digits that a whole number as large as a 32-bit one is said as written.
    std::ostringstream text;
    text << std::setprecision(15) << value;
    return text.str();
}

// A number of the description held to its range, said once when it is not within it.
std::optional<double> ranged(const Json& data, const char* key, const std::string& source,
                             const char* instead = "0") {
    std::optional<double> v = number(data, key, source, instead);
    if (!v) return v;
    for (const BirdStatRange& range : BIRD_STAT_RANGES) {
        if (range.key != key) continue;
        const double held = std::clamp(*v, range.min, range.max);
        if (held != *v)
            MatchLog::warn(described(source) + "gives " + key + " " + numberText(*v) + ", outside " +
                           numberText(range.min) + " to " + numberText(range.max) + "; using " +
                           numberText(held));
        return held;
    }
    return v;
}

// Its range keeps a rating within a 32-bit number, whose ends are whole; a fraction within it is said as
// the range is, once.
int32_t rating(const Json& data, const char* key, const std::string& source) {
    const std::optional<double> v = ranged(data, key, source);
    if (!v) return 0;
    const double whole = std::trunc(*v);
    if (whole != *v)
        MatchLog::warn(described(source) + "gives " + key + " " + numberText(*v) +
                       ", not a whole number; using " + numberText(whole));
    return static_cast<int32_t>(whole);
}

} // namespace

BirdStats BirdStats::fromJson(const Json& description, const std::string& source) {
    BirdStats stats;
    stats.carrySpeed = ranged(description, "carrySpeed", source).value_or(0);
    stats.flySpeed = ranged(description, "flySpeed", source).value_or(0);
    stats.thrustPower = ranged(description, "thrustPower", source).value_or(0);
    stats.angularSpeed = ranged(description, "angularSpeed", source).value_or(0);
    stats.maxTackleSpeed = ranged(description, "maxTackleSpeed", source).value_or(0);
    stats.attack = rating(description, "attack", source);
    stats.defense = rating(description, "defense", source);
    stats.special.reset();
    if (description.is_object()) {
        auto it = description.find("special");
        if (it != description.end() && it->is_string())
            stats.special = specialFromText(it->get<std::string>());
    }
    stats.maxTurnSpeedWhileFlapping =
        ranged(description, "maxTurnSpeedWhileFlapping", source, "the bird's own limit");
    stats.maxTurnSpeed = ranged(description, "maxTurnSpeed", source, "the bird's own limit");
    stats.accuracy = ranged(description, "accuracy", source).value_or(0);
    stats.chanceToShoot = number(description, "chanceToShoot", source).value_or(0);
    stats.aggression = number(description, "aggression", source).value_or(0);
    return stats;
}

std::string_view toText(Special special) {
    return SPECIALS[static_cast<std::size_t>(special)];
}

std::optional<Special> specialFromText(std::string_view text) {
    for (std::size_t i = 0; i < std::size(SPECIALS); ++i)
        if (SPECIALS[i] == text) return static_cast<Special>(i);
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, Special special) {
    return out << toText(special);
}

} // namespace game
