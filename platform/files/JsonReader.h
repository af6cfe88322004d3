#pragma once
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Every JSON text that comes from outside the program (descriptions a player can edit, the saved record)
// is read here. Lists and objects may nest MAX_DEPTH deep at most: the library builds a deeper value
// without trouble, but copying, comparing or writing it out recurses once per level and would exhaust
// the stack, so such a text is refused as malformed before any of it is kept.
class JsonReader {
public:
    JsonReader() = delete;

    // Far deeper than any description or record the game writes (a few levels).
    static constexpr int MAX_DEPTH = 256;

    // The value, or a discarded value (is_discarded()) when the text is not JSON or nests too deep.
    static nlohmann::ordered_json parse(std::string_view text);
    // The value; the library's parse error when the text is not JSON, std::runtime_error when it nests
    // too deep.
    static nlohmann::ordered_json parseOrThrow(std::string_view text);
};

} // namespace platform
