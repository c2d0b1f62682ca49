// The notifications library's Windows build, loaded by name as the app loads
// it: the schedule file under the local application data folder (a user name
// with an accent included), delivery through the notification area, cancel,
// and the schedule kept across a restart.
#include "check.h"

#include "ambrelith/notifications.h"

#include <windows.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

using Initialize = int (*)(const char*, const char*, const char*, const char*);
using ScheduleFn = int (*)(int, const char*, const char*, int64_t);
using Cancel = int (*)(int);
using Shutdown = void (*)();

struct Library {
    Initialize initialize = nullptr;
    ScheduleFn schedule = nullptr;
    Cancel cancel = nullptr;
    Shutdown shutdown = nullptr;
};

constexpr const char* kGuid = "3f6b2c1e-8d4a-4b7e-9a21-5c0d7e9f1a42";

std::string ReadFile(const std::wstring& path) {
    std::string text;
    if (FILE* f = _wfopen(path.c_str(), L"rb")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        fclose(f);
    }
    return text;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

template <class Pred>
bool WaitFor(Pred pred, int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (pred()) return true;
        Sleep(50);
    }
    return pred();
}

}  // namespace

int wmain() {
    HMODULE module = LoadLibraryW(L"ambrelith_notifications.dll");
    CHECK(module != nullptr);
    if (!module) return check::finish();
    Library lib;
    lib.initialize = reinterpret_cast<Initialize>(reinterpret_cast<void*>(GetProcAddress(module, "amb_notify_initialize")));
    lib.schedule = reinterpret_cast<ScheduleFn>(reinterpret_cast<void*>(GetProcAddress(module, "amb_notify_schedule")));
    lib.cancel = reinterpret_cast<Cancel>(reinterpret_cast<void*>(GetProcAddress(module, "amb_notify_cancel")));
    lib.shutdown = reinterpret_cast<Shutdown>(reinterpret_cast<void*>(GetProcAddress(module, "amb_notify_shutdown")));
    CHECK(lib.initialize && lib.schedule && lib.cancel && lib.shutdown);
    if (!lib.initialize || !lib.schedule || !lib.cancel || !lib.shutdown) return check::finish();

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring appData = std::wstring(temp) + L"ambrelith-Jos\u00e9-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(appData.c_str(), nullptr);
    SetEnvironmentVariableW(L"LOCALAPPDATA", appData.c_str());
    const std::wstring file = appData + L"\\ambrelith.test\\scheduled_notifications";

    CHECK_EQ(lib.schedule(1, "t", "b", time(nullptr) + 60), int(AMB_NOTIFY_E_NOT_INITIALIZED));
    CHECK_EQ(lib.initialize("Ambrelith", "ambrelith.test", "not-a-guid", nullptr), int(AMB_NOTIFY_E_ARGUMENT));
    CHECK_EQ(lib.initialize("Ambrelith", "ambrelith.test", kGuid, nullptr), int(AMB_NOTIFY_OK));
    CHECK_EQ(lib.initialize("Ambrelith", "ambrelith.test", kGuid, nullptr), int(AMB_NOTIFY_OK));  // again: done

    const int64_t now = time(nullptr);
    CHECK_EQ(lib.schedule(7, "T\xc3\xadtulo", "Cuerpo\tcon tab", now + 1), int(AMB_NOTIFY_OK));
    CHECK_EQ(lib.schedule(8, "Later", "in an hour", now + 3600), int(AMB_NOTIFY_OK));
    CHECK_EQ(lib.schedule(9, "Past", "gone", now - 10), int(AMB_NOTIFY_E_PAST));
    CHECK_EQ(lib.cancel(42), int(AMB_NOTIFY_OK));  // nothing scheduled under it: no failure

    // The same file as on Linux: a header, then id, time, title, body.
    const std::string saved = ReadFile(file);
    CHECK(saved.rfind("ambrelith-notifications 1\n", 0) == 0);
    CHECK(Has(saved, "7\t" + std::to_string(now + 1) + "\tT\xc3\xadtulo\tCuerpo\\tcon tab\n"));
    CHECK(Has(saved, "8\t" + std::to_string(now + 3600) + "\tLater\tin an hour\n"));
    CHECK(!Has(saved, "\n9\t"));

    // Shown when due, then gone from the schedule; the later one stays.
    CHECK(WaitFor([&] { return !Has(ReadFile(file), "\n7\t"); }, 8000));
    CHECK(Has(ReadFile(file), "\n8\t"));

    CHECK_EQ(lib.cancel(8), int(AMB_NOTIFY_OK));
    CHECK(!Has(ReadFile(file), "\n8\t"));

    // Kept across a restart of the library.
    CHECK_EQ(lib.schedule(10, "Kept", "across a restart", now + 7200), int(AMB_NOTIFY_OK));
    lib.shutdown();
    CHECK_EQ(lib.schedule(11, "t", "b", now + 60), int(AMB_NOTIFY_E_NOT_INITIALIZED));
    CHECK(Has(ReadFile(file), "\n10\t"));
    CHECK_EQ(lib.initialize("Ambrelith", "ambrelith.test", kGuid, nullptr), int(AMB_NOTIFY_OK));
    CHECK_EQ(lib.cancel(10), int(AMB_NOTIFY_OK));
    CHECK_EQ(ReadFile(file), std::string("ambrelith-notifications 1\n"));
    lib.shutdown();
    return check::finish();
}
