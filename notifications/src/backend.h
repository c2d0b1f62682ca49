// The desktop's notification server, reached through libnotify, which is
// loaded by name so that a system without it still runs the app.
#pragma once

#include <string>

namespace amb_notify {

class Backend {
public:
    // Loads libnotify and resolves what we use; false when it is missing.
    bool load();

    // All calls below run on one thread, between beginThread and endThread:
    // libnotify is not thread-safe, and its D-Bus replies are dispatched to
    // the context that thread pushes.
    void beginThread();
    void endThread();

    bool init(const std::string& appName);
    void uninit();
    // True when a notification server answers on the session bus.
    bool serverAnswers();

    // Shows one notification; answers its handle, or null with error set.
    void* show(const std::string& title, const std::string& body, const std::string& desktopEntry,
               const std::string& icon, std::string* error);
    void close(void* handle);
    void release(void* handle);

    // Handles whatever the bus delivered meanwhile, without blocking.
    void dispatchPending();

private:
    using gboolean = int;
    struct GError {
        unsigned int domain;
        int code;
        char* message;
    };

    void* lib_ = nullptr;
    void* ctx_ = nullptr;

    gboolean (*notify_init_)(const char*) = nullptr;
    void (*notify_uninit_)() = nullptr;
    gboolean (*notify_get_server_info_)(char**, char**, char**, char**) = nullptr;
    void* (*notify_notification_new_)(const char*, const char*, const char*) = nullptr;
    gboolean (*notify_notification_show_)(void*, GError**) = nullptr;
    gboolean (*notify_notification_close_)(void*, GError**) = nullptr;
    void (*notify_notification_set_hint_string_)(void*, const char*, const char*) = nullptr;
    void (*g_object_unref_)(void*) = nullptr;
    void (*g_free_)(void*) = nullptr;
    void (*g_error_free_)(GError*) = nullptr;
    void* (*g_main_context_new_)() = nullptr;
    void (*g_main_context_unref_)(void*) = nullptr;
    void (*g_main_context_push_thread_default_)(void*) = nullptr;
    void (*g_main_context_pop_thread_default_)(void*) = nullptr;
    gboolean (*g_main_context_iteration_)(void*, gboolean) = nullptr;
};

}  // namespace amb_notify
