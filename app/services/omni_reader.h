// The streaming reader of ".omni" project archives, used by the import.
// Both operations do all their work on a worker thread of their own: the
// arguments are copied in, the result is copied back, and the only traffic
// during a run is the number of the media item about to be handled, posted to
// the caller's thread. The archive's directory is read from the file and
// entries are inflated slice by slice straight into their destination, so
// memory stays flat whatever the size of the media.
#pragma once

#include "services/user_error.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// The item's stored "path" (empty when absent) and its kind ("photos",
// "videos", "audios", "documents").
using OmniMediaPair = std::pair<QString, QString>;
// One element per pair: the extracted file's absolute path, or nullopt.
using OmniMediaResult = std::vector<std::optional<QString>>;

// A pair whose entry the archive has but that could not be extracted (a
// damaged entry, a full disk): its index among the pairs, the entry's name
// and what went wrong (for the log; error says it to the user).
struct OmniMediaFailure {
    int pair = 0;
    QString entry;
    QString reason;
    std::exception_ptr error;  // an OmniError
};
struct OmniExtraction {
    OmniMediaResult paths;
    std::vector<OmniMediaFailure> failures;
};

// The archive cannot be opened, is no zip archive or is damaged, or its
// "project.json" is not valid UTF-8, larger than it declares, or larger than
// the free memory holds; a media entry larger than the free disk space.
class OmniError : public UserError {
public:
    using UserError::UserError;
};

// The text of the archive's root "project.json" file entry; nullopt when
// there is none. Fails with OmniError as described above.
QCoro::Task<std::optional<QString>> readOmniProjectJson(QString archivePath);

// Extracts the media of the pairs into storageRoot + "/media/<kind>", each as
// "<millis>_<base name>". onItem (may be empty) is called on the calling
// thread with 1, 2, ... n, each before its pair is handled. Fails only when
// the archive itself cannot be opened or listed.
QCoro::Task<OmniMediaResult> extractOmniMedia(QString archivePath, QString storageRoot, std::vector<OmniMediaPair> pairs,
                                              std::function<void(int)> onItem = {});

// The same, telling also which present entries could not be extracted.
QCoro::Task<OmniExtraction> extractOmniMediaChecked(QString archivePath, QString storageRoot,
                                                   std::vector<OmniMediaPair> pairs, std::function<void(int)> onItem = {});

namespace omni {

// Larger "project.json" entries are refused: they are no project of ours and
// would have to be held whole in memory. The backup run, the restore and the
// import read the same size, so an archive the program wrote always reads.
constexpr std::uint64_t kMaxProjectJsonBytes = 4ull << 30;

// The memory and disk space the reader sees as free; tests set them (nullopt:
// the machine's own).
void setFreeMemoryForTesting(std::optional<std::uint64_t> bytes);
void setFreeDiskForTesting(std::optional<std::uint64_t> bytes);

// The blocking forms, run by the worker (also used by tests and benchmarks).
// progress is called on the worker thread.
std::optional<QString> readProjectJsonNow(const QString& archivePath);
OmniMediaResult extractMediaNow(const QString& archivePath, const QString& storageRoot,
                                const std::vector<OmniMediaPair>& pairs, const std::function<void(int)>& progress = {},
                                std::vector<OmniMediaFailure>* failures = nullptr);

// Calls each with the bytes of every root "project.json" file entry, in
// directory order, until it answers false. Each entry is checked and capped
// like the one readProjectJsonNow reads, and must fit in the free memory; a
// failing entry raises OmniError.
void forEachProjectEntry(const QString& archivePath, const std::function<bool(const QByteArray&)>& each,
                         std::uint64_t maxBytes = kMaxProjectJsonBytes);

// The base name of a stored path: after its last "/", then after its last "\".
QString baseName(const QString& storedPath);
// The base name made safe as part of a file name: characters that separate
// folders or that Windows forbids, and control characters, become "_".
QString safeBaseName(const QString& base);

}  // namespace omni
