#pragma once

namespace platform {

class GL {
public:
    static constexpr int MAX_TEXTURE_SIZE = 0x0D33;
    // MAX_TEXTURE_SIZE: the running renderer's limit (4096 before one exists); other names give 0.
    static int getParameter(int name);
};

} // namespace platform
