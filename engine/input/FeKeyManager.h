#pragma once
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/input/FeBaseKeyList.h"
#include "engine/input/FeInput.h"
#include "engine/input/FeStageListeners.h"
#include "engine/input/IFeInputManager.h"

namespace platform {
class KeyboardEvent;
} // namespace platform

namespace feather {

// Owns one input per key code, applies the stage's key events to them and answers queries by code.
// The subclass creates the inputs.
class FeKeyManager : public IFeInputManager {
public:
    using KeyListFactory = std::function<std::shared_ptr<FeBaseKeyList>(int status, FeKeyManager* manager)>;

    bool enabled = true;
    std::vector<int> preventDefaultKeys;
    std::shared_ptr<FeBaseKeyList> pressed;
    std::shared_ptr<FeBaseKeyList> justPressed;
    std::shared_ptr<FeBaseKeyList> justReleased;
    std::vector<std::shared_ptr<FeInput>> _keyListArray;
    std::unordered_map<int, std::shared_ptr<FeInput>> _keyListMap;

    explicit FeKeyManager(const KeyListFactory& createKeyList);
    ~FeKeyManager() override = default;
    FeKeyManager(const FeKeyManager&) = delete;
    FeKeyManager& operator=(const FeKeyManager&) = delete;

    virtual bool anyPressed(const std::vector<int>* keyArray);
    virtual bool anyJustPressed(const std::vector<int>* keyArray);
    virtual bool anyJustReleased(const std::vector<int>* keyArray);
    bool anyPressed(const std::vector<int>& keyArray) { return anyPressed(&keyArray); }
    bool anyJustPressed(const std::vector<int>& keyArray) { return anyJustPressed(&keyArray); }
    bool anyJustReleased(const std::vector<int>& keyArray) { return anyJustReleased(&keyArray); }
    // -1 when no key qualifies; otherwise the first in creation order.
    virtual int firstPressed();
    virtual int firstJustPressed();
    virtual int firstJustReleased();
    virtual bool checkStatus(int keyCode, int status);
    virtual std::vector<std::shared_ptr<FeInput>> getIsDown();
    // Drops the tables; later events and queries find no key.
    void destroy() override;
    // Releases (not forgets) every key, so a held key reads just released once.
    void reset() override;
    void update() override;
    // Null (or empty) gives false, and so do ANY and NONE: only inKeyArray knows ANY.
    virtual bool checkKeyArrayState(const std::vector<int>* keyArray, int state);
    bool checkKeyArrayState(const std::vector<int>& keyArray, int state) {
        return checkKeyArrayState(&keyArray, state);
    }
    virtual void onKeyUp(platform::KeyboardEvent& event);
    virtual void onKeyDown(platform::KeyboardEvent& event);
    virtual void handlePreventDefaultKeys(int keyCode, platform::KeyboardEvent& event);
    virtual bool inKeyArray(const std::vector<int>* keyArray, platform::KeyboardEvent& event);
    virtual int resolveKeyCode(platform::KeyboardEvent& event);
    virtual void updateKeyStates(int keyCode, bool down);
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    virtual std::shared_ptr<FeInput> getKey(int keyCode);

private:
    int firstWith(bool (*test)(int current));
    FeStageListeners _stageListeners;
};

} // namespace feather
