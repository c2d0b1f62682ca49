// Opens one of the app's media files in the desktop's default application.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

namespace ui {

// Hands over only an existing file inside the storage folder's media folders
// (never a stored path as such: it may come from an imported archive). A file
// the desktop would run as a program is opened only after the user agrees.
// Every failure is shown as a bottom message; an empty path does nothing.
// from: the dialog's parent (may be null); name: what the user calls the
// file (the item's name), which the question about running it names. Without
// one it names the file as it was before it was copied in.
QCoro::Task<void> openExternally(QWidget* from, QString path, QString name = {});

}  // namespace ui
