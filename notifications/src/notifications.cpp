// The C interface and the scheduler: one worker thread keeps the pending
// notifications armed and is the only thread that talks to libnotify.
#include "ambrelith/notifications.h"

#include "backend.h"
#include "schedule_file.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace amb_notify {

namespace {

using Clock = std::chrono::system_clock;

// A timer never waits longer than this: a far time is reached in steps, and a
// clock change or a suspended machine costs at most one step of lateness.
constexpr auto kStep = std::chrono::seconds(60);

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

bool isGuid(const char* text) {
    const std::string s = text;
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

// The identifier names a folder: keep it to one plain path component.
bool isAppId(const char* text) {
    const std::string s = text;
    if (s.empty() || s[0] == '.') return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    });
}

// Takes one entry out of the schedule file while no worker holds it.
bool dropFromFile(const std::string& path, int id) {
    LoadResult loaded = loadSchedule(path);
    if (!loaded.schedule.count(id)) return true;
    if (loaded.damaged) keepCopy(path, path + ".damaged");
    loaded.schedule.erase(id);
    return saveSchedule(path, loaded.schedule);
}

class Notifier {
public:
    int initialize(const char* appName, const char* appId, const char* guid, const char* icon);
    int schedule(int id, const char* title, const char* body, int64_t at);
    int cancel(int id);
    void shutdown();

private:
    void run(std::promise<int> started);
    void wake() {
        dirty_ = true;
        cv_.notify_all();
    }

    std::mutex lifecycle_;  // one initialise or shutdown at a time
    Backend backend_;
    std::thread worker_;
    std::string appName_, appId_, icon_;

    std::mutex m_;  // everything below
    std::string path_;  // written under both locks, read under either
    std::condition_variable cv_;
    bool running_ = false;
    bool stop_ = false;
    bool dirty_ = false;
    uint64_t revision_ = 0;
    Schedule pending_;
    std::vector<int> toClose_;
};

int Notifier::initialize(const char* appName, const char* appId, const char* guid, const char* icon) {
    if (!appName || !*appName || !appId || !isAppId(appId) || !guid || !isGuid(guid)) return AMB_NOTIFY_E_ARGUMENT;
    std::lock_guard life(lifecycle_);
    {
        std::lock_guard lock(m_);
        if (running_) return AMB_NOTIFY_OK;
    }
    const std::string folder = stateFolder(appId);
    if (!makeFolders(folder)) return AMB_NOTIFY_E_STORAGE;
    {
        // Known from here on, so that a cancel reaches the file even when no
        // server answers below.
        std::lock_guard lock(m_);
        path_ = folder + "/scheduled_notifications";
    }
    if (!backend_.load()) return AMB_NOTIFY_E_NO_BACKEND;
    appName_ = appName;
    appId_ = appId;
    icon_ = icon ? icon : "";

    LoadResult loaded = loadSchedule(path_);
    if (loaded.damaged) keepCopy(path_, path_ + ".damaged");
    {
        std::lock_guard lock(m_);
        pending_ = std::move(loaded.schedule);
        for (auto& entry : pending_) entry.second.revision = ++revision_;
        toClose_.clear();
        stop_ = false;
        dirty_ = true;
    }
    std::promise<int> started;
    std::future<int> result = started.get_future();
    worker_ = std::thread(&Notifier::run, this, std::move(started));
    const int rc = result.get();
    std::lock_guard lock(m_);
    if (rc != AMB_NOTIFY_OK) {
        worker_.join();
        pending_.clear();
        return rc;
    }
    running_ = true;
    return AMB_NOTIFY_OK;
}

int Notifier::schedule(int id, const char* title, const char* body, int64_t at) {
    if (!title || !body) return AMB_NOTIFY_E_ARGUMENT;
    std::lock_guard lock(m_);
    if (!running_) return AMB_NOTIFY_E_NOT_INITIALIZED;
    if (at < nowMs() / 1000) return AMB_NOTIFY_E_PAST;
    Schedule next = pending_;
    next[id] = Pending{at, title, body, ++revision_};
    if (!saveSchedule(path_, next)) return AMB_NOTIFY_E_STORAGE;
    pending_ = std::move(next);
    wake();
    return AMB_NOTIFY_OK;
}

int Notifier::cancel(int id) {
    // Not while an initialise reads the file: it would bring the entry back.
    std::lock_guard life(lifecycle_);
    std::lock_guard lock(m_);
    if (!running_) {
        // Without a server (or before one answered) the entry still leaves
        // the file: otherwise it would ring at the next start.
        if (path_.empty()) return AMB_NOTIFY_E_NOT_INITIALIZED;
        return dropFromFile(path_, id) ? AMB_NOTIFY_OK : AMB_NOTIFY_E_STORAGE;
    }
    if (pending_.count(id)) {
        Schedule next = pending_;
        next.erase(id);
        if (!saveSchedule(path_, next)) return AMB_NOTIFY_E_STORAGE;
        pending_ = std::move(next);
    }
    toClose_.push_back(id);
    wake();
    return AMB_NOTIFY_OK;
}

void Notifier::shutdown() {
    std::lock_guard life(lifecycle_);
    {
        std::lock_guard lock(m_);
        if (!running_) return;
        running_ = false;
        stop_ = true;
        cv_.notify_all();
    }
    worker_.join();
    std::lock_guard lock(m_);
    pending_.clear();
    toClose_.clear();
}

void Notifier::run(std::promise<int> started) {
    backend_.beginThread();
    if (!backend_.init(appName_)) {
        backend_.endThread();
        started.set_value(AMB_NOTIFY_E_NO_BACKEND);
        return;
    }
    if (!backend_.serverAnswers()) {
        backend_.uninit();
        backend_.endThread();
        started.set_value(AMB_NOTIFY_E_NO_SERVER);
        return;
    }
    started.set_value(AMB_NOTIFY_OK);

    std::map<int, void*> shown;  // the notifications on screen that cancel may still close
    std::unique_lock lock(m_);
    while (!stop_) {
        dirty_ = false;
        const int64_t now = nowMs();
        std::vector<int> closes;
        closes.swap(toClose_);
        std::vector<std::pair<int, Pending>> due;
        for (const auto& [id, p] : pending_)
            if (p.at <= now / 1000) due.emplace_back(id, p);
        lock.unlock();

        for (int id : closes) {
            if (auto it = shown.find(id); it != shown.end()) {
                backend_.close(it->second);
                backend_.release(it->second);
                shown.erase(it);
            }
        }
        std::vector<std::pair<int, uint64_t>> delivered;
        for (const auto& [id, p] : due) {
            std::string error;
            void* handle = backend_.show(p.title, p.body, appId_, icon_, &error);
            if (!handle) {
                // Kept in the schedule: tried again at the next wake.
                std::fprintf(stderr, "ambrelith_notifications: notification %d not shown: %s\n", id, error.c_str());
                continue;
            }
            if (auto it = shown.find(id); it != shown.end()) backend_.release(it->second);
            shown[id] = handle;
            delivered.emplace_back(id, p.revision);
        }
        backend_.dispatchPending();

        lock.lock();
        bool changed = false;
        for (const auto& [id, revision] : delivered) {
            auto it = pending_.find(id);
            // Rescheduled meanwhile: the new time stays.
            if (it != pending_.end() && it->second.revision == revision) {
                pending_.erase(it);
                changed = true;
            }
        }
        // Should this fail, the shown ones come again at the next start.
        if (changed && !saveSchedule(path_, pending_))
            std::fprintf(stderr, "ambrelith_notifications: schedule not saved\n");
        if (stop_ || dirty_) continue;

        int64_t wait = std::chrono::duration_cast<std::chrono::milliseconds>(kStep).count();
        const int64_t after = nowMs();
        const int64_t horizon = after / 1000 + std::chrono::duration_cast<std::chrono::seconds>(kStep).count() + 1;
        for (const auto& entry : pending_) {
            // Past times are due, times beyond a step wait the step: neither is
            // turned into milliseconds, where a far one would overflow.
            if (entry.second.at <= 0 || entry.second.at > horizon) continue;
            const int64_t atMs = entry.second.at * 1000;
            if (atMs > after) wait = std::min(wait, atMs - after);
        }
        cv_.wait_for(lock, std::chrono::milliseconds(wait), [this] { return stop_ || dirty_; });
    }
    lock.unlock();

    for (auto& entry : shown) backend_.release(entry.second);
    backend_.uninit();
    backend_.endThread();
}

// Never destroyed: the worker may still run while the process exits.
Notifier& notifier() {
    static Notifier* instance = new Notifier;
    return *instance;
}

}  // namespace

}  // namespace amb_notify

extern "C" {

int amb_notify_initialize(const char* app_name, const char* app_id, const char* activator_guid,
                          const char* icon_or_null) {
    return amb_notify::notifier().initialize(app_name, app_id, activator_guid, icon_or_null);
}

int amb_notify_schedule(int id, const char* title, const char* body, int64_t epoch_seconds) {
    return amb_notify::notifier().schedule(id, title, body, epoch_seconds);
}

int amb_notify_cancel(int id) { return amb_notify::notifier().cancel(id); }

void amb_notify_shutdown(void) { amb_notify::notifier().shutdown(); }

}
