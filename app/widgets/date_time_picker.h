// Date and time pickers: a month calendar bounded by a first and a last
// selectable day, and an hour-and-minute picker. Cancelling answers nothing.
#pragma once

#include "widgets/dialogs.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QTime>

#include <optional>

class QTimeEdit;

namespace ui {

class MonthCalendar;

class DatePickerDialog : public Dialog {
    Q_OBJECT
public:
    // An initial day outside the bounds opens on the nearest bound.
    DatePickerDialog(QWidget* parent, QDate initial, QDate first, QDate last);
    MonthCalendar* calendar() const { return calendar_; }
    QDate selectedDate() const;

private:
    MonthCalendar* calendar_;
};

class TimePickerDialog : public Dialog {
    Q_OBJECT
public:
    TimePickerDialog(QWidget* parent, QTime initial);
    QTimeEdit* editor() const { return edit_; }
    QTime selectedTime() const;

private:
    QTimeEdit* edit_;
};

QCoro::Task<std::optional<QDate>> pickDate(QWidget* parent, QDate initial, QDate first, QDate last);
QCoro::Task<std::optional<QTime>> pickTime(QWidget* parent, QTime initial);

// The locale of month and weekday names for an application language code.
QLocale calendarLocale(const QString& languageCode);

}  // namespace ui
