// What the archive benchmarks share: a large archive written without
// holding its media in memory, the peak memory of this process, and child
// runs (the archive's writer, `unzip -q`) measured apart.
#pragma once

#include "peak_memory.h"

#include <zip.h>

#include <QElapsedTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace benchzip {

using bench::resetPeak;
using bench::statusKb;

struct Gen {
    std::uint64_t size;
    std::uint32_t seed;
    bool compressible;
    std::uint64_t pos = 0;
    std::uint32_t x = 0;
};

inline void fill(Gen& g, char* out, std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) {
        g.x ^= g.x << 13;
        g.x ^= g.x >> 17;
        g.x ^= g.x << 5;
        // Compressible: few distinct bytes in runs; otherwise plain noise.
        out[i] = g.compressible ? static_cast<char>("abcd"[(g.x >> 28) & 3]) : static_cast<char>(g.x);
    }
}

inline zip_int64_t genSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    Gen& g = *static_cast<Gen*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        g.pos = 0;
        g.x = g.seed * 2654435761u + 1;
        return 0;
    case ZIP_SOURCE_READ: {
        const std::uint64_t n = std::min<std::uint64_t>(len, g.size - g.pos);
        fill(g, static_cast<char*>(data), n);
        g.pos += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = g.size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_FREE:
        delete &g;
        return 0;
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

// The media entry names of writeArchive, in order.
inline std::string mediaEntryName(int i) { return "media/photos/" + std::to_string(1700000000000LL + i) + "_p.jpg"; }

// An archive of project.json (the given text) and entries media files of
// total bytes together: half deflated and compressible, half stored noise.
inline int writeArchive(const std::string& path, std::uint64_t total, int entries, const std::string& project) {
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) return 1;
    zip_file_add(za, "project.json", zip_source_buffer(za, project.data(), project.size(), 0), 0);
    const std::uint64_t each = total / static_cast<std::uint64_t>(entries);
    for (int i = 0; i < entries; ++i) {
        // Sizes vary around the mean: from half to one and a half times.
        const std::uint64_t size = each / 2 + (each * static_cast<std::uint64_t>(i % 11)) / 10;
        auto* g = new Gen{size, static_cast<std::uint32_t>(i + 1), i % 2 == 0};
        zip_source_t* src = zip_source_function(za, genSource, g);
        const std::string name = mediaEntryName(i);
        const zip_int64_t idx = zip_file_add(za, name.c_str(), src, 0);
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), i % 2 == 0 ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 1);
    }
    return zip_close(za) == 0 ? 0 : 1;
}

struct ChildRun {
    double seconds = 0;
    long maxRssKb = 0;
    int status = -1;
};

inline ChildRun runChild(const std::vector<std::string>& argv) {
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ChildRun r;
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    r.seconds = t.nsecsElapsed() / 1e9;
    r.maxRssKb = ru.ru_maxrss;
    r.status = status;
    return r;
}

}  // namespace benchzip
