/*
 * Keeps the list of cameras and passes drawing, updating, resizing and screen effects on to them.
 * add and remove keep the list, the flash sprites in the game area and the signals in step, and
 * reset rebuilds the list around a single camera. Drawing runs as lock, render, unlock: lock
 * clears and fills, render acts only in tile mode, and unlock adds the effects and releases any
 * locked buffers.
 */
#include "engine/objects/CameraFrontEnd.h"

#include <algorithm>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeGameArea.h"
#include "engine/core/base/FeStatics.h"
#include "engine/objects/FeSprite.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/Graphics.h"

namespace feather {

// The default cameras are held with the basic object, which every layer reads; a front end is what
// sets them, so their reset is linked wherever they can be set.
const FeStatics::Entry defaultCamerasReset{FeStatics::Stage::Shared,
                                           [] { FeCamera::defaultCameras.reset(); }};

namespace {
bool drawable(const std::shared_ptr<FeCamera>& camera) {
    return camera != nullptr && camera->exists && camera->visible;
}
} // namespace

CameraFrontEnd::CameraFrontEnd()
    : list(std::make_shared<FeCameraList>()),
      cameraAdded(std::make_shared<FeSignal1<std::shared_ptr<FeCamera>>>()),
      cameraRemoved(std::make_shared<FeSignal1<std::shared_ptr<FeCamera>>>()),
      cameraResized(std::make_shared<FeSignal1<std::shared_ptr<FeCamera>>>()),
      _cameraRect(std::make_shared<platform::Rectangle>()) {
    // Shares the list itself, not a copy, so later adds and removals show through defaultCameras.
    FeCamera::defaultCameras = list;
}

CameraFrontEnd::~CameraFrontEnd() {
    // Another front end may have put its own list there since, and that one must stay.
    if (FeCamera::defaultCameras == list) FeCamera::defaultCameras = nullptr;
}

// Camera must not be null, as its ID is written in every case. The signal goes out last, when the
// camera is already listed and numbered.
std::shared_ptr<FeCamera> CameraFrontEnd::add(const std::shared_ptr<FeCamera>& Camera) {
    if (FeG::gameArea != nullptr && Camera->flashSprite != nullptr) {
        // Below the cursor container, so the picture lies under the cursor, tray and pause screen.
        int index = FeG::gameArea->getChildIndex(FeG::gameArea->_inputContainer);
        if (index < 0) index = FeG::gameArea->numChildren();
        FeG::gameArea->addChildAt(Camera->flashSprite, index);
    }
    list->push_back(Camera);
    Camera->ID = static_cast<int32_t>(list->size()) - 1;
    cameraAdded->dispatch(Camera);
    return Camera;
}

void CameraFrontEnd::remove(const std::shared_ptr<FeCamera>& Listed, bool Destroy) {
    // A copy: the argument may be the list's own entry, which the erase below overwrites.
    std::shared_ptr<FeCamera> Camera = Listed;
    if (Camera == nullptr) return;
    auto found = std::find(list->begin(), list->end(), Camera);
    // A camera that is not listed is left alone: neither destroyed nor announced.
    if (found == list->end()) return;

    if (FeG::gameArea != nullptr && Camera->flashSprite != nullptr &&
        FeG::gameArea->contains(Camera->flashSprite))
        FeG::gameArea->removeChild(Camera->flashSprite);
    list->erase(found);

    // Closes the gap in the numbering: when ID 1 of 0, 1 and 2 goes, the last camera becomes 1.
    // Outside tile mode the remaining IDs are left as they were.
    if (FeG::renderTile) {
        for (size_t i = 0; i < list->size(); ++i)
            if ((*list)[i] != nullptr) (*list)[i]->ID = static_cast<int32_t>(i);
    }
    // Destroying comes before the signal, so with Destroy set the listeners receive a camera
    // already destroyed; the local pointer keeps the object itself alive for them.
    if (Destroy) Camera->destroy();
    cameraRemoved->dispatch(Camera);
}

// Empties the list through remove, so the old cameras are destroyed and announced one by one.
// NewCamera must not be among them. When it is null, a camera of the full game size takes its
// place.
void CameraFrontEnd::reset(const std::shared_ptr<FeCamera>& NewCamera) {
    while (!list->empty())
        remove(list->front(), true);

    std::shared_ptr<FeCamera> camera = NewCamera;
    if (camera == nullptr) camera = FeCamera::create(0, 0, FeG::width, FeG::height);
    FeG::camera = add(camera);
    camera->ID = 0;
    FeCamera::defaultCameras = list;
}

// OnComplete is handed to each listed camera, not once for the group. The loop holds its own
// pointer and rereads the size, so a call that changes the list cannot leave the camera dangling.
void CameraFrontEnd::flash(uint32_t Color, double Duration, std::function<void()> OnComplete, bool Force) {
    for (size_t i = 0; i < list->size(); ++i) {
        std::shared_ptr<FeCamera> camera = (*list)[i];
        if (camera != nullptr) camera->flash(Color, Duration, OnComplete, Force);
    }
}

void CameraFrontEnd::fade(uint32_t Color, double Duration, bool FadeIn, std::function<void()> OnComplete,
                          bool Force) {
    for (size_t i = 0; i < list->size(); ++i) {
        std::shared_ptr<FeCamera> camera = (*list)[i];
        if (camera != nullptr) camera->fade(Color, Duration, FadeIn, OnComplete, Force);
    }
}

void CameraFrontEnd::shake(double Intensity, double Duration, std::function<void()> OnComplete, bool Force,
                           std::optional<FeAxes> Axes) {
    for (size_t i = 0; i < list->size(); ++i) {
        std::shared_ptr<FeCamera> camera = (*list)[i];
        if (camera != nullptr) camera->shake(Intensity, Duration, OnComplete, Force, Axes);
    }
}

void CameraFrontEnd::lock() {
    for (size_t i = 0; i < list->size(); ++i) {
        const std::shared_ptr<FeCamera>& camera = (*list)[i];
        if (!drawable(camera)) continue;
        // In blit mode the buffer stays locked until unlock, so useBufferLocking must keep its
        // value between the two calls.
        if (FeG::renderBlit) {
            camera->checkResize();
            if (useBufferLocking && camera->buffer != nullptr) camera->buffer->lock();
            camera->fill(camera->bgColor, camera->useBgAlphaBlending);
            if (camera->screen != nullptr) camera->screen->dirty = true;
        } else {
            camera->clearDrawStack();
            if (camera->canvas != nullptr) camera->canvas->graphics->clear();
            // Tile mode passes colour and opacity apart: 0x80FF0000 gives 0xFF0000 and 128 / 255,
            // about 0.5.
            camera->fill(camera->bgColor & 0xFFFFFFu, camera->useBgAlphaBlending,
                         ((camera->bgColor >> 24) & 0xFFu) / 255.0);
        }
    }
}

void CameraFrontEnd::render() {
    if (!FeG::renderTile) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::shared_ptr<FeCamera>& camera = (*list)[i];
        if (drawable(camera)) camera->render();
    }
}

void CameraFrontEnd::unlock() {
    for (size_t i = 0; i < list->size(); ++i) {
        const std::shared_ptr<FeCamera>& camera = (*list)[i];
        if (!drawable(camera)) continue;
        // Effects are drawn before the buffer is unlocked, so they still fall within the locked
        // span.
        camera->drawFX();
        if (FeG::renderBlit) {
            if (useBufferLocking && camera->buffer != nullptr) camera->buffer->unlock();
            if (camera->screen != nullptr) camera->screen->dirty = true;
        }
    }
}

void CameraFrontEnd::update(double elapsed) {
    for (size_t i = 0; i < list->size(); ++i) {
        std::shared_ptr<FeCamera> camera = (*list)[i];
        // Visibility is not tested here, unlike in the drawing passes, so a hidden camera keeps
        // updating.
        if (camera != nullptr && camera->exists && camera->active) camera->update(elapsed);
    }
}

void CameraFrontEnd::resize() {
    for (size_t i = 0; i < list->size(); ++i) {
        std::shared_ptr<FeCamera> camera = (*list)[i];
        if (camera != nullptr) camera->onResize();
    }
}

uint32_t CameraFrontEnd::get_bgColor() {
    // Reads the current camera alone, with opaque black when there is none, while set_bgColor
    // writes to the whole list.
    return FeG::camera == nullptr ? 0xFF000000u : FeG::camera->bgColor;
}

uint32_t CameraFrontEnd::set_bgColor(uint32_t Color) {
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i] != nullptr) (*list)[i]->bgColor = Color;
    return Color;
}

} // namespace feather
