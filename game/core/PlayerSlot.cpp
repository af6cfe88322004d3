/*
 * Turns the fields of a player slot and its two enums into text and back, so that code holding
 * just a key and a string can read or write a slot. The enum names live in two tables indexed by
 * enumerator value, which both directions share. text and setText compare the key with the field
 * names in turn; setText hands names and numbers to controllerFromText, teamFromText or decimal
 * and reports whether the value was understood.
 */
#include "game/core/PlayerSlot.h"

#include <charconv>
#include <ostream>

namespace game {

namespace {

// The position in the table is the enumerator's value, so the order must follow Controller; TEAMS
// follows Team in the same way.
constexpr std::string_view CONTROLLERS[] = {"keyboard", "gamepad", "both", "ai"};
constexpr std::string_view TEAMS[] = {"none", "yellow", "pink"};

// A decimal whole number, wrapped to 32 bits as the registry's numbers are; nothing for other text.
std::optional<std::int32_t> decimal(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is no digit, so the check on ptr is what
    // refuses "12a"; a leading plus or space fails too.
    if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
    // The texts "4294965097" and "-2199" both end up as -2199.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

} // namespace

std::string_view toText(Controller controller) {
    return CONTROLLERS[static_cast<std::size_t>(controller)];
}

std::optional<Controller> controllerFromText(std::string_view text) {
    for (std::size_t i = 0; i < std::size(CONTROLLERS); ++i)
        if (CONTROLLERS[i] == text) return static_cast<Controller>(i);
    return std::nullopt;
}

std::string_view toText(Team team) {
    return TEAMS[static_cast<std::size_t>(team)];
}

std::optional<Team> teamFromText(std::string_view text) {
    for (std::size_t i = 0; i < std::size(TEAMS); ++i)
        if (TEAMS[i] == text) return static_cast<Team>(i);
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, Controller controller) {
    return out << toText(controller);
}

std::ostream& operator<<(std::ostream& out, Team team) {
    return out << toText(team);
}

std::optional<std::string> PlayerSlot::text(std::string_view key) const {
    if (key == "enabled") return enabled ? "true" : "false";
    if (key == "controller") return std::string(toText(controller));
    if (key == "gamepadID") return std::to_string(gamepadID);
    if (key == "assetID") return std::to_string(assetID);
    if (key == "teamColour")
        return teamColour ? std::to_string(static_cast<std::int32_t>(*teamColour)) : std::string("none");
    if (key == "teamName") return std::string(toText(teamName));
    if (key == "birdType") return birdType;
    return std::nullopt;
}

bool PlayerSlot::setText(std::string_view key, std::string_view value) {
    if (key == "enabled") {
        if (value != "true" && value != "false") return false;
        enabled = value == "true";
        return true;
    }
    if (key == "controller") {
        auto c = controllerFromText(value);
        if (c) controller = *c;
        return c.has_value();
    }
    if (key == "teamName") {
        auto t = teamFromText(value);
        if (t) teamName = *t;
        return t.has_value();
    }
    if (key == "gamepadID" || key == "assetID") {
        auto n = decimal(value);
        (key == "gamepadID" ? gamepadID : assetID) = n.value_or(0);
        return n.has_value();
    }
    if (key == "teamColour") {
        auto n = decimal(value);
        teamColour = n ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*n)) : std::nullopt;
        // The text "none" fails as a number and so clears the colour above, yet it still counts as
        // understood.
        return n.has_value() || value == "none";
    }
    if (key == "birdType") {
        birdType = value;
        return true;
    }
    return false;
}

} // namespace game
