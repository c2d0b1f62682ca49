/*
 * Turns a schedule into tab-separated text and back, and replaces the file on disk in one step.
 * Loading splits a line at its tabs first and unescapes the texts afterwards, which works because
 * saving escapes the tabs inside them. A bad line costs only itself and marks the result as
 * damaged, so that the caller can keep a copy before it saves over the file. The folder and save
 * functions here are for systems other than Windows.
 */
#include "schedule_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace amb_notify {

namespace {

constexpr const char* kHeader = "ambrelith-notifications 1";

// Empty parts are kept, so n tabs give n + 1 parts: an entry with an empty title and body still
// yields four.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string::npos) {
            parts.push_back(line.substr(start));
            return parts;
        }
        parts.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

bool parseInt64(const std::string& text, int64_t* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number. The check on end refuses trailing characters, as in "12x".
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *out = v;
    return true;
}

#ifndef _WIN32
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}
#endif

}  // namespace

#ifndef _WIN32  // schedule_file_win.cpp has these for Windows
std::string stateFolder(const std::string& appId) {
    const char* xdg = std::getenv("XDG_STATE_HOME");
    // The XDG rules ignore a relative path.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + appId;
    const std::string home = homeFolder();
    if (home.empty()) return {};
    return home + "/.local/state/" + appId;
}

// For "/a/b" the loop makes "/a" at i = 2 and "/a/b" at i = 4; starting at 1 skips the root.
bool makeFolders(const std::string& path) {
    if (path.empty()) return false;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the result must be
    // checked to be a folder.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
#endif

std::string escapeField(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            // The backslash is escaped too; otherwise a backslash followed by a t in the text
            // would come back as a tab.
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

bool unescapeField(const std::string& field, std::string* out) {
    out->clear();
    for (size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\') {
            *out += c;
            continue;
        }
        // Steps to the character after the backslash. A field that ends in a lone backslash is
        // refused, as is an unknown escape; out then holds only the part decoded so far.
        if (++i == field.size()) return false;
        switch (field[i]) {
            case '\\': *out += '\\'; break;
            case 't': *out += '\t'; break;
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            default: return false;
        }
    }
    return true;
}

LoadResult loadSchedule(const std::string& path) {
    LoadResult result;
    std::ifstream in(fileSystemPath(path), std::ios::binary);
    if (!in) return result;
    std::string line;
    if (!std::getline(in, line)) return result;
    if (line != kHeader) {
        result.damaged = true;
        return result;
    }
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const std::vector<std::string> parts = splitTabs(line);
        int64_t id = 0;
        Pending p;
        // The id is parsed as 64 bits and checked before it is narrowed: 3000000000 marks the file
        // damaged instead of wrapping to another id.
        if (parts.size() != 4 || !parseInt64(parts[0], &id) || id < INT32_MIN || id > INT32_MAX ||
            !parseInt64(parts[1], &p.at) || !unescapeField(parts[2], &p.title) || !unescapeField(parts[3], &p.body)) {
            result.damaged = true;
            continue;
        }
        // When an id occurs twice, the later line wins.
        result.schedule[static_cast<int>(id)] = std::move(p);
    }
    return result;
}

void keepCopy(const std::string& path, const std::string& copy) {
    std::ifstream in(fileSystemPath(path), std::ios::binary);
    std::ofstream out(fileSystemPath(copy), std::ios::binary | std::ios::trunc);
    if (in && out) out << in.rdbuf();
}

std::string scheduleText(const Schedule& schedule) {
    std::ostringstream text;
    text << kHeader << '\n';
    for (const auto& [id, p] : schedule)
        text << id << '\t' << p.at << '\t' << escapeField(p.title) << '\t' << escapeField(p.body) << '\n';
    return text.str();
}

#ifndef _WIN32
bool saveSchedule(const std::string& path, const Schedule& schedule) {
    const std::string bytes = scheduleText(schedule);

    const std::string tmp = path + ".tmp";
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is repeated, and a short one continues at done, so the loop ends
        // only with all bytes written or an error.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The data reaches the disk before the rename, so a crash should not leave the final name on a
    // file without its contents. Up to the rename, a failure leaves the old schedule untouched.
    const bool synced = fsync(fd) == 0;
    // close comes first in the condition so that it runs even when the sync failed.
    if (close(fd) != 0 || !synced) {
        unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

#endif

}  // namespace amb_notify
