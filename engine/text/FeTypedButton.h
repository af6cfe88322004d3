#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/FeInput.h"
#include "engine/input/FeStageListeners.h"
#include "engine/input/IFeInput.h"
#include "engine/math/FeOwned.h"
#include "engine/objects/FeSprite.h"
#include "engine/text/FeButtonEvent.h"

namespace platform {
class Event;
} // namespace platform

namespace feather {

class FeAtlas;
class FeCamera;
class FePoint;
class FePointer;
class FeText;

// A clickable sprite with three looks (normal, highlight, pressed) that follows the mouse and the touches,
// and places and fades an optional label sprite of type T with its status.
template <typename T> class FeTypedButton : public FeSprite, public IFeInput {
public:
    static constexpr int NORMAL = 0;
    static constexpr int HIGHLIGHT = 1;
    static constexpr int PRESSED = 2;

    static inline const char* const DEFAULT_GRAPHIC = "feather/images/ui/button.png";

    explicit FeTypedButton(double X = 0, double Y = 0, std::function<void()> OnClick = nullptr);
    ~FeTypedButton() override;

    std::shared_ptr<T> label;
    std::vector<FeOwned<FePoint>> labelOffsets;
    std::vector<double> labelAlphas{0.8, 1.0, 0.5};
    std::vector<std::string> statusAnimations{"normal", "highlight", "pressed"};
    bool allowSwiping = true;
    std::vector<int> mouseButtons{-1};
    double maxInputMovement = std::numeric_limits<double>::infinity();
    int status = NORMAL;
    std::shared_ptr<FeButtonEvent> onUp;
    std::shared_ptr<FeButtonEvent> onDown;
    std::shared_ptr<FeButtonEvent> onOver;
    std::shared_ptr<FeButtonEvent> onOut;
    std::shared_ptr<FeSprite> _spriteLabel;
    std::shared_ptr<FeInput> input;
    std::shared_ptr<IFeInput> currentInput;
    int lastStatus = -1;

    void destroy() override;
    void update(double elapsed) override;
    void draw() override;
    double set_x(double Value) override;
    double set_y(double Value) override;
    void graphicLoaded() override;
    double set_alpha(double Alpha) override;

    virtual void loadDefaultGraphic();
    virtual void setupAnimation(const std::string& animationName, int frameIndex);
    virtual void updateStatusAnimation();
    // Packs the button's and the label's pictures into a run-time atlas; false when one does not fit.
    virtual bool stampOnAtlas(FeAtlas& atlas);
    virtual void updateButton();
    virtual bool checkMouseOverlap();
    virtual bool checkTouchOverlap();
    virtual bool checkInput(FePointer& pointer, const std::shared_ptr<IFeInput>& inputOfPointer,
                            FePoint* justPressedPosition, const std::shared_ptr<FeCamera>& camera);
    virtual void updateStatus(const std::shared_ptr<IFeInput>& inputOfPointer);
    virtual void updateLabelPosition();
    virtual void updateLabelAlpha();
    virtual void onUpEventListener(platform::Event& event);
    virtual void onUpHandler();
    virtual void onDownHandler();
    virtual void onOverHandler();
    virtual void onOutHandler();
    virtual std::shared_ptr<T> set_label(const std::shared_ptr<T>& Value);
    virtual int set_status(int Value);

    bool get_justReleased() const override { return input && input->get_justReleased(); }
    bool get_released() const override { return input && input->get_released(); }
    bool get_pressed() const override { return input && input->get_pressed(); }
    bool get_justPressed() const override { return input && input->get_justPressed(); }

private:
    FeStageListeners _stageListeners;
};

extern template class FeTypedButton<FeSprite>;
extern template class FeTypedButton<FeText>;

} // namespace feather
