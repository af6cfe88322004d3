/*
 * Routes the program's trace calls into the log and back. Redirecting installs a callback that
 * packs a message with its extra values and hands the list to advanced; the function found at
 * construction is put back when redirection ends.
 */
#include "engine/debug/LogFrontEnd.h"

#include "engine/debug/LogStyle.h"

namespace feather {

LogFrontEnd::LogFrontEnd() : _standardTraceFunction(platform::Trace::getFunction()) {}

LogFrontEnd::~LogFrontEnd() {
    // The trace function must not outlive the front end it calls into.
    if (redirectTraces) platform::Trace::setFunction(_standardTraceFunction);
}

bool LogFrontEnd::set_redirectTraces(bool redirect) {
    if (redirect)
        platform::Trace::setFunction(platform::Trace::FunctionWithParams(
            [this](const std::string& message, const std::source_location& where,
                   const platform::Trace::Params* customParams) {
                processTraceData(message, where, customParams);
            }));
    else
        platform::Trace::setFunction(_standardTraceFunction);
    // The destructor reads this flag to know whether the trace function has to be put back.
    return redirectTraces = redirect;
}

void LogFrontEnd::processTraceData(const nlohmann::ordered_json& data, const std::source_location& where,
                                   const platform::Trace::Params* customParams) {
    // A message "hit" written with the value 3 gives ["hit", 3]; null customParams gives a list of
    // one.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    list.push_back(data);
    if (customParams != nullptr)
        for (const auto& value : *customParams)
            list.push_back(value);
    advanced(list, LogStyle::NORMAL);
}

} // namespace feather
