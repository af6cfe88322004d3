#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/base/FeBasicClass.h"
#include "engine/core/base/FeError.h"
#include "engine/core/base/FeTypedGroupBase.h"
#include "engine/core/base/FeTypedGroupIterator.h"
#include "engine/math/FeSort.h"

namespace feather {

// The engine's ordered container of basic objects. Misuse is silent: adding null or to a full bounded
// group, removing a non-member, all return without a change.
//
// Every walk goes by index over 0 .. length - 1, re-reading length before each step, so a member added
// at the end during the walk is visited in the same walk.
template <class T> class FeTypedGroup : public FeTypedGroupBase {
public:
    using MemberPtr = std::shared_ptr<T>;
    using Members = std::vector<MemberPtr>;
    using Function = std::function<void(const MemberPtr&)>;
    using Factory = std::function<MemberPtr()>;
    // (order, a, b); negative puts a first. FeSort's comparators have this shape.
    using Comparator = std::function<int(int, const MemberPtr&, const MemberPtr&)>;

    // The maximum size is taken as an absolute value; 0 means unbounded.
    explicit FeTypedGroup(int32_t MaxSize = 0) { set_maxSize(MaxSize); }
    // A size given as a Float is truncated after taking its absolute value.
    explicit FeTypedGroup(double MaxSize) { set_maxSize(MaxSize); }

    // Null after destroy(). Shared so that an iterator keeps the list it walks.
    std::shared_ptr<Members> members = std::make_shared<Members>();

    void destroy() override {
        FeBasic::destroy();
        if (members == nullptr) return;
        for (int32_t i = 0; members != nullptr && i < length; ++i) {
            MemberPtr m = at(i);
            if (m) m->destroy();
        }
        members = nullptr;
    }

    void kill() override {
        for (int32_t i = 0; i < length; ++i) {
            MemberPtr m = at(i);
            if (m && m->exists) m->kill();
        }
        FeBasic::kill();
    }

    void revive() override {
        for (int32_t i = 0; i < length; ++i) {
            MemberPtr m = at(i);
            if (m && !m->exists) m->revive();
        }
        FeBasic::revive();
    }

    void update(double elapsed) override {
        for (int32_t i = 0; i < length; ++i) {
            prefetchAhead(i, false);
            MemberPtr m = at(i);
            if (m && m->exists && m->active) m->update(elapsed);
        }
    }

    void draw() override {
        // Borrowed, not shared: drawing adds, removes and frees no member, so the list stays as it is for
        // the whole walk and each member is reached without touching its count.
        for (int32_t i = 0; i < length; ++i) {
            prefetchAhead(i, true);
            T* m = borrowAt(i);
            if (m && m->exists && m->visible) m->draw();
        }
    }

    virtual MemberPtr add(const MemberPtr& Object) {
        if (Object == nullptr) return nullptr;
        if (members == nullptr || indexOf(Object) >= 0) return Object;
        int32_t index = getFirstNull();
        if (index != -1) {
            (*members)[static_cast<std::size_t>(index)] = Object;
            if (index >= length) length = index + 1;
            return Object;
        }
        if (maxSize > 0 && length >= maxSize) return Object;
        members->push_back(Object);
        length++;
        return Object;
    }

    // Positions outside 0 .. length are clamped into it: a negative position inserts at the front, one
    // past the end appends, so the list never grows holes that length does not count.
    virtual MemberPtr insert(int32_t Position, const MemberPtr& Object) {
        if (Object == nullptr) return nullptr;
        if (members == nullptr || indexOf(Object) >= 0) return Object;
        if (Position >= 0 && Position < length && (*members)[static_cast<std::size_t>(Position)] == nullptr) {
            (*members)[static_cast<std::size_t>(Position)] = Object;
            return Object;
        }
        if (maxSize > 0 && length >= maxSize) return Object;
        int32_t at = std::clamp<int32_t>(Position, 0, static_cast<int32_t>(members->size()));
        members->insert(members->begin() + at, Object);
        length++;
        return Object;
    }

    virtual MemberPtr recycle(const FeBasicClass& ObjectClass = {}, const Factory& ObjectFactory = nullptr,
                              bool Force = false, bool Revive = true) {
        if (maxSize > 0) {
            if (length < maxSize) return recycleCreateObject(ObjectClass, ObjectFactory);
            MemberPtr basic = at(_marker++);
            if (_marker >= maxSize) _marker = 0;
            if (basic && Revive) basic->revive();
            return basic;
        }
        MemberPtr basic = getFirstAvailable(ObjectClass, Force);
        if (basic != nullptr) {
            if (Revive) basic->revive();
            return basic;
        }
        return recycleCreateObject(ObjectClass, ObjectFactory);
    }

    // A class whose instances are not members of this group's type makes nothing.
    virtual MemberPtr recycleCreateObject(const FeBasicClass& ObjectClass = {},
                                          const Factory& ObjectFactory = nullptr) {
        MemberPtr object;
        if (ObjectFactory)
            object = ObjectFactory();
        else if (ObjectClass)
            object = std::dynamic_pointer_cast<T>(ObjectClass.create());
        if (object == nullptr) return nullptr;
        add(object);
        return object;
    }

    virtual MemberPtr remove(const MemberPtr& Object, bool Splice = false) {
        if (members == nullptr) return nullptr;
        int32_t index = indexOf(Object);
        if (index < 0 || Object == nullptr) return nullptr;
        if (Splice) {
            members->erase(members->begin() + index);
            length--;
        } else {
            (*members)[static_cast<std::size_t>(index)] = nullptr;
        }
        return Object;
    }

    virtual MemberPtr replace(const MemberPtr& OldObject, const MemberPtr& NewObject) {
        if (members == nullptr) return nullptr;
        int32_t index = indexOf(OldObject);
        if (index < 0 || OldObject == nullptr) return nullptr;
        (*members)[static_cast<std::size_t>(index)] = NewObject;
        return NewObject;
    }

    // Sorts the whole list, null entries included; the comparator must accept them and be consistent.
    virtual void sort(const Comparator& Function, int Order = FeSort::ASCENDING) {
        if (members == nullptr || !Function) return;
        std::stable_sort(members->begin(), members->end(),
                         [&](const MemberPtr& a, const MemberPtr& b) { return Function(Order, a, b) < 0; });
    }

    virtual MemberPtr getFirstAvailable(const FeBasicClass& ObjectClass = {}, bool Force = false) {
        for (int32_t i = 0; i < length; ++i) {
            MemberPtr m = at(i);
            if (m == nullptr || m->exists) continue;
            if (Force) {
                if (ObjectClass && ObjectClass.isExactly(*m)) return m;
            } else if (!ObjectClass || ObjectClass.isInstance(*m)) {
                return m;
            }
        }
        return nullptr;
    }

    virtual int32_t getFirstNull() {
        for (int32_t i = 0; i < length; ++i) {
            if (members == nullptr || static_cast<std::size_t>(i) >= members->size()) break;
            if ((*members)[static_cast<std::size_t>(i)] == nullptr) return i;
        }
        return -1;
    }

    virtual MemberPtr getFirstExisting() {
        return firstWhere([](const MemberPtr& m) { return m->exists; });
    }
    virtual MemberPtr getFirstAlive() {
        return firstWhere([](const MemberPtr& m) { return m->exists && m->alive; });
    }
    virtual MemberPtr getFirstDead() {
        return firstWhere([](const MemberPtr& m) { return !m->alive; });
    }

    // -1 when the group has no non-null member.
    virtual int32_t countLiving() {
        return countWhere([](const MemberPtr& m) { return m->exists && m->alive; });
    }
    virtual int32_t countDead() {
        return countWhere([](const MemberPtr& m) { return !m->alive; });
    }

    // A uniform pick from FeG's random generator over positions StartIndex .. StartIndex + Length - 1
    // (clamped to the list); may give a null entry.
    virtual MemberPtr getRandom(int32_t StartIndex = 0, int32_t Length = 0) {
        if (StartIndex < 0) StartIndex = 0;
        if (Length <= 0) Length = length;
        return std::dynamic_pointer_cast<T>(randomMember(StartIndex, Length));
    }

    // Empties the list; the members are neither killed nor destroyed.
    virtual void clear() {
        length = 0;
        if (members) members->clear();
    }

    virtual std::shared_ptr<FeTypedGroupIterator<T>>
    iterator(typename FeTypedGroupIterator<T>::Filter Filter = nullptr) {
        return std::make_shared<FeTypedGroupIterator<T>>(members, std::move(Filter));
    }

    // With Recurse, a member that stands for a group is walked first, then passed itself. A nested
    // group of another member type passes on only those of its members that are a T.
    virtual void forEach(const Function& F, bool Recurse = false) { walk(WalkFilter::All, {}, F, Recurse); }
    virtual void forEachAlive(const Function& F, bool Recurse = false) {
        walk(WalkFilter::Alive, {}, F, Recurse);
    }
    virtual void forEachDead(const Function& F, bool Recurse = false) {
        walk(WalkFilter::Dead, {}, F, Recurse);
    }
    virtual void forEachExists(const Function& F, bool Recurse = false) {
        walk(WalkFilter::Exists, {}, F, Recurse);
    }
    virtual void forEachOfType(const FeBasicClass& ObjectClass, const Function& F, bool Recurse = false) {
        walk(WalkFilter::OfType, ObjectClass, F, Recurse);
    }

    // Takes the absolute value; a smaller bound destroys and cuts off the members beyond it.
    virtual int32_t set_maxSize(double Size) {
        double a = std::fabs(Size);
        int32_t bound = (a < 2147483648.0) ? static_cast<int32_t>(a) : 0;
        return set_maxSize(bound);
    }
    virtual int32_t set_maxSize(int32_t Size) {
        // |INT_MIN| does not fit; its truncated absolute value keeps only the low 32 bits, which are 0.
        maxSize = (Size == INT32_MIN) ? 0 : std::abs(Size);
        if (_marker >= maxSize) _marker = 0;
        if (maxSize == 0 || members == nullptr || maxSize >= length) return maxSize;
        for (int32_t i = maxSize; members != nullptr && i < length; ++i) {
            MemberPtr m = at(i);
            if (m) m->destroy();
        }
        if (members != nullptr && static_cast<int32_t>(members->size()) > maxSize)
            members->resize(static_cast<std::size_t>(maxSize));
        length = members ? static_cast<int32_t>(members->size()) : length;
        return maxSize;
    }

    std::shared_ptr<FeBasic> basicMemberAt(int32_t index) override { return at(index); }
    std::shared_ptr<FeBasic> removeBasic(const std::shared_ptr<FeBasic>& object,
                                         bool splice = false) override {
        MemberPtr member = std::dynamic_pointer_cast<T>(object);
        if (member == nullptr) return nullptr;
        return remove(member, splice);
    }

    void walkBasic(WalkFilter filter, const FeBasicClass& cls, const BasicFunction& function,
                   bool recurse) override {
        walk(
            filter, cls,
            [&function](const MemberPtr& m) {
                if (!function) throw Error("Null function passed to a group walk");
                function(m);
            },
            recurse);
    }

protected:
    // Needed by sprites_one_graphic_50000_vs_copyex (1.40 without, 1.23 with heads only, 1.07 with all).
    // Members lie wherever they were made, so the processor cannot see the next one coming: a walk asks
    // for each member's head well ahead, and, once that has arrived, for the rest of what the member
    // says its step reads.
    static constexpr int32_t kHeadAhead = 8;
    static constexpr int32_t kRestAhead = 4;
    // Inlined by force: on its own the function has no effect the compiler counts (a prefetch is none),
    // so g++ 12 finds it pure and drops the call.
    [[gnu::always_inline]] void prefetchAhead(int32_t index, bool forDraw) const {
        if (members == nullptr) return;
        const std::size_t size = members->size();
        const std::size_t head = static_cast<std::size_t>(index) + kHeadAhead;
        if (head < size) {
            if (const FeBasic* far = (*members)[head].get()) {
                // From the shared count just before a member made by make_shared.
                const char* at = reinterpret_cast<const char*>(far);
                __builtin_prefetch(at - 16);
                __builtin_prefetch(at + 48);
            }
        }
        const std::size_t rest = static_cast<std::size_t>(index) + kRestAhead;
        if (rest < size) {
            if (const FeBasic* near = (*members)[rest].get()) {
                const char* at = reinterpret_cast<const char*>(near);
                const std::size_t headEnd = forDraw ? near->_drawHead : near->_updateHead;
                for (std::size_t line = 112; line < headEnd; line += 64)
                    __builtin_prefetch(at + line);
                const std::size_t from = forDraw ? near->_drawFrom : near->_updateFrom;
                const std::size_t to = forDraw ? near->_drawTo : near->_updateTo;
                for (std::size_t line = from; line < to; line += 64)
                    __builtin_prefetch(at + line);
                if (to > from) __builtin_prefetch(at + to - 1);
                for (int k = 0; k < (forDraw ? 3 : 1); ++k)
                    if (near->_farReads[k] != nullptr) __builtin_prefetch(near->_farReads[k]);
            }
        }
    }

    T* borrowAt(int32_t index) const {
        if (members == nullptr || index < 0 || static_cast<std::size_t>(index) >= members->size())
            return nullptr;
        return (*members)[static_cast<std::size_t>(index)].get();
    }

    MemberPtr at(int32_t index) const {
        if (members == nullptr || index < 0 || static_cast<std::size_t>(index) >= members->size())
            return nullptr;
        return (*members)[static_cast<std::size_t>(index)];
    }

    int32_t indexOf(const MemberPtr& Object) const {
        if (members == nullptr) return -1;
        auto it = std::find(members->begin(), members->end(), Object);
        return it == members->end() ? -1 : static_cast<int32_t>(it - members->begin());
    }

    template <class Pred> MemberPtr firstWhere(Pred pred) {
        for (int32_t i = 0; i < length; ++i) {
            MemberPtr m = at(i);
            if (m && pred(m)) return m;
        }
        return nullptr;
    }

    template <class Pred> int32_t countWhere(Pred pred) {
        int32_t count = -1;
        for (int32_t i = 0; i < length; ++i) {
            MemberPtr m = at(i);
            if (m == nullptr) continue;
            if (count < 0) count = 0;
            if (pred(m)) count++;
        }
        return count;
    }

    void walk(WalkFilter filter, const FeBasicClass& cls, const Function& F, bool recurse) {
        for (int32_t i = 0; i < length; ++i) {
            MemberPtr m = at(i);
            if (m == nullptr) continue;
            bool pass = true;
            switch (filter) {
            case WalkFilter::All:
                break;
            case WalkFilter::Alive:
                pass = m->exists && m->alive;
                break;
            case WalkFilter::Dead:
                pass = !m->alive;
                break;
            case WalkFilter::Exists:
                pass = m->exists;
                break;
            case WalkFilter::OfType:
                pass = true;
                break;
            }
            if (!pass) continue;
            if (recurse) {
                if (auto group = resolveGroup(m)) {
                    group->walkBasic(
                        filter, cls,
                        [&F](const std::shared_ptr<FeBasic>& b) {
                            if (auto t = std::dynamic_pointer_cast<T>(b)) callOrThrow(F, t);
                        },
                        recurse);
                }
            }
            if (filter == WalkFilter::OfType && !cls.isInstance(*m)) continue;
            callOrThrow(F, m);
        }
    }

    static void callOrThrow(const Function& F, const MemberPtr& m) {
        if (!F) throw Error("Null function passed to a group walk");
        F(m);
    }
};

// The group of any basic objects, which is what states and most of the game use.
using FeGroup = FeTypedGroup<FeBasic>;

} // namespace feather
