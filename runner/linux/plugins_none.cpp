#include "ambrelith/engine.h"

// Registers the native plug-ins the host ships, in their fixed order.
extern "C" void RegisterNativePlugins(AmbEngineRef) {}
