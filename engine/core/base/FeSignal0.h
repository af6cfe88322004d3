/*
 * Signal without arguments: dispatch0 forwards to the dispatch inherited from FeBaseSignal.
 */
#pragma once
#include "engine/core/base/FeBaseSignal.h"

namespace feather {

class FeSignal0 : public FeBaseSignal<> {
public:
    void dispatch0() { dispatch(); }
};

} // namespace feather
