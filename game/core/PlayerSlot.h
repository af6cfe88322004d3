#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The device a player plays with: the keyboard, a gamepad, both at once (the editor's cursor and the
// menus read both), or none because a computer bird plays the slot.
enum class Controller : std::uint8_t { KEYBOARD, GAMEPAD, BOTH, AI };

// The side a slot plays on; NONE until the team selection puts it on one.
enum class Team : std::uint8_t { NONE, YELLOW, PINK };

// One of the four player slots through which the screens hand the match its players.
struct PlayerSlot {
    bool enabled = false;
    Controller controller = Controller::GAMEPAD;
    // The pad the slot reads, by its number among the active gamepads.
    std::int32_t gamepadID = 0;
    // The picture variant of the slot's bird.
    std::int32_t assetID = 0;
    // The colour of the slot's side: none until a team is chosen, and kept when the player leaves it.
    std::optional<std::uint32_t> teamColour;
    Team teamName = Team::NONE;
    // The bird's folder under assets/birds/.
    std::string birdType = "10player";

    // A field as the registry writes it in text: "keyboard", "gamepad", "both" or "ai"; numbers in
    // decimal; the team colour as the decimal of its 32-bit value read as signed ("-2199" for yellow) or
    // "none"; "yellow", "pink" or "none"; "true" or "false". Nothing for a key that is no field.
    std::optional<std::string> text(std::string_view key) const;
    // Sets a field from such a text, reading it as the screens and the match read the registry: a number
    // that is no decimal whole number reads as 0 and a colour that is none as no colour. False when the
    // key is no field or the text is not one of the field's values; a controller, team or flag that is
    // not understood leaves the field as it was.
    bool setText(std::string_view key, std::string_view value);

    bool operator==(const PlayerSlot&) const = default;
};

// "keyboard", "gamepad", "both", "ai": the names the picture and path names are built from.
std::string_view toText(Controller controller);
std::optional<Controller> controllerFromText(std::string_view text);
// "yellow", "pink", "none".
std::string_view toText(Team team);
std::optional<Team> teamFromText(std::string_view text);

std::ostream& operator<<(std::ostream& out, Controller controller);
std::ostream& operator<<(std::ostream& out, Team team);

} // namespace game
