#pragma once
#include "engine/input/FeBaseKeyList.h"
#include "engine/input/FeKey.h"

namespace feather {

// One Boolean per named key for the list's status: `FeG::keys->justPressed` answers ENTER while the
// step on which Enter went down runs.
class FeKeyList : public FeBaseKeyList {
public:
    using FeBaseKeyList::FeBaseKeyList;

#define FE_KEY_GETTER(name, code)                                                                            \
    bool get_##name() const {                                                                                \
        return check(code);                                                                                  \
    }
    FE_KEY_NAMED_TABLE(FE_KEY_GETTER)
#undef FE_KEY_GETTER
};

} // namespace feather
