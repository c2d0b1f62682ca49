#include "screens/reminders_screen.h"

#include "models/event.h"
#include "models/timestamps.h"
#include "screens/events/reminder_pieces.h"
#include "screens/screen_factories.h"
#include "services/async.h"
#include "services/reminder_texts.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "widgets/navigator.h"
#include "widgets/spinner.h"
#include "widgets/text_style.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"
#include "widgets/two_line_title.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

class TapTile : public QFrame {
public:
    std::function<void()> onTap;
    explicit TapTile(QWidget* parent) : QFrame(parent) {
        setProperty("card", true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap) onTap();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && onTap) onTap();
        else QFrame::keyPressEvent(e);
    }
};

}  // namespace

RemindersScreen::RemindersScreen(QWidget* parent) : Screen(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new ui::TopBar(this);
    bar_->setTitle(T::get("myReminders"));
    connect(bar_, &ui::TopBar::backClicked, this, [this] { handleBack(); });
    // The desktop's form of pulling the list down: a refresh action and F5.
    auto* refresh = bar_->addAction(QStringLiteral("refresh"), QString(), QStringLiteral("refreshReminders"));
    connect(refresh, &QToolButton::clicked, this, [this] { async::detach(_load()); });
    layout->addWidget(bar_);

    body_ = new QStackedWidget(this);
    auto* loadingPage = new QWidget(body_);
    auto* ll = new QVBoxLayout(loadingPage);
    ll->addStretch(1);
    ll->addWidget(new ui::Spinner(loadingPage), 0, Qt::AlignCenter);
    ll->addStretch(1);
    body_->addWidget(loadingPage);
    empty_ = new QWidget(body_);
    empty_->setObjectName(QStringLiteral("emptyView"));
    body_->addWidget(empty_);
    scroll_ = new QScrollArea(body_);
    scroll_->setObjectName(QStringLiteral("reminderList"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_->addWidget(scroll_);
    layout->addWidget(body_, 1);
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] { build(); });
    build();
    async::detach(_load());
}

void RemindersScreen::retranslate() {
    bar_->setTitle(T::get("myReminders"));
    build();
}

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
    if (!self) co_return;
    const qint64 now = timestamps::nowMicros();
    std::vector<Row> pending, done;
    for (Json& r : rows) {
        const auto t = timestamps::parse(json::textOr(r, "at"));
        if (!t) continue;
        Row row{std::move(r), t->local, t->microsSinceEpoch()};
        (row.atMicros > now ? pending : done).push_back(std::move(row));
    }
    std::stable_sort(pending.begin(), pending.end(), [](const Row& a, const Row& b) { return a.atMicros < b.atMicros; });
    std::stable_sort(done.begin(), done.end(), [](const Row& a, const Row& b) { return a.atMicros > b.atMicros; });
    pending_ = std::move(pending);
    done_ = std::move(done);
    loading_ = false;
    build();
    Q_EMIT loaded();
}

QCoro::Task<void> RemindersScreen::_open(Row row) {
    Alive<RemindersScreen> self = this;
    std::optional<Event> event;
    try {
        event = Event::fromJson(row.row["event"]);
    } catch (const std::exception& e) {
        qWarning() << "the reminder's event cannot be read:" << e.what();
    }
    Navigator* nav = navigator();
    if (!event || !nav) co_return;
    Screen* detail = makeEventDetailScreen(json::textOr(row.row, "projectId"), *event, 2);
    if (!detail) co_return;
    co_await nav->push(detail);
    if (!self) co_return;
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
    const int keep = scroll_->verticalScrollBar()->value();
    if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
    auto* host = new QWidget;
    auto* hl = new QHBoxLayout(host);
    hl->setContentsMargins(16, 12, 16, 24);
    auto* inner = new QWidget(host);
    inner->setMaximumWidth(760);
    hl->addWidget(inner, 1);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const qint64 now = timestamps::nowMicros();
    auto tiles = [&](const std::vector<Row>& rows, bool pending) {
        if (rows.empty()) {
            column->addWidget(reminderui::emptyLine(inner));
            return;
        }
        for (const Row& row : rows) {
            auto* tile = new TapTile(inner);
            tile->setObjectName(QStringLiteral("reminderRow"));
            tile->setProperty("pending", pending);
            tile->setProperty("reminderId", json::textOr(row.row, "reminderId"));
            tile->onTap = [this, row] { async::detach(_open(row)); };
            auto* r = new QHBoxLayout(tile);
            r->setContentsMargins(14, 12, 12, 12);
            r->setSpacing(14);
            r->addWidget(reminderui::badge(pending, tile, 40), 0, Qt::AlignTop);
            auto* text = new QVBoxLayout;
            text->setSpacing(4);
            auto* top = new QHBoxLayout;
            top->setSpacing(10);
            const Json& event = row.row.contains("event") ? row.row["event"] : Json::object();
            auto* title = new ui::ElidedLabel(tile);
            title->setObjectName(QStringLiteral("rowTitle"));
            title->setTextFont(theme.font(15, QFont::DemiBold));
            title->setColor(c.text);
            title->setText(json::textOr(event, "title"));
            title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            top->addWidget(title);
            top->addWidget(reminderui::statusChip(pending, tile));
            top->addStretch(1);
            text->addLayout(top);
            QString line1 = reminders::format(row.at);
            if (pending)
                line1 += QStringLiteral(" • ") + T::get("reminderLeft") + QLatin1Char(' ') +
                         reminders::timeLeft(row.atMicros - now);
            QString line2 = json::textOr(row.row, "projectName");
            const QString note = json::textOr(row.row, "note").trimmed();
            if (!note.isEmpty()) line2 += QStringLiteral(" • ") + note;
            auto* sub = new QLabel(line1 + QLatin1Char('\n') + line2, tile);
            sub->setObjectName(QStringLiteral("rowSubtitle"));
            sub->setWordWrap(true);
            sub->setMaximumHeight(QFontMetrics(theme.font(13)).lineSpacing() * 3 + 2);
            sub->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; border: none;").arg(ui::rgb(c.muted)));
            text->addWidget(sub);
            r->addLayout(text, 1);
            auto* chevron = new QLabel(tile);
            chevron->setStyleSheet(QStringLiteral("border: none;"));
            chevron->setPixmap(ui::icon(QStringLiteral("chevron-right"), c.muted, 20).pixmap(20, 20));
            r->addWidget(chevron, 0, Qt::AlignVCenter);
            column->addWidget(tile);
        }
    };
    column->addWidget(reminderui::heading("remindersPending", static_cast<int>(pending_.size()), inner));
    tiles(pending_, true);
    column->addWidget(reminderui::heading("remindersDone", static_cast<int>(done_.size()), inner));
    tiles(done_, false);
    auto* hint = new QLabel(T::get("reminderOpenEvent"), inner);
    hint->setObjectName(QStringLiteral("openHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(ui::rgb(c.muted)));
    column->addSpacing(8);
    column->addWidget(hint);
    column->addStretch(1);
    scroll_->setWidget(host);
    scroll_->verticalScrollBar()->setValue(keep);
    body_->setCurrentIndex(2);
}

Screen* makeRemindersScreen() { return new RemindersScreen; }
