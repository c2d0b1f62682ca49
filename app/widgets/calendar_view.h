// A calendar of our own that shows a month, two weeks or one week: a model of
// the days on the page, painted by a delegate with the month calendar's day
// cells. A vertical swipe over the days (or the wheel with Ctrl, or
// Ctrl+Up/Down) makes it show fewer or more weeks; a sideways swipe, the
// arrows, PageUp/Down and the arrow keys move through the days. Weeks start
// on Sunday.
#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QLocale>
#include <QPointF>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class QLabel;
class QTableView;
class QToolButton;

namespace ui {

enum class CalendarFormat { month, twoWeeks, week };

// The days of one page: its first day (a Sunday) and how many weeks.
struct CalendarPage {
    QDate first;
    int weeks = 0;
    bool operator==(const CalendarPage&) const = default;
};
// The page that holds focused in that format.
CalendarPage pageFor(CalendarFormat format, const QDate& focused);

class CalendarView;

class CalendarDaysModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CalendarDaysModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setPage(const CalendarPage& page);
    const CalendarPage& page() const { return page_; }
    QDate dateAt(const QModelIndex& index) const;
    QModelIndex indexOf(const QDate& date) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    CalendarPage page_;
};

class CalendarDayDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CalendarDayDelegate(const CalendarView* view) : view_(view) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CalendarView* view_;
};

class CalendarView : public QWidget {
    Q_OBJECT
public:
    explicit CalendarView(QWidget* parent = nullptr);

    void setDateRange(const QDate& first, const QDate& last);
    QDate minimumDate() const { return first_; }
    QDate maximumDate() const { return last_; }
    Qt::DayOfWeek firstDayOfWeek() const { return Qt::Sunday; }

    // Selecting a day also shows its page; a day outside the range is refused.
    QDate selectedDate() const { return selected_; }
    void setSelectedDate(const QDate& day);
    QDate focusedDay() const { return focused_; }
    CalendarFormat format() const { return format_; }
    void setFormat(CalendarFormat format);
    // One format fewer weeks (month, two weeks, week) or more.
    void showFewerWeeks();
    void showMoreWeeks();
    void nextPage();
    void previousPage();
    CalendarPage page() const { return model_->page(); }

    // How many dots a day gets (at most three are drawn).
    void setMarkers(std::function<int(const QDate&)> markers);
    int markersOn(const QDate& day) const;
    void refreshCells();
    // The month and weekday names' language.
    void setLocale(const QLocale& locale);
    QLocale locale() const { return locale_; }

    // The day's cell in the grid's viewport (empty when not shown), and the
    // grid itself (for swipes and clicks).
    QRect dayRect(const QDate& day) const;
    QWidget* grid() const;
    QString title() const;

    static constexpr int kRowHeight = 46;
    static constexpr int kSwipe = 40;  // pixels a drag needs to count as a swipe

Q_SIGNALS:
    void daySelected(const QDate& day);
    void formatChanged(ui::CalendarFormat format);
    // The page moved (focusedDay() is on it).
    void pageChanged(const QDate& focused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    friend class CalendarDayDelegate;
    void showFocused(bool notify);
    void restyle();
    QDate clamp(const QDate& d) const;

    QDate first_ = QDate(2020, 1, 1), last_ = QDate(2030, 12, 31);
    QDate selected_, focused_;
    CalendarFormat format_ = CalendarFormat::month;
    std::function<int(const QDate&)> markers_;
    QLocale locale_;

    QToolButton* prev_;
    QToolButton* next_;
    QLabel* title_;
    QList<QLabel*> weekdays_;
    QTableView* table_;
    CalendarDaysModel* model_;
    QPointF pressPos_;
    bool pressed_ = false;
    bool swiped_ = false;
};

}  // namespace ui
