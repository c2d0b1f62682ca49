// The entry the engine runs when the host starts it.
#include "ambrelith/binding.h"
#include "app_root.h"
#include "services/async.h"

extern "C" __attribute__((visibility("default"))) void amb_entry_main(int, const char**) {
    async::detach(appMain());
}
