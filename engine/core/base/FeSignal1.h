/*
 * Signal with one argument, which dispatch1 passes to the inherited dispatch.
 */
#pragma once
#include "engine/core/base/FeBaseSignal.h"

namespace feather {

template <class A> class FeSignal1 : public FeBaseSignal<A> {
public:
    void dispatch1(A a) { this->dispatch(a); }
};

} // namespace feather
