#pragma once
#include <string>
#include <vector>

#include "platform/process/Trace.h"

namespace qvtest {

// Takes over the program's diagnostic channel while the object lives, keeping each message as a line;
// the function in place before comes back when it goes.
class TraceLines {
public:
    TraceLines() : _before(platform::Trace::getFunction()) {
        platform::Trace::setFunction(
            [this](const std::string& message, const std::source_location&) { lines.push_back(message); });
    }
    ~TraceLines() {
        if (_before)
            platform::Trace::setFunction(_before);
        else
            platform::Trace::setFunction(nullptr);
    }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;

    std::vector<std::string> lines;

private:
    platform::Trace::FunctionWithParams _before;
};

} // namespace qvtest
