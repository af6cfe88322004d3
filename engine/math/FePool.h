#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/FeDebugPoison.h"
#include "engine/math/IFePool.h"

namespace feather {

// An unbounded last-in-first-out store of free objects of one class.
//
// Ownership: the pool owns the free objects (indices below _count). An object handed out by get belongs
// to its taker until it is stored again; nothing is ever deleted by a pool. Each pool lives for the
// whole run (see FePool::instance), so the free objects stay reachable until the process ends and
// statics destroyed late may still return their objects safely.
template <class T> class FePool : public IFePool<T> {
public:
    using Factory = T* (*)();

    explicit FePool(Factory make = &makeDefault) : _class(make) {}
    FePool(const FePool&) = delete;
    FePool& operator=(const FePool&) = delete;

    // The class's one pool, made on first use so that static initialisers in other files may already
    // take objects from it, and never destroyed, so that static destructors may still put them back.
    static FePool& instance() {
        static FePool* pool = new FePool();
        return *pool;
    }

    virtual T* get() { return take(); }

    // What get does, without the virtual call: for the classes that take and return many objects in one
    // call (the quad tree's nodes and list entries).
    T* take() {
        if (_count == 0) return _class();
        --_count;
        T* obj = _pool[static_cast<size_t>(_count)];
        feDebugUnpoison(obj);
        return obj;
    }

    // Stores obj unless it is already among the free objects; searches the array, so the busy pools
    // go through putUnsafe guarded by the objects' own flags instead.
    virtual void put(T* obj) {
        if (obj == nullptr) return;
        for (int32_t i = 0; i < _count; ++i) {
            if (_pool[static_cast<size_t>(i)] == obj) return;
        }
        putUnsafe(obj);
    }

    virtual void putUnsafe(T* obj) {
        if (obj == nullptr) return;
        obj->destroy();
        store(obj);
    }

    // Stores an object that its owner has already emptied and marked as free, without calling its destroy
    // again; the owner's flag, not a search, keeps it from being stored twice.
    void putReleased(T* obj) { store(obj); }

    void preAllocate(int32_t numObjects) override {
        while (numObjects > 0) {
            store(_class());
            --numObjects;
        }
    }

    std::vector<T*> clear() override {
        for (int32_t i = 0; i < _count; ++i)
            feDebugUnpoison(_pool[static_cast<size_t>(i)]);
        std::vector<T*> old;
        old.swap(_pool);
        _count = 0;
        return old;
    }

    int32_t get_length() const override { return _count; }

private:
    static T* makeDefault() { return new T(); }

    // An entry at _count or above is stale (handed out earlier) and is overwritten rather than appended.
    void store(T* obj) {
        // Every pooled class says which of its fields nobody may read while it waits here (debug builds
        // make them unreadable); the flags that a second put reads stay outside them.
        static_assert(
            requires { obj->_debugPoison(true); }, "a pooled class offers _debugPoison(bool)");
        if (static_cast<size_t>(_count) == _pool.size()) {
            _pool.push_back(obj);
        } else {
            _pool[static_cast<size_t>(_count)] = obj;
        }
        ++_count;
        feDebugPoison(obj);
    }

    std::vector<T*> _pool;
    Factory _class;
    int32_t _count = 0;
};

} // namespace feather
