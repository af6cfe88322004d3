/*
 * Three-argument signal: dispatch3 hands its by-value parameters on, in order, to dispatch.
 */
#pragma once
#include "engine/core/base/FeBaseSignal.h"

namespace feather {

template <class A, class B, class C> class FeSignal3 : public FeBaseSignal<A, B, C> {
public:
    void dispatch3(A a, B b, C c) { this->dispatch(a, b, c); }
};

} // namespace feather
