/*
 * Lets code handle a group without knowing its member type: it finds the group behind an object,
 * tests members for overlap and picks one at random. The last two reach members through the
 * virtual basicMemberAt, so null entries can turn up.
 */
#include "engine/core/base/FeTypedGroupBase.h"

#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/IFeGroupHolder.h"
#include "engine/math/FeRandom.h"

namespace feather {

std::shared_ptr<FeTypedGroupBase>
FeTypedGroupBase::resolveGroup(const std::shared_ptr<FeBasic>& objectOrGroup) {
    if (objectOrGroup == nullptr) return nullptr;
    // The FeTypedGroupBase constructor sets 2, so plain groups resolve to themselves.
    if (objectOrGroup->featherType == 2) return std::dynamic_pointer_cast<FeTypedGroupBase>(objectOrGroup);
    if (objectOrGroup->featherType == 4) {
        if (auto* holder = dynamic_cast<IFeGroupHolder*>(objectOrGroup.get()))
            return holder->get_innerGroup();
    }
    return nullptr;
}

bool FeTypedGroupBase::overlaps(const OverlapCallback& callback,
                                const std::shared_ptr<FeTypedGroupBase>& group, double x, double y,
                                bool inScreenSpace, const std::shared_ptr<FeCamera>& camera) {
    if (group == nullptr) return false;
    // Members appended by a callback are not tested; if the list shrinks, basicMemberAt gives null
    // for the lost positions.
    const int32_t count = group->length;
    for (int32_t i = 0; i < count; ++i) {
        std::shared_ptr<FeBasic> member = group->basicMemberAt(i);
        if (member && callback(member, x, y, inScreenSpace, camera)) return true;
    }
    return false;
}

std::shared_ptr<FeBasic> FeTypedGroupBase::randomMember(int32_t StartIndex, int32_t EndIndex) {
    if (FeG::random == nullptr) return nullptr;
    // Only positions below length are offered, so the generator clamps the range to them.
    _pickList.clear();
    // Nulls are copied too, so list indices equal member positions and StartIndex keeps its
    // meaning.
    for (int32_t i = 0; i < length; ++i)
        _pickList.push_back(basicMemberAt(i));
    std::shared_ptr<FeBasic> picked = FeG::random->getObject(_pickList, std::nullopt, StartIndex, EndIndex);
    // The list must not keep members alive after they leave the group.
    _pickList.clear();
    return picked;
}

} // namespace feather
