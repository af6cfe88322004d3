#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/base/FeG.h"
#include "engine/math/FePool.h"
#include "engine/math/FeRect.h"

namespace feather {

class FeBasic;
class FeLinkedList;
class FeObject;

// The broad phase behind every overlap and collide call: the objects of one or two groups are sorted
// by their current boxes into a tree over the world bounds, and every pair whose swept hulls meet in a
// shared node goes to the process callback and, when it counts, to the notify callback.
//
// A tree lives for one call (recycle, load, execute, destroy); trees and list nodes come back through
// their classes' pools. The state of the call in progress lives in the root and is shared by its
// descendants rather than in class statics, so a callback may start another overlap call without
// disturbing the one that called it.
class FeQuadTree : public FeRect {
public:
    static constexpr int32_t A_LIST = 0;
    static constexpr int32_t B_LIST = 1;

    // How finely the root may be divided; FeG::overlap sets it before every call.
    static int32_t divisions;

    // Its own pool, not the rectangles': a tree is a rectangle only for its bounds.
    static FePool<FeQuadTree>& _pool() { return FePool<FeQuadTree>::instance(); }

    // Everything that describes the call in progress. The root owns one; children point to it.
    struct CallState {
        // A node may divide only while its width or height is above this.
        int32_t _min = 0;
        std::shared_ptr<FeObject> _object;
        double _objectLeftEdge = 0;
        double _objectTopEdge = 0;
        double _objectRightEdge = 0;
        double _objectBottomEdge = 0;
        int32_t _list = A_LIST;
        bool _useBothLists = false;
        FeOverlapProcess _processingCallback;
        FeOverlapNotify _notifyCallback;
        // Where overlapNode starts walking the candidates.
        FeLinkedList* _iterator = nullptr;
    };

    // An empty tree, not yet reset: what the pool makes.
    FeQuadTree() = default;
    FeQuadTree(double X, double Y, double Width, double Height, FeQuadTree* Parent = nullptr);
    ~FeQuadTree() override = default;

    static FeQuadTree* recycle(double X, double Y, double Width, double Height, FeQuadTree* Parent = nullptr);
    // Deletes every pooled tree.
    static void clearCache();
    // The nodes of a tree over an area of this size divided as far as `Divisions` lets it: no overlap
    // call over that area builds more.
    static int64_t mostNodes(double Width, double Height, int32_t Divisions);
    // Tops the pools up to the nodes of the fullest tree over an area of this size and the list entries
    // of `Objects` objects in every node of it, so that no overlap call over it (one at a time) placing
    // at most that many objects makes a tree node or a list entry.
    static void prepare(double Width, double Height, int32_t Divisions, int32_t Objects = 0);

    bool exists = false;
    bool _canSubdivide = false;
    FeLinkedList* _headA = nullptr;
    FeLinkedList* _tailA = nullptr;
    FeLinkedList* _headB = nullptr;
    FeLinkedList* _tailB = nullptr;
    FeQuadTree* _northWestTree = nullptr;
    FeQuadTree* _northEastTree = nullptr;
    FeQuadTree* _southEastTree = nullptr;
    FeQuadTree* _southWestTree = nullptr;
    double _leftEdge = 0;
    double _rightEdge = 0;
    double _topEdge = 0;
    double _bottomEdge = 0;
    double _halfWidth = 0;
    double _halfHeight = 0;
    double _midpointX = 0;
    double _midpointY = 0;

    // Returns this tree and everything below it to the pools; a tree already there is left alone.
    void destroy() override;
    // Back to the trees' pool, never to the rectangles'.
    void put() override { destroy(); }
    virtual void reset(double X, double Y, double Width, double Height, FeQuadTree* Parent = nullptr);
    virtual void load(const std::shared_ptr<FeBasic>& ObjectOrGroup1,
                      const std::shared_ptr<FeBasic>& ObjectOrGroup2 = nullptr,
                      const FeOverlapNotify& NotifyCallback = nullptr,
                      const FeOverlapProcess& ProcessCallback = nullptr);
    virtual void add(const std::shared_ptr<FeBasic>& ObjectOrGroup, int32_t list);
    virtual void addObject();
    virtual void addToList();
    virtual bool execute();
    virtual bool overlapNode();

    CallState& state() { return *_state; }

    // Used by the pool in debug builds: a free tree's bounds, lists, children, edges and call state are
    // unreadable; `exists`, which a second destroy reads, stays readable.
    void _debugPoison(bool poison) {
        FeRect::_debugPoison(poison);
        feDebugPoisonFields(_headA, _midpointY, poison);
        feDebugPoisonFields(_ownState, _state, poison);
    }

private:
    void addOneObject(const std::shared_ptr<FeBasic>& basic);
    void passTo(FeQuadTree*& child, double x, double y);
    void copyList(FeLinkedList* from, FeLinkedList*& tail);
    void giveBack(FePool<FeLinkedList>& lists, FePool<FeQuadTree>& trees);

    CallState _ownState;
    CallState* _state = &_ownState;
};

} // namespace feather
