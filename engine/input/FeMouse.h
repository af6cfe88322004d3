#pragma once
#include <memory>

#include "engine/input/FeIdleInputManager.h"
#include "engine/input/FePointer.h"

namespace platform {
class Sprite;
} // namespace platform

namespace feather {

// The engine's one mouse. Its pointer visibility is stored so that it can be applied again when the
// game starts (the platform may reset the pointer while the window opens).
class FeMouse : public FePointer, public FeIdleInputManager {
public:
    // The sprite that holds the cursor picture; not owned beyond this reference.
    std::shared_ptr<platform::Sprite> cursorContainer;
    bool visible = true;
    bool useSystemCursor = false;

    explicit FeMouse(std::shared_ptr<platform::Sprite> cursorContainer = nullptr);
    ~FeMouse() override;

    bool set_useSystemCursor(bool value);
    bool set_visible(bool value);
    // Listener of the gameStarted signal: applies the stored visibility again.
    void onGameStart();

    // Leaves the gameStarted signal; may be called again.
    void destroy() override;

private:
    bool _listening = false;
};

} // namespace feather
