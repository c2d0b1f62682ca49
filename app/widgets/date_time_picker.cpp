/*
 * Builds two modal dialogs around a calendar and a time editor, and wraps each in a coroutine that
 * shows it and waits for the answer. pickDate() and pickTime() create the dialog, await
 * exec_async(), and read the chosen value from the still living dialog only when it was accepted.
 * Any other outcome, including the dialog being destroyed during the wait, gives nullopt.
 */
#include "widgets/date_time_picker.h"

#include "services/settings_controllers.h"
#include "services/translations.h"
#include "widgets/month_calendar.h"
#include "widgets/theme.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace ui {

// The whole code has to match; any other one, "es" included, gets Mexican Spanish.
QLocale calendarLocale(const QString& code) {
    if (code == QLatin1String("en")) return QLocale(QStringLiteral("en_US"));
    if (code == QLatin1String("fr")) return QLocale(QStringLiteral("fr_FR"));
    if (code == QLatin1String("hi")) return QLocale(QStringLiteral("hi_IN"));
    if (code == QLatin1String("zh")) return QLocale(QStringLiteral("zh_CN"));
    return QLocale(QStringLiteral("es_MX"));
}

DatePickerDialog::DatePickerDialog(QWidget* parent, QDate initial, QDate first, QDate last) : Dialog(parent) {
    setObjectName(QStringLiteral("datePicker"));
    calendar_ = new MonthCalendar(this);
    calendar_->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar_->setLocale(calendarLocale(languageController().locale()));
    calendar_->setDateRange(first, last);
    // With bounds of 1 and 31 March, an initial 5 April opens on 31 March. The bounds must be in
    // order for qBound.
    calendar_->setSelectedDate(qBound(first, initial, last));
    calendar_->setMinimumSize(320, 260);
    body()->addWidget(calendar_);
    addButton(T::get("cancel"), QStringLiteral("text"), Rejected)->setObjectName(QStringLiteral("cancelButton"));
    auto* ok = addButton(T::get("done"), QStringLiteral("filled"), Accepted);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    // Double-clicking a day or pressing Enter on it accepts the dialog, just as the done button
    // does.
    connect(calendar_, &QCalendarWidget::activated, this, [this] { accept(); });
}

QDate DatePickerDialog::selectedDate() const { return calendar_->selectedDate(); }

TimePickerDialog::TimePickerDialog(QWidget* parent, QTime initial) : Dialog(parent) {
    setObjectName(QStringLiteral("timePicker"));
    // Seconds are dropped because the editor doesn't show them: 14:35:50 starts as 14:35:00.
    edit_ = new QTimeEdit(QTime(initial.hour(), initial.minute()), this);
    edit_->setObjectName(QStringLiteral("timePickerEdit"));
    edit_->setDisplayFormat(QStringLiteral("HH:mm"));
    // Stepping up from hour 23 goes on to 00 instead of stopping.
    edit_->setWrapping(true);
    const Colors& c = Theme::instance().colors();
    // The colours are read once, as the dialog is built. The arrow rules are appended after arg(),
    // so their text is never searched for placeholders.
    edit_->setStyleSheet(QStringLiteral("QTimeEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                                        " padding: 6px 12px; font-size: 28px; font-weight: 600;"
                                        " selection-background-color: %4; selection-color: %5; }"
                                        "QTimeEdit:focus { border: 2px solid %4; }")
                                 .arg(rgb(c.surface), rgb(c.text), rgb(c.fieldBorder), rgb(QColor(kGold)), rgb(QColor(kInk))) +
                             spinArrowRules(QStringLiteral("QTimeEdit")));
    edit_->setAlignment(Qt::AlignCenter);
    edit_->setMinimumHeight(56);
    body()->addWidget(edit_);
    addButton(T::get("cancel"), QStringLiteral("text"), Rejected)->setObjectName(QStringLiteral("cancelButton"));
    auto* ok = addButton(T::get("done"), QStringLiteral("filled"), Accepted);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
}

QTime TimePickerDialog::selectedTime() const { return edit_->time(); }

QCoro::Task<std::optional<QDate>> pickDate(QWidget* parent, QDate initial, QDate first, QDate last) {
    auto* d = new DatePickerDialog(parent, initial, first, last);
    // Must be set before exec_async(), which takes the attribute over and calls deleteLater() once
    // the result is in. That leaves the dialog alive for selectedDate() below.
    d->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DatePickerDialog> alive = d;
    const int r = co_await d->exec_async();
    if (r != QDialog::Accepted || !alive) co_return std::nullopt;
    co_return alive->selectedDate();
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget* parent, QTime initial) {
    auto* d = new TimePickerDialog(parent, initial);
    d->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog can be destroyed along with its parent window during the wait; the pointer then
    // turns null and no time is read from it.
    QPointer<TimePickerDialog> alive = d;
    const int r = co_await d->exec_async();
    if (r != QDialog::Accepted || !alive) co_return std::nullopt;
    co_return alive->selectedTime();
}

}  // namespace ui
