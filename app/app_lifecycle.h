// The application's life cycle, whatever screen is on top: the backup runs on
// opening, pausing, leaving and exit, the exit confirmation (also behind the
// window's close button) and the hook that files a path handed to the
// application.
#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class AmbrelithApp;
struct BackupResult;

class AppLifecycle : public QObject {
    Q_OBJECT
public:
    // Owned by app; starts the opening run.
    explicit AppLifecycle(AmbrelithApp* app);
    ~AppLifecycle() override;
    static AppLifecycle* instance();

    // The home screen is up: from now on a handed path is filed at once.
    void homeReady();
    // The exit flow: the confirmation, the exit run, the end of the process.
    QCoro::Task<void> requestExit();
    // The back request that reached the home screen: the run with a stored folder.
    QCoro::Task<void> leave();

    // Ends the process after a confirmed exit (tests replace it).
    static std::function<void()>& exitHook();

private:
    QCoro::Task<void> _runIfDue();
    QCoro::Task<void> _onSharedFile();
    static void _report(const std::optional<BackupResult>& result);

    QPointer<AmbrelithApp> app_;
    bool homeReady_ = false;
    bool openingSharedFile_ = false;
    bool exiting_ = false;
};
