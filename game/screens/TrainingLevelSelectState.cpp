/*
 * Offers the training courts as a menu and starts a TrainingPlayState with the chosen court's
 * picture path. create builds the heading, turns each path into an entry and preselects the level
 * given to the constructor.
 */
#include "game/screens/TrainingLevelSelectState.h"

#include "engine/core/FeG.h"
#include "engine/objects/FeCamera.h"
#include "engine/text/FeText.h"
#include "game/match/TrainingPlayState.h"
#include "game/screens/Menu.h"
#include "game/core/Reg.h"

#include <algorithm>
#include <cmath>

namespace game {

using feather::FeG;

TrainingLevelSelectState::TrainingLevelSelectState(int32_t SelectedLevel) : selectedLevel(SelectedLevel) {}

// The order matters: index 0 is labelled LEVEL 1 and opens level1.png.
std::vector<std::string> TrainingLevelSelectState::courtPaths() {
    std::vector<std::string> paths;
    for (int i = 1; i <= 5; ++i)
        paths.push_back("assets/levels/level" + std::to_string(i) + ".png");
    return paths;
}

void TrainingLevelSelectState::create() {
    if (FeG::camera) {
        FeG::camera->set_antialiasing(true);
        FeG::camera->bgColor = Reg::black;
    }
    auto heading = std::make_shared<feather::FeText>(0, FeG::height * 0.1, FeG::width, std::string(HEADING));
    heading->setFormat(std::string("assets/fonts/Geomanist-Ultra.otf"),
                       static_cast<int>(std::floor(FeG::height / 10.0 + 0.5)), Reg::blue,
                       std::string("center"));
    add(heading);

    std::vector<MenuItemRecord> items;
    const auto paths = courtPaths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The training match is given the path only, as the court screen gives it.
        items.push_back({"LEVEL " + std::to_string(i + 1),
                         [path = paths[i]] { FeG::switchState(std::make_shared<TrainingPlayState>(path)); }});
    }
    menu = std::make_shared<Menu>(0, FeG::height * 0.3);
    menu->loadItems(items);
    const auto last = static_cast<int32_t>(paths.size()) - 1;
    // The items are loaded before one is selected. With five courts the index is held to 0 to 4,
    // so 9 selects the last.
    menu->set(std::clamp(selectedLevel, 0, last));
    add(menu);
}

} // namespace game
