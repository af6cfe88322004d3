#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/IFeDestroyable.h"

namespace feather {

class FeCamera;
using FeCameraList = std::vector<std::shared_ptr<FeCamera>>;

// The root of everything the engine updates and draws. Its own update and draw do nothing; groups,
// states and front ends decide from the four flags whether to call them.
//
// Objects are owned through std::shared_ptr; enable_shared_from_this lets a member hand itself to a
// group or signal from inside its own operations.
class FeBasic : public IFeDestroyable, public std::enable_shared_from_this<FeBasic> {
public:
    FeBasic() = default;
    ~FeBasic() override = default;
    FeBasic(const FeBasic&) = delete;
    FeBasic& operator=(const FeBasic&) = delete;

    int32_t ID = -1;
    bool active = true;
    bool visible = true;
    bool alive = true;
    bool exists = true;
    // 0 plain, 1 FeObject, 2 group, 3 tilemap, 4 sprite group; set once by the class's constructor.
    int32_t featherType = 0;
    // Null means "draw into FeCamera::defaultCameras".
    std::shared_ptr<FeCameraList> _cameras;
    // Needed by sprites_one_graphic_50000_vs_copyex (1.23 without, 1.07 with), read by the group's walk.
    // Where this object's update and draw read beyond its own fields (a sprite's animation and frame),
    // noted by the object as it goes, so that a group walking its members asks for it a few members
    // ahead: the processor cannot guess a pointer it has not loaded yet. Only ever prefetched, never
    // read through, so an address gone stale costs nothing but a wasted prefetch. The first is read by
    // update and draw, the others by draw.
    const void* _farReads[3] = {nullptr, nullptr, nullptr};
    // What of the object itself its update and its draw read, in bytes from its start: update its head
    // up to _updateHead, then [_updateFrom, _updateTo); draw its head up to _drawHead, then
    // [_drawFrom, _drawTo).
    uint16_t _updateHead = 64;
    uint16_t _drawHead = 64;
    uint16_t _updateFrom = 0;
    uint16_t _updateTo = 0;
    uint16_t _drawFrom = 0;
    uint16_t _drawTo = 0;
    // The list that FeCamera::defaultCameras names. It is kept here, below the cameras' layer, so that a
    // basic object finds its default cameras without the camera's class.
    // Never destroyed: the front end that owns the list clears it from its destructor, which may run
    // late in the program's exit (after a failed start, when nothing tore the engine down).
    static inline std::shared_ptr<FeCameraList>& _defaultCameras = *new std::shared_ptr<FeCameraList>();

    // Leaves alive, active and visible untouched; may be called again on a destroyed object.
    void destroy() override;
    virtual void kill();
    virtual void revive();
    virtual void update(double elapsed) {}
    virtual void draw() {}

    // Setters are virtual so a container (the sprite group) can pass a change on to its members.
    virtual bool set_visible(bool Value);
    virtual bool set_active(bool Value);
    virtual bool set_exists(bool Value);
    virtual bool set_alive(bool Value);

    virtual std::shared_ptr<FeCamera> get_camera();
    virtual std::shared_ptr<FeCamera> set_camera(const std::shared_ptr<FeCamera>& Value);
    // Without cameras of its own this is the default list itself, so later additions to it are seen.
    virtual std::shared_ptr<FeCameraList> get_cameras();
    virtual std::shared_ptr<FeCameraList> set_cameras(const std::shared_ptr<FeCameraList>& Value);

    virtual std::string toString();

    // True once destroy() has run: the tweens and timers bound to this object end with it (they hold
    // it only to know that).
    bool isDestroyed() const { return _destroyed; }

protected:
    // For a class whose reset empties an object through destroy() to use it again (a recycled sound):
    // from here on it is a new object, not a destroyed one.
    void clearDestroyed() { _destroyed = false; }

private:
    bool _destroyed = false;
};

} // namespace feather
