/*
 * Turns a message into a line of text and hands it to one replaceable function, initially the one
 * that prints to standard output.
 */
#include "platform/Log.h"

#include <iostream>

namespace platform {

Log::TraceFunction Log::trace = &Log::standardTrace;

std::string Log::text(const nlohmann::ordered_json& value) {
    // Returned directly because dump() would put quotes around a string and escape it.
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

void Log::standardTrace(const nlohmann::ordered_json& value, const PosInfos* infos) {
    std::string line = text(value);
    // Value "a" with extras 1 and true prints a,1,true.
    if (infos && infos->customParams)
        for (const auto& extra : *infos->customParams)
            line += "," + text(extra);
    std::cout << line << std::endl;
}

void trace(const nlohmann::ordered_json& value,
           std::optional<std::vector<nlohmann::ordered_json>> customParams,
           const std::source_location& where) {
    PosInfos infos{where.file_name(), static_cast<int>(where.line()), "", where.function_name(),
                   std::move(customParams)};
    // Copied: the function may replace itself while it runs.
    Log::TraceFunction function = Log::trace;
    // An empty function drops the message; infos lives only until this call returns.
    if (function) function(value, &infos);
}

} // namespace platform
