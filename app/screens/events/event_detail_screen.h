// The page of one event: its content (six cards, one per kind of item), its
// information, and its reminders. It re-reads the event from the project file
// at start and after every change made from it.
#pragma once

#include "models/event.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <array>

class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class ReminderSheet;
namespace ui {
class TabBar;
class TopBar;
class TwoLineTitle;
}  // namespace ui

class EventDetailScreen : public Screen {
    Q_OBJECT
public:
    enum Tab { contentTab = 0, infoTab = 1, remindersTab = 2 };
    enum Card { photosCard, videosCard, documentsCard, audiosCard, notesCard, conversationsCard };
    static constexpr int kCards = 6;
    static constexpr int kRefreshMs = 30'000;

    EventDetailScreen(QString projectId, Event event, int initialTab, QWidget* parent = nullptr);

    const Event& currentEvent() const { return currentEvent_; }
    QString projectId() const { return projectId_; }
    int currentTab() const;
    void setCurrentTab(int index);
    ui::TabBar* tabBar() const { return tabs_; }
    QTimer* refreshTimer() const { return timer_; }
    QToolButton* editButton() const { return edit_; }
    QToolButton* deleteButton() const { return delete_; }
    QWidget* page(int tab) const;
    // How often the reminders tab was built (the refresh rebuilds it).
    int reminderBuilds() const { return reminderBuilds_; }
    // How many reads of the stored event have ended.
    int reloads() const { return reloads_; }

    // The count on a card's badge and its one-line preview.
    static int cardCount(const Event& e, int card);
    static QString cardPreview(const Event& e, int card);
    // dd/MM/yyyy HH:mm; "" for a text that is not a date.
    static QString _formatDate(const QString& text);

    QCoro::Task<void> _reloadEvent();
    QCoro::Task<void> _edit();
    QCoro::Task<void> _delete();
    QCoro::Task<void> _openCard(int card);
    QCoro::Task<void> _showReminderDialog();
    // Schedules and stores a reminder set in the sheet; true when it is set.
    QCoro::Task<bool> _setReminder(QDateTime at, QString note);
    QCoro::Task<void> _removeReminder(Json record, bool pending);
    // The refresh timer's tick.
    void _onTick();

    void retranslate() override;
    void reloadStored() override;

Q_SIGNALS:
    void reloaded();
    // A reminder flow (setting or removing) has ended, whatever its outcome.
    void reminderFlowEnded();
    // A save from the reminder sheet has ended; the sheet stays open unless set.
    void reminderSaveEnded(bool set);
    void sheetOpened(ReminderSheet* sheet);

private:
    void rebuild();
    void buildContentTab();
    void buildInfoTab();
    void buildReminderTab();
    QWidget* freshPage(int tab);

    QString projectId_;
    Event event_;
    Event currentEvent_;
    ui::TopBar* bar_;
    ui::TwoLineTitle* title_;
    QToolButton *edit_, *delete_;
    ui::TabBar* tabs_;
    QStackedWidget* stack_;
    std::array<QScrollArea*, 3> scrolls_{};
    QTimer* timer_;
    int reminderBuilds_ = 0;
    int reloads_ = 0;
    std::array<bool, kCards> cardAvailable_{};
};
