/*
 * Creates the global timer and tween managers and runs them, with later additions, through one
 * ordered list. The constructor stores each manager in its class's static pointer and lists it
 * through a typed wrapper around add, which turns away a second plugin of the same simple class
 * name. update and draw then walk that list from front to back.
 */
#include "engine/core/loop/PluginFrontEnd.h"

#include "engine/math/FeStringUtil.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"

namespace feather {

PluginFrontEnd::PluginFrontEnd() {
    auto timers = std::make_shared<FeTimerManager>();
    FeTimer::globalManager = timers;
    add_feather_util_FeTimerManager(timers);

    auto tweens = std::make_shared<FeTweenManager>();
    FeTween::globalManager = tweens;
    add_feather_tweens_FeTweenManager(tweens);
}

PluginFrontEnd::~PluginFrontEnd() = default;

std::string PluginFrontEnd::simpleClassName(const FeBasic& Object) {
    // An object without a class name yields an empty string, so add treats two such objects as
    // duplicates.
    return FeStringUtil::getClassName(Object, true).value_or("");
}

std::shared_ptr<FeBasic> PluginFrontEnd::add(const std::shared_ptr<FeBasic>& Plugin) {
    if (Plugin == nullptr) return Plugin;
    std::string name = simpleClassName(*Plugin);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] != nullptr && simpleClassName(*list[i]) == name) return Plugin;
    list.push_back(Plugin);
    return Plugin;
}

std::shared_ptr<FeTweenManager>
PluginFrontEnd::add_feather_tweens_FeTweenManager(const std::shared_ptr<FeTweenManager>& Plugin) {
    add(Plugin);
    return Plugin;
}

std::shared_ptr<FeTimerManager>
PluginFrontEnd::add_feather_util_FeTimerManager(const std::shared_ptr<FeTimerManager>& Plugin) {
    add(Plugin);
    return Plugin;
}

std::shared_ptr<FeBasic> PluginFrontEnd::remove(const std::shared_ptr<FeBasic>& Plugin) {
    // Matches the object itself, not its class name, and stops after one erase.
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] == Plugin) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    return Plugin;
}

void PluginFrontEnd::update(double elapsed) {
    for (size_t i = 0; i < list.size(); ++i) {
        // This copy keeps the plugin alive even if its own update takes it off the list. The size
        // is read again on each pass, so a plugin added meanwhile still runs this frame.
        std::shared_ptr<FeBasic> plugin = list[i];
        if (plugin != nullptr && plugin->exists && plugin->active) plugin->update(elapsed);
    }
}

void PluginFrontEnd::draw() {
    for (size_t i = 0; i < list.size(); ++i) {
        std::shared_ptr<FeBasic> plugin = list[i];
        if (plugin != nullptr && plugin->exists && plugin->visible) plugin->draw();
    }
}

} // namespace feather
