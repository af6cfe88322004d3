/*
 * Four-argument signal: dispatch4 adds no logic, only passing a to d on to dispatch.
 */
#pragma once
#include "engine/core/base/FeBaseSignal.h"

namespace feather {

template <class A, class B, class C, class D> class FeSignal4 : public FeBaseSignal<A, B, C, D> {
public:
    void dispatch4(A a, B b, C c, D d) { this->dispatch(a, b, c, d); }
};

} // namespace feather
