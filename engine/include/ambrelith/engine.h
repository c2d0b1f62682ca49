/* Embedding interface of the Ambrelith engine: what a host program drives.
 * A host creates an engine from a project record, wraps it in a view controller
 * whose native window it shows, and runs its event loop. The engine loads the
 * application code library and runs its entry point. */
#ifndef AMBRELITH_ENGINE_H
#define AMBRELITH_ENGINE_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(AMB_ENGINE_BUILD)
#    define AMB_ENGINE_EXPORT __declspec(dllexport)
#  else
#    define AMB_ENGINE_EXPORT __declspec(dllimport)
#  endif
typedef wchar_t AmbPathChar;
#else
#  define AMB_ENGINE_EXPORT __attribute__((visibility("default")))
typedef char AmbPathChar;
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AmbEngine* AmbEngineRef;
typedef struct AmbViewController* AmbViewControllerRef;
typedef struct AmbView* AmbViewRef;
typedef struct AmbPluginRegistrar* AmbPluginRegistrarRef;

/* The start-up record. Paths are relative to the working directory or
 * absolute; hosts resolve them against their own folder. */
typedef struct {
  const AmbPathChar* assets_path;      /* the engine's asset folder */
  const AmbPathChar* icu_data_path;    /* the ICU data file */
  const AmbPathChar* aot_library_path; /* the application code library */
  const char* entrypoint;              /* NULL or "" selects the default entry "main" */
  int entrypoint_argc;
  const char** entrypoint_argv;        /* UTF-8 */
  int32_t preferences[3];              /* 0 = engine default */
} AmbEngineProperties;

typedef void (*AmbVoidCallback)(void* user_data);

/* Creates the engine: checks the three paths, loads the code library,
 * resolves the entry point and runs it. NULL when any piece is missing. */
AMB_ENGINE_EXPORT AmbEngineRef AmbEngineCreate(const AmbEngineProperties* properties);
/* Destroys an engine that no view controller owns. */
AMB_ENGINE_EXPORT int AmbEngineDestroy(AmbEngineRef engine);

/* A view of width x height physical pixels; takes ownership of the engine.
 * NULL when engine is NULL or the view cannot be made. */
AMB_ENGINE_EXPORT AmbViewControllerRef AmbViewControllerCreate(int width, int height, AmbEngineRef engine);
/* Destroys the view and with it the engine. */
AMB_ENGINE_EXPORT void AmbViewControllerDestroy(AmbViewControllerRef controller);
AMB_ENGINE_EXPORT AmbEngineRef AmbViewControllerGetEngine(AmbViewControllerRef controller);
AMB_ENGINE_EXPORT AmbViewRef AmbViewControllerGetView(AmbViewControllerRef controller);
AMB_ENGINE_EXPORT void AmbViewControllerForceRedraw(AmbViewControllerRef controller);
/* Offers a top-level window message to the engine first (Windows). Returns
 * non-zero when the engine handled it; *result then holds its answer. */
AMB_ENGINE_EXPORT int AmbViewControllerHandleTopLevelWindowProc(AmbViewControllerRef controller, void* hwnd,
                                                              unsigned int message, uintptr_t wparam,
                                                              intptr_t lparam, intptr_t* result);

/* The native window of the view: an HWND on Windows, the toolkit widget on Linux. */
AMB_ENGINE_EXPORT void* AmbViewGetNativeWindow(AmbViewRef view);

/* One-shot: called once after the next frame has been drawn. */
AMB_ENGINE_EXPORT void AmbEngineSetNextFrameCallback(AmbEngineRef engine, AmbVoidCallback callback, void* user_data);
AMB_ENGINE_EXPORT void AmbEngineReloadSystemFonts(AmbEngineRef engine);
/* The registrar through which a native plug-in of that name registers its facility. */
AMB_ENGINE_EXPORT AmbPluginRegistrarRef AmbEngineGetPluginRegistrar(AmbEngineRef engine, const char* plugin_name);
AMB_ENGINE_EXPORT const char* AmbPluginRegistrarGetName(AmbPluginRegistrarRef registrar);
/* Registers the plug-in's facility object; the engine owns it and calls
 * destroy (when not NULL) as the engine ends. Registering again replaces it. */
AMB_ENGINE_EXPORT void AmbPluginRegistrarSetFacility(AmbPluginRegistrarRef registrar, void* facility,
                                                     AmbVoidCallback destroy);

/* DPI of a monitor (an HMONITOR on Windows, a screen index on Linux); 96 when unknown. */
AMB_ENGINE_EXPORT unsigned int AmbGetDpiForMonitor(intptr_t monitor);
/* Re-synchronises the engine's output streams after the host re-opened stdout/stderr. */
AMB_ENGINE_EXPORT void AmbResyncOutputStreams(void);

/* The host is ending (its window closed, the program asked to quit, the
 * session ends): the application's ending handlers run now, once, while the
 * engine and its view still exist. Destroying the view controller or the
 * engine does this first when the host has not. */
AMB_ENGINE_EXPORT void AmbEngineNotifyHostEnding(AmbEngineRef engine);

/* Runs the toolkit's event loop until the application quits (hosts without a
 * native loop of their own). Returns the loop's exit code. */
AMB_ENGINE_EXPORT int AmbRunEventLoop(void);

#ifdef __cplusplus
}
#endif

#endif
