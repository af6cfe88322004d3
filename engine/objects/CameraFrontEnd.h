#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/base/FeSignal.h"
#include "engine/objects/FeCamera.h"

namespace platform {
class Rectangle;
}

namespace feather {

// The list of cameras and the operations the game object runs on all of them around each frame.
// Every walk reads the list's length afresh before each step and skips null entries.
class CameraFrontEnd {
public:
    CameraFrontEnd();
    ~CameraFrontEnd();

    // The same list object is FeCamera::defaultCameras.
    std::shared_ptr<FeCameraList> list;
    std::shared_ptr<FeSignal1<std::shared_ptr<FeCamera>>> cameraAdded;
    std::shared_ptr<FeSignal1<std::shared_ptr<FeCamera>>> cameraRemoved;
    std::shared_ptr<FeSignal1<std::shared_ptr<FeCamera>>> cameraResized;
    bool useBufferLocking = false;
    std::shared_ptr<platform::Rectangle> _cameraRect;

    std::shared_ptr<FeCamera> add(const std::shared_ptr<FeCamera>& Camera);
    void remove(const std::shared_ptr<FeCamera>& Camera, bool Destroy = true);
    void reset(const std::shared_ptr<FeCamera>& NewCamera = nullptr);
    void flash(uint32_t Color = 0xFFFFFFFFu, double Duration = 1.0, std::function<void()> OnComplete = {},
               bool Force = false);
    void fade(uint32_t Color = 0xFF000000u, double Duration = 1.0, bool FadeIn = false,
              std::function<void()> OnComplete = {}, bool Force = false);
    // No axes leaves the choice to each camera.
    void shake(double Intensity = 0.05, double Duration = 0.5, std::function<void()> OnComplete = {},
               bool Force = true, std::optional<FeAxes> Axes = std::nullopt);
    void lock();
    void render();
    void unlock();
    void update(double elapsed);
    void resize();
    uint32_t get_bgColor();
    uint32_t set_bgColor(uint32_t Color);
};

} // namespace feather
