/*
 * Steers the highlight through two side-by-side entries above a column.
 */
#include "game/screens/MainMenu.h"

namespace game {

void MainMenu::move(const std::string& direction) {
    beginMove();
    if (index == 0) {
        if (direction == "down")
            index = 2;
        else if (direction == "right")
            index = 1;
    } else if (index == 1) {
        if (direction == "down")
            index = 2;
        else if (direction == "left")
            index = 0;
    } else {
        // Up from 2 reaches 1, the right-hand picture; endMove stops down at the last entry.
        if (direction == "up")
            index -= 1;
        else if (direction == "down")
            index += 1;
    }
    endMove();
}

} // namespace game
