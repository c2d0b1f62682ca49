#include "engine_host_window.h"

#include "ambrelith/plugins/registration.h"

// Results are not examined: what a registration does is the plug-in's business.
void RegisterNativePlugins(AmbEngineRef engine) {
#define AMB_REGISTER_PLUGIN(name, registerWithRegistrar) \
    registerWithRegistrar(AmbEngineGetPluginRegistrar(engine, name));
    AMB_NATIVE_PLUGINS(AMB_REGISTER_PLUGIN)
#undef AMB_REGISTER_PLUGIN
}
