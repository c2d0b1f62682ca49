// The pending notifications, kept in a small text file so that they survive
// the app's end: a header line, then one line per notification with its id,
// its time in seconds since the epoch, its title and its body, separated by
// tabs (tabs, line breaks and backslashes in the texts are escaped).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace amb_notify {

struct Pending {
    int64_t at = 0;
    std::string title;
    std::string body;
    uint64_t revision = 0;  // in memory only: tells a replaced entry from the one shown
};

using Schedule = std::map<int, Pending>;

// The folder of the schedule: $XDG_STATE_HOME/<appId>, else
// $HOME/.local/state/<appId>; empty when neither can be told.
std::string stateFolder(const std::string& appId);

// Creates the folder and its parents; false when it cannot.
bool makeFolders(const std::string& path);

struct LoadResult {
    Schedule schedule;
    bool damaged = false;  // some line could not be read and was left out
};

// A missing file is an empty schedule.
LoadResult loadSchedule(const std::string& path);

// A copy of a file that could not be read whole, kept before it is rewritten.
void keepCopy(const std::string& path, const std::string& copy);

// Writes a temporary file beside path, then renames it over path.
bool saveSchedule(const std::string& path, const Schedule& schedule);

// The file's whole text for a schedule.
std::string scheduleText(const Schedule& schedule);

// A UTF-8 path for the file streams (on Windows their narrow form would be
// read in the ANSI code page).
inline std::filesystem::path fileSystemPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string escapeField(const std::string& text);
bool unescapeField(const std::string& field, std::string* out);

}  // namespace amb_notify
