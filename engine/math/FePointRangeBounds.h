#pragma once
#include <optional>
#include <string>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/math/FeBounds.h"

namespace feather {

class FePoint;

// Start and end bounds of a two-dimensional setting. Owns four pooled points until destroy.
class FePointRangeBounds : public IFeDestroyable {
public:
    using Opt = std::optional<double>;

    explicit FePointRangeBounds(double startMinX, Opt startMinY = {}, Opt startMaxX = {}, Opt startMaxY = {},
                                Opt endMinX = {}, Opt endMinY = {}, Opt endMaxX = {}, Opt endMaxY = {});
    ~FePointRangeBounds() override;
    FePointRangeBounds(const FePointRangeBounds&) = delete;
    FePointRangeBounds& operator=(const FePointRangeBounds&) = delete;

    FeBounds<FePoint*> start;
    FeBounds<FePoint*> end;
    bool active = true;

    virtual FePointRangeBounds* set(double startMinX, Opt startMinY = {}, Opt startMaxX = {},
                                    Opt startMaxY = {}, Opt endMinX = {}, Opt endMinY = {}, Opt endMaxX = {},
                                    Opt endMaxY = {});
    virtual bool equals(const FePointRangeBounds& other) const;
    // Hands the four points back to their pool; may be called again.
    void destroy() override;
    std::string toString() const;
};

} // namespace feather
