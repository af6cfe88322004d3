#include "platform/drawing/GLDriver.h"

#include <dlfcn.h>
#include <link.h>

namespace platform {

namespace {

int addDriver(struct dl_phdr_info* info, size_t, void* found) {
    const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    const std::string suffix = "_dri.so";
    const bool dri =
        name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    // EGL's dispatching library loads the vendor's (libEGL_mesa.so.0) by name and lets it go at the end.
    const std::size_t file = name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1;
    const bool eglVendor = name.compare(file, 7, "libEGL_") == 0;
    if (dri || eglVendor) static_cast<std::vector<std::string>*>(found)->push_back(name);
    return 0;
}

} // namespace

std::vector<std::string> GLDriver::loaded() {
    std::vector<std::string> found;
    dl_iterate_phdr(&addDriver, &found);
    return found;
}

void GLDriver::keepLoaded() {
    // Loads nothing new: marks what is there never to be unloaded. The handle is never closed.
    for (const std::string& driver : loaded())
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace platform
