#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/base/TextTable.h"

namespace feather {

// The serialized text of the asset manifest and the saved record: every value begins with a one-letter
// token (n t f z i d k m p y R a u o). Only plain values are read: tokens that would look a class or an
// enumeration up by name, or refer back to earlier objects, are rejected like any other unknown char,
// because the saved record is a file the user can edit.
class FeSerializer {
public:
    FeSerializer() = delete;

    // Lists and records nest this deep at most; a deeper text is refused with "Invalid object" rather
    // than allowed to exhaust the stack.
    static constexpr int MAX_DEPTH = 256;
    // Nulls that "u" runs may expand to in one text; more is refused (as an invalid char at the "u")
    // rather than allowed to exhaust memory. The writer spells out the nulls past this budget one by
    // one, so whatever it writes is read back.
    static constexpr long long MAX_NULL_RUN = 1 << 20;
    // Text that "R" references may copy in one text (each reference is a copy of its string); more is
    // refused as an invalid string reference. The writer writes a string in full once its references
    // would pass this budget, so whatever it writes is read back.
    static constexpr long long MAX_REFERENCED_TEXT = 64LL << 20;

    // Throws feather::Error with "Invalid char <c> at position <p>", "Invalid string length",
    // "Invalid string reference", "Invalid object" or "Invalid object key", and nothing else. Text after
    // the first complete value is ignored. Takes time close to linear in the text, however many keys
    // a record has and whatever they are: its keys are found in a table hashed under the process's key
    // whose lookups are bounded whatever the hash gives (TextTable).
    static nlohmann::ordered_json unserialize(const std::string& text);
    // The same reading, the keys of its records found in tables hashed by `hash`, whose work (the slots
    // and keys looked at, as TextTable::steps counts them) is added to `steps`: whatever the hash gives,
    // it grows with the text alone, which tests count.
    static nlohmann::ordered_json unserializeCounted(const std::string& text, TextTable::Hash hash,
                                                     std::size_t& steps);

    // Integers outside 32 bits are written as floats; binary and discarded values as null.
    static std::string serialize(const nlohmann::ordered_json& value);
    // The same text, or nothing when it would be longer than `maxBytes`: the writing stops where the
    // text passes the bound, so a value far too large is never written whole to be judged.
    static std::optional<std::string> serializeWithin(const nlohmann::ordered_json& value,
                                                      std::size_t maxBytes);
};

} // namespace feather
