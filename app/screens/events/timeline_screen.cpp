/*
 * Shows a project's events and their items as one list that can be filtered, searched and
 * reordered, and runs the actions on a row. loadEvents() reads the project and builds the rows on
 * a worker; items_ then holds them all, filtered_ holds the indexes of the matching ones, and
 * refilter() passes both to the model the delegate paints from. Whatever changes the rows, filter
 * or query calls refilter() and then updateTexts(), which needs the new count. Changes to the
 * project go to storage first and are followed by a new load. generation_ lets a rebuild notice
 * that newer rows have arrived.
 */
#include "screens/events/timeline_screen.h"

#include "models/timestamps.h"
#include "screens/calendar_screen.h"
#include "screens/events/event_form_screen.h"
#include "screens/screen_factories.h"
#include "services/async.h"
#include "services/event_changes.h"
#include "services/settings_controllers.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "widgets/bottom_sheet.h"
#include "widgets/color_chip.h"
#include "widgets/dialogs.h"
#include "widgets/two_line_title.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/theme.h"
#include "widgets/page_frame.h"
#include "widgets/spinner.h"
#include "widgets/text_style.h"
#include "widgets/top_bar.h"
#include "widgets/user_action.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kColumn = 48;      // icon and label column
constexpr int kSide = 12;        // outer margin
constexpr int kGap = 10;         // column to card
constexpr QRgb kIndigo = 0xFF3F51B5;
constexpr QRgb kGreen = 0xFF2E7D32;
constexpr QRgb kGrey700 = 0xFF616161;

// QColor::fromRgb() ignores the alpha byte of the constant, so the opacity comes from the second
// argument alone.
QColor alpha(QRgb rgb, double a) {
    QColor c = QColor::fromRgb(rgb);
    c.setAlphaF(a);
    return c;
}

// Decides both the row height in sizeHint() and the second line in paint(); with two different
// tests the counters could fall outside the row. True also guarantees that item.event can be
// dereferenced.
bool hasCounters(const TimelineItem& item) {
    return item.type == QLatin1String("event") && item.event && !timeline::eventCounters(*item.event).empty();
}

// For a row 400 wide starting at 0 the card starts at 12 + 48 + 10 = 70 and is 400 - 24 - 48 - 10
// = 318 wide, which leaves the margin of 12 at the right.
QRect cardRect(const QRect& row) {
    return QRect(row.left() + kSide + kColumn + kGap, row.top() + 4, row.width() - 2 * kSide - kColumn - kGap,
                 row.height() - 8);
}

}  // namespace

// ---------------------------------------------------------------- model

void TimelineModel::setRows(std::shared_ptr<const std::vector<TimelineItem>> items, std::vector<int> rows) {
    // The rows are indexes into the items, so both are replaced within one reset; a view can't
    // combine the indexes of one list with the items of another. The shared pointer keeps the list
    // alive after the screen has moved on to a new one.
    beginResetModel();
    items_ = std::move(items);
    rows_ = std::move(rows);
    endResetModel();
}

int TimelineModel::rowCount(const QModelIndex& parent) const {
    // A valid parent has no children because the list is flat, and before the first setRows()
    // there are no items to count.
    return parent.isValid() || !items_ ? 0 : static_cast<int>(rows_.size());
}

// Gives the view and accessibility tools the plain texts; the delegate takes the whole item from
// the model and does not come through here.
QVariant TimelineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TimelineItem& it = item(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return it.title;
    case Qt::UserRole: return it.type;
    default: return {};
    }
}

void TimelineModel::refresh() {
    // Announces changed data instead of a reset, so the rows are repainted while the current row
    // and scroll position stay. An empty model has no valid first and last index to announce.
    if (rowCount() > 0) Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

// ---------------------------------------------------------------- delegate

TimelineDelegate::TimelineDelegate(const TimelineModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

// Keeps one pixmap per name, colour and size, with keys such as "alarm|ff3f51b5|14", so that
// painting a row does not render its icons again. The reference points into the cache: use it
// before the next call, which may insert.
const QPixmap& TimelineDelegate::pixmap(const QString& name, QRgb color, int size) const {
    const QString key = name + QLatin1Char('|') + QString::number(color, 16) + QLatin1Char('|') + QString::number(size);
    auto it = pixmaps_.find(key);
    if (it == pixmaps_.end()) it = pixmaps_.insert(key, ui::icon(name, QColor::fromRgba(color), size).pixmap(size, size));
    return *it;
}

QSize TimelineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const TimelineItem& item = model_->item(index.row());
    // Before the view has a width, 360 is assumed. The heights must leave room for the fixed
    // offsets in paint(): 70 with a line of counters, 60 without.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 360, hasCounters(item) ? 70 : 60);
}

// Spans the full height of the card, a larger target than the icon of 18. paint() places the icon
// by it and rowPressed() tests clicks against it, so the two agree.
QRect TimelineDelegate::moreRect(const QRect& row) {
    const QRect card = cardRect(row);
    return QRect(card.right() - 32, card.top(), 32, card.height());
}

void TimelineDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const TimelineItem& item = model_->item(index.row());
    const ui::Colors& c = ui::Theme::instance().colors();
    const ui::Theme& theme = ui::Theme::instance();
    const QRgb kind = timeline::color(item.type);
    const bool isEvent = item.type == QLatin1String("event");
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);

    // Left column: icon, label, and the line down to the next row.
    const int colX = r.left() + kSide;
    p->drawPixmap(colX + (kColumn - 28) / 2, r.top() + 6, pixmap(timeline::iconName(item.type), kind, 28));
    p->setPen(QColor::fromRgba(kind));
    p->setFont(theme.font(7, QFont::Bold));
    const QRect labelRect(colX - 4, r.top() + 35, kColumn + 8, 11);
    p->drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop,
                QFontMetrics(p->font()).elidedText(timeline::label(item.type), Qt::ElideRight, labelRect.width()));
    // The line starts under the label and runs on into the next row, so the last row has none. In
    // a row of 60 starting at 0, bottom() is 59 and the line ends at 66, which is where the next
    // row's icon begins.
    if (index.row() < model_->rowCount() - 1) {
        p->setPen(QPen(alpha(0xFF9E9E9E, 0.35), 1.5));
        p->drawLine(QPointF(colX + kColumn / 2.0, r.top() + 49), QPointF(colX + kColumn / 2.0, r.bottom() + 7));
    }

    // The card, with a faint shadow.
    const QRectF card = QRectF(cardRect(r)).adjusted(0.5, 0.5, -0.5, -0.5);
    p->setPen(Qt::NoPen);
    // A lightness below 128 marks a dark card, which needs a stronger shadow to show; the hover
    // fill below uses the same limit to choose between lighter and darker.
    p->setBrush(QColor(0, 0, 0, c.card.lightness() < 128 ? 60 : 18));
    p->drawRoundedRect(card.translated(0, 1.5), 8, 8);
    QColor fill = c.card;
    if (option.state & QStyle::State_MouseOver) fill = fill.lightness() < 128 ? fill.lighter(115) : fill.darker(103);
    p->setBrush(fill);
    p->setPen(QPen(alpha(kind, 0.25), 1));
    p->drawRoundedRect(card, 8, 8);

    // First line: marks, title, date, more.
    int x = static_cast<int>(card.left()) + 12;
    const bool twoLines = hasCounters(item);
    const int lineTop = twoLines ? static_cast<int>(card.top()) + 8 : static_cast<int>(card.center().y()) - 10;
    const int lineH = 20;
    if (isEvent && item.event) {
        // Each mark moves the title 18 to the right, 14 for the icon and 4 of gap, so an event
        // that is pinned and has a pending reminder starts its title 36 further in.
        if (item.event->pinned) {
            p->drawPixmap(x, lineTop + 3, pixmap(QStringLiteral("pin-filled"), ui::kGold, 14));
            x += 18;
        }
        if (timeline::hasPendingReminder(*item.event)) {
            p->drawPixmap(x, lineTop + 3, pixmap(QStringLiteral("alarm"), kIndigo, 14));
            x += 18;
        }
    }
    // The right edge is used up from right to left: the menu icon of event rows, then the date,
    // and the title gets what remains. The title therefore has to be drawn last.
    int right = static_cast<int>(card.right()) - 10;
    if (isEvent) {
        const QRect more = moreRect(r);
        p->drawPixmap(more.left() + 5, lineTop + 1, pixmap(QStringLiteral("more"), c.muted.rgba(), 18));
        right = more.left() - 2;
    }
    const QString date = timeline::formatDate(item.date);
    p->setFont(theme.font(10));
    const int dateW = QFontMetrics(p->font()).horizontalAdvance(date);
    p->setPen(c.muted);
    p->drawText(QRect(right - dateW, lineTop, dateW, lineH), Qt::AlignVCenter | Qt::AlignRight, date);
    right -= dateW + 8;
    QString title = item.title;
    // Line breaks become spaces so that the text runs on in its single line and is cut by the
    // elision alone.
    if (!isEvent) title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    p->setFont(theme.font(13, isEvent ? QFont::Bold : QFont::Normal));
    p->setPen(c.text);
    // In a very narrow window the date can reach past the start of the title; qMax() then gives a
    // width of 0 instead of a negative one.
    p->drawText(QRect(x, lineTop, qMax(0, right - x), lineH), Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetrics(p->font()).elidedText(title, Qt::ElideRight, qMax(0, right - x)));

    // Second line of event rows: the counters.
    if (twoLines) {
        const EventCounters n = timeline::eventCounters(*item.event);
        struct Counter {
            const char* icon;
            int count;
            QRgb color;
        };
        const Counter counters[] = {{"photo", n.photos, timeline::color(QStringLiteral("photo"))},
                                    {"video", n.videos, timeline::color(QStringLiteral("video"))},
                                    {"audio", n.audios, timeline::color(QStringLiteral("audio"))},
                                    {"document", n.documents, timeline::color(QStringLiteral("document"))},
                                    {"note", n.notes, timeline::color(QStringLiteral("note"))}};
        int cx = static_cast<int>(card.left()) + 12;
        const int cy = lineTop + lineH + 6;
        p->setFont(theme.font(10, QFont::DemiBold));
        const QFontMetrics fm(p->font());
        for (const Counter& k : counters) {
            // A kind without items takes no space: with 3 photos, no videos and 2 notes, the notes
            // follow right after the photos.
            if (k.count <= 0) continue;
            p->drawPixmap(cx, cy + 3, pixmap(QLatin1String(k.icon), k.color, 11));
            cx += 14;
            const QString text = QString::number(k.count);
            p->setPen(QColor::fromRgba(k.color));
            p->drawText(QRect(cx, cy, fm.horizontalAdvance(text) + 2, 17), Qt::AlignVCenter | Qt::AlignLeft, text);
            cx += fm.horizontalAdvance(text) + 12;
        }
    }
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(QColor(ui::kGold), 1.5));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(card.adjusted(1, 1, -1, -1), 7, 7);
    }
    p->restore();
}

// ---------------------------------------------------------------- screen

TimelineScreen::TimelineScreen(QString projectId, QString projectName, QString projectDescription, QWidget* parent)
    : Screen(parent), projectId_(std::move(projectId)), projectName_(std::move(projectName)),
      projectDescription_(std::move(projectDescription)), items_(std::make_shared<std::vector<TimelineItem>>()) {
    // items_ starts as an empty list and not as null, because refilter() and _toggleOrder()
    // dereference it even before the first load has ended.
    setObjectName(QStringLiteral("screen"));
    const ui::Colors& c = ui::Theme::instance().colors();
    ui::PageOptions barOnly;
    barOnly.scroll = false;
    ui::PageFrame frame(this, barOnly);
    QVBoxLayout* outer = frame.layout();
    bar_ = frame.bar();

    // The title area: the title with the "saved" chip, or the search field.
    titleArea_ = new QWidget(this);
    titleArea_->setObjectName(QStringLiteral("titleArea"));
    auto* ta = new QHBoxLayout(titleArea_);
    ta->setContentsMargins(0, 0, 0, 0);
    ta->setSpacing(12);
    title_ = new ui::ElidedLabel(titleArea_);
    title_->setObjectName(QStringLiteral("timelineTitle"));
    title_->setColor(c.topBarTitle);
    title_->setTextFont(ui::Theme::instance().font(18, QFont::Medium));
    ta->addWidget(title_, 0);
    savedChip_ = new QWidget(titleArea_);
    savedChip_->setObjectName(QStringLiteral("savedChip"));
    savedChip_->setAttribute(Qt::WA_StyledBackground, true);
    savedChip_->setStyleSheet(QStringLiteral("QWidget#savedChip { background: rgba(46,125,50,38); border: 1px solid "
                                             "rgba(46,125,50,120); border-radius: 10px; }"));
    auto* sc = new QHBoxLayout(savedChip_);
    sc->setContentsMargins(8, 2, 8, 2);
    sc->setSpacing(4);
    auto* check = new QLabel(savedChip_);
    check->setPixmap(ui::icon(QStringLiteral("check-circle"), QColor::fromRgba(0xFF4CAF50), 14).pixmap(14, 14));
    sc->addWidget(check);
    savedText_ = new QLabel(savedChip_);
    savedText_->setStyleSheet(QStringLiteral("color: #4CAF50; font-size: 11px; font-weight: 600;"));
    sc->addWidget(savedText_);
    savedChip_->hide();
    ta->addWidget(savedChip_, 0, Qt::AlignVCenter);
    search_ = new QLineEdit(titleArea_);
    search_->setObjectName(QStringLiteral("searchField"));
    search_->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; color: %1; font-size: 16px; }")
                               .arg(ui::rgb(c.topBarTitle)));
    search_->hide();
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { setSearchQuery(t); });
    ta->addWidget(search_, 1);
    ta->addStretch(1);
    bar_->setTitleWidget(titleArea_);

    // The buttons get no text here; updateTexts() sets it, along with the icons of the search and
    // order buttons, which change with their state.
    auto button = [this](const char* name) {
        QToolButton* b = bar_->addAction(QString(), QString(), QLatin1String(name));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(18, 18));
        b->setStyleSheet(QStringLiteral("QToolButton { font-size: 9px; font-weight: 600; padding: 2px 6px; border-radius: 10px; }"));
        b->setMinimumWidth(48);
        return b;
    };
    addButton_ = button("addEventButton");
    calendarButton_ = button("calendarButton");
    searchButton_ = button("searchButton");
    orderButton_ = button("orderButton");
    addButton_->setIcon(ui::icon(QStringLiteral("add-circle"), c.topBarForeground));
    calendarButton_->setIcon(ui::icon(QStringLiteral("calendar"), c.topBarForeground));
    connect(addButton_, &QToolButton::clicked, this, [this] { ui::runAction(_addEvent()); });
    connect(calendarButton_, &QToolButton::clicked, this, [this] {
        if (auto* nav = navigator()) nav->pushNoWait(new CalendarScreen(projectId_, projectName_));
    });
    connect(searchButton_, &QToolButton::clicked, this, [this] { setSearching(!isSearching_); });
    connect(orderButton_, &QToolButton::clicked, this, [this] { _toggleOrder(); });

    // Under a narrow bar the title stands in a strip of its own.
    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("titleStrip"));
    strip_->setAttribute(Qt::WA_StyledBackground, true);
    strip_->setStyleSheet(QStringLiteral("QWidget#titleStrip { background: %1; }").arg(ui::rgb(c.topBar)));
    strip_->setFixedHeight(40);
    auto* sl = new QHBoxLayout(strip_);
    sl->setContentsMargins(16, 0, 16, 0);
    strip_->hide();
    outer->addWidget(strip_);

    // Header: name, description, chips, count line.
    auto* header = new QWidget(this);
    auto* hl = new QVBoxLayout(header);
    hl->setContentsMargins(16, 14, 16, 6);
    hl->setSpacing(4);
    name_ = new QLabel(header);
    name_->setObjectName(QStringLiteral("projectName"));
    name_->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    name_->setWordWrap(true);
    hl->addWidget(name_);
    description_ = new QLabel(header);
    description_->setObjectName(QStringLiteral("projectDescription"));
    description_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(ui::rgb(c.muted)));
    description_->setWordWrap(true);
    hl->addWidget(description_);
    hl->addSpacing(8);
    auto* chipScroll = new QScrollArea(header);
    chipScroll->setFixedHeight(36);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setWidgetResizable(true);
    auto* chipRow = new QWidget;
    auto* cl = new QHBoxLayout(chipRow);
    cl->setContentsMargins(0, 2, 0, 2);
    cl->setSpacing(8);
    // The chips have to follow the order of timeline::filters(), because updateTexts() takes their
    // labels from it by index.
    for (const auto& f : timeline::filters()) {
        const QString key = QLatin1String(f.key);
        // Grey 700 is too dark to read on the dark theme's background.
        const QRgb grey = ui::Theme::instance().dark() ? 0xFF9E9E9E : kGrey700;
        const QRgb color = key == QLatin1String("all") ? grey : timeline::color(key);
        auto* chip = new ui::ColorChip(QLatin1String(f.icon), QString(), QColor::fromRgba(color), chipRow);
        // Checked, white on grey 700 reads in both themes; on the lighter grey it does not.
        if (key == QLatin1String("all")) chip->setCheckedColor(QColor::fromRgba(kGrey700));
        chip->setObjectName(QStringLiteral("chip_") + key);
        chip->setChecked(key == filter_);
        connect(chip, &QAbstractButton::clicked, this, [this, key] { setFilter(key); });
        cl->addWidget(chip);
        chips_.emplace_back(key, chip);
    }
    cl->addStretch(1);
    chipScroll->setWidget(chipRow);
    hl->addWidget(chipScroll);
    hl->addSpacing(4);
    auto* countRow = new QHBoxLayout;
    countRow->setSpacing(8);
    count_ = new QLabel(header);
    count_->setObjectName(QStringLiteral("countLine"));
    countQuery_ = new QLabel(header);
    countQuery_->setObjectName(QStringLiteral("countQuery"));
    for (QLabel* l : {count_, countQuery_}) {
        l->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(ui::rgb(c.muted)));
        countRow->addWidget(l);
    }
    countRow->addStretch(1);
    hl->addLayout(countRow);
    outer->addWidget(header);

    // Rows, or the empty state.
    body_ = new QStackedWidget(this);
    list_ = new QListView(body_);
    list_->setObjectName(QStringLiteral("timelineList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->verticalScrollBar()->setSingleStep(24);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No row is selected, but the current index still moves with the arrow keys; paint() marks it
    // with the focus ring and eventFilter() acts on it.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setMouseTracking(true);
    list_->setLayoutMode(QListView::SinglePass);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model_ = new TimelineModel(this);
    delegate_ = new TimelineDelegate(model_, this);
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    // An item view gets its mouse events on the viewport and its key events on itself, so both
    // need the filter.
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    // The order of the pages matters: updateTexts() shows the list as page 0 and the empty state
    // as page 1.
    body_->addWidget(list_);
    auto* empty = new QWidget(body_);
    auto* el = new QVBoxLayout(empty);
    el->addStretch(1);
    emptyIcon_ = new QLabel(empty);
    emptyIcon_->setPixmap(ui::icon(QStringLiteral("search-off"), c.muted, 48).pixmap(48, 48));
    el->addWidget(emptyIcon_, 0, Qt::AlignHCenter);
    emptyText_ = new QLabel(empty);
    emptyText_->setObjectName(QStringLiteral("emptyText"));
    emptyText_->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(ui::rgb(c.muted)));
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setWordWrap(true);
    el->addWidget(emptyText_);
    el->addStretch(2);
    body_->addWidget(empty);
    // Until the first load ends the timeline is not empty, only not read yet.
    auto* loading = new QWidget(body_);
    loading->setObjectName(QStringLiteral("loadingPage"));
    auto* ll = new QVBoxLayout(loading);
    ll->addStretch(1);
    ll->addWidget(new ui::Spinner(loading), 0, Qt::AlignHCenter);
    ll->addStretch(1);
    body_->addWidget(loading);
    body_->setCurrentWidget(loading);
    outer->addWidget(body_, 1);

    longPress_ = new QTimer(this);
    longPress_->setSingleShot(true);
    longPress_->setInterval(500);
    // Fires while the button is still down. longPressFired_ tells the release that follows not to
    // open the row as well.
    connect(longPress_, &QTimer::timeout, this, [this] {
        if (!pressed_.isValid()) return;
        longPressFired_ = true;
        // A copy, because a load may replace the model's rows while the menu is open.
        const TimelineItem item = model_->item(pressed_.row());
        ui::runAction(_onItemLongPress(item));
    });

    // Needs the widgets and the model built above. events_ is still empty, so this call sets the
    // texts without starting a rebuild.
    retranslate();
    async::detach(loadEvents());
}

int TimelineScreen::rowCount() const { return static_cast<int>(filtered_.size()); }
// Goes through the filter: with filtered_ holding 4 and 7, row(1) is items_[7]. The index is not
// checked and must lie from 0 to rowCount() - 1.
const TimelineItem& TimelineScreen::row(int index) const { return (*items_)[filtered_[index]]; }

// Reads the project, replaces events and rows together and ends with loaded(). What the user
// changed while the worker ran is applied afterwards, so the rows match the current order and
// language and not those at the start.
QCoro::Task<void> TimelineScreen::loadEvents() {
    Alive<TimelineScreen> self = this;
    struct Loaded {
        bool found = false;
        QString name, description;
        EventList events;
        std::vector<TimelineItem> items;
    };
    // The job runs on another thread and may outlast the screen, so it works on copies and does
    // not touch any member.
    const QString id = projectId_;
    const bool newest = newestFirst_;
    const QString language = languageController().locale();
    // Reading, decoding and building the rows of a large project take long
    // enough to stall the window: all of it runs on a worker.
    auto job = [id, newest, language] {
        Loaded out;
        const auto project = StorageService::Blocking::loadProject(id);
        if (!project) return out;
        out.found = true;
        out.name = json::textOr(*project, "name");
        out.description = json::textOr(*project, "description");
        out.events = timeline::readEvents(*project);
        out.items = timeline::buildTimelineItems(out.events, newest, language);
        return out;
    };
    Loaded l = co_await async::run(std::move(job));
    if (!self) co_return;
    // When the project is not found, rows from an earlier load stay as they are and loaded() is
    // not emitted.
    if (!l.found) {
        ++loads_;  // nothing to show: the empty state, not the spinner
        updateTexts();
        co_return;
    }
    // Of overlapping loads the last to finish sets the rows; a language
    // rebuild still running works on older events and is dropped.
    ++generation_;
    // makeTimelineScreen() passes the id alone, so name and description come from the file. If the
    // opener gave either of them, both are kept as given.
    if (projectName_.isEmpty() && projectDescription_.isEmpty()) {
        projectName_ = l.name;
        projectDescription_ = l.description;
    }
    events_ = std::move(l.events);
    items_ = std::make_shared<std::vector<TimelineItem>>(std::move(l.items));
    // The order button may have been pressed during the load; the rows were built for the old
    // order and are sorted again before they are shown.
    if (newest != newestFirst_) timeline::sortItems(*items_, newestFirst_);
    // Rows built for the previous language are shown for now and replaced when the rebuild ends.
    // It reads events_, so it must start after they are set.
    if (language != languageController().locale()) async::detach(rebuildItems());
    ++loads_;
    refilter();
    updateTexts();
    // The hint appears once per screen, and not before there is an event to press. Visibility is
    // tested again after the delay, as another screen may cover this one by then.
    if (!hintShown_ && !events_.empty() && isVisible()) {
        hintShown_ = true;
        QTimer::singleShot(800, this, [this] {
            if (isVisible()) ui::showHint(this, T::get("longPressHint"), 3000);
        });
    }
    Q_EMIT loaded();
}

// Opens the form, stores its event, reloads and then shows the "saved" chip. A form closed without
// a result ends it before anything is written.
QCoro::Task<void> TimelineScreen::_addEvent() {
    Alive<TimelineScreen> self = this;
    auto* nav = navigator();
    if (!nav) co_return;
    const QVariant result = co_await nav->push(new NewEventScreen);
    if (!self) co_return;
    const auto event = eventFromFormResult(result);
    if (!event) co_return;
    try {
        co_await StorageService::saveEventToProject(projectId_, *event);
    } catch (...) {
        // The screen may be gone when the save fails, so no member is used here.
        ui::showFailure(std::current_exception(), "saveFailed");
        co_return;
    }
    // The event is stored by now even if the screen has been closed; only the reload and the chip
    // are dropped.
    if (!self) co_return;
    co_await loadEvents();
    if (self) _showSavedIndicator();
}

void TimelineScreen::_toggleOrder() {
    newestFirst_ = !newestFirst_;
    // The rows are the same; only their order changes.
    auto items = std::make_shared<std::vector<TimelineItem>>(*items_);
    // Sorts a copy because the model still shares the current list; sorting that one in place
    // would change what its indexes mean before setRows() resets the view.
    timeline::sortItems(*items, newestFirst_);
    items_ = std::move(items);
    refilter();
    updateTexts();
}

void TimelineScreen::setFilter(const QString& key) {
    filter_ = key;
    // Every chip is set from the key, so the clicked one ends up checked even if it was the active
    // one, and the others are cleared.
    for (auto& [k, chip] : chips_) chip->setChecked(k == key);
    refilter();
    updateTexts();
}

void TimelineScreen::setSearching(bool searching) {
    isSearching_ = searching;
    if (!searching) {
        searchQuery_.clear();
        // Keeps the clearing from coming back through textChanged into setSearchQuery(); the query
        // is already empty and refilter() follows.
        const QSignalBlocker block(search_);
        search_->clear();
        refilter();
    }
    updateTexts();
    // Comes after updateTexts(), which makes the field visible.
    if (searching) search_->setFocus();
}

void TimelineScreen::setSearchQuery(const QString& query) {
    if (query == searchQuery_) return;
    searchQuery_ = query;
    refilter();
    updateTexts();
}

// Has to run after any change to items_, filter_ or searchQuery_, since filtered_ holds positions
// in the current list. The count and the page shown are left to updateTexts().
void TimelineScreen::refilter() {
    filtered_ = timeline::filteredItems(*items_, filter_, searchQuery_);
    model_->setRows(items_, filtered_);
}

// Borrows the text of countQuery_, so after a new query it is right once updateTexts() has run.
QString TimelineScreen::countText() const {
    const int n = rowCount();
    QString s = QString::number(n) + QLatin1Char(' ') + T::get(n == 1 ? "element" : "elements");
    if (!searchQuery_.isEmpty()) s += QStringLiteral("  ") + countQuery_->text();
    return s;
}

// Derives the texts, icons and visible parts from the current state, so it can be called at any
// time; after a change of rows it must follow refilter(), or count and page would be the old ones.
void TimelineScreen::updateTexts() {
    const ui::Colors& c = ui::Theme::instance().colors();
    title_->setText(T::get("timeline"));
    title_->setVisible(!isSearching_);
    search_->setVisible(isSearching_);
    savedChip_->setVisible(showSaved_ && !isSearching_);
    savedText_->setText(T::get("saved"));
    search_->setPlaceholderText(T::get("searchPlaceholder"));
    addButton_->setText(T::get("addEvent"));
    calendarButton_->setText(T::get("calendar"));
    searchButton_->setText(T::get(isSearching_ ? "close" : "search"));
    searchButton_->setIcon(ui::icon(isSearching_ ? QStringLiteral("close") : QStringLiteral("search"), c.topBarForeground));
    orderButton_->setText(T::get(newestFirst_ ? "recent" : "old"));
    orderButton_->setIcon(ui::icon(newestFirst_ ? QStringLiteral("arrow-down") : QStringLiteral("arrow-up"), c.topBarForeground));
    // Long unbroken texts wrap anywhere; a very long description is cut.
    name_->setText(ui::wrapAnywhere(ui::shortened(projectName_, 200)));
    // A single space keeps the height of one line when there is no description, so the header does
    // not shrink.
    description_->setText(projectDescription_.isEmpty() ? QStringLiteral(" ")
                                                        : ui::wrapAnywhere(ui::shortened(projectDescription_, 400)));
    for (size_t i = 0; i < chips_.size(); ++i) {
        chips_[i].second->setText(T::get(timeline::filters()[i].labelKey));
        chips_[i].second->updateGeometry();
    }
    const int n = rowCount();
    // Exactly one row takes the singular; zero takes the plural.
    count_->setText(QString::number(n) + QLatin1Char(' ') + T::get(n == 1 ? "element" : "elements"));
    countQuery_->setVisible(!searchQuery_.isEmpty());
    countQuery_->setText(T::get("for") + QStringLiteral(" \"") + searchQuery_ + QLatin1Char('"'));
    emptyText_->setText(searchQuery_.isEmpty() ? T::get("noElementsYet")
                                               : T::get("noResults") + QStringLiteral(" \"") + searchQuery_ + QLatin1Char('"'));
    // Before the first load has ended the spinner stays; an empty list would otherwise look like
    // an empty project.
    if (loads_ > 0) body_->setCurrentIndex(n > 0 ? 0 : 1);
}

void TimelineScreen::retranslate() {
    updateTexts();
    // Labels and dates are looked up while painting, so a repaint updates them at once; the titles
    // were fixed when the rows were built and have to wait for the rebuild.
    model_->refresh();
    // Fall-back titles are words of the language: build the rows again.
    if (!events_.empty()) async::detach(rebuildItems());
}

void TimelineScreen::reloadStored() { async::detach(loadEvents()); }

// Builds the rows again from the events in memory, without reading the file, and gives up if they
// have become outdated meanwhile.
QCoro::Task<void> TimelineScreen::rebuildItems() {
    Alive<TimelineScreen> self = this;
    // Takes a number and compares it after the wait: a rebuild that got 5 finds 6 if a load has
    // finished or another rebuild has started, and drops its rows.
    const int generation = ++generation_;
    const EventList events = events_;
    const bool newest = newestFirst_;
    const QString language = languageController().locale();
    auto job = [events, newest, language] { return timeline::buildTimelineItems(events, newest, language); };
    auto items = co_await async::run(std::move(job));
    // A load or another rebuild that started later wins.
    if (!self || generation != generation_) co_return;
    if (newest != newestFirst_) timeline::sortItems(items, newestFirst_);
    items_ = std::make_shared<std::vector<TimelineItem>>(std::move(items));
    refilter();
    updateTexts();
}

// While the search field is open updateTexts() keeps the chip hidden. The timer is bound to this
// screen and does not fire after it is destroyed.
void TimelineScreen::_showSavedIndicator() {
    showSaved_ = true;
    updateTexts();
    QTimer::singleShot(2000, this, [this] {
        showSaved_ = false;
        updateTexts();
    });
}

// The item is taken by value: a reference would dangle once a load replaces the rows while this
// coroutine waits for the opened screen.
QCoro::Task<void> TimelineScreen::_onItemTap(TimelineItem item) {
    Alive<TimelineScreen> self = this;
    if (!item.event) co_return;
    const Event& e = *item.event;
    Screen* next = nullptr;
    if (item.type == QLatin1String("event")) next = makeEventDetailScreen(projectId_, e, 0);
    else if (item.type == QLatin1String("photo")) next = makePhotosScreen(projectId_, e);
    else if (item.type == QLatin1String("document")) next = makeDocumentsScreen(projectId_, e);
    else if (item.type == QLatin1String("audio")) next = makeAudiosScreen(projectId_, e);
    else if (item.type == QLatin1String("video")) next = makeVideosScreen(projectId_, e);
    else if (item.type == QLatin1String("note")) next = makeNotesScreen(projectId_, e);
    auto* nav = navigator();
    if (!next || !nav) {
        // The new screen has no owner until the navigator takes it, so without one it is deleted
        // here. For a type without a branch above, next is null and deleting it does nothing.
        delete next;
        co_return;
    }
    co_await nav->push(next);
    if (!self) co_return;
    // The opened screen may have changed the event, so the rows are read again when it closes.
    async::detach(loadEvents());
}

// Shows the menu of an event row; for other kinds of row it ends without doing anything.
QCoro::Task<void> TimelineScreen::_onItemLongPress(TimelineItem item) {
    Alive<TimelineScreen> self = this;
    if (item.type != QLatin1String("event") || !item.event) co_return;
    const Event event = *item.event;
    const QColor gold(ui::kGold);
    const QColor red = ui::Theme::instance().colors().error;
    // The position of an entry is its choice number: 0 pins, 1 edits, 2 deletes. _runRowChoice()
    // and the failure text below depend on this order.
    const std::vector<ui::SheetEntry> entries = {
        {event.pinned ? QStringLiteral("pin-filled") : QStringLiteral("pin"), T::get(event.pinned ? "unpinEvent" : "pinEvent"),
         gold, {}},
        {QStringLiteral("edit"), T::get("editEvent"), gold, {}},
        {QStringLiteral("delete"), T::get("deleteEvent"), red, red},
    };
    const int choice = co_await ui::showBottomSheet(this, event.title, entries);
    if (!self) co_return;
    // Each choice says what failed; the list shows what is stored either way.
    bool failed = false;
    try {
        co_await _runRowChoice(choice, event);
    } catch (...) {
        ui::showFailure(std::current_exception(), choice == 2 ? "deleteFailed" : "saveFailed");
        // co_await is not allowed inside a catch handler, so the reload waits until after it.
        failed = true;
    }
    if (failed && self) co_await loadEvents();
}

// Carries out one menu choice and leaves exceptions to _onItemLongPress(). A number without a
// branch, such as the -1 of a dismissed sheet, does nothing.
QCoro::Task<void> TimelineScreen::_runRowChoice(int choice, Event event) {
    Alive<TimelineScreen> self = this;
    if (choice == 0) {
        // The stored event is read again inside the save; only the pin and
        // the change time are written.
        const bool stored = co_await eventchanges::setPinned(projectId_, event.id, !event.pinned);
        if (!self) co_return;
        co_await loadEvents();
        // The reload runs in either case, but the chip is shown only if the change was stored.
        if (self && stored) _showSavedIndicator();
    } else if (choice == 1) {
        auto* nav = navigator();
        if (!nav) co_return;
        const QVariant result = co_await nav->push(new EditEventScreen(event));
        if (!self) co_return;
        const auto edited = eventFromFormResult(result);
        if (!edited) co_return;
        const bool stored = co_await eventchanges::applyEdit(projectId_, *edited);
        if (!self) co_return;
        co_await loadEvents();
        if (self && stored) _showSavedIndicator();
    } else if (choice == 2) {
        // The title can be very long, so the question quotes at most 200 characters or so of it.
        const QString message =
            T::get("deleteEventConfirm") + QStringLiteral(" \"") + ui::shortened(event.title, 200) + QStringLiteral("\"?");
        const bool yes = co_await ui::confirm(this, T::get("deleteEvent"), message, T::get("delete"), T::get("cancel"), true);
        if (!self || !yes) co_return;
        co_await StorageService::deleteEventFromProject(projectId_, event.id);
        if (!self) co_return;
        co_await loadEvents();
    }
}

bool TimelineScreen::handleBack() {
    // An open bottom sheet takes the back action first and is closed with -1, which counts as no
    // choice; the screen itself stays.
    if (auto* sheet = ui::BottomSheet::current()) {
        sheet->choose(-1);
        return true;
    }
    return Screen::handleBack();
}

// A right click, the menu key or a click on the "more" area of an event opens the menu; anything
// else opens the row. pos is in viewport coordinates, like visualRect().
void TimelineScreen::rowPressed(const QModelIndex& index, const QPoint& pos, bool menu) {
    if (!index.isValid()) return;
    const TimelineItem item = model_->item(index.row());
    const bool isEvent = item.type == QLatin1String("event");
    if (menu || (isEvent && TimelineDelegate::moreRect(list_->visualRect(index)).contains(pos)))
        ui::runAction(_onItemLongPress(item));
    else
        ui::runAction(_onItemTap(item));
}

// Turns mouse and key events of the list into row actions. Mouse events are passed on afterwards,
// so the view still tracks hover and the current row; keys that were handled stop here.
bool TimelineScreen::eventFilter(QObject* o, QEvent* e) {
    if (o == list_->viewport()) {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            pressed_ = list_->indexAt(m->position().toPoint());
            longPressFired_ = false;
            // Only the left button can become a long press; a right click is handled on release.
            if (m->button() == Qt::LeftButton && pressed_.isValid()) longPress_->start();
            break;
        }
        case QEvent::MouseMove:
            // Leaving the pressed row cancels the long press, while small movements within it do
            // not.
            if (longPress_->isActive() && list_->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint()) != pressed_)
                longPress_->stop();
            break;
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            // Read before it is reset below, since the test further down still needs it.
            const bool wasLong = longPressFired_;
            longPress_->stop();
            longPressFired_ = false;
            const QPoint pos = m->position().toPoint();
            const QModelIndex at = list_->indexAt(pos);
            // Nothing happens after a long press, off the rows, or when the pointer was released
            // on another row than it pressed.
            if (wasLong || !at.isValid() || at != pressed_) break;
            if (m->button() == Qt::LeftButton) rowPressed(at, pos, false);
            else if (m->button() == Qt::RightButton) rowPressed(at, pos, true);
            break;
        }
        default: break;
        }
    } else if (o == list_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QModelIndex current = list_->currentIndex();
        if (current.isValid() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // The default position lies at the left edge, outside the "more" area, so Enter opens
            // an event and does not show its menu.
            rowPressed(current, {}, false);
            return true;
        }
        if (current.isValid() && k->key() == Qt::Key_Menu) {
            rowPressed(current, {}, true);
            return true;
        }
    }
    return Screen::eventFilter(o, e);
}

void TimelineScreen::resizeEvent(QResizeEvent* e) {
    Screen::resizeEvent(e);
    placeTitle();
}

void TimelineScreen::placeTitle() {
    const bool narrow = width() < 600;
    // Resizing calls this at every step; the title area is moved only when the width crosses 600,
    // where 599 is narrow and 600 is not.
    if (narrow == narrow_) return;
    narrow_ = narrow;
    if (narrow) {
        // Adding the title area to this layout also gives it a new parent, which takes it out of
        // the bar; there is one title area for both places.
        strip_->layout()->addWidget(titleArea_);
        strip_->show();
    } else {
        strip_->hide();
        bar_->setTitleWidget(titleArea_);
    }
    // A widget is hidden when it gets a new parent, so it has to be shown again after either move.
    titleArea_->show();
}

Screen* makeTimelineScreen(const QString& projectId) { return new TimelineScreen(projectId); }
