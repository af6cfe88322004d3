#include "engine/input/VirtualInputData.h"

namespace feather {

const std::string& VirtualInputData::embeddedText() {
    static const std::string text = "base = 266 46 84 84\r\n"
                                    "thumb = 266 131 52 52\r\n"
                                    "a = 0 0 132 45\r\n"
                                    "b = 0 46 132 45\r\n"
                                    "c = 0 92 132 45\r\n"
                                    "down = 0 138 132 45\r\n"
                                    "left = 133 0 132 45\r\n"
                                    "right = 133 46 132 45\r\n"
                                    "up = 133 92 132 45\r\n"
                                    "x = 266 0 132 45\r\n"
                                    "y = 133 138 132 45\r\n";
    return text;
}

VirtualInputData::VirtualInputData() {
    // The text is compiled in; a replaced resource name names no other resource, so it reads empty.
    if (resourceName == "__ASSET__:file_feather_system_VirtualInputData") _bytes = embeddedText();
}

} // namespace feather
