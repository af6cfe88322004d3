#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/KeyMap.h"
#include "game/core/PlayerSlot.h"

namespace game {

// The game's registry of tunables, named colours, key maps and player slots. All static: set up with
// the program and read and written directly by the screens and the match.
class Reg {
public:
    Reg() = delete;

    static inline int32_t gravity = 2500;
    static inline double assetScale = 0.5;
    static inline double birdScale = 0.6;
    static inline double inputDelay = 0.2;
    static inline double analogSensitivity = 0.4;
    // Defined in Reg.cpp with the slots, beside their reset: the two the menus change as the game runs.
    static int32_t numBots;

    // 0xAARRGGBB; several are also the pixel codes by which court images name their tiles.
    static inline uint32_t red = 0xFFFB0000u;
    static inline uint32_t pink = 0xFFFB00FAu;
    static inline uint32_t blue = 0xFF00FFFFu;
    static inline uint32_t grey = 0xFF4B4C4Au;
    static inline uint32_t black = 0xFF292A28u;
    static inline uint32_t yellow = 0xFFFFF769u;
    static inline uint32_t orange = 0xFFFDAD37u;
    static inline uint32_t darkBlue = 0xFF0300FBu;
    static inline uint32_t goalPink = 0xFF681D67u;
    static inline uint32_t goalYellow = 0xFF6A683Cu;
    static inline uint32_t verticalOrange = 0xFFFFC90Eu;
    static inline uint32_t verticalPink = 0xFFFFAEC9u;
    static inline uint32_t solidBlack = 0xFF000000u;
    static inline uint32_t transparent = 0x00000000u;

    static inline std::vector<std::string> birdTypes = {"seagull", "canary", "duck"};
    // Slots 0 to 3 once initPlayers has run; the screens hand the match its players through them.
    static std::vector<PlayerSlot> playersData;

    static inline const KeyMap keyboardInput = {
        {Action::ACTION1, "X"},          {Action::ACTION2, "Z"},
        {Action::ACTION2B, "Y"},         {Action::ACTION2C, "W"},
        {Action::ACTION3, "SPACE"},      {Action::LEFT, "LEFT"},
        {Action::RIGHT, "RIGHT"},        {Action::UP, "UP"},
        {Action::DOWN, "DOWN"},          {Action::ESCAPE, "ESCAPE"},
        {Action::ADD_YELLOW_BOT, "ONE"}, {Action::ADD_PINK_BOT, "TWO"},
        {Action::START, "ENTER"},
    };
    static inline const KeyMap gamepadInput = {
        {Action::ACTION1, "X"},     {Action::ACTION2, "Z"},     {Action::ACTION2B, "Y"},
        {Action::ACTION2C, "W"},    {Action::ACTION3, "SPACE"}, {Action::LEFT, "LEFT"},
        {Action::RIGHT, "RIGHT"},   {Action::UP, "UP"},         {Action::DOWN, "DOWN"},
        {Action::ESCAPE, "ESCAPE"}, {Action::START, "ENTER"},   {Action::BACK, "Z"},
    };

    // Appends four fresh slots without clearing: start-up calls it exactly once.
    static void initPlayers();
    // Puts back controller, team colour and team name of every slot; the other fields stay.
    static void resetPlayers();
};

} // namespace game
