/*
 * Turns platform key events into input states and answers questions about them. An event's code is
 * resolved, checked against the keys whose events are stopped, and then passed as a press or
 * release to the matching input. The array and the map share the same inputs: the array gives the
 * order for scans, the map finds one by code. update must run once per step to settle just-pressed
 * and just-released states.
 */
#include "engine/input/FeKeyManager.h"

#include "platform/input/KeyboardEvent.h"

namespace feather {

using namespace FeInputStatus;

FeKeyManager::FeKeyManager(const KeyListFactory& createKeyList) {
    _stageListeners.listen(platform::KeyboardEvent::KEY_DOWN, [this](platform::Event& e) {
        if (auto* key = dynamic_cast<platform::KeyboardEvent*>(&e)) onKeyDown(*key);
    });
    _stageListeners.listen(platform::KeyboardEvent::KEY_UP, [this](platform::Event& e) {
        if (auto* key = dynamic_cast<platform::KeyboardEvent*>(&e)) onKeyUp(*key);
    });
    // A derived manager is not yet built here, so the factory may keep the pointer but must not
    // query keys through it.
    if (createKeyList) {
        pressed = createKeyList(PRESSED, this);
        justPressed = createKeyList(JUST_PRESSED, this);
        justReleased = createKeyList(JUST_RELEASED, this);
    }
}

bool FeKeyManager::anyPressed(const std::vector<int>* keyArray) {
    return checkKeyArrayState(keyArray, PRESSED);
}

bool FeKeyManager::anyJustPressed(const std::vector<int>* keyArray) {
    return checkKeyArrayState(keyArray, JUST_PRESSED);
}

bool FeKeyManager::anyJustReleased(const std::vector<int>* keyArray) {
    return checkKeyArrayState(keyArray, JUST_RELEASED);
}

// Array order decides which key wins when several match, not the order they were pressed in. The
// result is -1 when none does.
int FeKeyManager::firstWith(bool (*test)(int current)) {
    for (std::size_t i = 0; i < _keyListArray.size(); ++i) {
        const auto& key = _keyListArray[i];
        if (key != nullptr && test(key->current)) return key->ID;
    }
    return -1;
}

int FeKeyManager::firstPressed() {
    return firstWith([](int c) { return c == PRESSED || c == JUST_PRESSED; });
}

int FeKeyManager::firstJustPressed() {
    return firstWith([](int c) { return c == JUST_PRESSED; });
}

int FeKeyManager::firstJustReleased() {
    return firstWith([](int c) { return c == JUST_RELEASED; });
}

bool FeKeyManager::checkStatus(int keyCode, int status) {
    auto key = getKey(keyCode);
    return key != nullptr && key->hasState(status);
}

// The returned list is a snapshot, but its inputs are shared and go on changing.
std::vector<std::shared_ptr<FeInput>> FeKeyManager::getIsDown() {
    std::vector<std::shared_ptr<FeInput>> down;
    for (const auto& key : _keyListArray) {
        if (key != nullptr && key->get_pressed()) down.push_back(key);
    }
    return down;
}

// With the map empty, getKey finds nothing, so later key events change no input.
void FeKeyManager::destroy() {
    _keyListArray.clear();
    _keyListMap.clear();
}

// Releases keys instead of clearing them: a held key shows just released, while one already just
// released goes straight to released.
void FeKeyManager::reset() {
    for (std::size_t i = 0; i < _keyListArray.size(); ++i) {
        if (_keyListArray[i] != nullptr) _keyListArray[i]->release();
    }
}

void FeKeyManager::update() {
    for (std::size_t i = 0; i < _keyListArray.size(); ++i) {
        if (_keyListArray[i] != nullptr) _keyListArray[i]->update();
    }
}

// True as soon as one listed key has the state. Codes without an input are passed over, and a null
// list gives false.
bool FeKeyManager::checkKeyArrayState(const std::vector<int>* keyArray, int state) {
    if (keyArray == nullptr) return false;
    for (int code : *keyArray) {
        auto key = getKey(code);
        if (key != nullptr && key->hasState(state)) return true;
    }
    return false;
}

void FeKeyManager::onKeyUp(platform::KeyboardEvent& event) {
    int code = resolveKeyCode(event);
    // Runs before the enabled test, so listed keys have their events stopped even while the
    // manager is disabled.
    handlePreventDefaultKeys(code, event);
    if (!enabled) return;
    if (auto key = getKey(code)) key->release();
}

void FeKeyManager::onKeyDown(platform::KeyboardEvent& event) {
    int code = resolveKeyCode(event);
    handlePreventDefaultKeys(code, event);
    if (!enabled) return;
    if (auto key = getKey(code)) key->press();
}

void FeKeyManager::handlePreventDefaultKeys(int keyCode, platform::KeyboardEvent& event) {
    auto key = getKey(keyCode);
    if (key == nullptr) return;
    for (int code : preventDefaultKeys) {
        // Stopping the event keeps it from other listeners but not from this manager, whose
        // handler goes on to update the key.
        if (code == key->ID) {
            event.stopImmediatePropagation();
            event.stopPropagation();
            return;
        }
    }
}

bool FeKeyManager::inKeyArray(const std::vector<int>* keyArray, platform::KeyboardEvent& event) {
    if (keyArray == nullptr) return false;
    int code = resolveKeyCode(event);
    for (int element : *keyArray) {
        // -2 is FeKey::ANY, which matches whatever key the event carries.
        if (element == code || element == -2) return true;
    }
    return false;
}

// The plain code by default; a derived manager overrides this to correct it before any lookup.
int FeKeyManager::resolveKeyCode(platform::KeyboardEvent& event) {
    return event.keyCode;
}

void FeKeyManager::updateKeyStates(int keyCode, bool down) {
    auto key = getKey(keyCode);
    if (key == nullptr) return;
    if (down)
        key->press();
    else
        key->release();
}

std::shared_ptr<FeInput> FeKeyManager::getKey(int keyCode) {
    auto it = _keyListMap.find(keyCode);
    return it == _keyListMap.end() ? nullptr : it->second;
}

} // namespace feather
