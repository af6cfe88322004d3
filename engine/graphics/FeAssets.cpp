#include "engine/graphics/FeAssets.h"

#include "engine/core/GraphicLogo.h"
#include "platform/Assets.h"
#include "platform/Graphics.h"

namespace feather {

std::shared_ptr<platform::Sound> FeAssets::getSound(const std::string& Id) {
    return platform::Assets::getSound(Id + ".ogg");
}

void FeAssets::drawLogo(platform::Graphics& graphics) {
    // The shapes are centred on the origin, the box is not.
    for (const GraphicLogo::Shape& shape : GraphicLogo::shapes()) {
        if (shape.points.empty()) continue;
        graphics.beginFill(shape.color);
        graphics.moveTo(shape.points.front().first + 50, shape.points.front().second + 50);
        for (std::size_t i = 1; i < shape.points.size(); ++i)
            graphics.lineTo(shape.points[i].first + 50, shape.points[i].second + 50);
        graphics.endFill();
    }
}

} // namespace feather
