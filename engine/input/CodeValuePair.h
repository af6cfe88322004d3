#pragma once

namespace feather {

// One key of a keyboard record: its code and its status.
struct CodeValuePair {
    int code = 0;
    int value = 0;
};

} // namespace feather
