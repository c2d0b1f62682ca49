// A project's events on a month calendar: up to three markers a day, and the
// selected day's events as cards that open the event's page.
#pragma once

#include "services/timeline.h"
#include "widgets/calendar_view.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QFrame>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
namespace ui {
class CalendarView;
class TopBar;
class TwoLineTitle;
}  // namespace ui

class EventCard : public QFrame {
    Q_OBJECT
public:
    // Reads what it shows from event during construction and keeps no copy.
    EventCard(const Event& event, QWidget* parent = nullptr);
Q_SIGNALS:
    // Sent on a left-button release inside the card, or on Return, Enter or Space.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

class CalendarScreen : public Screen {
    Q_OBJECT
public:
    // An empty name is taken from the project file.
    explicit CalendarScreen(QString projectId, QString projectName = {}, QWidget* parent = nullptr);

    QCoro::Task<void> _loadEvents();
    // Do not hold the reference across a load, which replaces days_.
    const EventList& _getEventsForDay(const QDate& day) const { return days_.eventsOn(day); }
    const EventList& selectedEvents() const { return selected_; }
    ui::CalendarView* calendar() const { return calendar_; }
    QDate selectedDay() const { return selectedDay_; }
    QDate focusedDay() const { return focusedDay_; }
    ui::CalendarFormat calendarFormat() const { return format_; }
    // An invalid date is ignored and the selection stays as it was.
    void selectDay(const QDate& day);
    QString countText() const;
    QList<EventCard*> cards() const;
    // Counts only the loads that found the project.
    int loads() const { return loads_; }

    void retranslate() override;
    void reloadStored() override;

Q_SIGNALS:
    // Emitted after the new events have reached the markers and the cards.
    void loaded();

private:
    void showSelected();
    QCoro::Task<void> open(Event event);

    QString projectId_, projectName_;
    timeline::DayIndex days_;
    // A copy of the chosen day's list, so it stays usable while a load replaces days_.
    EventList selected_;
    // Picking a day sets both; turning the calendar's page moves only focusedDay_.
    QDate selectedDay_, focusedDay_;
    ui::CalendarFormat format_ = ui::CalendarFormat::month;
    int loads_ = 0;

    ui::TopBar* bar_;
    ui::TwoLineTitle* title_;
    ui::CalendarView* calendar_;
    QLabel* count_;
    QStackedWidget* body_;
    QLabel* emptyText_;
    QWidget* cardsBox_;
    // Its last item is a stretch, so it holds one item more than there are cards.
    QVBoxLayout* cardsLayout_;
};
