#include "services/media_files.h"

#include "services/storage_service.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace media_files {

namespace {

#ifdef _WIN32
constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif

bool inside(const QString& file, const QString& folder) {
    return !folder.isEmpty() && file.startsWith(folder + QLatin1Char('/'), kCase);
}

}  // namespace

QString nameBeforeCopy(const QString& path) {
    // Ten or more digits and "_", when something other than a line break
    // follows. (Run on worker threads: no regular expression.)
    const QString name = QFileInfo(path).fileName();
    qsizetype digits = 0;
    while (digits < name.size() && name[digits] >= QLatin1Char('0') && name[digits] <= QLatin1Char('9')) ++digits;
    if (digits >= 10 && digits + 1 < name.size() && name[digits] == QLatin1Char('_') &&
        name[digits + 1] != QLatin1Char('\n'))
        return name.mid(digits + 1);
    return name;
}

bool runsAsProgram(const QFileInfo& file) {
    static const QSet<QString> launched{
        // Windows programs, scripts and shortcuts
        "exe", "com", "bat", "cmd", "scr", "pif", "msi", "msp", "cpl", "hta", "ps1", "psm1", "vbs", "vbe", "js",
        "jse", "wsf", "wsh", "lnk", "url", "reg", "inf", "application", "appref-ms",
        // Unix scripts and launchers
        "sh", "bash", "zsh", "csh", "ksh", "run", "bin", "desktop", "appimage", "command", "py", "pl", "rb",
        // programs of runtimes a desktop starts directly
        "jar"};
    if (launched.contains(file.suffix().toLower())) return true;
#ifndef _WIN32
    if (file.isExecutable()) return true;
#endif
    return false;
}

Checked check(const QString& path) {
    Checked result;
    if (path.isEmpty()) return result;
    // A relative path was not made here; resolved against the working folder
    // it could name anything.
    if (!QDir::isAbsolutePath(path)) {
        result.place = Place::foreign;
        return result;
    }
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return result;  // missing
    const QString file = info.canonicalFilePath();
    result.place = Place::foreign;
    if (file.isEmpty()) return result;
    const QString media = StorageService::Blocking::storagePath() + QStringLiteral("/media/");
    for (const QString& kind : StorageService::mediaKinds()) {
        if (!inside(file, QFileInfo(media + kind).canonicalFilePath())) continue;
        result.place = Place::ours;
        result.file = file;
        result.runnable = runsAsProgram(QFileInfo(file)) || runsAsProgram(info);
        return result;
    }
    return result;
}

}  // namespace media_files
