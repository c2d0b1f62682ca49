// The root of the user interface and its start-up router.
#pragma once

#include "widgets/screen.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class Navigator;
namespace ui {
class MessageHost;
}

// A file path handed to the application by a platform integration; the
// project list takes it, sets it back to empty and files it.
class PendingSharedFile : public QObject {
    Q_OBJECT
public:
    std::optional<QString> value() const { return value_; }
    void setValue(std::optional<QString> v) {
        value_ = std::move(v);
        Q_EMIT changed();
    }
Q_SIGNALS:
    void changed();

private:
    std::optional<QString> value_;
};
PendingSharedFile& pendingSharedFile();
// path as a file shared with the application: an existing file, as an
// absolute path (a relative path is taken from the working folder).
std::optional<QString> sharedFileAt(const QString& path);
// The first entry argument that is such a file (options, beginning with "-",
// are passed over).
std::optional<QString> sharedFileArgument(int argc, const char* const* argv);

class AmbrelithApp : public QWidget {
    Q_OBJECT
public:
    explicit AmbrelithApp(QWidget* parent = nullptr);
    ~AmbrelithApp() override;
    static AmbrelithApp* instance();

    Navigator* navigator() const { return navigator_; }
    ui::MessageHost* messenger() const { return messages_; }
    // While something listens to exitRequested(), the close button only asks;
    // after this the window closes at once (the exit flow has run).
    void allowClose() { closeAllowed_ = true; }
    // Shows the window restored, raised and active (a later start asked).
    void bringToFront();

Q_SIGNALS:
    // The application was paused (minimised, or lost focus).
    void paused();
    // The window's close button: the exit request.
    void exitRequested();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _onSettingsChanged();
    void applyTheme(bool animate);
    Navigator* navigator_;
    ui::MessageHost* messages_;
    bool dark_ = false;
    QPointer<QWidget> filtered_;
    bool closeAllowed_ = false;
};

class StartupRouter : public Screen {
    Q_OBJECT
public:
    enum class Choice { loading, language, onboarding, welcome };
    explicit StartupRouter(QWidget* parent = nullptr);

    static Choice decide(bool loading, bool languageChosen, bool needsOnboarding);
    Choice choice() const { return decide(loading, languageChosen, needsOnboarding); }

    bool loading = true;
    bool languageChosen = false;
    bool needsOnboarding = false;

private:
    QCoro::Task<void> _check();
    void build();
};

// The first screen the router shows for its choice (first-run screens).
Screen* makeFirstRunScreen(StartupRouter::Choice choice);

// The application's entry: settings first, then the root.
QCoro::Task<void> appMain();
// The message for a storage folder that cannot be made or written (its path
// in it), or nothing when it can be used.
QCoro::Task<std::optional<QString>> storageFolderProblem();
