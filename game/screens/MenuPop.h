#pragma once
#include <memory>

namespace feather {
class FeSprite;
}

namespace game {

// The short scale "pop" of a highlighted or unhighlighted menu entry: the sprite's scale jumps to
// `from` on both axes and eases back to `to` over a tenth of a second. Earlier pops are not cancelled.
void menuPop(const std::shared_ptr<feather::FeSprite>& sprite, double from, double to);

} // namespace game
