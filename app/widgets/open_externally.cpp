/*
 * Checks a file path, asks before opening something runnable, then gives the file to the
 * platform's URL launcher; a stage that fails shows a message and ends the coroutine.
 */
#include "widgets/open_externally.h"

#include "services/async.h"
#include "services/media_files.h"
#include "services/platform_plugins.h"
#include "services/translations.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"

#include <QPointer>
#include <QWidget>

namespace ui {

QCoro::Task<void> openExternally(QWidget* from, QString path, QString name) {
    if (path.isEmpty()) co_return;
    // The widget may be destroyed while the coroutine is suspended; the dialog then gets a null
    // parent, not a dangling one.
    QPointer<QWidget> parent = from;
    media_files::Checked checked;
    try {
        // The job holds its own copy of the path.
        auto job = [path] { return media_files::check(path); };
        checked = co_await async::run(job);
    } catch (...) {
        showMessage(T::get("openFileFailed"), MessageKind::error);
        co_return;
    }
    if (checked.place == media_files::Place::missing) {
        showMessage(T::get("openFileMissing"), MessageKind::error);
        co_return;
    }
    if (checked.place == media_files::Place::foreign) {
        showMessage(T::get("openFileForeign"), MessageKind::error);
        co_return;
    }
    if (checked.runnable) {
        // The stored copy's name ("1798978916960_tool.sh") is not one the user knows.
        const QString shown = name.trimmed().isEmpty() ? media_files::nameBeforeCopy(path) : name.trimmed();
        const QString message = T::get("openRunnableConfirm").replace(QStringLiteral("{name}"), shown);
        const QString title = T::get("openRunnableTitle");
        const QString action = T::get("open");
        const QString cancel = T::get("cancel");
        const bool agreed = co_await confirm(parent, title, message, action, cancel, true);
        if (!agreed) co_return;
    }
    auto* launcher = PlatformPlugins::plugin<amb::plugins::UrlLauncher>();
    // Opens the file that check() reported, not the path passed in. A missing launcher and a
    // failed open give the same message.
    if (!launcher || !launcher->openFile(checked.file)) showMessage(T::get("openFileFailed"), MessageKind::error);
}

}  // namespace ui
