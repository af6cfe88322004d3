#include "engine/text/FeTypedButton.h"

#include "platform/Assets.h"
#include "platform/BitmapData.h"

namespace feather {

void FeTypedButton::loadDefaultGraphic() {
    graphic = platform::Assets::getBitmapData(DEFAULT_GRAPHIC);
    graphicKey = DEFAULT_GRAPHIC;
    frameWidth = FRAME_WIDTH;
    frameHeight = FRAME_HEIGHT;
    numFrames = graphic ? (graphic->height / FRAME_HEIGHT) * (graphic->width / FRAME_WIDTH) : 0;
}

} // namespace feather
