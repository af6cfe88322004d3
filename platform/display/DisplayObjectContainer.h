#pragma once
#include "platform/display/DisplayObject.h"

namespace platform {

class DisplayObjectContainer : public DisplayObject {
public:
    ~DisplayObjectContainer() override;

    // A child that has a parent leaves it first. When this container is on the stage, the child and
    // its descendants receive "addedToStage" before the call returns.
    std::shared_ptr<DisplayObject> addChild(const std::shared_ptr<DisplayObject>& child);
    std::shared_ptr<DisplayObject> addChildAt(const std::shared_ptr<DisplayObject>& child, int index);
    // Returns null when the object is not a child.
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child);
    // Returns null when the index is out of range.
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    int getChildIndex(const std::shared_ptr<DisplayObject>& child) const;
    void setChildIndex(const std::shared_ptr<DisplayObject>& child, int index);
    int get_numChildren() const { return static_cast<int>(_children.size()); }
    int numChildren() const { return get_numChildren(); }
    // True for the container itself and for any descendant.
    bool contains(const std::shared_ptr<DisplayObject>& object) const;

    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return _children; }

protected:
    void setStageRecursive(Stage* stage, std::vector<std::shared_ptr<DisplayObject>>* newlyAdded) override;

private:
    std::vector<std::shared_ptr<DisplayObject>> _children;
};

} // namespace platform
