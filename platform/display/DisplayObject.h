#pragma once
#include "platform/display/EventDispatcher.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Transform.h"
#include "platform/drawing/BlendMode.h"
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class DisplayObjectContainer;
class Stage;
class Renderer;

// A filter is kept only to be handed back; the renderer draws no filters.
struct BitmapFilter {
    virtual ~BitmapFilter() = default;
};

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject() = default;
    ~DisplayObject() override = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    double x = 0.0;
    double y = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double rotation = 0.0; // degrees
    double alpha = 1.0;
    bool visible = true;
    std::string name;
    BlendMode blendMode = BlendMode::NORMAL;
    std::vector<std::shared_ptr<BitmapFilter>> filters;
    Transform transform;

    std::optional<Rectangle> get_scrollRect() const { return _scrollRect; }
    void set_scrollRect(const std::optional<Rectangle>& r) { _scrollRect = r; }

    // Observers: cleared when the object leaves its parent or the stage.
    DisplayObjectContainer* get_parent() const { return _parent; }
    Stage* get_stage() const { return _stage; }

    // Position, scale and rotation as a matrix relative to the parent.
    Matrix localMatrix() const;
    // The matrix from this object's space to the stage's.
    Matrix concatenatedMatrix() const;
    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;
    // The pointer's position in this object's space.
    double get_mouseX() const;
    double get_mouseY() const;

    // Pointer events go to the deepest interactive object under the pointer (sprites, text fields, the
    // stage); a picture or shape hands them to its nearest interactive parent.
    virtual bool isInteractive() const { return false; }
    // An interactive object that does not receive the pointer lets it fall to its children, or through
    // to whatever lies below when its children are closed to the pointer too.
    virtual bool receivesMouse() const { return isInteractive(); }
    virtual bool passesMouseToChildren() const { return true; }
    // Whether this object's own drawing (not its children's) covers the point in its local space.
    virtual bool hitTestOwnContent(double localX, double localY) { return false; }

protected:
    friend class DisplayObjectContainer;
    friend class Renderer;
    // Draws this object's own content (not its children) with the given accumulated state.
    virtual void renderSelf(Renderer&, const Matrix&, const ColorTransform&) {}
    virtual void setStageRecursive(Stage* stage, std::vector<std::shared_ptr<DisplayObject>>* newlyAdded);

    DisplayObjectContainer* _parent = nullptr;
    Stage* _stage = nullptr;
    std::optional<Rectangle> _scrollRect;
};

} // namespace platform
