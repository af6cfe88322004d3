/*
 * Tries three driver paths in turn and pins the first that loads with RTLD_NODELETE; if none
 * loads, nothing happens.
 */
#include "tests/support/MesaDriver.h"

#include <dlfcn.h>

#include <initializer_list>

namespace qvtest {

void keepMesaSoftwareDriverLoaded() {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib64/dri/swrast_dri.so",
                             "/usr/lib/dri/swrast_dri.so"})
        if (dlopen(path, RTLD_NOW | RTLD_NODELETE) != nullptr) return;
}

} // namespace qvtest
