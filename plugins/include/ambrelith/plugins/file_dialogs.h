// File-open dialogs facility ("ambrelith/file_dialogs"): one file of a kind,
// or a folder. Both run the system's dialog modally and answer nothing when
// the user cancels.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "ambrelith/plugins/registration.h"

namespace amb::plugins {

enum class FileKind { Any, Image, Video, Audio };

struct FileFilter {
    QString label;
    QStringList extensions;  // lower case, no dot; empty = every file
};

// The one filter the dialog offers for a kind.
inline FileFilter fileFilterFor(FileKind kind) {
    switch (kind) {
    case FileKind::Image:
        return {QStringLiteral("Images"),
                {"jpg", "jpeg", "png", "bmp", "webp", "gif", "tif", "tiff", "apng"}};
    case FileKind::Video:
        return {QStringLiteral("Videos"), {"avi", "flv", "mkv", "mov", "mp4", "mpeg", "webm", "wmv"}};
    case FileKind::Audio:
        return {QStringLiteral("Audio"), {"aac", "midi", "mp3", "ogg", "wav", "m4a"}};
    case FileKind::Any:
        break;
    }
    return {QStringLiteral("All Files"), {}};
}

struct PickedFile {
    QString path;       // absolute
    QString name;       // file name with its extension
    QString extension;  // after the last dot, "" when none
};

class FileSelector {
public:
    static constexpr const char* kPluginName = AMB_PLUGIN_FILE_DIALOGS;
    virtual ~FileSelector() = default;
    virtual std::optional<PickedFile> openFile(FileKind kind) = 0;
    virtual std::optional<QString> pickFolder() = 0;
};

}  // namespace amb::plugins
