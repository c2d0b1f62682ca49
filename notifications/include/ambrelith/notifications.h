/* Local notifications at a chosen instant.
 *
 * A small native library that the app loads by name at run time. On Linux it
 * shows notifications through the desktop's notification server (libnotify,
 * itself loaded at run time) and keeps its own schedule of pending ones, since
 * that server keeps none. Every call is thread-safe and none ever aborts the
 * process: a missing libnotify or server is reported as a failure code.
 */
#ifndef AMBRELITH_NOTIFICATIONS_H
#define AMBRELITH_NOTIFICATIONS_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(AMB_NOTIFY_BUILD)
#    define AMB_NOTIFY_API __declspec(dllexport)
#  else
#    define AMB_NOTIFY_API __declspec(dllimport)
#  endif
#else
#  define AMB_NOTIFY_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results: 0 is success, every failure is negative. */
enum {
    AMB_NOTIFY_OK = 0,
    AMB_NOTIFY_E_NOT_INITIALIZED = -1, /* initialise has not succeeded (for cancel: was never called) */
    AMB_NOTIFY_E_NO_BACKEND = -2,      /* the system's notification library is missing */
    AMB_NOTIFY_E_NO_SERVER = -3,       /* no notification server answers */
    AMB_NOTIFY_E_ARGUMENT = -4,        /* a missing text or a malformed activator id */
    AMB_NOTIFY_E_STORAGE = -5,         /* the schedule file cannot be written */
    AMB_NOTIFY_E_PAST = -6             /* the instant lies in a second already gone */
};

/* Starts the library: loads the schedule kept from earlier runs, shows at once
 * every notification whose time passed while the app was closed and arms the
 * rest. app_id names the schedule's folder ($XDG_STATE_HOME/<app_id>, else
 * ~/.local/state/<app_id>) and is the notifications' desktop entry.
 * activator_guid is 36 characters in the 8-4-4-4-12 form; icon may be NULL.
 * A call after a successful one changes nothing and answers AMB_NOTIFY_OK. */
AMB_NOTIFY_API int amb_notify_initialize(const char* app_name, const char* app_id, const char* activator_guid,
                                         const char* icon_or_null);

/* Schedules (or replaces) notification id with a title and a body in UTF-8,
 * shown at epoch_seconds (seconds since 1970-01-01 UTC). A time within the
 * current second is shown at once; an earlier one is refused. */
AMB_NOTIFY_API int amb_notify_schedule(int id, const char* title, const char* body, int64_t epoch_seconds);

/* Removes notification id from the schedule, and closes it when it is shown.
 * An id that is not scheduled is no failure. Once amb_notify_initialize has
 * been called with valid arguments, this works even when that call failed
 * (no notification server, no libnotify) or after amb_notify_shutdown: the
 * entry is taken out of the schedule file, so it does not ring at a later
 * start. */
AMB_NOTIFY_API int amb_notify_cancel(int id);

/* Stops the timers; the schedule stays on disk for the next start. After it,
 * amb_notify_initialize may be called again. */
AMB_NOTIFY_API void amb_notify_shutdown(void);

#ifdef __cplusplus
}
#endif

#endif
