#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/base/FeBasic.h"

namespace feather {

class FeTimerManager;
class FeTweenManager;

// Objects updated and drawn once per frame outside any state, so they survive state switches: here
// the global timer manager and then the global tween manager, so timers always run before tweens.
class PluginFrontEnd {
public:
    PluginFrontEnd();
    ~PluginFrontEnd();

    std::vector<std::shared_ptr<FeBasic>> list;

    // A plugin whose class has the same simple name as a listed one is not added; the argument is
    // returned either way.
    std::shared_ptr<FeBasic> add(const std::shared_ptr<FeBasic>& Plugin);
    std::shared_ptr<FeTweenManager>
    add_feather_tweens_FeTweenManager(const std::shared_ptr<FeTweenManager>& Plugin);
    std::shared_ptr<FeTimerManager>
    add_feather_util_FeTimerManager(const std::shared_ptr<FeTimerManager>& Plugin);

    // The first plugin that is a T (subclasses count), else null.
    template <class T> std::shared_ptr<T> get() {
        for (size_t i = 0; i < list.size(); ++i)
            if (auto found = std::dynamic_pointer_cast<T>(list[i])) return found;
        return nullptr;
    }
    std::shared_ptr<FeBasic> remove(const std::shared_ptr<FeBasic>& Plugin);
    // Removes every plugin that is a T; true when at least one went.
    template <class T> bool removeType() {
        bool removed = false;
        for (size_t i = list.size(); i-- > 0;) {
            if (std::dynamic_pointer_cast<T>(list[i])) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
        }
        return removed;
    }
    void update(double elapsed);
    void draw();

    // The class name without namespace, as the duplicate test of add compares it.
    static std::string simpleClassName(const FeBasic& Object);
};

} // namespace feather
