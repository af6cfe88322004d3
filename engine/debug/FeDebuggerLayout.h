#pragma once
#include <cstdint>
#include <string>

namespace feather {

// How the debugger arranges its windows on the screen; a value is identified by its index.
enum class FeDebuggerLayout { STANDARD = 0, MICRO = 1, BIG = 2, TOP = 3, LEFT = 4, RIGHT = 5 };

// "FeDebuggerLayout." followed by the value's name.
std::string toString(FeDebuggerLayout layout);
// The value of that name or index; an unknown name or index is an error.
FeDebuggerLayout feDebuggerLayoutFromName(const std::string& name);
FeDebuggerLayout feDebuggerLayoutFromIndex(int32_t index);

} // namespace feather
