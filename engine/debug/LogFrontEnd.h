#pragma once
#include <memory>
#include <source_location>

#include <nlohmann/json.hpp>

#include "platform/process/Trace.h"

namespace feather {

class LogStyle;

// The debugger's log. No log window exists in this build, so messages are accepted at any time and
// kept nowhere; redirecting the program's trace output here therefore silences it.
class LogFrontEnd {
public:
    LogFrontEnd();
    virtual ~LogFrontEnd();
    LogFrontEnd(const LogFrontEnd&) = delete;
    LogFrontEnd& operator=(const LogFrontEnd&) = delete;

    bool redirectTraces = false;
    // The program's trace function as it was when this front end was made (null: the standard one).
    platform::Trace::FunctionWithParams _standardTraceFunction;

    virtual void add(const nlohmann::ordered_json& data) {}
    virtual void warn(const nlohmann::ordered_json& data) {}
    virtual void error(const nlohmann::ordered_json& data) {}
    virtual void notice(const nlohmann::ordered_json& data) {}
    virtual void advanced(const nlohmann::ordered_json& data, const std::shared_ptr<LogStyle>& style,
                          bool fireOnce = false) {}
    virtual void clear() {}
    // True sends every trace to processTraceData; false gives the program its own function back.
    virtual bool set_redirectTraces(bool redirect);
    // The message and the further values it was written with, as one list, go to the log in the
    // normal style.
    virtual void processTraceData(const nlohmann::ordered_json& data, const std::source_location& where,
                                  const platform::Trace::Params* customParams);
};

} // namespace feather
