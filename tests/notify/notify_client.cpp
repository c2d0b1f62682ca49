// Drives the notifications library in a process of its own, so that a test
// can end it and start a fresh one. Arguments are commands, run in order;
// each prints one line "<command> <result>".
//   init | schedule ID EPOCH_SECONDS TITLE BODY | cancel ID | until EPOCH_MS | shutdown
#include "ambrelith/notifications.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string cmd = argv[i];
        auto arg = [&](int k) -> const char* { return i + k < argc ? argv[i + k] : nullptr; };
        int rc = 0;
        if (cmd == "init") {
            rc = amb_notify_initialize("Ambrelith", "com.ambrelith.vault", "5b0c2e61-8f3a-4d7e-9c41-2a6d8e0f7b13",
                                       nullptr);
        } else if (cmd == "schedule" && arg(4)) {
            rc = amb_notify_schedule(std::atoi(arg(1)), arg(3), arg(4), std::atoll(arg(2)));
            i += 4;
        } else if (cmd == "cancel" && arg(1)) {
            rc = amb_notify_cancel(std::atoi(arg(1)));
            i += 1;
        } else if (cmd == "until" && arg(1)) {
            std::this_thread::sleep_until(std::chrono::system_clock::time_point(std::chrono::milliseconds(std::atoll(arg(1)))));
            i += 1;
        } else if (cmd == "shutdown") {
            amb_notify_shutdown();
        } else {
            std::fprintf(stderr, "bad command: %s\n", cmd.c_str());
            return 2;
        }
        std::printf("%s %d\n", cmd.c_str(), rc);
        std::fflush(stdout);
    }
    return 0;
}
