/*
 * Lists reminders in two groups, those still to come and those past, and opens the event behind a
 * clicked one. _load() reads the stored rows, splits them by time into pending_ and done_ and
 * sorts them; build() then picks the page to show and turns the rows into flat entries for the
 * model, which the delegate measures and paints. An entry refers to its reminder by group and
 * index, and the model reads the screen's own vectors through pointers, so build() must follow
 * each change to them. After _open() has shown an event, the list is loaded again.
 */
#include "screens/reminders_screen.h"

#include "models/event.h"
#include "models/timestamps.h"
#include "screens/screen_factories.h"
#include "services/async.h"
#include "services/reminder_texts.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "widgets/navigator.h"
#include "widgets/spinner.h"
#include "widgets/text_style.h"
#include "widgets/theme.h"
#include "widgets/page_frame.h"
#include "widgets/top_bar.h"
#include "widgets/two_line_title.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QHash>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

// ---------------------------------------------------------------- list model

void ReminderListModel::setEntries(std::vector<Entry> entries, const std::vector<ReminderRow>* pending,
                                   const std::vector<ReminderRow>* done) {
    // Takes over the entries but keeps mere pointers to the two row vectors, which must stay valid
    // for as long as data() may be asked for a reminder id. The reset makes the view drop its old
    // indexes and sizes.
    beginResetModel();
    entries_ = std::move(entries);
    pending_ = pending;
    done_ = done;
    endResetModel();
}

int ReminderListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is one of its rows, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant ReminderListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Entry& e = entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole: return e.text;
    case KindRole: return static_cast<int>(e.kind);
    case PendingRole: return e.pending;
    case SubtitleRole: return e.subtitle;
    case ReminderIdRole: {
        const auto* rows = e.pending ? pending_ : done_;
        // The checks matter because the vectors can change while the entries stay. When the last
        // reminder disappears, build() shows the empty page without refilling the model, so an old
        // entry with row 0 meets a vector of size 0 and gets an empty value.
        if (e.kind != tile || !rows || e.row < 0 || e.row >= static_cast<int>(rows->size())) return {};
        return json::textOr((*rows)[static_cast<size_t>(e.row)].row, "reminderId");
    }
    default: return {};
    }
}

// ---------------------------------------------------------------- delegate

namespace {
constexpr int kColumn = 760;
constexpr int kSide = 16;

// Keyed by name, colour with alpha, and size, so a theme change produces new keys instead of stale
// icons. Entries are never removed. Use the returned reference at once, since a later insertion
// may move the stored pixmaps.
const QPixmap& cachedIcon(const QString& name, const QColor& color, int size) {
    static QHash<QString, QPixmap> cache;
    const QString key = name + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|') + QString::number(size);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.insert(key, ui::icon(name, color, size).pixmap(size, size));
    return *it;
}

QFont fontOf(double px, int weight) { return ui::Theme::instance().font(px, weight); }
}  // namespace

// Centres a column of at most 760 in the row, with at least 16 free on each side and 5 above and
// below. A row 1000 wide gives a card of 760 starting at 120; a row 400 wide gives 368 starting at
// 16.
QRect ReminderListDelegate::cardRect(const QRect& row) {
    const int width = qMin(kColumn, row.width() - 2 * kSide);
    return QRect(row.left() + (row.width() - width) / 2, row.top() + 5, width, row.height() - 10);
}

QSize ReminderListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto kind = static_cast<ReminderListModel::Kind>(index.data(ReminderListModel::KindRole).toInt());
    const int w = option.rect.width();
    switch (kind) {
    case ReminderListModel::heading: return {w, 44};
    case ReminderListModel::none: return {w, 32};
    case ReminderListModel::hint: return {w, 48};
    case ReminderListModel::tile: break;
    }
    const QFontMetrics small(fontOf(13, QFont::Normal));
    // Must agree with paint(): 12 above the title, the title, a gap of 4, two subtitle lines and
    // 12 below, plus the 10 that cardRect() cuts off. With a title height of 20 and a line spacing
    // of 18, that is 12 + 20 + 4 + 36 + 12 + 10 = 94, leaving a card of 84.
    return {w, 12 + QFontMetrics(fontOf(15, QFont::DemiBold)).height() + 4 + 2 * small.lineSpacing() + 12 + 10};
}

void ReminderListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ui::Colors& c = ui::Theme::instance().colors();
    const auto kind = static_cast<ReminderListModel::Kind>(index.data(ReminderListModel::KindRole).toInt());
    const QRect row = option.rect;
    const QRect col = cardRect(row);
    // Paired with the restore() at the end, so pens, brushes and fonts set here do not leak into
    // the next row; each branch has to run through to it.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (kind == ReminderListModel::heading) {
        p->setFont(fontOf(15, QFont::Bold));
        p->setPen(c.text);
        p->drawText(col.adjusted(4, 6, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    } else if (kind == ReminderListModel::none) {
        p->setFont(fontOf(14, QFont::Normal));
        p->setPen(c.muted);
        // Takes back the 5 that cardRect() removes above and below, so the text is centred in the
        // full row height of 32 instead of 22.
        p->drawText(col.adjusted(8, -5, 0, 5), Qt::AlignLeft | Qt::AlignVCenter, text);
    } else if (kind == ReminderListModel::hint) {
        p->setFont(fontOf(12, QFont::Normal));
        p->setPen(c.muted);
        p->drawText(col, Qt::AlignCenter | Qt::TextWordWrap, text);
    } else {
        const bool pending = index.data(ReminderListModel::PendingRole).toBool();
        const bool hover = option.state & QStyle::State_MouseOver;
        p->setPen(QPen(c.cardBorder, 1));
        QColor fill = c.card;
        // Light cards darken slightly under the mouse and dark ones lighten, so hovering shows in
        // either kind of theme.
        if (hover) fill = fill.lightness() > 128 ? fill.darker(103) : fill.lighter(115);
        p->setBrush(fill);
        // Inset by half a pixel so that the 1px border falls on whole pixels; on whole
        // coordinates, antialiasing would smear it over two.
        p->drawRoundedRect(QRectF(col).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        // Badge.
        const QColor tone = pending ? c.primary : c.success;
        QColor badgeFill = tone;
        badgeFill.setAlpha(36);
        const QRect badge(col.left() + 14, col.top() + 12, 40, 40);
        p->setPen(Qt::NoPen);
        p->setBrush(badgeFill);
        p->drawEllipse(badge);
        p->drawPixmap(badge.center().x() - 11, badge.center().y() - 11,
                      cachedIcon(pending ? QStringLiteral("alarm") : QStringLiteral("check"), pending ? c.secondary : c.success, 22));
        // Title and status chip.
        const int left = badge.right() + 15;
        const int right = col.right() - 40;
        const QFont titleFont = fontOf(15, QFont::DemiBold);
        const QFontMetrics tm(titleFont);
        const QFont chipFont = fontOf(11, QFont::DemiBold);
        const QFontMetrics cm(chipFont);
        const QString chipText = T::get(pending ? "reminderStatusPending" : "reminderStatusDone");
        const int chipW = cm.horizontalAdvance(chipText) + 18;
        const int titleTop = col.top() + 12;
        // The chip's width and a gap of 10 are reserved before the title is cut, so the chip still
        // fits after a long title. In a card 760 wide the text area is 651, and a chip of 70
        // leaves 571 for the title. On a very narrow row the result would turn negative, hence the
        // lower bound of 0.
        const QString title = tm.elidedText(text, Qt::ElideRight, qMax(0, right - left - chipW - 10));
        p->setFont(titleFont);
        p->setPen(c.text);
        p->drawText(QRect(left, titleTop, right - left, tm.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
        // Placed after the shortened title rather than at the right edge, so it stays next to a
        // short one.
        const QRect chip(left + tm.horizontalAdvance(title) + 10, titleTop + (tm.height() - 20) / 2, chipW, 20);
        QColor chipFill = tone;
        chipFill.setAlpha(40);
        p->setPen(Qt::NoPen);
        p->setBrush(chipFill);
        p->drawRoundedRect(chip, 10, 10);
        p->setFont(chipFont);
        p->setPen(pending ? c.secondary : c.success);
        p->drawText(chip, Qt::AlignCenter, chipText);
        // Two lines under it, each cut with an ellipsis.
        const QFont small = fontOf(13, QFont::Normal);
        const QFontMetrics sm(small);
        p->setFont(small);
        p->setPen(c.muted);
        const QStringList lines = index.data(ReminderListModel::SubtitleRole).toString().split(QLatin1Char('\n'));
        int y = titleTop + tm.height() + 4;
        for (const QString& line : lines) {
            p->drawText(QRect(left, y, right - left, sm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                        sm.elidedText(line, Qt::ElideRight, right - left));
            y += sm.lineSpacing();
        }
        p->drawPixmap(col.right() - 32, col.center().y() - 10, cachedIcon(QStringLiteral("chevron-right"), c.muted, 20));
    }
    p->restore();
}


RemindersScreen::RemindersScreen(QWidget* parent) : Screen(parent) {
    ui::PageOptions barOnly;
    barOnly.scroll = false;
    ui::PageFrame frame(this, barOnly);
    QVBoxLayout* layout = frame.layout();
    bar_ = frame.bar();
    bar_->setTitle(T::get("myReminders"));
    // The desktop's form of pulling the list down: a refresh action and F5.
    auto* refresh = bar_->addAction(QStringLiteral("refresh"), QString(), QStringLiteral("refreshReminders"));
    // Detached because a click handler cannot wait for the coroutine; _load() checks for itself
    // whether the screen still exists.
    connect(refresh, &QToolButton::clicked, this, [this] { async::detach(_load()); });

    body_ = new QStackedWidget(this);
    // The order of insertion fixes the page numbers that build() uses: 0 for loading, 1 for empty,
    // 2 for the list.
    body_->addWidget(ui::loadingPage(body_));
    empty_ = new QWidget(body_);
    empty_->setObjectName(QStringLiteral("emptyView"));
    body_->addWidget(empty_);
    list_ = new QListView(body_);
    list_->setObjectName(QStringLiteral("reminderList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // Without mouse tracking the view would send entered(), used below for the cursor, only while
    // a button is held.
    list_->setMouseTracking(true);
    // Headings, notes and tiles differ in height, so the view has to ask sizeHint() for each row.
    list_->setUniformItemSizes(false);
    list_->viewport()->setAttribute(Qt::WA_Hover, true);
    model_ = new ReminderListModel(list_);
    list_->setModel(model_);
    list_->setItemDelegate(new ReminderListDelegate(list_));
    // Headings and notes are clickable rows too, so anything but a tile is ignored. The entry's
    // group and index then lead back to the stored row, using the same bounds check as the model.
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        const ReminderListModel::Entry& e = model_->entry(index.row());
        if (e.kind != ReminderListModel::tile) return;
        const auto& rows = e.pending ? pending_ : done_;
        if (e.row >= 0 && e.row < static_cast<int>(rows.size())) async::detach(_open(rows[static_cast<size_t>(e.row)]));
    });
    connect(list_, &QListView::entered, this, [this](const QModelIndex& index) {
        const bool tile = model_->entry(index.row()).kind == ReminderListModel::tile;
        list_->viewport()->setCursor(tile ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    body_->addWidget(list_);
    layout->addWidget(body_, 1);
    // A repaint alone would not do: the empty page has the muted colour fixed in its icon and
    // label, so it has to be made again.
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] { build(); });
    build();
    async::detach(_load());
}

// Translated strings are put into the entries by build(), so running it again is enough; the rows
// are not read from storage a second time.
void RemindersScreen::retranslate() {
    bar_->setTitle(T::get("myReminders"));
    build();
}

// The current list stays visible while this runs, because loading_ is not set back and the spinner
// page does not return.
void RemindersScreen::reloadStored() { async::detach(_load()); }

void RemindersScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F5) {
        async::detach(_load());
        return;
    }
    Screen::keyPressEvent(e);
}

QCoro::Task<void> RemindersScreen::_load() {
    Alive<RemindersScreen> self = this;
    std::vector<Json> rows;
    try {
        rows = co_await StorageService::loadAllReminders();
    } catch (const std::exception& e) {
        // Never left on the spinner: show what there is (nothing).
        qWarning() << "reading the reminders failed:" << e.what();
    }
    // The screen may have been closed during the wait; from here on members are touched, so this
    // check has to come first.
    if (!self) co_return;
    // Taken once, so every row is compared with the same moment.
    const qint64 now = timestamps::nowMicros();
    std::vector<Row> pending, done;
    for (Json& r : rows) {
        // A reminder whose time cannot be parsed is left out, since it could be neither grouped
        // nor sorted.
        const auto t = timestamps::parse(json::textOr(r, "at"));
        if (!t) continue;
        // The time was read before the row is moved from. A reminder due exactly now is not later
        // than now and so counts as done.
        Row row{std::move(r), t->local, t->microsSinceEpoch()};
        (row.atMicros > now ? pending : done).push_back(std::move(row));
    }
    // Pending runs from the soonest on, done from the latest back; reminders with equal times keep
    // the order in which they were stored.
    std::stable_sort(pending.begin(), pending.end(), [](const Row& a, const Row& b) { return a.atMicros < b.atMicros; });
    std::stable_sort(done.begin(), done.end(), [](const Row& a, const Row& b) { return a.atMicros > b.atMicros; });
    pending_ = std::move(pending);
    done_ = std::move(done);
    loading_ = false;
    build();
    // Sent after build(), so a listener already finds the new list in place.
    Q_EMIT loaded();
}

// The row is taken by value: a reload during the wait replaces the vectors, and a reference into
// them would dangle.
QCoro::Task<void> RemindersScreen::_open(Row row) {
    Alive<RemindersScreen> self = this;
    std::optional<Event> event;
    try {
        event = Event::fromJson(row.row["event"]);
    } catch (const std::exception& e) {
        qWarning() << "the reminder's event cannot be read:" << e.what();
    }
    Navigator* nav = navigator();
    // An event that could not be read, or a screen without a navigator, makes the click do nothing
    // beyond the warning above.
    if (!event || !nav) co_return;
    Screen* detail = makeEventDetailScreen(json::textOr(row.row, "projectId"), *event, 2);
    if (!detail) co_return;
    co_await nav->push(detail);
    if (!self) co_return;
    // The event may have been changed or removed in the detail screen, so the rows are read again
    // instead of reusing the old ones.
    co_await _load();
}

void RemindersScreen::build() {
    const ui::Theme& theme = ui::Theme::instance();
    const ui::Colors& c = theme.colors();
    if (loading_) {
        body_->setCurrentIndex(0);
        return;
    }
    if (pending_.empty() && done_.empty()) {
        // A widget that has a layout does not accept another, so the old one goes first; on the
        // first run this deletes null, which is harmless. Deleting a layout leaves its widgets
        // alive, so the labels are deleted separately, or each rebuild would pile up another set.
        delete empty_->layout();
        qDeleteAll(empty_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        auto* el = new QVBoxLayout(empty_);
        el->addStretch(1);
        auto* icon = new QLabel(empty_);
        icon->setPixmap(ui::icon(QStringLiteral("alarm-off"), c.muted, 72).pixmap(72, 72));
        el->addWidget(icon, 0, Qt::AlignCenter);
        auto* text = new QLabel(T::get("noReminders"), empty_);
        text->setObjectName(QStringLiteral("noReminders"));
        ui::setTextStyle(text, 16, QFont::Normal, c.muted);
        el->addWidget(text, 0, Qt::AlignCenter);
        el->addStretch(1);
        body_->setCurrentIndex(1);
        return;
    }
    // Used for the remaining time alone. Which group a row belongs to was settled by _load() and
    // is not decided again here.
    const qint64 now = timestamps::nowMicros();
    using M = ReminderListModel;
    std::vector<M::Entry> entries;
    // Appends a heading with the count, such as "(3)", then one tile per row, or a single note
    // when the group is empty. Each tile records its index in the vector, which clicks and the
    // model use to find the row again.
    auto group = [&](const char* key, const std::vector<Row>& rows, bool pending) {
        entries.push_back({M::heading, T::get(key) + QStringLiteral(" (") + QString::number(rows.size()) + QLatin1Char(')')});
        if (rows.empty()) {
            entries.push_back({M::none, T::get("reminderNoneYet")});
            return;
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            // A row without an event gets an empty object to read the title from. The conditional
            // yields a temporary, which the const reference keeps alive for the rest of the loop
            // body.
            const Json& event = row.row.contains("event") ? row.row["event"] : Json::object();
            QString line1 = reminders::format(row.at);
            if (pending)
                line1 += QStringLiteral(" • ") + T::get("reminderLeft") + QLatin1Char(' ') +
                         reminders::timeLeft(row.atMicros - now);
            QString line2 = json::textOr(row.row, "projectName");
            // Trimmed so that a note made of blanks adds no dangling bullet after the project
            // name.
            const QString note = json::textOr(row.row, "note").trimmed();
            if (!note.isEmpty()) line2 += QStringLiteral(" • ") + note;
            entries.push_back({M::tile, json::textOr(event, "title"), line1 + QLatin1Char('\n') + line2, pending,
                               static_cast<int>(i)});
        }
    };
    group("remindersPending", pending_, true);
    group("remindersDone", done_, false);
    entries.push_back({M::hint, T::get("reminderOpenEvent")});
    // The reset in setEntries() can lose the scroll position, so it is saved before and set again
    // after. If the list has become shorter, the scroll bar limits the value to its range.
    const int keep = list_->verticalScrollBar()->value();
    // Being members, the two vectors keep their addresses when _load() assigns new contents; the
    // entries, however, hold indexes into those contents and have to be rebuilt along with them.
    model_->setEntries(std::move(entries), &pending_, &done_);
    list_->verticalScrollBar()->setValue(keep);
    body_->setCurrentIndex(2);
}

Screen* makeRemindersScreen() { return new RemindersScreen; }
