// What the app may hand to the desktop: only its own media copies. A path
// stored in a project can come from an imported archive, so it is checked
// against the storage folder every time, links resolved.
#pragma once

#include <QString>

class QFileInfo;

namespace media_files {

enum class Place {
    ours,     // a regular file inside one of the storage folder's media folders
    missing,  // nothing (or no regular file) at the path
    foreign,  // a file, but outside the media folders
};

struct Checked {
    Place place = Place::missing;
    QString file;           // the resolved path, set when ours
    bool runnable = false;  // the desktop would run it rather than show it
};

// Blocking: touches the file system.
Checked check(const QString& path);

// The name a media copy was made from: its file name without the leading
// milliseconds stamp of the copy ("1798978916960_report.pdf" -> "report.pdf").
QString nameBeforeCopy(const QString& path);

// A file the desktop would start as a program: the executable bit (outside
// Windows) or an extension that launchers and shells run.
bool runsAsProgram(const QFileInfo& file);

}  // namespace media_files
