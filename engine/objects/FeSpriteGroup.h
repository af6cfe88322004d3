/*
 * Holds a typed inner group and makes it behave as one sprite. A property set on the outside
 * compares the new value with the stored one, runs a small static function over the member list
 * and only then stores the value, while the offset, origin, scale and scroll factor points reach
 * the members through callbacks. Adding a sprite first converts it from its own coordinates to the
 * group's, and removing it converts it back. The inner group and the member list pointer are
 * shared by nearly everything here: both are set by the constructor and cleared together by
 * destroy, after which calls do nothing or give a fallback value.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/base/FeTypedGroup.h"
#include "engine/core/base/IFeGroupHolder.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/math/FeCallbackPoint.h"
#include "engine/objects/FeSprite.h"

namespace feather {

// A sprite that holds sprites and moves, fades, turns, flips, shows and hides them together. It draws
// nothing of its own: updating and drawing go to the members through the inner group. A change of a
// property is passed on to every member at once: position and angle as a difference, alpha as a ratio,
// everything else as the value itself. Width and height are measured from the members.
template <class T> class FeTypedSpriteGroup : public FeSprite, public IFeGroupHolder {
public:
    using MemberPtr = std::shared_ptr<T>;
    using Group = FeTypedGroup<T>;
    // The shape of a function run on one member: the member and the value to pass on. The static
    // transform functions below fit it, as do lambdas such as the one in set_alpha.
    template <class V> using Transform = std::function<void(const MemberPtr&, V)>;

    // A virtual call made while the base constructor runs cannot reach this class's initVars, so
    // the group's own set-up is called here. It runs before the inner group exists, so a callback
    // raised by the points finds no member list and changes nothing.
    explicit FeTypedSpriteGroup(double X = 0, double Y = 0, int32_t MaxSize = 0) : FeSprite(X, Y) {
        initGroupVars();
        group = std::make_shared<Group>(MaxSize);
        _sprites = group->members;
    }
    // The qualified call names this class's destroy, since overrides in a subclass are already out
    // of reach here. If destroy was called earlier, the group and points are null by now and their
    // steps are skipped.
    ~FeTypedSpriteGroup() override { FeTypedSpriteGroup::destroy(); }

    // Must change together with _sprites: the loops below walk _sprites while adding, removing and
    // drawing go through group, so replacing only one would make the two disagree.
    std::shared_ptr<Group> group;
    // Read only by set_x and set_y. setPosition raises it while storing the new coordinates,
    // because it has already moved the members itself.
    bool _skipTransformChildren = false;
    // The inner group's member list itself.
    std::shared_ptr<typename Group::Members> _sprites;

    std::shared_ptr<FeTypedGroupBase> get_innerGroup() override { return group; }

    // Null here and 0 from the two counters below once the group is destroyed; set_maxSize then
    // just hands its argument back.
    std::shared_ptr<typename Group::Members> get_members() { return group ? group->members : nullptr; }
    int32_t get_length() { return group ? group->length : 0; }
    int32_t get_maxSize() { return group ? group->maxSize : 0; }
    int32_t set_maxSize(int32_t Size) { return group ? group->set_maxSize(Size) : Size; }

    // The sprite's own field set-up is replaced: the points the members follow are callback points, and
    // there is no animation, colour transform or frame of the group's own.
    void initVars() override {
        FeObject::initVars();
        initGroupVars();
    }

    // The callback points go first, while the sprite's fields can still be detached from them;
    // otherwise the base destroy would work on points it does not own. Clearing _sprites also ends
    // any member loop in progress, as those loops test it on each pass.
    void destroy() override {
        releasePoints();
        if (group != nullptr) group->destroy();
        group = nullptr;
        _sprites = nullptr;
        FeSprite::destroy();
    }

    // Membership. A sprite takes the group's position, alpha, scroll factor and cameras only when the
    // group really takes it in: one refused (a full group, or already a member) is left as it was.
    virtual MemberPtr add(const MemberPtr& Sprite) {
        // A null sprite is left for the inner group to answer, since there is nothing to offset or
        // fade.
        if (group == nullptr || Sprite == nullptr) return group ? group->add(Sprite) : nullptr;
        // The test comes before preAdd because preAdd changes the sprite. A refused sprite is
        // returned just like an accepted one, so the return value does not tell the two apart.
        if (!wouldAccept(Sprite)) return Sprite;
        preAdd(Sprite);
        return group->add(Sprite);
    }

    // Alpha and scroll factor are not restored.
    virtual MemberPtr remove(const MemberPtr& Sprite, bool Splice = false) {
        if (Sprite != nullptr) {
            // Takes back the shift made by preAdd, using the group's present position: with the
            // group at x 100, a member at 105 leaves at 5, and if the group has since moved to 130
            // and carried the member to 135, it still leaves at 5.
            Sprite->set_x(Sprite->x - x);
            Sprite->set_y(Sprite->y - y);
            Sprite->set_cameras(nullptr);
        }
        return group ? group->remove(Sprite, Splice) : nullptr;
    }

    // Members put in by these are neither offset nor faded.
    virtual MemberPtr recycle(const FeBasicClass& ObjectClass = {},
                              const typename Group::Factory& ObjectFactory = nullptr, bool Force = false) {
        return group ? group->recycle(ObjectClass, ObjectFactory, Force) : nullptr;
    }
    virtual MemberPtr replace(const MemberPtr& OldObject, const MemberPtr& NewObject) {
        return group ? group->replace(OldObject, NewObject) : nullptr;
    }
    virtual void sort(const typename Group::Comparator& Function, int Order = FeSort::ASCENDING) {
        if (group) group->sort(Function, Order);
    }
    // Unlike remove, this does not turn positions back into the sprites' own coordinates or reset
    // their cameras before handing over to the inner group.
    virtual void clear() {
        if (group) group->clear();
    }
    virtual MemberPtr getFirstAvailable(const FeBasicClass& ObjectClass = {}, bool Force = false) {
        return group ? group->getFirstAvailable(ObjectClass, Force) : nullptr;
    }
    // The -1 given without an inner group is also the answer for "no empty position", which
    // wouldAccept relies on.
    virtual int32_t getFirstNull() { return group ? group->getFirstNull() : -1; }
    virtual MemberPtr getFirstExisting() { return group ? group->getFirstExisting() : nullptr; }
    virtual MemberPtr getFirstAlive() { return group ? group->getFirstAlive() : nullptr; }
    virtual MemberPtr getFirstDead() { return group ? group->getFirstDead() : nullptr; }
    // Gives -1 rather than 0 when there is no inner group, so a caller that adds counts together
    // must check for it.
    virtual int32_t countLiving() { return group ? group->countLiving() : -1; }
    virtual int32_t countDead() { return group ? group->countDead() : -1; }
    virtual MemberPtr getRandom(int32_t StartIndex = 0, int32_t Length = 0) {
        return group ? group->getRandom(StartIndex, Length) : nullptr;
    }
    // Gives null, not an empty iterator, once the group is destroyed, so the result has to be
    // checked before use.
    virtual std::shared_ptr<FeTypedGroupIterator<T>>
    iterator(typename FeTypedGroupIterator<T>::Filter Filter = nullptr) {
        return group ? group->iterator(std::move(Filter)) : nullptr;
    }
    virtual void forEach(const typename Group::Function& F, bool Recurse = false) {
        if (group) group->forEach(F, Recurse);
    }
    virtual void forEachAlive(const typename Group::Function& F, bool Recurse = false) {
        if (group) group->forEachAlive(F, Recurse);
    }
    virtual void forEachDead(const typename Group::Function& F, bool Recurse = false) {
        if (group) group->forEachDead(F, Recurse);
    }
    virtual void forEachExists(const typename Group::Function& F, bool Recurse = false) {
        if (group) group->forEachExists(F, Recurse);
    }
    virtual void forEachOfType(const FeBasicClass& ObjectClass, const typename Group::Function& F,
                               bool Recurse = false) {
        if (group) group->forEachOfType(ObjectClass, F, Recurse);
    }

    // Calls the function on every non-null member, existing or not, in list order.
    template <class V> void transformChildren(const Transform<V>& Function, V Value) {
        if (group == nullptr || _sprites == nullptr) return;
        // The list pointer and size are read again on each pass, because the function may add or
        // remove members or even destroy the group.
        for (std::size_t i = 0; _sprites != nullptr && i < _sprites->size(); ++i) {
            // A copy of the shared pointer, so the sprite stays alive through the call even if the
            // function takes it out of the list.
            MemberPtr sprite = (*_sprites)[i];
            if (sprite != nullptr) Function(sprite, Value);
        }
    }

    // Every existing member gets each function with its matching value.
    virtual void multiTransformChildren(const std::vector<Transform<double>>& Functions,
                                        const std::vector<double>& Values) {
        // With fewer values than functions nothing is run at all, rather than some of the
        // functions; surplus values are ignored.
        if (group == nullptr || _sprites == nullptr || Values.size() < Functions.size()) return;
        for (std::size_t i = 0; _sprites != nullptr && i < _sprites->size(); ++i) {
            MemberPtr sprite = (*_sprites)[i];
            if (sprite == nullptr || !sprite->exists) continue;
            for (std::size_t f = 0; f < Functions.size(); ++f)
                Functions[f](sprite, Values[f]);
        }
    }

    // The member side of each forwarded property.
    static void xTransform(const MemberPtr& S, double dx) { S->set_x(S->x + dx); }
    static void yTransform(const MemberPtr& S, double dy) { S->set_y(S->y + dy); }
    static void angleTransform(const MemberPtr& S, double da) { S->set_angle(S->angle + da); }
    // Multiplies, so members keep their alphas relative to each other: a ratio of 0.5 turns 0.8
    // and 0.4 into 0.4 and 0.2.
    static void alphaTransform(const MemberPtr& S, double ratio) { S->set_alpha(S->alpha * ratio); }
    // From here to camerasTransform the value replaces the member's own, so a member that differed
    // from the group loses its setting when the group's changes.
    static void facingTransform(const MemberPtr& S, int32_t v) { S->set_facing(v); }
    static void flipXTransform(const MemberPtr& S, bool v) { S->set_flipX(v); }
    static void flipYTransform(const MemberPtr& S, bool v) { S->set_flipY(v); }
    static void movesTransform(const MemberPtr& S, bool v) { S->set_moves(v); }
    static void pixelPerfectTransform(const MemberPtr& S, std::optional<bool> v) {
        S->set_pixelPerfectRender(v);
    }
    static void gColorTransform(const MemberPtr& S, uint32_t v) { S->set_color(v); }
    static void blendTransform(const MemberPtr& S, std::optional<platform::BlendMode> v) { S->set_blend(v); }
    static void immovableTransform(const MemberPtr& S, bool v) { S->set_immovable(v); }
    static void visibleTransform(const MemberPtr& S, bool v) { S->set_visible(v); }
    static void activeTransform(const MemberPtr& S, bool v) { S->set_active(v); }
    static void solidTransform(const MemberPtr& S, bool v) { S->set_solid(v); }
    static void aliveTransform(const MemberPtr& S, bool v) { S->set_alive(v); }
    static void existsTransform(const MemberPtr& S, bool v) { S->set_exists(v); }
    static void camerasTransform(const MemberPtr& S, std::shared_ptr<FeCameraList> v) { S->set_cameras(v); }
    // Copies the coordinates instead of sharing the point, so each member keeps its own point
    // object and can be changed alone afterwards.
    static void offsetTransform(const MemberPtr& S, FePoint* p) { copyInto(S->offset, p); }
    static void originTransform(const MemberPtr& S, FePoint* p) { copyInto(S->origin, p); }
    static void scaleTransform(const MemberPtr& S, FePoint* p) { copyInto(S->scale, p); }
    static void scrollFactorTransform(const MemberPtr& S, FePoint* p) { copyInto(S->scrollFactor, p); }

    // Entry points of the callback points made in initGroupVars. Setting the group's scale to (2,
    // 2) arrives at scaleCallback, which writes (2, 2) into each member's scale, whatever it was
    // before. Being virtual, they let a subclass replace the forwarding.
    virtual void offsetCallback(FePoint* p) { transformPoint(&FeTypedSpriteGroup::offsetTransform, p); }
    virtual void originCallback(FePoint* p) { transformPoint(&FeTypedSpriteGroup::originTransform, p); }
    virtual void scaleCallback(FePoint* p) { transformPoint(&FeTypedSpriteGroup::scaleTransform, p); }
    virtual void scrollFactorCallback(FePoint* p) {
        transformPoint(&FeTypedSpriteGroup::scrollFactorTransform, p);
    }

    // Life.
    void update(double elapsed) override {
        if (group == nullptr) return;
        // Members are updated before the group's own motion, so a shift the group makes in this
        // step comes on top of what the members did themselves.
        group->update(elapsed);
        if (moves) updateMotion(elapsed);
    }
    void draw() override {
        if (group) group->draw();
    }
    void kill() override {
        FeBasic::kill();
        if (group) group->kill();
    }
    void revive() override {
        FeBasic::revive();
        if (group) group->revive();
    }

    // Moves the members in one pass instead of one per axis. The differences must be taken before
    // x and y are stored: from (10, 20) to (15, 18) each existing member gets +5 and -2. The flag
    // then keeps set_x and set_y from applying the same shift again.
    void setPosition(double X = 0, double Y = 0) override {
        multiTransformChildren({&FeTypedSpriteGroup::xTransform, &FeTypedSpriteGroup::yTransform},
                               {X - x, Y - y});
        _skipTransformChildren = true;
        set_x(X);
        set_y(Y);
        _skipTransformChildren = false;
    }

    // Reviving comes first because setPosition moves only members whose exists is true. Each
    // non-null member's own reset is then given the same X and Y.
    void reset(double X, double Y) override {
        revive();
        setPosition(X, Y);
        if (_sprites == nullptr) return;
        for (std::size_t i = 0; _sprites != nullptr && i < _sprites->size(); ++i) {
            MemberPtr sprite = (*_sprites)[i];
            if (sprite != nullptr) sprite->reset(X, Y);
        }
    }

    // Forwarded setters.
    double set_x(double Value) override {
        // The difference needs the old x, so the members move before the new value is stored: from
        // 10 to 25, a member at 40 goes to 55. While exists is false the value is only stored.
        if (!_skipTransformChildren && exists && x != Value)
            transformChildren<double>(&FeTypedSpriteGroup::xTransform, Value - x);
        return x = Value;
    }
    double set_y(double Value) override {
        if (!_skipTransformChildren && exists && y != Value)
            transformChildren<double>(&FeTypedSpriteGroup::yTransform, Value - y);
        return y = Value;
    }
    double set_angle(double Value) override {
        if (exists && angle != Value)
            transformChildren<double>(&FeTypedSpriteGroup::angleTransform, Value - angle);
        return angle = Value;
    }
    // A group faded to 0 has no ratio to scale by; its members then take the new alpha itself, so that
    // fading a group out and back in shows its members again.
    double set_alpha(double Value) override {
        // Clamped before the comparison, so asking for 3 on a group already at 1 changes nothing,
        // and the ratio is worked out from the value that will be stored. Going from 0.8 to 0.4
        // gives 0.5, so a member at 0.6 ends at 0.3.
        Value = std::clamp(Value, 0.0, 1.0);
        if (exists && alpha != Value) {
            if (alpha > 0)
                transformChildren<double>(&FeTypedSpriteGroup::alphaTransform, Value / alpha);
            else
                transformChildren<double>([](const MemberPtr& S, double a) { S->set_alpha(a); }, Value);
        }
        // Stored last, as both the comparison and the ratio above need the old alpha. After a fade
        // to 0 the members are at 0 too, so their former differences cannot be recovered from a
        // ratio.
        return alpha = Value;
    }
    int32_t set_facing(int32_t Value) override {
        if (exists && facing != Value)
            transformChildren<int32_t>(&FeTypedSpriteGroup::facingTransform, Value);
        return facing = Value;
    }
    bool set_flipX(bool Value) override {
        if (exists && flipX != Value) transformChildren<bool>(&FeTypedSpriteGroup::flipXTransform, Value);
        return flipX = Value;
    }
    bool set_flipY(bool Value) override {
        if (exists && flipY != Value) transformChildren<bool>(&FeTypedSpriteGroup::flipYTransform, Value);
        return flipY = Value;
    }
    bool set_moves(bool Value) override {
        if (exists && moves != Value) transformChildren<bool>(&FeTypedSpriteGroup::movesTransform, Value);
        return moves = Value;
    }
    bool set_immovable(bool Value) override {
        if (exists && immovable != Value)
            transformChildren<bool>(&FeTypedSpriteGroup::immovableTransform, Value);
        return immovable = Value;
    }
    bool set_pixelPerfectRender(std::optional<bool> Value) override {
        // While the group has no value of its own, each call is forwarded, even one that passes an
        // empty value; the members may have been set apart from the group, and an equal comparison
        // would not show it.
        if (exists && (!pixelPerfectRender.has_value() || pixelPerfectRender != Value))
            transformChildren<std::optional<bool>>(&FeTypedSpriteGroup::pixelPerfectTransform, Value);
        return FeObject::set_pixelPerfectRender(Value);
    }
    uint32_t set_color(uint32_t Value) override {
        if (exists && color != Value)
            transformChildren<uint32_t>(&FeTypedSpriteGroup::gColorTransform, Value);
        return color = Value;
    }
    std::optional<platform::BlendMode> set_blend(std::optional<platform::BlendMode> Value) override {
        if (exists && blend != Value)
            transformChildren<std::optional<platform::BlendMode>>(&FeTypedSpriteGroup::blendTransform, Value);
        return blend = Value;
    }
    bool set_solid(bool Value) override {
        if (exists && get_solid() != Value)
            transformChildren<bool>(&FeTypedSpriteGroup::solidTransform, Value);
        return FeObject::set_solid(Value);
    }
    bool set_visible(bool Value) override {
        if (exists && visible != Value) transformChildren<bool>(&FeTypedSpriteGroup::visibleTransform, Value);
        return FeBasic::set_visible(Value);
    }
    bool set_active(bool Value) override {
        if (exists && active != Value) transformChildren<bool>(&FeTypedSpriteGroup::activeTransform, Value);
        return FeBasic::set_active(Value);
    }
    bool set_exists(bool Value) override {
        // Not guarded by exists, unlike most setters here: with that guard, a group whose exists
        // is false could never pass true on to its members. set_alive and set_cameras forward
        // without the guard as well.
        if (exists != Value) transformChildren<bool>(&FeTypedSpriteGroup::existsTransform, Value);
        return FeBasic::set_exists(Value);
    }
    bool set_alive(bool Value) override {
        if (alive != Value) transformChildren<bool>(&FeTypedSpriteGroup::aliveTransform, Value);
        return FeBasic::set_alive(Value);
    }
    std::shared_ptr<FeCameraList> set_cameras(const std::shared_ptr<FeCameraList>& Value) override {
        if (get_cameras() != Value)
            transformChildren<std::shared_ptr<FeCameraList>>(&FeTypedSpriteGroup::camerasTransform, Value);
        return FeBasic::set_cameras(Value);
    }

    // Measurements and tests.
    double set_width(double Value) override { return Value; }
    double set_height(double Value) override { return Value; }
    // From the smallest x to the furthest right edge, not the sum of widths: members at 10 with
    // width 20 and at 50 with width 5 give 55 - 10 = 45.
    double get_width() override {
        return span([](const MemberPtr& s) { return s->x; },
                    [](const MemberPtr& s) { return s->get_width(); });
    }
    double get_height() override {
        return span([](const MemberPtr& s) { return s->y; },
                    [](const MemberPtr& s) { return s->get_height(); });
    }

    // True as soon as one shown member is on screen; a group with no shown members is never on
    // screen.
    bool isOnScreen(const std::shared_ptr<FeCamera>& Camera = nullptr) override {
        return anyShown([&](const MemberPtr& s) { return s->isOnScreen(Camera); });
    }
    // A weak point goes back to its pool once, after every member has been asked.
    bool overlapsPoint(FePoint* Point, bool InScreenSpace = false,
                       const std::shared_ptr<FeCamera>& Camera = nullptr) override {
        return withSharedPoint(Point, [&](FePoint* p) {
            return anyShown([&](const MemberPtr& s) { return s->overlapsPoint(p, InScreenSpace, Camera); });
        });
    }
    bool pixelsOverlapPoint(FePoint* Point, uint32_t Mask = 0xFF,
                            const std::shared_ptr<FeCamera>& Camera = nullptr) override {
        return withSharedPoint(Point, [&](FePoint* p) {
            return anyShown([&](const MemberPtr& s) { return s->pixelsOverlapPoint(p, Mask, Camera); });
        });
    }

    // The group has no picture of its own: these change nothing.
    FeSprite* loadGraphicFromSprite(FeSprite&) override { return this; }
    FeSprite* loadGraphic(const FeGraphicSource&, bool = false, int32_t = 0, int32_t = 0, bool = false,
                          const std::string& = "") override {
        return this;
    }
    FeSprite* loadRotatedGraphic(const FeGraphicSource&, int32_t = 16, int32_t = -1, bool = false,
                                 bool = false, const std::string& = "") override {
        return this;
    }
    FeSprite* makeGraphic(int32_t, int32_t, uint32_t = 0xFFFFFFFFu, bool = false,
                          const std::string& = "") override {
        return this;
    }
    void resetHelpers() override {}
    void stamp(FeSprite&, int32_t = 0, int32_t = 0) override {}
    void updateColorTransform() override {}
    void calcFrame(bool = false) override {}
    std::shared_ptr<platform::BitmapData> get_pixels() override { return nullptr; }
    // Hands the argument back as an assignment would, but stores nothing: get_pixels still gives
    // null afterwards.
    std::shared_ptr<platform::BitmapData>
    set_pixels(const std::shared_ptr<platform::BitmapData>& Value) override {
        return Value;
    }
    std::shared_ptr<FeFrame> set_frame(const std::shared_ptr<FeFrame>& Value) override { return Value; }
    std::shared_ptr<FeFramesCollection>
    set_frames(const std::shared_ptr<FeFramesCollection>& Value) override {
        return Value;
    }

    // Null unless positions were asked for; then one list with the members' results joined in list
    // order, empty if no member found any. Only the pointers are moved across, so the points
    // themselves pass to the caller.
    std::unique_ptr<std::vector<FePoint*>> replaceColor(uint32_t Color, uint32_t NewColor,
                                                        bool FetchPositions = false) override {
        std::unique_ptr<std::vector<FePoint*>> positions;
        if (FetchPositions) positions = std::make_unique<std::vector<FePoint*>>();
        for (std::size_t i = 0; _sprites != nullptr && i < _sprites->size(); ++i) {
            MemberPtr sprite = (*_sprites)[i];
            if (sprite == nullptr) continue;
            auto found = sprite->replaceColor(Color, NewColor, FetchPositions);
            if (positions && found) positions->insert(positions->end(), found->begin(), found->end());
        }
        return positions;
    }

    // Member clones start at (0, 0), so they land at the new group's position.
    std::shared_ptr<FeSprite> clone() override {
        // Carries over position and size limit, not alpha, angle or the other properties. A
        // subclass that does not override clone gets a plain group of this type.
        auto copy = std::make_shared<FeTypedSpriteGroup<T>>(x, y, get_maxSize());
        for (std::size_t i = 0; _sprites != nullptr && i < _sprites->size(); ++i) {
            MemberPtr sprite = (*_sprites)[i];
            if (sprite == nullptr) continue;
            // A member whose clone is not a T is left out, so the copy can be shorter than the
            // original. add applies the shift, turning 0 into the new group's x and y.
            if (auto member = std::dynamic_pointer_cast<T>(sprite->clone())) copy->add(member);
        }
        return copy;
    }

private:
    // The callback points live here; the sprite's point fields borrow them, so they are given up before
    // these go.
    std::unique_ptr<FeCallbackPoint> _offsetPoint, _originPoint, _scalePoint, _scrollFactorPoint;

    // Runs from the constructor and again with each initVars. Old points are released first;
    // otherwise replacing their owners would free points that the sprite's fields still refer to.
    // The reset calls then drop points the sprite made for itself before the fields borrow the new
    // ones.
    void initGroupVars() {
        featherType = 4;
        releasePoints();
        _offsetPoint = makePoint(&FeTypedSpriteGroup::offsetCallback);
        _originPoint = makePoint(&FeTypedSpriteGroup::originCallback);
        _scalePoint = makePoint(&FeTypedSpriteGroup::scaleCallback);
        _scrollFactorPoint = makePoint(&FeTypedSpriteGroup::scrollFactorCallback);
        offset.reset();
        origin.reset();
        scale.reset();
        scrollFactor.reset();
        offset = _offsetPoint.get();
        origin = _originPoint.get();
        scale = _scalePoint.get();
        scrollFactor = _scrollFactorPoint.get();
        // Set only after the four fields are in place. When initVars runs on a group that already
        // has members, these values can reach them through the callbacks.
        scale->set(1, 1);
        scrollFactor->set(1, 1);
        if (animation != nullptr) animation->destroy();
        animation = nullptr;
    }

    // Calling through the member pointer still dispatches virtually, so a subclass's override of
    // offsetCallback and the like is the one run. The lambda keeps a plain this, which holds
    // because the group owns the points and they go no later than it does.
    std::unique_ptr<FeCallbackPoint> makePoint(void (FeTypedSpriteGroup::*callback)(FePoint*)) {
        return std::make_unique<FeCallbackPoint>([this, callback](FePoint* p) { (this->*callback)(p); });
    }

    void releasePoints() {
        auto drop = [](FeOwned<FePoint>& field, std::unique_ptr<FeCallbackPoint>& point) {
            if (point == nullptr) return;
            // The field is detached only if it still borrows this very point; one that has since
            // been given another point keeps it. Detaching before the reset below avoids a second
            // delete of the same object.
            if (field.get() == point.get()) (void)field.release();
            point->destroy();
            point.reset();
        };
        drop(offset, _offsetPoint);
        drop(origin, _originPoint);
        drop(scale, _scalePoint);
        drop(scrollFactor, _scrollFactorPoint);
    }

    // Does nothing if either point is null, as can happen with a member whose points have already
    // been released.
    static void copyInto(FePoint* target, FePoint* source) {
        if (target != nullptr && source != nullptr) target->set(source->x, source->y);
    }

    // The counterpart of transformChildren for points. It does not look at the group's exists, so
    // a point changed on a group that does not exist still reaches the members.
    void transformPoint(void (*function)(const MemberPtr&, FePoint*), FePoint* p) {
        if (_sprites == nullptr) return;
        for (std::size_t i = 0; _sprites != nullptr && i < _sprites->size(); ++i) {
            MemberPtr sprite = (*_sprites)[i];
            if (sprite != nullptr) function(sprite, p);
        }
    }

    // Refused when the inner group would not take the sprite: already a member, or full without a free
    // position.
    bool wouldAccept(const MemberPtr& Sprite) {
        // Has to agree with what the inner group's add refuses; if the two differed, a sprite
        // could be shifted and faded without being taken in.
        if (group->members == nullptr) return false;
        const auto& list = *group->members;
        if (std::find(list.begin(), list.end(), Sprite) != list.end()) return false;
        // An empty position counts even at the limit: with maxSize 4 and length 4, a null at index
        // 2 still leaves room. Without one the sprite is refused, and a maxSize of 0 means no
        // limit.
        if (group->getFirstNull() != -1) return true;
        return !(group->maxSize > 0 && group->length >= group->maxSize);
    }

    // Turns the sprite's own values into the group's: at group x 100 and alpha 0.5, a sprite at x
    // 5 with alpha 0.8 becomes 105 and 0.4. Scroll factor and cameras are replaced, not combined.
    void preAdd(const MemberPtr& Sprite) {
        Sprite->set_x(Sprite->x + x);
        Sprite->set_y(Sprite->y + y);
        Sprite->set_alpha(Sprite->alpha * alpha);
        if (Sprite->scrollFactor && scrollFactor) Sprite->scrollFactor->set(scrollFactor->x, scrollFactor->y);
        Sprite->set_cameras(_cameras);
    }

    // A group whose positions are all empty has no bounds and measures 0, as an empty group does.
    template <class Pos, class Size> double span(Pos pos, Size size) {
        // Hidden and non-existing members count towards the bounds; only empty positions are
        // passed over. The infinities make the first member found set both ends, and if none is
        // found lo stays above hi, which the last line turns into 0.
        if (group == nullptr || group->length == 0 || _sprites == nullptr) return 0;
        double lo = std::numeric_limits<double>::infinity();
        double hi = -std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < _sprites->size(); ++i) {
            MemberPtr sprite = (*_sprites)[i];
            if (sprite == nullptr) continue;
            lo = std::min(lo, pos(sprite));
            hi = std::max(hi, pos(sprite) + size(sprite));
        }
        return lo > hi ? 0 : hi - lo;
    }

    // Stops at the first member that passes, so later members are not asked. Members that do not
    // exist or are not visible are skipped before the test runs.
    template <class Test> bool anyShown(Test test) {
        for (std::size_t i = 0; _sprites != nullptr && i < _sprites->size(); ++i) {
            MemberPtr sprite = (*_sprites)[i];
            if (sprite != nullptr && sprite->exists && sprite->visible && test(sprite)) return true;
        }
        return false;
    }

    // The members' tests give a weak point back to its pool; each is handed a private copy instead.
    template <class Test> bool withSharedPoint(FePoint* Point, Test test) {
        if (Point == nullptr) return false;
        FePoint copy(Point->x, Point->y);
        // The result is kept so that the caller's point is given back whether or not a member
        // matched, and only once.
        bool result = test(&copy);
        Point->putWeak();
        return result;
    }
};

using FeSpriteGroup = FeTypedSpriteGroup<FeSprite>;

} // namespace feather
