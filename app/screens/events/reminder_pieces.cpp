/*
 * Lets the user choose a future moment and a note for a reminder, and supplies small labels for
 * reminder views. The sheet keeps one chosen moment; the preset chips, the date picker and
 * setChosen() change it and end in refresh(), which derives the time box, the warning, the checked
 * chip and the Save button from it. Save compares the moment with the clock again, then closes the
 * sheet at once or runs the Submit callback, and submitting_ blocks a second save while that runs.
 * The functions in reminderui build a new label per call with the theme and language of that
 * moment.
 */
#include "screens/events/reminder_pieces.h"

#include "models/timestamps.h"

#include "services/async.h"
#include "services/translations.h"
#include "widgets/date_time_picker.h"
#include "widgets/text_style.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Chips wrap onto as many rows as the sheet's width needs.
class FlowRow : public QWidget {
public:
    explicit FlowRow(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum); }
    // The row becomes the parent of the widget but also keeps a plain pointer to it, so a chip
    // must not be deleted while the row is still in use.
    void add(QWidget* w) {
        w->setParent(this);
        items_.push_back(w);
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return arrange(w, false); }
    // 520 stands in for the width until the row has a real one; the layout then asks
    // heightForWidth().
    QSize sizeHint() const override { return {520, arrange(520, false)}; }
    QSize minimumSizeHint() const override { return {120, arrange(width() > 0 ? width() : 520, false)}; }

protected:
    void resizeEvent(QResizeEvent*) override { arrange(width(), true); }

private:
    // Measures and places with the same loop, so the height reported to the layout matches the
    // rows really drawn. With a width of 300 and three chips of 120 by 32, the first two go to x 0
    // and 128; the third would end at 376, so it wraps to x 0, y 40, and the result is 72. Without
    // chips it is 0.
    int arrange(int width, bool apply) const {
        const int gap = 8;
        int x = 0, y = 0, rowH = 0;
        for (QWidget* w : items_) {
            const QSize s = w->sizeHint();
            // The test x > 0 keeps a chip wider than the whole row on the row it starts, instead
            // of leaving an empty one above it.
            if (x > 0 && x + s.width() > width) x = 0, y += rowH + gap, rowH = 0;
            if (apply) w->setGeometry(x, y, s.width(), s.height());
            x += s.width() + gap;
            rowH = qMax(rowH, s.height());
        }
        return y + rowH;
    }
    std::vector<QWidget*> items_;
};

}  // namespace

ReminderSheet::ReminderSheet(QWidget* parent) : ui::ModalSheet(parent) {
    setObjectName(QStringLiteral("reminderSheet"));
    const ui::Theme& theme = ui::Theme::instance();
    const ui::Colors& c = theme.colors();
    // The presets are worked out once, from the time the sheet opens, and do not move on while it
    // stays open; refresh() and onSave() deal with one that has passed.
    presets_ = reminders::presets(QDateTime::currentDateTime());
    chosen_ = presets_[reminders::kDefaultPreset].at;

    auto* head = new QHBoxLayout;
    auto* alarm = new QLabel(panel());
    alarm->setPixmap(ui::icon(QStringLiteral("alarm"), c.primary, 26).pixmap(26, 26));
    head->addWidget(alarm);
    auto* title = new QLabel(T::get("reminder"), panel());
    title->setObjectName(QStringLiteral("sheetHeading"));
    ui::setTextStyle(title, 19, QFont::DemiBold);
    head->addWidget(title, 1);
    content()->addLayout(head);

    auto* boxFrame = new QFrame(panel());
    boxFrame->setObjectName(QStringLiteral("timeBoxFrame"));
    auto* bl = new QVBoxLayout(boxFrame);
    bl->setContentsMargins(16, 14, 16, 14);
    bl->setSpacing(4);
    box_ = new QLabel(boxFrame);
    box_->setObjectName(QStringLiteral("timeBox"));
    box_->setAlignment(Qt::AlignCenter);
    bl->addWidget(box_);
    past_ = new QLabel(T::get("reminderPastDate"), boxFrame);
    past_->setObjectName(QStringLiteral("pastWarning"));
    past_->setAlignment(Qt::AlignCenter);
    past_->setWordWrap(true);
    past_->setStyleSheet(QStringLiteral("color: %1;").arg(ui::rgb(c.warning)));
    bl->addWidget(past_);
    content()->addWidget(boxFrame);

    auto* flow = new FlowRow(panel());
    for (size_t i = 0; i < presets_.size(); ++i) {
        auto* chip = new QPushButton(T::get(presets_[i].key));
        chip->setObjectName(QStringLiteral("preset%1").arg(i));
        chip->setProperty("chip", true);
        chip->setCheckable(true);
        chip->setMinimumHeight(32);
        chip->setStyleSheet(QStringLiteral("QPushButton { border-radius: 16px; }"));
        chip->setCursor(Qt::PointingHandCursor);
        const QDateTime at = presets_[i].at;
        // A checkable button toggles itself when clicked. setChosen() ends in refresh(), which
        // sets the checks from the chosen moment again, so a second click on the active chip
        // leaves it checked.
        connect(chip, &QPushButton::clicked, this, [this, at] { setChosen(at); });
        flow->add(chip);
        // chips_ and presets_ must keep the same order and length, since refresh() pairs them by
        // index.
        chips_.push_back(chip);
    }
    pick_ = new QPushButton(ui::icon(QStringLiteral("calendar"), c.primary, 16), T::get("reminderPickDate"));
    pick_->setObjectName(QStringLiteral("pickDateChip"));
    pick_->setProperty("chip", true);
    pick_->setCursor(Qt::PointingHandCursor);
    pick_->setMinimumHeight(32);
    pick_->setStyleSheet(QStringLiteral("QPushButton { border-radius: 16px; }"));
    connect(pick_, &QPushButton::clicked, this, [this] { async::detach(pickAndChoose()); });
    flow->add(pick_);
    content()->addWidget(flow);

    auto* noteLabel = new QLabel(T::get("reminderNoteOptional"), panel());
    noteLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(ui::rgb(c.muted)));
    content()->addWidget(noteLabel);
    note_ = new QPlainTextEdit(panel());
    note_->setObjectName(QStringLiteral("reminderNote"));
    note_->setPlaceholderText(T::get("reminderNoteHint"));
    note_->setTabChangesFocus(true);
    // Two lines of text.
    note_->setFixedHeight(QFontMetrics(note_->font()).lineSpacing() * 2 + 24);
    content()->addWidget(note_);

    save_ = new QPushButton(ui::icon(QStringLiteral("check"), c.onPrimary, 18), T::get("reminderSave"), panel());
    save_->setObjectName(QStringLiteral("reminderSave"));
    save_->setProperty("variant", "filled");
    save_->setCursor(Qt::PointingHandCursor);
    save_->setMinimumHeight(44);
    connect(save_, &QPushButton::clicked, this, [this] { onSave(); });
    content()->addSpacing(4);
    content()->addWidget(save_);
    // Has to come last: it writes to the time box, the warning, the chips and the Save button
    // built above.
    refresh();
}

void ReminderSheet::setChosen(const QDateTime& at) {
    chosen_ = at;
    refresh();
}

QString ReminderSheet::note() const { return note_->toPlainText().trimmed(); }

// isHidden() tells whether the label itself was hidden; isVisible() would also be false whenever
// the sheet is not on screen.
bool ReminderSheet::pastWarningShown() const { return !past_->isHidden(); }

void ReminderSheet::refresh() {
    const ui::Colors& c = ui::Theme::instance().colors();
    // The comparison is strict, so a moment equal to the current time counts as past.
    const bool future = chosen_ > QDateTime::currentDateTime();
    box_->setText(reminders::format(chosen_));
    const QColor tone = future ? c.text : c.warning;
    ui::setTextStyle(box_, 28, QFont::DemiBold, tone);
    // The selector names the frame, which keeps the border and background off the labels inside
    // it.
    box_->parentWidget()->setStyleSheet(
        QStringLiteral("QFrame#timeBoxFrame { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(ui::rgb(c.card), ui::rgb(future ? c.cardBorder : c.warning)));
    past_->setVisible(!future);
    // A chip is checked when its moment equals the chosen one exactly, so a custom date that
    // happens to match a preset checks that chip too.
    for (size_t i = 0; i < chips_.size(); ++i) chips_[i]->setChecked(presets_[i].at == chosen_);
    save_->setEnabled(future && !submitting_);
    relayout();
}

void ReminderSheet::onSave() {
    if (submitting_) return;
    // Time goes on while the sheet is open and no timer updates it: a reminder for 10:00 may look
    // valid at 9:55 and be saved at 10:01. Then refresh() shows the warning and disables Save.
    if (!(chosen_ > QDateTime::currentDateTime())) {
        refresh();
        return;
    }
    if (!submit_) {
        done(kSave);
        return;
    }
    async::detach(submitChosen());
}

QCoro::Task<void> ReminderSheet::submitChosen() {
    QPointer<ReminderSheet> self = this;
    submitting_ = true;
    save_->setEnabled(false);
    // Submit takes its arguments by reference and may suspend, so both values live in this
    // coroutine's frame until the wait ends. Being copies, they also ignore what is typed or
    // chosen meanwhile.
    const QDateTime at = chosen_;
    const QString typed = note();
    QCoro::Task<bool> attempt = submit_(at, typed);
    const bool set = co_await std::move(attempt);
    if (!self) co_return;
    // Must be cleared before refresh(), which keeps Save disabled as long as it is set.
    submitting_ = false;
    if (set) done(kSave);
    else refresh();
}

QCoro::Task<std::optional<QDateTime>> ReminderSheet::_pickCustomDate() {
    QPointer<ReminderSheet> self = this;
    const QDateTime now = QDateTime::currentDateTime();
    // A chosen moment that has passed would start the picker before its first allowed day, so it
    // is raised to now.
    const QDateTime initial = chosen_ < now ? now : chosen_;
    // 31,536,000 seconds are 365 days of 86,400. The range limits the day alone: an earlier time
    // today can still be picked, and refresh() then warns about it.
    const auto day = co_await ui::pickDate(this, initial.date(), now.date(), now.addSecs(31'536'000).date());
    if (!day || !self) co_return std::nullopt;
    const auto time = co_await ui::pickTime(this, QTime(chosen_.time().hour(), chosen_.time().minute()));
    if (!time || !self) co_return std::nullopt;
    co_return timestamps::localDateTime(*day, QTime(time->hour(), time->minute(), 0));
}

QCoro::Task<void> ReminderSheet::pickAndChoose() {
    QPointer<ReminderSheet> self = this;
    const auto picked = co_await _pickCustomDate();
    if (picked && self) setChosen(*picked);
}

namespace reminderui {

QLabel* heading(const char* key, int count, QWidget* parent) {
    auto* l = new QLabel(T::get(key) + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')'), parent);
    // Built from the key and not from the translated text, so the name stays the same in every
    // language: "remindersPending" gives "remindersPendingHeading".
    l->setObjectName(QString::fromLatin1(key) + QStringLiteral("Heading"));
    ui::setTextStyle(l, 15, QFont::Bold);
    l->setContentsMargins(4, 10, 0, 2);
    return l;
}

QLabel* statusChip(bool pending, QWidget* parent) {
    const ui::Colors& c = ui::Theme::instance().colors();
    auto* l = new QLabel(T::get(pending ? "reminderStatusPending" : "reminderStatusDone"), parent);
    l->setObjectName(QStringLiteral("statusChip"));
    const QColor tone = pending ? c.primary : c.success;
    QColor fill = tone;
    // 40 of 255 leaves a tint of about 16 percent behind the text. The radius of 10 is half the
    // fixed height of 20, which makes the ends round.
    fill.setAlpha(40);
    l->setFixedHeight(20);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 0 9px;"
                                    " font-size: 11px; font-weight: 600; }")
                         .arg(ui::rgb(pending ? c.secondary : c.success), ui::rgb(fill)));
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return l;
}

QLabel* badge(bool pending, QWidget* parent, int size) {
    const ui::Colors& c = ui::Theme::instance().colors();
    auto* l = new QLabel(parent);
    l->setFixedSize(size, size);
    l->setAlignment(Qt::AlignCenter);
    const QColor tone = pending ? c.primary : c.success;
    QColor fill = tone;
    fill.setAlpha(36);
    l->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(ui::rgb(fill)).arg(size / 2));
    // The icon takes five ninths of the badge: size 36 gives an icon of 20 and, with half the size
    // as radius, a circle of radius 18.
    const int px = size * 5 / 9;
    l->setPixmap(ui::icon(pending ? QStringLiteral("alarm") : QStringLiteral("check"), pending ? c.secondary : c.success, px)
                     .pixmap(px, px));
    return l;
}

QLabel* emptyLine(QWidget* parent) {
    auto* l = new QLabel(T::get("reminderNoneYet"), parent);
    l->setObjectName(QStringLiteral("noneYet"));
    l->setContentsMargins(8, 4, 0, 8);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(ui::rgb(ui::Theme::instance().colors().muted)));
    return l;
}

}  // namespace reminderui
