// Shared by the six libraries: registers a new facility object under the
// registrar's name; the engine deletes it when it ends.
#pragma once

#include "ambrelith/engine.h"

namespace amb::plugins::detail {

template <class Interface, class Impl>
void registerFacility(AmbPluginRegistrarRef registrar) {
    if (!registrar) return;  // an engine that gives no registrar gets no facility
    // The app casts the stored pointer back to Interface*, so store exactly that.
    Interface* facility = new Impl;
    AmbPluginRegistrarSetFacility(registrar, facility, [](void* p) { delete static_cast<Interface*>(p); });
}

}  // namespace amb::plugins::detail
