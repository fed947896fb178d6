// Under the leak checker: keeps Mesa's OpenGL libraries loaded for the whole test run. SDL loads
// them when a display is created and unloads them when it is destroyed; what Mesa keeps for the
// life of the process would then be reported as leaked from unnamed, unloaded modules. Kept
// loaded, that memory stays reachable and the check looks at our own allocations only.
#if defined(__SANITIZE_ADDRESS__)
#define VORLAX_KEEP_GL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLAX_KEEP_GL 1
#endif
#endif

#ifdef VORLAX_KEEP_GL
#include <dlfcn.h>

#include <string>

namespace {

const bool KeptLoaded = [] {
  for (const char* name :
       {"libEGL.so.1", "libEGL_mesa.so.0", "libGL.so.1", "libGLX_mesa.so.0", "libglapi.so.0"}) {
    dlopen(name, RTLD_NOW | RTLD_NODELETE);
  }
  // The software driver lives in the multiarch DRI folder; a missing one is simply not kept.
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu/dri/", "/usr/lib/aarch64-linux-gnu/dri/",
                          "/usr/lib64/dri/", "/usr/lib/dri/"}) {
    if (dlopen((std::string(dir) + "swrast_dri.so").c_str(), RTLD_NOW | RTLD_NODELETE)) break;
  }
  return true;
}();

}  // namespace
#endif
