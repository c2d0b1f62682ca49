/*
 * Shows a modal-looking menu as a child widget laid over the whole window, and hands the choice
 * back through a coroutine. exec_async() places and shows the sheet, then waits for finished().
 * Entry clicks, presses outside the panel and the Escape or Back key all end in choose(), which
 * emits that signal once and has the sheet delete itself.
 */
#include "widgets/bottom_sheet.h"

#include "widgets/theme.h"
#include "widgets/top_bar.h"
#include "widgets/two_line_title.h"

#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {
// Clears itself when the sheet is deleted, so current() never follows a dangling pointer.
QPointer<BottomSheet> g_current;
}

// parent must not be null. The sheet becomes a child of its top-level window, not of parent
// itself, so it can cover everything in that window.
BottomSheet::BottomSheet(QWidget* parent, const QString& title, const std::vector<SheetEntry>& entries)
    : QWidget(parent->window()), title_(title) {
    setObjectName(QStringLiteral("bottomSheet"));
    setFocusPolicy(Qt::StrongFocus);
    const Colors& c = Theme::instance().colors();
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("sheetPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground, true);
    panel_->setStyleSheet(QStringLiteral("QWidget#sheetPanel { background: %1; border-top-left-radius: 16px;"
                                         " border-top-right-radius: 16px; }"
                                         "QPushButton { text-align: left; border: none; padding: 12px 20px;"
                                         " font-size: 15px; background: transparent; }"
                                         "QPushButton:hover { background: rgba(201,168,76,30); }")
                              .arg(rgb(c.surface)));
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 10, 0, 12);
    layout->setSpacing(0);
    auto* handle = new QFrame(panel_);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: #BDBDBD; border-radius: 2px;"));
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    // One line, cut with "…" when the title is longer than the sheet is wide.
    auto* heading = new ElidedLabel(panel_);
    heading->setObjectName(QStringLiteral("sheetTitle"));
    heading->setText(title);
    heading->setTextFont(Theme::instance().font(16, QFont::Bold));
    heading->setColor(c.text);
    auto* headingRow = new QHBoxLayout;
    headingRow->setContentsMargins(20, 0, 20, 8);
    headingRow->addWidget(heading, 1);
    layout->addLayout(headingRow);
    auto* divider = new QFrame(panel_);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(rgb(c.cardBorder)));
    layout->addWidget(divider);
    for (size_t i = 0; i < entries.size(); ++i) {
        const SheetEntry& e = entries[i];
        auto* b = new QPushButton(icon(e.iconName, e.iconColor, 22), e.text, panel_);
        b->setObjectName(QStringLiteral("sheetEntry%1").arg(i));
        b->setIconSize(QSize(22, 22));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(e.textColor.isValid() ? e.textColor : c.text)));
        // Taken by value for the click handler: the position in entries is the result the caller
        // gets.
        const int index = static_cast<int>(i);
        connect(b, &QPushButton::clicked, this, [this, index] { choose(index); });
        layout->addWidget(b);
        entries_.push_back(b);
    }
    // No layout manages the sheet, so it watches the window and follows its size in eventFilter().
    parentWidget()->installEventFilter(this);
    // Without this the sheet would appear together with a window that is shown only later.
    hide();
}

// The visibility test matters between choose() and the deferred deletion, when the pointer is
// still set but the sheet is already closed.
BottomSheet* BottomSheet::current() { return g_current && g_current->isVisible() ? g_current.data() : nullptr; }

QPushButton* BottomSheet::entry(int index) const {
    return index >= 0 && index < static_cast<int>(entries_.size()) ? entries_[index] : nullptr;
}

QString BottomSheet::title() const { return title_; }

// Covers the window and puts the panel at the bottom centre. In a window 1000 wide the panel is
// 640 wide and starts at x = 180; below 640 it fills the width. The width is fixed before
// adjustSize(), so the height is worked out for it.
void BottomSheet::place() {
    setGeometry(parentWidget()->rect());
    const int width = qMin(640, this->width());
    panel_->setFixedWidth(width);
    panel_->adjustSize();
    panel_->move((this->width() - width) / 2, height() - panel_->height());
}

QCoro::Task<int> BottomSheet::exec_async() {
    QPointer<BottomSheet> self = this;
    g_current = this;
    place();
    show();
    raise();
    setFocus();
    const int index = co_await qCoro(this, &BottomSheet::finished);
    // The sheet may be gone by the time this resumes; that counts as dismissed.
    co_return self ? index : -1;
}

void BottomSheet::choose(int index) {
    // The sheet lives on until the event loop deletes it, so a second click or key could still
    // arrive; only the first one counts.
    if (done_) return;
    done_ = true;
    hide();
    Q_EMIT finished(index);
    // Deferred, because this runs inside a button's click or the sheet's own event handler.
    deleteLater();
}

void BottomSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 90));
}

void BottomSheet::mousePressEvent(QMouseEvent* e) {
    // Presses on the panel's empty parts reach the sheet too, so the position decides whether to
    // dismiss.
    if (!panel_->geometry().contains(e->position().toPoint())) choose(-1);
}

void BottomSheet::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        choose(-1);
        return;
    }
    QWidget::keyPressEvent(e);
}

bool BottomSheet::eventFilter(QObject* o, QEvent* e) {
    if (o == parentWidget() && e->type() == QEvent::Resize && isVisible()) place();
    // Only watches: the window still handles its own events.
    return false;
}

QCoro::Task<int> showBottomSheet(QWidget* parent, const QString& title, const std::vector<SheetEntry>& entries) {
    // Both references are read here, before the first wait, so the caller's title and entries need
    // not outlive the call. The window owns the sheet until choose() deletes it.
    auto* sheet = new BottomSheet(parent, title, entries);
    co_return co_await sheet->exec_async();
}

}  // namespace ui
