#include "platform/files/JsonReader.h"

#include <stdexcept>
#include <string>

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

Json parseWithin(std::string_view text, bool throwOnError, bool& tooDeep) {
    tooDeep = false;
    // The library calls this with the number of lists and objects around the one that starts; a list or
    // object past the limit is dropped at once, so nothing below it is ever built.
    const Json::parser_callback_t withinDepth = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        if (event != Json::parse_event_t::object_start && event != Json::parse_event_t::array_start)
            return true;
        if (depth < JsonReader::MAX_DEPTH) return true;
        tooDeep = true;
        return false;
    };
    return Json::parse(text.begin(), text.end(), withinDepth, throwOnError);
}

} // namespace

nlohmann::ordered_json JsonReader::parse(std::string_view text) {
    bool tooDeep = false;
    Json value = parseWithin(text, false, tooDeep);
    if (tooDeep) return Json(Json::value_t::discarded);
    return value;
}

nlohmann::ordered_json JsonReader::parseOrThrow(std::string_view text) {
    bool tooDeep = false;
    Json value = parseWithin(text, true, tooDeep);
    if (tooDeep) throw std::runtime_error("JSON nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
    return value;
}

} // namespace platform
