#include "ambrelith/engine.h"
#include "ambrelith/plugins/registration.h"

// Registers the native plug-ins the host ships, in their fixed order. What a
// registration does is the plug-in's business; nothing is checked here.
extern "C" void RegisterNativePlugins(AmbEngineRef engine) {
#define AMB_REGISTER_PLUGIN(name, registerWithRegistrar) \
    registerWithRegistrar(AmbEngineGetPluginRegistrar(engine, name));
    AMB_NATIVE_PLUGINS(AMB_REGISTER_PLUGIN)
#undef AMB_REGISTER_PLUGIN
}
