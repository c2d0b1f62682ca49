/*
 * Builds the forms in which an event is entered or changed and hands the finished Event back as
 * the value the screen is popped with. The base class lays out the fields, holds the selected
 * moment and compares the fields with a clean snapshot. A subclass constructor sets the moment and
 * any stored texts, then calls retranslate() and markClean() in that order; its save() checks the
 * title and pops the screen. The moment has two parts, selected_ and selectedExtraMicros_, which
 * must be set together or the stored time mixes two instants.
 */
#include "screens/events/event_form_screen.h"
#include "screens/screen_factories.h"

#include "models/timestamps.h"
#include "services/async.h"
#include "services/translations.h"
#include "widgets/date_time_picker.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/theme.h"
#include "widgets/page_frame.h"
#include "widgets/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

QVariant eventFormResult(const Event& event) { return QVariant::fromValue(std::make_shared<Event>(event)); }

// An invalid variant, one of another type and one with a null pointer all give std::nullopt;
// otherwise the caller gets a copy of its own.
std::optional<Event> eventFromFormResult(const QVariant& result) {
    if (!result.canConvert<std::shared_ptr<Event>>()) return std::nullopt;
    auto e = result.value<std::shared_ptr<Event>>();
    if (!e) return std::nullopt;
    return *e;
}

// Runs before the subclass has set selected_, so neither the texts nor the date are filled in
// here; retranslate() does that from the subclass constructor.
EventFormScreen::EventFormScreen(bool editing, QWidget* parent) : Screen(parent), editing_(editing) {
    const ui::Colors& c = ui::Theme::instance().colors();
    ui::PageOptions options;
    options.column.maxWidth = 720;
    options.column.margins = QMargins(0, 0, 0, 0);
    options.column.padding = QMargins(20, 20, 20, 20);
    options.column.spacing = 8;
    ui::PageFrame frame(this, options);
    QVBoxLayout* outer = frame.layout();
    bar_ = frame.bar();
    QWidget* column = frame.column();
    QVBoxLayout* form = frame.columnLayout();
    auto label = [&](const char* name) {
        auto* l = new QLabel(column);
        l->setObjectName(QLatin1String(name));
        l->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
        return l;
    };
    titleLabel_ = label("titleLabel");
    form->addWidget(titleLabel_);
    title_ = new QLineEdit(column);
    title_->setObjectName(QStringLiteral("titleField"));
    form->addWidget(title_);
    form->addSpacing(12);
    descriptionLabel_ = label("descriptionLabel");
    form->addWidget(descriptionLabel_);
    description_ = new QPlainTextEdit(column);
    description_->setObjectName(QStringLiteral("descriptionField"));
    description_->setFixedHeight(QFontMetrics(description_->font()).lineSpacing() * 4 + 24);
    description_->setTabChangesFocus(true);
    form->addWidget(description_);
    form->addSpacing(12);
    dateLabel_ = label("dateLabel");
    form->addWidget(dateLabel_);
    dateBox_ = new QPushButton(column);
    dateBox_->setObjectName(QStringLiteral("dateBox"));
    dateBox_->setCursor(Qt::PointingHandCursor);
    dateBox_->setIcon(ui::icon(QStringLiteral("calendar"), QColor(ui::kGold), editing ? 18 : 22));
    dateBox_->setIconSize(editing ? QSize(18, 18) : QSize(22, 22));
    dateBox_->setStyleSheet(QStringLiteral("QPushButton#dateBox { text-align: left; padding: 14px; border-radius: 10px;"
                                           " border: 1px solid %1; background: transparent; color: %2; font-size: 15px; }"
                                           "QPushButton#dateBox:hover { border-color: %3; }")
                                .arg(editing ? QStringLiteral("#9E9E9E") : QStringLiteral("#D6D6D6"), ui::rgb(c.text),
                                     ui::rgb(QColor(ui::kGold))));
    connect(dateBox_, &QPushButton::clicked, this, [this] { async::detach(_pickDate()); });
    form->addWidget(dateBox_);
    form->addStretch(1);

    save_ = new QPushButton(this);
    save_->setObjectName(QStringLiteral("saveButton"));
    save_->setProperty("variant", "filled");
    save_->setFixedHeight(55);
    save_->setStyleSheet(QStringLiteral("font-size: 18px;"));
    save_->setCursor(Qt::PointingHandCursor);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    // Full width of the form's column, which stops growing at 720 pixels.
    save_->setMaximumWidth(680);
    save_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(20, 8, 20, 16);
    bottom->addStretch(1);
    // Stretch 100 against 1 and 1 gives the button nearly the whole width until it reaches its
    // maximum of 680 (720 less two paddings of 20); after that the outer stretches share the rest
    // and keep it centred.
    bottom->addWidget(save_, 100);
    bottom->addStretch(1);
    outer->addLayout(bottom);
    connect(title_, &QLineEdit::returnPressed, this, [this] { save(); });
}

// Reads the snapshot back from the widgets, so it has to run after they are filled; otherwise the
// stored texts would count as typed.
void EventFormScreen::markClean() {
    cleanTitle_ = title_->text();
    cleanDescription_ = description_->toPlainText();
    cleanDate_ = selected_;
    // The navigator focuses the screen it shows: the first field takes it.
    setFocusProxy(title_);
    title_->setFocus();
}

// Compares the untrimmed texts, so an added trailing space counts as a change although save()
// trims it, while text typed and removed again does not.
bool EventFormScreen::hasUnsavedChanges() const {
    return title_->text() != cleanTitle_ || description_->toPlainText() != cleanDescription_ || selected_ != cleanDate_;
}

// The year is added as a plain number between the two formatted parts: 5 March 2024, 9:07 gives
// "05/03/2024 09:07".
QString EventFormScreen::dateText(const QDateTime& local) {
    return local.toString(QStringLiteral("dd/MM/")) + QString::number(local.date().year()) +
           local.toString(QStringLiteral(" HH:mm"));
}

void EventFormScreen::setSelectedDate(const QDateTime& local) {
    selected_ = local;
    // The extra microseconds belong to the previous moment and would otherwise be added to the new
    // one when it is formatted.
    selectedExtraMicros_ = 0;
    dateBox_->setText(dateText(selected_));
}

void EventFormScreen::retranslate() {
    bar_->setTitle(T::get(editing_ ? "editEventTitle" : "newEvent"));
    titleLabel_->setText(T::get("eventTitle") + (editing_ ? QStringLiteral(" *") : QString()));
    descriptionLabel_->setText(T::get("eventDescription"));
    dateLabel_->setText(T::get("eventDateLabel"));
    title_->setPlaceholderText(T::get("eventTitleHint"));
    description_->setPlaceholderText(T::get("eventDescHint"));
    save_->setText(T::get(editing_ ? "saveChanges" : "saveEvent"));
    // The subclass constructors write selected_ directly, without setSelectedDate(), so this line
    // first brings the date into the box.
    dateBox_->setText(dateText(selected_));
}

QCoro::Task<void> EventFormScreen::_pickDate() {
    // The form can be destroyed while a picker is open, so self is tested after each wait, before
    // any member is used.
    Alive<EventFormScreen> self = this;
    const QDate first(2000, 1, 1);
    const QDate today = QDate::currentDate();
    const auto day = co_await ui::pickDate(this, selected_.date(), first, today);
    if (!self || !day) co_return;
    const auto time = co_await ui::pickTime(this, selected_.time());
    if (!self || !time) co_return;
    // Day and time stay local until both are known, so a cancelled time picker does not leave a
    // half-changed date. Seconds become zero: picking 14:35 gives 14:35:00.
    setSelectedDate(timestamps::localDateTime(*day, QTime(time->hour(), time->minute())));
}

// The moment is when the form was opened, in full precision; an event saved with its date
// untouched carries that time, not the time of saving.
NewEventScreen::NewEventScreen(QWidget* parent) : EventFormScreen(false, parent) {
    const Timestamp opened = timestamps::now();
    selected_ = opened.local;
    selectedExtraMicros_ = opened.extraMicros;
    retranslate();
    markClean();
}

void NewEventScreen::save() {
    const QString title = titleField()->text().trimmed();
    if (title.isEmpty()) {
        ui::showMessage(T::get("eventTitle"), ui::MessageKind::warning, 2000);
        return;
    }
    // One reading of the clock gives the id (its milliseconds since the epoch) and both stamps, so
    // they agree with one another.
    const Timestamp now = timestamps::now();
    const QString stamp = timestamps::format(now);
    Event event(QString::number(now.local.toMSecsSinceEpoch()), title, descriptionField()->toPlainText().trimmed(),
                timestamps::format(Timestamp{selected_, selectedExtraMicros_}), stamp, stamp);
    if (auto* n = navigator()) n->popScreen(this, eventFormResult(event));
}

EditEventScreen::EditEventScreen(Event event, QWidget* parent) : EventFormScreen(true, parent), event_(std::move(event)) {
    titleField()->setText(event_.title);
    descriptionField()->setPlainText(event_.description);
    const auto stored = timestamps::parse(event_.eventDate);
    // A stored date that does not parse starts the form at the current time, and saving then
    // writes that time.
    const Timestamp start = stored ? *stored : timestamps::now();
    selected_ = start.local;
    selectedExtraMicros_ = start.extraMicros;
    retranslate();
    markClean();
}

void EditEventScreen::save() {
    const QString title = titleField()->text().trimmed();
    if (title.isEmpty()) {
        ui::showMessage(T::get("projectRequired"), ui::MessageKind::warning, 2000);
        return;
    }
    // Starting from a copy of the opened event carries over what the form does not show, such as
    // its id and pin.
    Event edited = event_;
    edited.title = title;
    edited.description = descriptionField()->toPlainText().trimmed();
    edited.eventDate = timestamps::format(Timestamp{selected_, selectedExtraMicros_});
    edited.updatedAt = timestamps::nowText();
    if (auto* n = navigator()) n->popScreen(this, eventFormResult(edited));
}

// The new screen has no parent, so the caller must pass it to an owner.
Screen* makeEditEventScreen(const Event& event) { return new EditEventScreen(event); }
std::optional<Event> readEditedEvent(const QVariant& result) { return eventFromFormResult(result); }
