#pragma once

namespace feather {

class FeKeyManager;

// Answers, for one status, whether keys have it. Keeps no state: every answer comes from the manager,
// which owns the list (so the plain back reference never outlives it).
class FeBaseKeyList {
public:
    int status;
    FeKeyManager* keyManager;

    FeBaseKeyList(int status, FeKeyManager* keyManager) : status(status), keyManager(keyManager) {}
    virtual ~FeBaseKeyList() = default;

    bool check(int code) const;
    // Some input of the manager has the status.
    virtual bool get_ANY() const;
};

} // namespace feather
