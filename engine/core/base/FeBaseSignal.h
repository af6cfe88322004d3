#pragma once
#include <memory>
#include <vector>

#include "engine/core/base/FeError.h"
#include "engine/core/base/FeSignalHandler.h"
#include "engine/core/base/IFeSignal.h"

namespace feather {

// The registration logic shared by FeSignal0 .. FeSignal4. Listeners are called in the order of their
// first addition. A removal asked for during a dispatch waits for the dispatch to end: the listener is
// still called in that dispatch when it stands later in the list, and `has` still finds it.
//
// An owner that is going away (its destroy() or its destructor) calls `detach` instead, which silences
// its listener at once, during a dispatch too: an object that an earlier listener has just destroyed or
// freed must never be called. Only the empty slot waits for the dispatch to end, so the walk by index
// never loses its place.
template <class... Args> class FeBaseSignal : public IFeSignal<Args...> {
public:
    using Listener = FeSignalListener<Args...>;
    using Handler = FeSignalHandler<Args...>;
    using HandlerList = std::vector<std::shared_ptr<Handler>>;

    // Null after destroy().
    std::unique_ptr<HandlerList> handlers = std::make_unique<HandlerList>();
    std::unique_ptr<HandlerList> pendingRemove = std::make_unique<HandlerList>();
    bool processingListeners = false;

    void add(const Listener& listener) override {
        if (listener) registerListener(listener, false);
    }

    void addOnce(const Listener& listener) override {
        if (listener) registerListener(listener, true);
    }

    void remove(const Listener& listener) override {
        if (!listener || handlers == nullptr) return;
        std::shared_ptr<Handler> handler = getHandler(listener);
        if (handler == nullptr) return;
        if (processingListeners) {
            pendingRemove->push_back(handler);
            return;
        }
        erase(handler);
        handler->destroy();
    }

    // Removes the listener and silences it now, even in the middle of a dispatch; for owners that are
    // being destroyed.
    void detach(const Listener& listener) {
        if (!listener || handlers == nullptr) return;
        std::shared_ptr<Handler> handler = getHandler(listener);
        if (handler == nullptr) return;
        handler->destroy();
        if (processingListeners) {
            pendingRemove->push_back(handler);
            return;
        }
        erase(handler);
    }

    bool has(const Listener& listener) override {
        if (!listener) return false;
        return getHandler(listener) != nullptr;
    }

    void removeAll() override {
        if (handlers == nullptr) return;
        // Walked by index with the length re-read: a handler's destroy must not derail the walk.
        for (std::size_t i = 0; i < handlers->size(); ++i) {
            std::shared_ptr<Handler> handler = (*handlers)[i];
            if (handler) handler->destroy();
        }
        // A running dispatch borrows its registrations: those it may still read wait with the other
        // removals for it to end, silenced already, so that none is freed under it.
        if (processingListeners)
            for (std::shared_ptr<Handler>& handler : *handlers)
                if (handler) pendingRemove->push_back(std::move(handler));
        handlers->clear();
    }

    void destroy() override {
        removeAll();
        // A destroy from inside a dispatch must not free the lists under the running walk; the
        // dispatch drops them when it unwinds.
        if (processingListeners) {
            _destroyRequested = true;
            return;
        }
        handlers.reset();
        pendingRemove.reset();
    }

    virtual std::shared_ptr<Handler> registerListener(const Listener& listener, bool dispatchOnce) {
        if (handlers == nullptr) return nullptr;
        std::shared_ptr<Handler> handler = getHandler(listener);
        if (handler == nullptr) {
            handler = std::make_shared<Handler>(listener, dispatchOnce);
            handlers->push_back(handler);
            return handler;
        }
        if (handler->dispatchOnce != dispatchOnce)
            throw Error("You cannot addOnce() then add() the same listener without removing the "
                        "relationship first.");
        return handler;
    }

    virtual std::shared_ptr<Handler> getHandler(const Listener& listener) {
        if (handlers == nullptr) return nullptr;
        for (const auto& handler : *handlers) {
            // A detached registration has a null listener, so it is never found again.
            if (handler && handler->listener && handler->listener == listener) return handler;
        }
        return nullptr;
    }

    // Fires the signal. A failure raised by a listener passes out unchanged and leaves the signal
    // marked as dispatching until its next dispatch ends. A listener may fire the signal again: only
    // the outermost dispatch ends the marking and carries out the waiting removals, so the outer walk
    // never loses its place.
    void dispatch(Args... args) {
        if (handlers == nullptr) return;
        processingListeners = true;
        // Counted down on the way out, failures included, so a failed dispatch leaves no depth behind.
        struct Nesting {
            int& depth;
            ~Nesting() { --depth; }
        } nesting{++_dispatchDepth};
        for (std::size_t i = 0; handlers != nullptr && i < handlers->size(); ++i) {
            // Borrowed, not shared (signal_dispatch_1): while a dispatch runs no registration is freed,
            // since every removal waits in pendingRemove for it to end. A listener that silences its own
            // registration while it runs keeps its callable alive itself (FeSignalListener).
            Handler* handler = (*handlers)[i].get();
            if (handler == nullptr || !handler->listener) continue; // detached during this dispatch
            handler->listener(args...);
            // Queued like any removal during a dispatch: listed, and found by `has`, until it ends.
            if (handler->dispatchOnce && handler->listener)
                if (std::shared_ptr<Handler> listed = shareOf(handler, i))
                    pendingRemove->push_back(std::move(listed));
        }
        if (_dispatchDepth > 1) return;
        processingListeners = false;
        if (_destroyRequested) {
            handlers.reset();
            pendingRemove.reset();
            return;
        }
        // By registration, not by listener: a listener detached and added again has a new registration,
        // which stays. A registration queued twice leaves once.
        for (std::size_t i = 0; i < pendingRemove->size(); ++i) {
            std::shared_ptr<Handler> handler = (*pendingRemove)[i];
            erase(handler);
            handler->destroy();
        }
        if (!pendingRemove->empty()) pendingRemove->clear();
    }

private:
    // The listed share of a registration the walk borrowed at place `at`, where it still stands unless a
    // listener has moved the list under it.
    std::shared_ptr<Handler> shareOf(const Handler* handler, std::size_t at) const {
        if (at < handlers->size() && (*handlers)[at].get() == handler) return (*handlers)[at];
        for (const std::shared_ptr<Handler>& listed : *handlers)
            if (listed.get() == handler) return listed;
        return nullptr;
    }

    void erase(const std::shared_ptr<Handler>& handler) {
        if (handlers == nullptr) return;
        for (std::size_t i = 0; i < handlers->size(); ++i) {
            if ((*handlers)[i] == handler) {
                handlers->erase(handlers->begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    bool _destroyRequested = false;
    int _dispatchDepth = 0;
};

} // namespace feather
