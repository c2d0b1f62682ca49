// What the preview tools share: a home of their own for the program's files,
// their command line (OUT_DIR [NAME...]) and the pictures of single screens
// shown in the application's root.
#pragma once

#include "app_root.h"
#include "services/settings_controllers.h"
#include "services/storage_service.h"
#include "widgets/bottom_sheet.h"
#include "widgets/dialogs.h"
#include "widgets/navigator.h"
#include "widgets/theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <initializer_list>

namespace shots {

inline void spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs the event loop until done holds, at most ms.
inline void waitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct Shot {
    const char* name;
    bool dark;
    QSize size;
    std::function<void(Navigator*)> setUp;
};

class Session {
public:
    // Points HOME and the XDG folders at a new folder: made before the
    // application, which reads them.
    Session() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_DATA_HOME", (home_.path() + "/.local/share").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
    }
    // OUT_DIR [NAME...]: false, with the usage said, without OUT_DIR. Once the
    // application is there: storage under the new home.
    bool start(int argc, char** argv, const char* tool) {
        if (argc < 2) {
            std::fprintf(stderr, "usage: %s OUT_DIR [NAME...]\n", tool);
            return false;
        }
        out_ = QString::fromLocal8Bit(argv[1]);
        for (int a = 2; a < argc; ++a) only_ << QString::fromLocal8Bit(argv[a]);
        QDir().mkpath(out_);
        StorageService::_resetForTesting();
        return true;
    }
    QString home() const { return home_.path(); }

    // Each shot asked for: the root at its size and theme, set up, then its
    // picture (an open dialog's, being a window of its own) as
    // OUT_DIR/NAME<suffix>.png.
    void take(std::initializer_list<Shot> shots, const QString& suffix = {}) const {
        for (const Shot& shot : shots) {
            if (!only_.isEmpty() && !only_.contains(QLatin1String(shot.name))) continue;
            themeController().setTheme(shot.dark ? ThemeMode::dark : ThemeMode::light);
            auto* root = new AmbrelithApp;
            root->resize(shot.size);
            root->show();
            spin(100);
            shot.setUp(root->navigator());
            spin(700);
            const QString file = out_ + QLatin1Char('/') + QLatin1String(shot.name) + suffix + QStringLiteral(".png");
            if (auto* d = ui::openDialog()) {
                d->grab().save(file);
                d->reject();
            } else {
                root->grab().save(file);
            }
            std::printf("%s\n", qPrintable(file));
            if (auto* sheet = ui::BottomSheet::current()) sheet->choose(-1);
            delete root;
            spin(50);
        }
    }

private:
    QTemporaryDir home_;
    QString out_;
    QStringList only_;
};

}  // namespace shots
