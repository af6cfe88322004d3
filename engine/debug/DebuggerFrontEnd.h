#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
}

namespace feather {

class FeSignal0;
class FeSystemButton;
class TrackerProfile;
class Window;
enum class FeHorizontalAlign;
enum class FeDebuggerLayout;

// The debugger's settings. No debugger overlay is shown in this build: the settings keep their values,
// the layout, button and tracking calls change nothing, and no signal is sent.
class DebuggerFrontEnd {
public:
    DebuggerFrontEnd();
    virtual ~DebuggerFrontEnd();
    DebuggerFrontEnd(const DebuggerFrontEnd&) = delete;
    DebuggerFrontEnd& operator=(const DebuggerFrontEnd&) = delete;

    static constexpr int32_t DEFAULT_PRECISION = 3;

    // Decimals to which debug texts round numbers; read afresh for every debug text.
    int32_t precision = DEFAULT_PRECISION;
    // F2, grave accent and backslash.
    std::vector<int32_t> toggleKeys{113, 192, 220};
    bool drawDebug = false;
    std::shared_ptr<FeSignal0> drawDebugChanged;
    std::shared_ptr<FeSignal0> visibilityChanged;
    bool visible = false;

    virtual void setLayout(FeDebuggerLayout layout) {}
    virtual void resetLayout() {}
    virtual std::shared_ptr<FeSystemButton> addButton(FeHorizontalAlign position,
                                                      const std::shared_ptr<platform::BitmapData>& icon,
                                                      std::function<void()> upHandler,
                                                      bool toggleMode = false, bool updateLayout = false) {
        return nullptr;
    }
    virtual std::shared_ptr<Window> track(const std::shared_ptr<void>& object,
                                          const std::optional<std::string>& windowTitle = std::nullopt) {
        return nullptr;
    }
    virtual void addTrackerProfile(const std::shared_ptr<TrackerProfile>& profile) {}
    virtual void removeButton(const std::shared_ptr<FeSystemButton>& button, bool updateLayout = true) {}
    // Stores a changed value; returns the stored one.
    virtual bool set_drawDebug(bool value);
    virtual bool set_visible(bool value);
};

} // namespace feather
