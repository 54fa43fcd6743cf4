#pragma once
// Under LeakSanitizer: Mesa's software rasteriser keeps some memory for the
// life of the process in globals of its driver module. The driver is
// unloaded before the leak check runs, which then sees that memory as lost.
// Keeping the module loaded leaves it reachable, so only real leaks show.
// Included by the fixtures of the suites that draw.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <string>

namespace kelmar::test {

inline const bool glDriverKeptLoaded = [] {
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu/dri/", "/usr/lib/aarch64-linux-gnu/dri/", "/usr/lib64/dri/",
                               "/usr/lib/dri/"})
        for (const char* driver : {"swrast_dri.so", "kms_swrast_dri.so"})
            dlopen((std::string(folder) + driver).c_str(), RTLD_LAZY | RTLD_NODELETE);
    return true;
}();

}  // namespace kelmar::test
#endif
