#pragma once
#include <string>

namespace feather {

// The kind of a frame collection; a graphic files its collections by it. Two USER kinds are one only
// when their texts are equal.
struct FeFrameCollectionType {
    enum Kind { IMAGE, TILES, ATLAS, FONT, USER, FILTER };
    Kind kind = IMAGE;
    std::string type = {};

    static FeFrameCollectionType user(std::string Type) { return {USER, std::move(Type)}; }
    bool operator==(const FeFrameCollectionType& other) const {
        return kind == other.kind && (kind != USER || type == other.type);
    }
};

} // namespace feather
