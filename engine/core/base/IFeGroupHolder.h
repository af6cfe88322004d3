#pragma once
#include <memory>

namespace feather {

class FeTypedGroupBase;

// Offered by an object that stands for a group it holds (the sprite group, type code 4), so that
// FeTypedGroupBase::resolveGroup can reach the inner group without knowing the holder's class.
class IFeGroupHolder {
public:
    virtual ~IFeGroupHolder() = default;
    virtual std::shared_ptr<FeTypedGroupBase> get_innerGroup() = 0;
};

} // namespace feather
