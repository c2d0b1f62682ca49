// A month calendar in the application's look: weeks from Sunday, gold
// arrows, today in a light gold circle, the selected day in a gold circle,
// and up to three gold dots under a day when a marker source is set.
#pragma once

#include <QCalendarWidget>

class QSpinBox;

#include <functional>

namespace ui {

// What a day's cell shows; both calendars paint their days with it.
struct DayCell {
    QDate date;
    bool inMonth = true;   // days of the month shown (others are muted)
    bool enabled = true;   // inside the selectable range
    bool today = false;
    bool selected = false;
    int markers = 0;       // at most three are drawn
};
void paintDayCell(QPainter* p, const QRect& rect, const DayCell& cell);

class MonthCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget* parent = nullptr);
    // How many dots a day gets (at most three are drawn).
    void setMarkers(std::function<int(const QDate&)> markers);
    int markersOn(const QDate& day) const;
    // Repaints every cell (after the marker source's data changed).
    void refreshCells() { updateCells(); }

protected:
    void paintCell(QPainter* p, const QRect& rect, QDate date) const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void applyYear(QSpinBox* year);
    std::function<int(const QDate&)> markers_;
};

}  // namespace ui
