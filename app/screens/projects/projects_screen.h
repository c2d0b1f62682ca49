// The home of the application: every project as a card, the archive hint
// above them, archived projects in a collapsible section at the end, and the
// toolbar and card menus that lead everywhere else.
#pragma once

#include "screens/projects/project_list.h"
#include "services/storage_service.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <optional>
#include <vector>

class QFrame;
class QListView;
class QMenu;
class QStackedWidget;
class QToolButton;
namespace ui {
class Dialog;
class TopBar;
}

class ProjectsScreen : public Screen {
    Q_OBJECT
public:
    explicit ProjectsScreen(QWidget* parent = nullptr);
    ~ProjectsScreen() override;

    // Reloads the projects and the archive suggestions.
    QCoro::Task<void> loadProjects();

    bool handleBack() override;
    void retranslate() override;
    void onReturned() override;

    // State, for tests.
    const std::vector<Project>& projects() const { return _projects; }
    const std::vector<Project>& suggestions() const { return _suggestions; }
    bool loading() const { return _loading; }
    bool showArchived() const { return _showArchived; }
    QListView* listView() const { return list_; }
    projects::ProjectListModel* listModel() const { return model_; }
    // The card of a project (index into projects()) and its menu button, in
    // the list's viewport; empty when the card is not laid out.
    QRect cardRect(int project) const;
    QRect menuButtonRect(int project) const;
    int headerRow() const;

    // What the delete dialog can offer besides the project: its newest copy in
    // the backup folder.
    struct BackupCopyOffer {
        QString fileName, dateLabel, sizeLabel;
    };

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void rebuild();
    void restyle();
    void updateTitleLayout();
    QToolButton* _appBarButton(const QString& iconName, const char* labelKey, const QString& objectName);
    QWidget* _archiveHint();
    void refreshHintTexts();

    QCoro::Task<std::optional<BackupCopyOffer>> _backupCopyOf(QString projectId);
    QCoro::Task<void> _deleteBackupCopy(BackupCopyOffer copy);

    QCoro::Task<void> openNewProject();
    QCoro::Task<void> _importAction();
    void _openSettingsMenu();
    QCoro::Task<void> _chooseTheme();
    QCoro::Task<void> _openLanguage();
    QCoro::Task<void> _openReminders();
    QCoro::Task<void> _openBackup();
    QCoro::Task<void> _openSearch();
    QCoro::Task<void> _onBack();

    void _openTimeline(int project);
    void _openCardMenu(int project, const QPoint& globalPos);
    QCoro::Task<void> _onCardMenu(QString value, Project project);
    QCoro::Task<void> _setArchived(QString id, bool archived);
    QCoro::Task<void> _deleteProject(Project project);

    QCoro::Task<void> _notNow();
    QCoro::Task<void> _reviewSuggested();

    std::vector<Project> _projects;
    bool _loading = true;
    bool _showArchived = false;
    std::vector<Project> _suggestions;
    int loadGeneration_ = 0;
    std::vector<QString> unreadableShown_;

    ui::TopBar* bar_ = nullptr;
    QWidget* titleStrip_ = nullptr;
    QLabel* stripTitle_ = nullptr;
    QFrame* barLine_ = nullptr;
    std::vector<std::pair<QToolButton*, const char*>> barButtons_;
    QToolButton* settingsButton_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    QWidget* emptyPage_ = nullptr;
    QLabel* emptyIcon_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptyHint_ = nullptr;
    QPushButton* emptyImport_ = nullptr;
    QListView* list_ = nullptr;
    projects::ProjectListModel* model_ = nullptr;
    // The hint lives on its row: the view deletes it with the row (a reset,
    // the suggestions gone), so it is only ever reached through these.
    QPointer<QWidget> hint_;
    QPointer<QLabel> hintText_;
    QPointer<QPushButton> hintNotNow_;
    QPointer<QPushButton> hintReview_;
};
