/*
 * Shows desktop notifications by calling libnotify and GLib through function pointers looked up at
 * run time. A successful load has to come first, because the later calls use those pointers
 * unchecked. The worker thread then sets up its own GLib context, initialises the library, shows
 * and closes notifications, and gives the context back at the end. A handle is a GObject reference
 * that the caller holds until it releases it.
 */
#include "backend.h"

#include <dlfcn.h>

namespace amb_notify {

namespace {

template <typename F>
bool resolve(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}

}  // namespace

bool Backend::load() {
    if (lib_) return true;
    void* lib = dlopen("libnotify.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    // The GLib functions come from libnotify's own dependencies.
    const bool ok = resolve(lib, "notify_init", notify_init_) && resolve(lib, "notify_uninit", notify_uninit_) &&
                    resolve(lib, "notify_get_server_info", notify_get_server_info_) &&
                    resolve(lib, "notify_notification_new", notify_notification_new_) &&
                    resolve(lib, "notify_notification_show", notify_notification_show_) &&
                    resolve(lib, "notify_notification_close", notify_notification_close_) &&
                    resolve(lib, "notify_notification_set_hint_string", notify_notification_set_hint_string_) &&
                    resolve(lib, "g_object_unref", g_object_unref_) && resolve(lib, "g_free", g_free_) &&
                    resolve(lib, "g_error_free", g_error_free_) &&
                    resolve(lib, "g_main_context_new", g_main_context_new_) &&
                    resolve(lib, "g_main_context_unref", g_main_context_unref_) &&
                    resolve(lib, "g_main_context_push_thread_default", g_main_context_push_thread_default_) &&
                    resolve(lib, "g_main_context_pop_thread_default", g_main_context_pop_thread_default_) &&
                    resolve(lib, "g_main_context_iteration", g_main_context_iteration_);
    // One missing symbol fails the whole load. lib_ stays null then, so a later call tries again
    // instead of returning early with gaps among the pointers.
    if (!ok) {
        dlclose(lib);
        return false;
    }
    // Never closed: GLib cannot be unloaded safely once it has run.
    lib_ = lib;
    return true;
}

void Backend::beginThread() {
    ctx_ = g_main_context_new_();
    g_main_context_push_thread_default_(ctx_);
}

void Backend::endThread() {
    // Queued events run while the context is still the thread's default; it is popped before its
    // reference is dropped.
    dispatchPending();
    g_main_context_pop_thread_default_(ctx_);
    g_main_context_unref_(ctx_);
    ctx_ = nullptr;
}

bool Backend::init(const std::string& appName) { return notify_init_(appName.c_str()) != 0; }

void Backend::uninit() { notify_uninit_(); }

bool Backend::serverAnswers() {
    char* name = nullptr;
    char* vendor = nullptr;
    char* version = nullptr;
    char* protocol = nullptr;
    const bool ok = notify_get_server_info_(&name, &vendor, &version, &protocol) != 0;
    // g_free accepts null, so this also covers a query that failed and filled in nothing.
    g_free_(name);
    g_free_(vendor);
    g_free_(version);
    g_free_(protocol);
    return ok;
}

void* Backend::show(const std::string& title, const std::string& body, const std::string& desktopEntry,
                    const std::string& icon, std::string* error) {
    void* n = notify_notification_new_(title.c_str(), body.c_str(), icon.empty() ? nullptr : icon.c_str());
    if (!n) {
        if (error) *error = "notification not created";
        return nullptr;
    }
    if (!desktopEntry.empty()) notify_notification_set_hint_string_(n, "desktop-entry", desktopEntry.c_str());
    GError* err = nullptr;
    if (!notify_notification_show_(n, &err)) {
        if (error) *error = err && err->message ? err->message : "not shown";
        // The message is already copied into error. The notification's reference goes too, since
        // the caller gets null and has nothing to release.
        if (err) g_error_free_(err);
        g_object_unref_(n);
        return nullptr;
    }
    return n;
}

// Closing keeps the reference, so the handle still has to be released afterwards.
void Backend::close(void* handle) {
    GError* err = nullptr;
    if (!notify_notification_close_(handle, &err) && err) g_error_free_(err);
}

void Backend::release(void* handle) { g_object_unref_(handle); }

void Backend::dispatchPending() {
    if (!ctx_) return;
    // The 0 forbids blocking. The loop ends at the first pass that dispatches nothing, or after
    // 100 passes, so a steady stream of events cannot hold the thread.
    for (int i = 0; i < 100 && g_main_context_iteration_(ctx_, 0); ++i) {
    }
}

}  // namespace amb_notify
