/* Registration functions of the six native plug-in libraries. A host asks the
 * engine for the registrar of a plug-in's name and hands it to that plug-in's
 * function, which registers the plug-in's facility under the name. Plain C,
 * so the Windows host compiles it without the toolkit. */
#ifndef AMBRELITH_PLUGINS_REGISTRATION_H
#define AMBRELITH_PLUGINS_REGISTRATION_H

#include "ambrelith/engine.h"

#if defined(_WIN32)
#  if defined(AMB_PLUGIN_BUILD)
#    define AMB_PLUGIN_EXPORT __declspec(dllexport)
#  else
#    define AMB_PLUGIN_EXPORT __declspec(dllimport)
#  endif
#else
#  define AMB_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

/* The fixed names; the app looks each facility up by the same name. */
#define AMB_PLUGIN_AUDIO_PLAYBACK "ambrelith/audio_playback"
#define AMB_PLUGIN_FILE_DIALOGS "ambrelith/file_dialogs"
#define AMB_PLUGIN_PERMISSIONS "ambrelith/permissions"
#define AMB_PLUGIN_AUDIO_RECORDING "ambrelith/audio_recording"
#define AMB_PLUGIN_SHARING "ambrelith/sharing"
#define AMB_PLUGIN_URL_OPENING "ambrelith/url_opening"

#ifdef __cplusplus
extern "C" {
#endif

AMB_PLUGIN_EXPORT void AudioPlaybackPluginRegisterWithRegistrar(AmbPluginRegistrarRef registrar);
AMB_PLUGIN_EXPORT void FileDialogsPluginRegisterWithRegistrar(AmbPluginRegistrarRef registrar);
AMB_PLUGIN_EXPORT void PermissionsPluginRegisterWithRegistrar(AmbPluginRegistrarRef registrar);
AMB_PLUGIN_EXPORT void AudioRecordingPluginRegisterWithRegistrar(AmbPluginRegistrarRef registrar);
AMB_PLUGIN_EXPORT void SharingPluginRegisterWithRegistrar(AmbPluginRegistrarRef registrar);
AMB_PLUGIN_EXPORT void UrlOpeningPluginRegisterWithRegistrar(AmbPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

/* Every host registers the six in this order. */
#define AMB_NATIVE_PLUGINS(X)                                        \
    X(AMB_PLUGIN_AUDIO_PLAYBACK, AudioPlaybackPluginRegisterWithRegistrar)   \
    X(AMB_PLUGIN_FILE_DIALOGS, FileDialogsPluginRegisterWithRegistrar)       \
    X(AMB_PLUGIN_PERMISSIONS, PermissionsPluginRegisterWithRegistrar)        \
    X(AMB_PLUGIN_AUDIO_RECORDING, AudioRecordingPluginRegisterWithRegistrar) \
    X(AMB_PLUGIN_SHARING, SharingPluginRegisterWithRegistrar)                \
    X(AMB_PLUGIN_URL_OPENING, UrlOpeningPluginRegisterWithRegistrar)

#endif
