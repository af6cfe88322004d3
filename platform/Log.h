#pragma once
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

// Where a diagnostic message comes from, and the further values given with it.
struct PosInfos {
    std::string fileName;
    int lineNumber = 0;
    std::string className;
    std::string methodName;
    std::optional<std::vector<nlohmann::ordered_json>> customParams;
};

// The program's trace function: every diagnostic message goes through the one replaceable function
// `trace`, with its caller's position. The standard function writes the message's text as one line
// on the standard output.
class Log {
public:
    using TraceFunction = std::function<void(const nlohmann::ordered_json& value, const PosInfos* infos)>;

    Log() = delete;

    static TraceFunction trace;
    static void standardTrace(const nlohmann::ordered_json& value, const PosInfos* infos);
    // A text stays itself; any other value is written in its JSON form.
    static std::string text(const nlohmann::ordered_json& value);
};

// Sends one message through the trace function, with the caller's position (and extra values, when
// given, as the position's custom parameters).
void trace(const nlohmann::ordered_json& value,
           std::optional<std::vector<nlohmann::ordered_json>> customParams = std::nullopt,
           const std::source_location& where = std::source_location::current());

} // namespace platform
