// The entry the engine runs when the host starts it.
#include "ambrelith/binding.h"
#include "app_root.h"
#include "services/async.h"

// Exported by name: the engine looks the entry up in the loaded library.
#if defined(_WIN32)
#define AMB_APP_ENTRY extern "C" __declspec(dllexport)
#else
#define AMB_APP_ENTRY extern "C" __attribute__((visibility("default")))
#endif

AMB_APP_ENTRY void amb_entry_main(int, const char**) {
    async::detach(appMain());
}
