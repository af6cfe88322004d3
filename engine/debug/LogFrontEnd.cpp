#include "engine/debug/LogFrontEnd.h"

#include "engine/debug/LogStyle.h"

namespace feather {

LogFrontEnd::LogFrontEnd() : _standardTraceFunction(platform::Log::trace) {}

LogFrontEnd::~LogFrontEnd() {
    // The trace function must not outlive the front end it calls into.
    if (redirectTraces) platform::Log::trace = _standardTraceFunction;
}

bool LogFrontEnd::set_redirectTraces(bool redirect) {
    if (redirect)
        platform::Log::trace = [this](const nlohmann::ordered_json& data, const platform::PosInfos* info) {
            processTraceData(data, info);
        };
    else
        platform::Log::trace = _standardTraceFunction;
    return redirectTraces = redirect;
}

void LogFrontEnd::processTraceData(const nlohmann::ordered_json& data, const platform::PosInfos* info) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    list.push_back(data);
    if (info != nullptr && info->customParams)
        for (const auto& extra : *info->customParams)
            list.push_back(extra);
    advanced(list, LogStyle::NORMAL);
}

} // namespace feather
