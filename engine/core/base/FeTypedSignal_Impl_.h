#pragma once
#include <memory>

#include "engine/core/base/FeSignal.h"

namespace feather {

// The typed view of a signal: static operations that forward to the signal they are given.
class FeTypedSignal_Impl_ {
public:
    template <class... Args> static void add(IFeSignal<Args...>& signal, const FeSignalListener<Args...>& l) {
        signal.add(l);
    }
    template <class... Args>
    static void addOnce(IFeSignal<Args...>& signal, const FeSignalListener<Args...>& l) {
        signal.addOnce(l);
    }
    template <class... Args>
    static void remove(IFeSignal<Args...>& signal, const FeSignalListener<Args...>& l) {
        signal.remove(l);
    }
    template <class... Args> static void removeAll(IFeSignal<Args...>& signal) { signal.removeAll(); }
    template <class... Args> static bool has(IFeSignal<Args...>& signal, const FeSignalListener<Args...>& l) {
        return signal.has(l);
    }

    // The signal's dispatch as a listener: calling it fires the signal, and two reads of one signal's
    // dispatch are the same listener, so one signal can be added to (and removed from) another. It refers
    // to the signal without owning it, as any bound operation does.
    template <class... Args> static FeSignalListener<Args...> get_dispatch(FeBaseSignal<Args...>& signal) {
        return FeSignalListener<Args...>(&signal, &FeBaseSignal<Args...>::dispatch);
    }

    // Each gives a fresh, empty signal and leaves the given one untouched.
    template <class S> static std::shared_ptr<FeSignal0> toSignal0(const S&) {
        return std::make_shared<FeSignal0>();
    }
    template <class A, class S> static std::shared_ptr<FeSignal1<A>> toSignal1(const S&) {
        return std::make_shared<FeSignal1<A>>();
    }
    template <class A, class B, class S> static std::shared_ptr<FeSignal2<A, B>> toSignal2(const S&) {
        return std::make_shared<FeSignal2<A, B>>();
    }
    template <class A, class B, class C, class S>
    static std::shared_ptr<FeSignal3<A, B, C>> toSignal3(const S&) {
        return std::make_shared<FeSignal3<A, B, C>>();
    }
    template <class A, class B, class C, class D, class S>
    static std::shared_ptr<FeSignal4<A, B, C, D>> toSignal4(const S&) {
        return std::make_shared<FeSignal4<A, B, C, D>>();
    }
};

} // namespace feather
