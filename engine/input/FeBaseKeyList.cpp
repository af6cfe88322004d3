/*
 * Answers status questions by asking the key manager, and gives false when there is no manager.
 */
#include "engine/input/FeBaseKeyList.h"

#include "engine/input/FeKeyManager.h"

namespace feather {

bool FeBaseKeyList::check(int code) const {
    return keyManager != nullptr && keyManager->checkStatus(code, status);
}

bool FeBaseKeyList::get_ANY() const {
    if (keyManager == nullptr) return false;
    const auto& keys = keyManager->_keyListArray;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Stops at the first match; empty slots are skipped.
        if (keys[i] != nullptr && keyManager->checkStatus(keys[i]->ID, status)) return true;
    }
    return false;
}

} // namespace feather
