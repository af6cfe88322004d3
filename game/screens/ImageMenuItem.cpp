/*
 * Plays a picture's animation and a scale pop as the menu moves on and off the entry. After
 * destroy the picture is null and both calls do nothing.
 */
#include "game/screens/ImageMenuItem.h"

#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeSprite.h"
#include "game/screens/MenuPop.h"

namespace game {

ImageMenuItem::ImageMenuItem(double X, double Y, std::shared_ptr<feather::FeSprite> Image,
                             std::function<void()> OnSelect)
    : MenuItem(X, Y, std::move(OnSelect)), image(std::move(Image)) {
    add(image);
}

void ImageMenuItem::highlight() {
    if (image == nullptr) return;
    if (image->animation) image->animation->play("over");
    menuPop(image, 1.02, 1);
}

void ImageMenuItem::unhighlight() {
    if (image == nullptr) return;
    if (image->animation) image->animation->play("default");
    // An item already resting at 0.8 does not pop again. The exact comparison works because both
    // sides use the same literal.
    if (image->scale.get() != nullptr && image->scale->x != 0.8) menuPop(image, 0.78, 0.8);
}

void ImageMenuItem::destroy() {
    MenuItem::destroy();
    image = nullptr;
}

} // namespace game
