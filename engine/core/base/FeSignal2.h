/*
 * Two-argument signal; `this->` is needed because dispatch lives in a dependent base.
 */
#pragma once
#include "engine/core/base/FeBaseSignal.h"

namespace feather {

template <class A, class B> class FeSignal2 : public FeBaseSignal<A, B> {
public:
    void dispatch2(A a, B b) { this->dispatch(a, b); }
};

} // namespace feather
