// Backing up every project at once, restoring them from the backup folder,
// removing copies of projects the app no longer has, and the program's
// version. BackupService does the work; the screen sequences the calls,
// shows progress and asks the questions a run needs.
#pragma once

#include "services/backup_records.h"
#include "widgets/page_frame.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>
#include <set>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;
namespace ui {
class TopBar;
}

class BackupScreen : public Screen {
    Q_OBJECT
public:
    explicit BackupScreen(QWidget* parent = nullptr);

    bool backingUp() const { return backingUp_; }
    bool restoring() const { return restoring_; }
    bool loading() const { return loading_; }
    const QString& folderLabel() const { return folderLabel_; }
    const std::optional<QDateTime>& lastBackupAt() const { return lastBackupAt_; }
    const QString& version() const { return version_; }

    // "1.0.9+12" -> "1.0.9 (12)"; "1.0.9" -> "1.0.9"; "" -> "".
    static QString versionLine(const QString& productVersion);

    QCoro::Task<void> _loadStatus();
    void _loadAppVersion();
    QCoro::Task<void> _doBackup();
    QCoro::Task<void> _doRestore();
    QCoro::Task<void> _askOldCopies();
    QCoro::Task<std::set<QString>> _askSameName(std::vector<RestoreConflict> conflicts);
    QCoro::Task<bool> _chooseFolder(QString key);
    void retranslate() override;

Q_SIGNALS:
    void statusLoaded();
    void backupEnded();
    void restoreEnded();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void refresh();

    bool backingUp_ = false;
    bool restoring_ = false;
    QString folderLabel_;
    bool needsFolderPick_ = false;
    std::optional<QDateTime> lastBackupAt_;
    bool loading_ = true;
    QString version_;
    bool started_ = false;

    ui::PageFrame frame_;
    ui::TopBar* bar_;
    QStackedWidget* body_;
    QLabel* section_;
    QLabel* folder_;
    QWidget* lastRow_;
    QLabel* last_;
    QPushButton* backup_;
    QPushButton* restore_;
    QWidget* backupIcon_;
    QWidget* backupSpin_;
    QLabel* backupText_;
    QWidget* restoreIcon_;
    QWidget* restoreSpin_;
    QLabel* restoreText_;
    QLabel* versionLabel_;
};
