/*
 * Runs Qt's modal open dialogs over the application's active window and turns an empty answer,
 * which means cancelled, into nullopt.
 */
#include "ambrelith/plugins/file_dialogs.h"
#include "facility_registration.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace amb::plugins {
namespace {

// Builds Qt's filter syntax, a label followed by patterns in brackets: the extensions mp3 and wav
// labelled Audio would become "Audio (*.mp3 *.wav)". An empty list, as for the Any kind, gives
// "All Files (*)", which matches every name.
QString dialogFilter(const FileFilter& filter) {
    if (filter.extensions.isEmpty()) return filter.label + QStringLiteral(" (*)");
    QStringList patterns;
    for (const auto& ext : filter.extensions) patterns << QStringLiteral("*.") + ext;
    return filter.label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

class QtFileSelector final : public FileSelector {
public:
    std::optional<PickedFile> openFile(FileKind kind) override {
        const QString path =
            QFileDialog::getOpenFileName(QApplication::activeWindow(), {}, {}, dialogFilter(fileFilterFor(kind)));
        if (path.isEmpty()) return std::nullopt;
        const QFileInfo info(path);
        // suffix() is the part after the last dot, so "take.one.wav" gives "wav"; its case is left
        // as it is in the name.
        return PickedFile{info.absoluteFilePath(), info.fileName(), info.suffix()};
    }

    std::optional<QString> pickFolder() override {
        const QString dir = QFileDialog::getExistingDirectory(QApplication::activeWindow());
        if (dir.isEmpty()) return std::nullopt;
        return QFileInfo(dir).absoluteFilePath();
    }
};

}  // namespace
}  // namespace amb::plugins

extern "C" void FileDialogsPluginRegisterWithRegistrar(AmbPluginRegistrarRef registrar) {
    amb::plugins::detail::registerFacility<amb::plugins::FileSelector, amb::plugins::QtFileSelector>(registrar);
}
