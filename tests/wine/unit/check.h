// A few checks for the unit programs that run under wine (no test framework
// is built for Windows here). The program ends with "N passed, N failed" and
// exits non-zero when anything failed.
#pragma once

#include <cstdio>
#include <string>

namespace check {

inline int& passed() { static int n = 0; return n; }
inline int& failed() { static int n = 0; return n; }

inline void that(bool ok, const char* what, const char* file, int line) {
    if (ok) {
        ++passed();
    } else {
        ++failed();
        std::printf("FAILED %s:%d: %s\n", file, line, what);
    }
}

template <class A, class B>
void equal(const A& actual, const B& expected, const char* what, const char* file, int line) {
    const bool ok = actual == expected;
    that(ok, what, file, line);
}

inline int finish() {
    std::printf("%d passed, %d failed\n", passed(), failed());
    std::fflush(stdout);
    return failed() == 0 ? 0 : 1;
}

}  // namespace check

#define CHECK(cond) ::check::that((cond), #cond, __FILE__, __LINE__)
#define CHECK_EQ(a, b) ::check::equal((a), (b), #a " == " #b, __FILE__, __LINE__)
