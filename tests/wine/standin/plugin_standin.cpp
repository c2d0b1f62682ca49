// One of the six plug-in libraries, built once per registration function
// (AMB_STANDIN_REGISTER names it): registers a token facility.
#define AMB_PLUGIN_BUILD
#include "ambrelith/plugins/registration.h"

static int g_facility;

extern "C" void AMB_STANDIN_REGISTER(AmbPluginRegistrarRef registrar) {
    AmbPluginRegistrarSetFacility(registrar, &g_facility, nullptr);
}
