#pragma once
#include <memory>

#include "engine/debug/Tool.h"

namespace feather {

class FeObject;
class FePoint;
class FeTypedGroupBase;

// Selects objects of the running state by clicking them: a plain click selects the sprite under the
// pointer alone, a click on a selected sprite keeps the whole selection, Control adds to it, and a
// press on empty space clears it.
class Pointer : public Tool {
public:
    Tool* init(Interaction* brain) override;
    void update() override;
    virtual void handleItemClick(const std::shared_ptr<FeObject>& item);
    // The sprite drawn last that covers the point on screen, looking into nested groups; invisible and
    // non-existing members are passed over, and only sprites are picked.
    virtual std::shared_ptr<FeObject> pinpointItemInGroup(FeTypedGroupBase& members, FePoint* point);
};

} // namespace feather
