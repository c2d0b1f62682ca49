// How the app reaches the native plug-ins' facilities. The lookup goes to the
// engine (installed at start-up by the layer that links it); without one, or
// when a host registered nothing under the name, plugin<F>() answers nullptr
// and the caller reports the facility missing.
#pragma once

#include "ambrelith/plugins/audio_playback.h"
#include "ambrelith/plugins/audio_recording.h"
#include "ambrelith/plugins/file_dialogs.h"
#include "ambrelith/plugins/permissions.h"
#include "ambrelith/plugins/sharing.h"
#include "ambrelith/plugins/url_opening.h"

namespace PlatformPlugins {

// Answers the facility object registered under a name, or nullptr.
using Lookup = void* (*)(const char* pluginName);

// Installs the lookup (nullptr removes it). Not thread-safe: set it on the UI
// thread before anything asks.
void setLookup(Lookup lookup);
void* facility(const char* pluginName);

// Asked at each use, never cached: hosts register their plug-ins after the
// app's entry point has run.
template <class F>
F* plugin(const char* pluginName = F::kPluginName) {
    return static_cast<F*>(facility(pluginName));
}

}  // namespace PlatformPlugins
