// The entry the engine runs when the host starts it.
#include "ambrelith/binding.h"
#include "app_root.h"
#include "services/async.h"
#include "services/storage_service.h"

#include <QFileInfo>
#include <QString>

// Exported by name: the engine looks the entry up in the loaded library.
#if defined(_WIN32)
#define AMB_APP_ENTRY extern "C" __declspec(dllexport)
#else
#define AMB_APP_ENTRY extern "C" __attribute__((visibility("default")))
#endif

namespace {
// A save in flight when the program ends still lands, within reason.
constexpr int kFinishChangesMs = 10000;
}  // namespace

AMB_APP_ENTRY void amb_entry_main(int argc, const char** argv) {
    amb::Binding::ensureInitialized().onHostEnding([] {
        if (!StorageService::finishQueuedChanges(kFinishChangesMs)) qWarning("a change was still being saved at the end");
    });
    // A file given on the command line (a desktop's "open with") is a chat
    // shared with the application: the project list offers to file it.
    if (const std::optional<QString> shared = sharedFileArgument(argc, argv)) pendingSharedFile().setValue(*shared);
    async::detach(appMain());
}
