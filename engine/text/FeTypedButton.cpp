#include "engine/text/FeTypedButton.h"

#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/graphics/atlas/FeAtlas.h"
#include "engine/graphics/atlas/FeNode.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/graphics/frames/FeTileFrames.h"
#include "engine/input/mouse/FeMouse.h"
#include "engine/input/mouse/FeMouseButton.h"
#include "engine/input/touch/FeTouch.h"
#include "engine/input/touch/FeTouchManager.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "engine/text/FeText.h"
#include "platform/input/MouseEvent.h"

namespace feather {

template <typename T>
FeTypedButton<T>::FeTypedButton(double X, double Y, std::function<void()> OnClick) : FeSprite(X, Y) {
    labelOffsets.emplace_back(FePoint::get());
    labelOffsets.emplace_back(FePoint::get());
    labelOffsets.emplace_back(FePoint::get(0, 1));
    loadDefaultGraphic();
    onUp = std::make_shared<FeButtonEvent>(std::move(OnClick));
    onDown = std::make_shared<FeButtonEvent>();
    onOver = std::make_shared<FeButtonEvent>();
    onOut = std::make_shared<FeButtonEvent>();
    set_status(NORMAL);
    scrollFactor->set();
    // Removed with the button (destroy or destructor), so the stage never calls a gone button.
    _stageListeners.listen(platform::MouseEvent::MOUSE_UP,
                           [this](platform::Event& e) { onUpEventListener(e); });
    input = std::make_shared<FeInput>(0);
}

template <typename T> FeTypedButton<T>::~FeTypedButton() {
    _stageListeners.removeAll();
}

template <typename T> void FeTypedButton<T>::loadDefaultGraphic() {
    loadGraphic(std::string(DEFAULT_GRAPHIC), true, 80, 20);
}

template <typename T> void FeTypedButton<T>::graphicLoaded() {
    FeSprite::graphicLoaded();
    setupAnimation("normal", NORMAL);
    setupAnimation("highlight", HIGHLIGHT);
    setupAnimation("pressed", PRESSED);
}

template <typename T>
void FeTypedButton<T>::setupAnimation(const std::string& animationName, int frameIndex) {
    if (!animation) return;
    frameIndex = std::max(0, std::min(frameIndex, numFrames - 1));
    animation->add(animationName, std::vector<int32_t>{frameIndex});
}

template <typename T> void FeTypedButton<T>::updateStatusAnimation() {
    if (!animation) return;
    // A status without an animation name plays none: the current animation stops and is cleared.
    bool named = status >= 0 && status < static_cast<int>(statusAnimations.size());
    animation->play(named ? statusAnimations[status] : std::string());
}

template <typename T> bool FeTypedButton<T>::stampOnAtlas(FeAtlas& atlas) {
    if (!graphic) return false;
    auto node = atlas.addNode(graphic->bitmap, graphic->key);
    if (!node) return false;
    // Frames that are not a strip of tiles are packed as one tile of the current frame's size.
    auto tiles = std::dynamic_pointer_cast<FeTileFrames>(frames);
    const bool tiled = tiles && tiles->tileSize;
    FePoint tileSize(tiled ? tiles->tileSize->x : frameWidth, tiled ? tiles->tileSize->y : frameHeight);
    set_frames(node->getTileFrames(&tileSize));
    if (!label) return true;
    if (!label->graphic) return false;
    auto labelNode = atlas.addNode(label->graphic->bitmap, label->graphic->key);
    if (!labelNode) return false;
    label->set_frames(labelNode->getImageFrame());
    return true;
}

template <typename T> void FeTypedButton<T>::update(double elapsed) {
    FeSprite::update(elapsed);
    if (input) input->update();
    if (visible) {
        updateButton();
        if (lastStatus != status) {
            updateStatusAnimation();
            lastStatus = status;
        }
    }
}

template <typename T> void FeTypedButton<T>::updateButton() {
    bool overlap = checkMouseOverlap();
    if (!overlap) overlap = checkTouchOverlap();
    if (currentInput && currentInput->get_justReleased() &&
        std::dynamic_pointer_cast<FeTouch>(currentInput) && overlap)
        onUpHandler();
    if (status != NORMAL && (!overlap || (currentInput && currentInput->get_justReleased()))) onOutHandler();
}

template <typename T> bool FeTypedButton<T>::checkMouseOverlap() {
    auto mouse = FeG::mouse;
    auto cams = get_cameras();
    if (!mouse || !cams) return false;
    for (size_t c = 0; c < cams->size(); ++c) {
        auto camera = (*cams)[c];
        for (size_t i = 0; i < mouseButtons.size(); ++i) {
            auto button = FeMouseButton::getByID(mouseButtons[i]);
            if (button && checkInput(*mouse, button, button->justPressedPosition(), camera)) return true;
        }
    }
    return false;
}

template <typename T> bool FeTypedButton<T>::checkTouchOverlap() {
    auto touches = FeG::touches;
    auto cams = get_cameras();
    if (!touches || !cams) return false;
    for (size_t c = 0; c < cams->size(); ++c) {
        auto camera = (*cams)[c];
        for (size_t i = 0; i < touches->list.size(); ++i) {
            auto touch = touches->list[i];
            if (touch && checkInput(*touch, touch, touch->justPressedPosition(), camera)) return true;
        }
    }
    return false;
}

template <typename T>
bool FeTypedButton<T>::checkInput(FePointer& pointer, const std::shared_ptr<IFeInput>& inputOfPointer,
                                  FePoint* justPressedPosition, const std::shared_ptr<FeCamera>& camera) {
    if (maxInputMovement != std::numeric_limits<double>::infinity() && justPressedPosition) {
        FePoint screen;
        pointer.getScreenPosition(nullptr, &screen);
        if (justPressedPosition->distanceTo(&screen) > maxInputMovement && inputOfPointer == currentInput)
            return false;
    }
    FePoint world;
    pointer.getWorldPosition(camera, &world);
    if (overlapsPoint(&world, true, camera)) {
        updateStatus(inputOfPointer);
        return true;
    }
    return false;
}

template <typename T> void FeTypedButton<T>::updateStatus(const std::shared_ptr<IFeInput>& inputOfPointer) {
    if (inputOfPointer->get_justPressed()) {
        currentInput = inputOfPointer;
        onDownHandler();
    } else if (status == NORMAL) {
        if (allowSwiping && inputOfPointer->get_pressed())
            onDownHandler();
        else
            onOverHandler();
    }
}

template <typename T> void FeTypedButton<T>::updateLabelPosition() {
    // A status without an offset (set by hand, or after destroy) leaves the label where it is.
    if (!_spriteLabel || status < 0 || status >= static_cast<int>(labelOffsets.size()) ||
        !labelOffsets[status])
        return;
    double bx = x;
    double by = y;
    if (pixelPerfectPosition) {
        bx = std::floor(bx);
        by = std::floor(by);
    }
    _spriteLabel->set_x(bx + labelOffsets[status]->x);
    _spriteLabel->set_y(by + labelOffsets[status]->y);
}

template <typename T> void FeTypedButton<T>::updateLabelAlpha() {
    if (!_spriteLabel || status < 0 || status >= static_cast<int>(labelAlphas.size())) return;
    _spriteLabel->set_alpha(alpha * labelAlphas[status]);
}

template <typename T> void FeTypedButton<T>::onUpEventListener(platform::Event&) {
    if (visible && exists && active && status == PRESSED) onUpHandler();
}

namespace {
// Held locally: the callback may destroy the button, which destroys and drops its events.
void fireEvent(std::shared_ptr<FeButtonEvent> event) {
    if (event) event->fire();
}
} // namespace

template <typename T> void FeTypedButton<T>::onUpHandler() {
    set_status(NORMAL);
    if (input) input->release();
    currentInput = nullptr;
    fireEvent(onUp);
}

template <typename T> void FeTypedButton<T>::onDownHandler() {
    set_status(PRESSED);
    if (input) input->press();
    fireEvent(onDown);
}

template <typename T> void FeTypedButton<T>::onOverHandler() {
    set_status(HIGHLIGHT);
    fireEvent(onOver);
}

template <typename T> void FeTypedButton<T>::onOutHandler() {
    set_status(NORMAL);
    if (input) input->release();
    fireEvent(onOut);
}

template <typename T> std::shared_ptr<T> FeTypedButton<T>::set_label(const std::shared_ptr<T>& Value) {
    // The label's scroll factor follows the button's; it is copied here and again before each draw
    // because each object owns its own point.
    if (Value && Value->scrollFactor && scrollFactor)
        Value->scrollFactor->set(scrollFactor->x, scrollFactor->y);
    label = Value;
    _spriteLabel = Value;
    updateLabelPosition();
    return Value;
}

template <typename T> int FeTypedButton<T>::set_status(int Value) {
    status = Value;
    updateLabelAlpha();
    return status;
}

template <typename T> double FeTypedButton<T>::set_x(double Value) {
    FeSprite::set_x(Value);
    updateLabelPosition();
    return x;
}

template <typename T> double FeTypedButton<T>::set_y(double Value) {
    FeSprite::set_y(Value);
    updateLabelPosition();
    return y;
}

template <typename T> double FeTypedButton<T>::set_alpha(double Alpha) {
    FeSprite::set_alpha(Alpha);
    updateLabelAlpha();
    return alpha;
}

template <typename T> void FeTypedButton<T>::draw() {
    FeSprite::draw();
    auto shown = _spriteLabel;
    if (shown && shown->visible) {
        if (shown->scrollFactor && scrollFactor) shown->scrollFactor->set(scrollFactor->x, scrollFactor->y);
        shown->set_cameras(get_cameras());
        shown->draw();
    }
}

template <typename T> void FeTypedButton<T>::destroy() {
    if (auto old = label) old->destroy();
    set_label(nullptr);
    _spriteLabel = nullptr;
    for (auto* event : {&onUp, &onDown, &onOver, &onOut}) {
        if (*event) (*event)->destroy();
        *event = nullptr;
    }
    labelOffsets.clear();
    labelAlphas.clear();
    currentInput = nullptr;
    input = nullptr;
    _stageListeners.removeAll();
    FeSprite::destroy();
}

template class FeTypedButton<FeSprite>;
template class FeTypedButton<FeText>;

} // namespace feather
