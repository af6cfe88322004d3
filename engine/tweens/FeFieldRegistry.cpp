/*
 * Keeps one table from class type to named fields, links to base classes and, for engine objects,
 * a probe that tests whether an object is of that class. The header's templates strip the types
 * from their arguments and fill the table through defineErased and inheritErased. A Target settles
 * which listed class its object counts as, and find then searches that class and its bases for a
 * name. The engine's own fields are loaded on first use. Entries are not removed, which keeps
 * bound fields valid.
 */
#include "engine/tweens/FeFieldRegistry.h"

#include <deque>
#include <unordered_map>

#include "engine/core/base/FeBasic.h"
#include "engine/objects/FeObject.h"
#include "engine/objects/FeSprite.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"

namespace feather {

namespace {
struct Entry {
    std::string name;
    FeFieldRegistry::Getter get;
    FeFieldRegistry::Setter set;
};
struct Base {
    std::type_index type;
    // Turns a pointer to the derived class into one to this base; the address can change when a
    // class has several bases.
    void* (*cast)(void*);
};
struct ClassFields {
    // Returns the object's address as this class, or null if it is not one. Stays null for classes
    // that do not derive from FeBasic.
    void* (*probe)(FeBasic*) = nullptr;
    std::deque<Entry> fields; // a deque: bound fields point into it while more are listed
    std::vector<Base> bases;
};

std::unordered_map<std::type_index, ClassFields>& classes() {
    static std::unordered_map<std::type_index, ClassFields> all;
    return all;
}

// Follows the links made by inherit, to any depth, not the C++ hierarchy itself. A type does not
// count as derived from itself.
bool derivesFrom(std::type_index type, std::type_index base) {
    auto found = classes().find(type);
    if (found == classes().end()) return false;
    for (const Base& b : found->second.bases)
        if (b.type == base || derivesFrom(b.type, base)) return true;
    return false;
}

void defineEngineFields();

void ensureEngineFields() {
    static bool done = false;
    if (done) return;
    // Set before the call, because each define comes back here through defineErased and would
    // otherwise recurse without end.
    done = true;
    defineEngineFields();
}

void defineEngineFields() {
    using R = FeFieldRegistry;
    // Objects: position and size through their setters, so subclasses see each change.
    R::define<FeObject>(
        "x", [](FeObject& o) -> std::optional<double> { return o.x; },
        [](FeObject& o, double v) { o.set_x(v); }, FeFieldRegistry::Setter::Known::OBJECT_X);
    R::define<FeObject>(
        "y", [](FeObject& o) -> std::optional<double> { return o.y; },
        [](FeObject& o, double v) { o.set_y(v); }, FeFieldRegistry::Setter::Known::OBJECT_Y);
    R::define<FeObject>(
        "width", [](FeObject& o) -> std::optional<double> { return o.get_width(); },
        [](FeObject& o, double v) { o.set_width(v); });
    R::define<FeObject>(
        "height", [](FeObject& o) -> std::optional<double> { return o.get_height(); },
        [](FeObject& o, double v) { o.set_height(v); });
    R::define<FeObject>(
        "angle", [](FeObject& o) -> std::optional<double> { return o.angle; },
        [](FeObject& o, double v) { o.set_angle(v); });
    // The fields from here to health are written straight to the member, so no setter sees the
    // change.
    R::define<FeObject>("mass", &FeObject::mass);
    R::define<FeObject>("elasticity", &FeObject::elasticity);
    R::define<FeObject>("angularVelocity", &FeObject::angularVelocity);
    R::define<FeObject>("angularAcceleration", &FeObject::angularAcceleration);
    R::define<FeObject>("angularDrag", &FeObject::angularDrag);
    R::define<FeObject>("maxAngular", &FeObject::maxAngular);
    R::define<FeObject>("health", &FeObject::health);

    // Sprites: alpha and tint through their setters, which refresh the colour transform.
    R::inherit<FeSprite, FeObject>();
    R::define<FeSprite>(
        "alpha", [](FeSprite& s) -> std::optional<double> { return s.alpha; },
        [](FeSprite& s, double v) { s.set_alpha(v); });
    // The fraction is dropped on writing: 255.9 is stored as 255. The whole part must fit 32
    // unsigned bits, since C++ leaves other conversions undefined.
    R::define<FeSprite>(
        "color", [](FeSprite& s) -> std::optional<double> { return static_cast<double>(s.color); },
        [](FeSprite& s, double v) { s.set_color(static_cast<std::uint32_t>(v)); });

    // The platform's display objects (the splash screen fades them).
    using platform::DisplayObject;
    R::define<DisplayObject>("x", &DisplayObject::x);
    R::define<DisplayObject>("y", &DisplayObject::y);
    R::define<DisplayObject>("scaleX", &DisplayObject::scaleX);
    R::define<DisplayObject>("scaleY", &DisplayObject::scaleY);
    R::define<DisplayObject>("rotation", &DisplayObject::rotation);
    R::define<DisplayObject>("alpha", &DisplayObject::alpha);
    // These links alone create the entries of both classes, so knows accepts them although they
    // list no fields of their own.
    R::inherit<platform::Sprite, DisplayObject>();
    R::inherit<platform::TextField, DisplayObject>();
}
} // namespace

bool FeFieldRegistry::knows(std::type_index type) {
    ensureEngineFields();
    return classes().count(type) != 0;
}

void FeFieldRegistry::defineErased(std::type_index type, Probe probe, const std::string& name, Getter get,
                                   Setter set) {
    // The engine's fields go in first, so a caller that redefines one of them replaces it instead
    // of being overwritten later.
    ensureEngineFields();
    ClassFields& entry = classes()[type];
    if (probe != nullptr) entry.probe = probe;
    for (Entry& field : entry.fields) {
        if (field.name == name) {
            // Replaced in place: fields already bound point at these two members and use the new
            // functions from their next call.
            field.get = std::move(get);
            field.set = std::move(set);
            return;
        }
    }
    entry.fields.push_back({name, std::move(get), std::move(set)});
}

void FeFieldRegistry::inheritErased(std::type_index type, Probe probe, std::type_index base,
                                    void* (*cast)(void*)) {
    ensureEngineFields();
    ClassFields& entry = classes()[type];
    if (probe != nullptr) entry.probe = probe;
    for (const Base& b : entry.bases)
        if (b.type == base) return;
    entry.bases.push_back({base, cast});
}

std::optional<std::pair<std::type_index, void*>> FeFieldRegistry::classOf(FeBasic* object) {
    std::optional<std::pair<std::type_index, void*>> best;
    if (object == nullptr) return best;
    ensureEngineFields();
    for (const auto& [type, entry] : classes()) {
        if (entry.probe == nullptr) continue;
        void* address = entry.probe(object);
        if (address == nullptr) continue;
        // The map has no fixed order, so a more derived match must be able to replace an earlier
        // one. A FeSprite passes the probes of both FeObject and FeSprite, and the inherit link
        // lets FeSprite win whichever comes first. Between matches with no link, the first one met
        // stays.
        if (!best || derivesFrom(type, best->first)) best.emplace(type, address);
    }
    return best;
}

std::optional<FeFieldRegistry::Field> FeFieldRegistry::find(std::type_index type, void* object,
                                                            const std::string& name) {
    ensureEngineFields();
    auto found = classes().find(type);
    if (found == classes().end()) return std::nullopt;
    // A class's own field hides a base's field of the same name. The pointers handed out stay
    // valid because neither map nodes nor deque entries move when more are added.
    for (const Entry& field : found->second.fields)
        if (field.name == name) return Field(object, &field.get, &field.set);
    // Bases are searched depth first in the order they were listed, each with the address cast to
    // that base, as its getters and setters expect.
    for (const Base& base : found->second.bases)
        if (auto field = find(base.type, base.cast(object), name)) return field;
    return std::nullopt;
}

std::optional<FeFieldRegistry::Field> FeFieldRegistry::Target::field(const std::string& name) const {
    if (_object == nullptr) return std::nullopt;
    return find(_type, _object, name);
}

} // namespace feather
