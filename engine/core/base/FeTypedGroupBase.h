#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/base/FeBasic.h"
#include "engine/core/base/FeBasicClass.h"

namespace feather {

class FeCamera;

// What every FeTypedGroup<T> offers whatever its member type, so that code which only knows that an
// object is "some group" (collision, overlap tests, recursive walks) can reach its members.
class FeTypedGroupBase : public FeBasic {
public:
    using BasicFunction = std::function<void(const std::shared_ptr<FeBasic>&)>;
    using OverlapCallback = std::function<bool(const std::shared_ptr<FeBasic>& member, double x, double y,
                                               bool inScreenSpace, const std::shared_ptr<FeCamera>& camera)>;

    // Which members a walk passes on; see FeTypedGroup::forEach and its siblings.
    enum class WalkFilter { All, Alive, Dead, Exists, OfType };

    int32_t maxSize = 0;
    // Positions in use, null entries included; every loop runs over 0 .. length - 1.
    int32_t length = 0;
    int32_t _marker = 0;

    // Member at a position below length, or null for a free position or a destroyed group.
    virtual std::shared_ptr<FeBasic> basicMemberAt(int32_t index) = 0;
    // The group's remove for code that only knows it as some group: an object that is not a member,
    // or not of the member type, is left alone (null comes back).
    virtual std::shared_ptr<FeBasic> removeBasic(const std::shared_ptr<FeBasic>& object,
                                                 bool splice = false) = 0;
    // The walk behind forEach, forEachAlive, forEachDead, forEachExists and forEachOfType, with the
    // function taking members as FeBasic; nested groups of other member types recurse through it.
    virtual void walkBasic(WalkFilter filter, const FeBasicClass& cls, const BasicFunction& function,
                           bool recurse) = 0;

    // The group an object stands for: itself for a group, the inner group for a sprite group.
    static std::shared_ptr<FeTypedGroupBase> resolveGroup(const std::shared_ptr<FeBasic>& objectOrGroup);
    // Asks the callback about each non-null member, length taken once; true at the first true.
    static bool overlaps(const OverlapCallback& callback, const std::shared_ptr<FeTypedGroupBase>& group,
                         double x, double y, bool inScreenSpace, const std::shared_ptr<FeCamera>& camera);

protected:
    FeTypedGroupBase() { featherType = 2; }

    // FeG's random pick over the member list, start and end index as FeRandom::getObject takes them.
    std::shared_ptr<FeBasic> randomMember(int32_t StartIndex, int32_t EndIndex);

private:
    // Reused between picks so that picking allocates nothing once it has grown to the group's size.
    std::vector<std::shared_ptr<FeBasic>> _pickList;
};

} // namespace feather
