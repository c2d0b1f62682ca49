/*
 * Forwards each name to one process-wide lookup function, answering null while none is installed.
 */
#include "services/platform_plugins.h"

namespace PlatformPlugins {
namespace {
Lookup g_lookup = nullptr;
}

void setLookup(Lookup lookup) { g_lookup = lookup; }

void* facility(const char* pluginName) {
    if (!g_lookup || !pluginName) return nullptr;
    return g_lookup(pluginName);
}

}  // namespace PlatformPlugins
