#pragma once
#include <memory>

#include "engine/debug/Tool.h"

namespace feather {

class FeBasic;
class FeTypedGroupBase;

// Removes the selection: releasing Delete kills every selected object (in the second window update
// after the release); with Shift down they also leave every group of the running state. It has no
// button or cursor, so it works through the Delete key alone.
class Eraser : public Tool {
public:
    Tool* init(Interaction* brain) override;
    void update() override;
    // Erases at once and leaves no tool active.
    void activate() override;
    virtual void doDeletion(bool remove);
    virtual void findAndDelete(FeTypedGroupBase& items, bool remove = false);
    // Takes the object out of every group under parent, leaving an empty slot; it is not destroyed.
    virtual void removeFromMemory(const std::shared_ptr<FeBasic>& object, FeTypedGroupBase& parent);
};

} // namespace feather
