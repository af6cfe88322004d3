#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/base/IFeDestroyable.h"

namespace feather {

class FeObject;
class FePoint;

// Steers one object along a list of points at a constant speed. The object's own update calls
// `update` while the path is attached and active; the path sets the velocity towards the current
// point, snaps the object onto each point it reaches and applies one of five end rules.
//
// The points belong to the path (destroy returns them to the pool) unless given as references. The
// object is only observed: the object owns its path, so the path must not keep it alive.
class FePath : public IFeDestroyable {
public:
    using Nodes = std::vector<FePoint*>;

    static constexpr int32_t FORWARD = 0x0;
    static constexpr int32_t BACKWARD = 0x1;
    static constexpr int32_t LOOP_FORWARD = 0x10;
    static constexpr int32_t LOOP_BACKWARD = 0x100;
    static constexpr int32_t YOYO = 0x1000;
    static constexpr int32_t HORIZONTAL_ONLY = 0x10000;
    static constexpr int32_t VERTICAL_ONLY = 0x100000;

    // Shared by all paths and valid only during one call.
    static FePoint* _point;

    explicit FePath(std::shared_ptr<Nodes> Path = nullptr);
    ~FePath() override = default;

    std::shared_ptr<Nodes> _nodes;
    double speed = 0;
    // Direction of travel in degrees: 0 up, 90 right, 180 down, -90 left.
    double angle = 0;
    bool autoCenter = true;
    bool active = false;
    std::function<void(FePath*)> onComplete;
    int32_t nodeIndex = 0;
    bool finished = false;
    int32_t _mode = FORWARD;
    int32_t _inc = 1;
    bool _autoRotate = false;
    std::optional<bool> _wasObjectImmovable;
    bool _firstUpdate = false;
    std::weak_ptr<FeObject> object;

    virtual FePath* reset();
    virtual FePath* setProperties(double Speed = 100, int32_t Mode = FORWARD, bool AutoRotate = false);
    virtual FePath* start(std::shared_ptr<Nodes> Nodes = nullptr, double Speed = 100, int32_t Mode = FORWARD,
                          bool AutoRotate = false, bool NodesAsReference = false);
    virtual FePath* restart();
    virtual FePath* setNode(int32_t Index);
    virtual void update(double elapsed);
    virtual void calculateVelocity(FePoint* Node, bool HorizontalOnly, bool VerticalOnly);
    virtual FePoint* advancePath(bool Snap = true);
    virtual FePath* cancel();
    virtual void onEnd();
    void destroy() override;
    virtual FePath* add(double X, double Y);
    virtual FePath* addAt(double X, double Y, int32_t Index);
    virtual FePath* addPoint(FePoint* Node, bool AsReference = false);
    virtual FePath* addPointAt(FePoint* Node, int32_t Index, bool AsReference = false);
    virtual FePoint* remove(FePoint* Node);
    // A negative index removes nothing and returns null.
    virtual FePoint* removeAt(int32_t Index);
    virtual FePoint* head();
    virtual FePoint* tail();
    virtual std::shared_ptr<Nodes> get_nodes();
    virtual std::shared_ptr<Nodes> set_nodes(std::shared_ptr<Nodes> Nodes);

private:
    int32_t count() const { return _nodes ? static_cast<int32_t>(_nodes->size()) : 0; }
    FePoint* nodeAt(int32_t index) const;
    void setReferencePoint(FeObject& target);
};

} // namespace feather
