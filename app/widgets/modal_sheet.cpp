/*
 * Lays a dimmed layer over the application with a panel at its bottom edge, and lets a coroutine
 * wait for the outcome. The constructor builds the sheet hidden; exec_async() shows it and
 * suspends until finished is emitted. A press outside the panel, a long drag of the handle, a back
 * key or button, and the loss of the opener all end in done(), which reports the code and
 * schedules deletion, so a sheet serves for one run.
 */
#include "widgets/modal_sheet.h"

#include "widgets/navigator.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace ui {

namespace {
QPointer<ModalSheet> g_current;
// In pixels, and to be exceeded: a drag of 60 snaps back, 61 dismisses.
constexpr int kDragToDismiss = 60;

// The application's root holds the style sheet; the window around it (the
// host's) does not. Cover the root when the opener sits in it.
QWidget* coverFor(QWidget* opener) {
    Navigator* nav = Navigator::root();
    if (nav && nav->parentWidget() && nav->window() == opener->window() && nav->isAncestorOf(opener))
        return nav->parentWidget();
    return opener->window();
}
}  // namespace

ModalSheet::ModalSheet(QWidget* parent) : QWidget(coverFor(parent)) {
    setObjectName(QStringLiteral("modalSheet"));
    setFocusPolicy(Qt::StrongFocus);
    const Colors& c = Theme::instance().colors();
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("sheetPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground, true);
    panel_->setStyleSheet(QStringLiteral("QWidget#sheetPanel { background: %1; border-top-left-radius: 18px;"
                                         " border-top-right-radius: 18px; }")
                              .arg(rgb(c.surface)));
    auto* outer = new QVBoxLayout(panel_);
    // No on-screen keyboard on the desktop: the bottom inset is its 0 + 20.
    outer->setContentsMargins(24, 8, 24, 20);
    outer->setSpacing(0);
    handle_ = new QWidget(panel_);
    handle_->setObjectName(QStringLiteral("sheetHandle"));
    handle_->setFixedHeight(22);
    handle_->setCursor(Qt::OpenHandCursor);
    auto* hl = new QVBoxLayout(handle_);
    hl->setContentsMargins(0, 6, 0, 12);
    auto* bar = new QFrame(handle_);
    bar->setFixedSize(40, 4);
    bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(rgb(c.muted)));
    hl->addWidget(bar, 0, Qt::AlignHCenter);
    handle_->installEventFilter(this);
    outer->addWidget(handle_);
    content_ = new QVBoxLayout;
    content_->setSpacing(14);
    outer->addLayout(content_);
    parentWidget()->installEventFilter(this);
    // The sheet belongs to the screen that opened it: it goes when that goes.
    if (parent != parentWidget()) {
        opener_ = parent;
        parent->installEventFilter(this);
        connect(parent, &QObject::destroyed, this, [this] { done(kDismissed); });
    }
    hide();
}

ModalSheet::~ModalSheet() {
    qApp->removeEventFilter(this);
    // A sheet deleted without done() still reports, so that whoever waits on finished is not left
    // hanging.
    if (!done_) Q_EMIT finished(kDismissed);
}

ModalSheet* ModalSheet::current() { return g_current && g_current->isVisible() ? g_current.data() : nullptr; }

void ModalSheet::place() {
    setGeometry(parentWidget()->rect());
    const int width = qMin(640, this->width());
    panel_->setFixedWidth(width);
    // At least 24 pixels of the layer stay free above the panel: a cover of 800 x 600 gives a
    // panel 640 wide at x = 80 and at most 576 high. The floor of 0 below serves covers lower than
    // 24.
    const int h = qMin(panel_->sizeHint().height(), height() - 24);
    panel_->setFixedHeight(qMax(h, 0));
    panel_->move((this->width() - width) / 2, height() - panel_->height());
}

void ModalSheet::relayout() {
    // Activated first so that place() measures the present content and not a stale size hint.
    if (panel_->layout()) panel_->layout()->activate();
    place();
}

QCoro::Task<int> ModalSheet::exec_async() {
    // The sheet may be deleted while the coroutine is suspended, so after the wait only this guard
    // is consulted and no member is touched.
    QPointer<ModalSheet> self = this;
    g_current = this;
    // Installed last, so it sees keys before the navigator's back handling.
    qApp->installEventFilter(this);
    place();
    show();
    raise();
    setFocus();
    const int code = co_await qCoro(this, &ModalSheet::finished);
    co_return self ? code : kDismissed;
}

void ModalSheet::done(int code) {
    if (done_) return;
    // Set before hide() and the signal, since either can lead back into done(); the first code
    // wins. Deletion is deferred because the call often comes from the sheet's own event handlers.
    done_ = true;
    qApp->removeEventFilter(this);
    hide();
    Q_EMIT finished(code);
    deleteLater();
}

void ModalSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 110));
}

void ModalSheet::mousePressEvent(QMouseEvent* e) {
    if (!panel_->geometry().contains(e->position().toPoint())) done(kDismissed);
}

bool ModalSheet::eventFilter(QObject* o, QEvent* e) {
    if (o == parentWidget() && e->type() == QEvent::Resize && isVisible()) {
        place();
        return false;
    }
    // A minimised window hides its widgets too (spontaneously): not a reason.
    if (o == opener_ && e->type() == QEvent::Hide && !e->spontaneous() && isVisible()) {
        done(kDismissed);
        return false;
    }
    if (o == handle_) {
        if (e->type() == QEvent::MouseButtonPress) {
            // Global coordinates are needed because the handle moves with the panel during the
            // drag. A negative dragFrom_ means that no drag is under way.
            dragFrom_ = qRound(static_cast<QMouseEvent*>(e)->globalPosition().y());
        } else if (e->type() == QEvent::MouseMove && dragFrom_ >= 0) {
            const int dy = qRound(static_cast<QMouseEvent*>(e)->globalPosition().y()) - dragFrom_;
            // Upward movement counts as 0, so the panel never leaves the bottom edge upwards.
            panel_->move(panel_->x(), height() - panel_->height() + qMax(0, dy));
        } else if (e->type() == QEvent::MouseButtonRelease && dragFrom_ >= 0) {
            const int dy = qRound(static_cast<QMouseEvent*>(e)->globalPosition().y()) - dragFrom_;
            dragFrom_ = -1;
            if (dy > kDragToDismiss) done(kDismissed);
            else place();
        }
        return false;
    }
    if (e->type() == QEvent::KeyPress && isVisible() && !QApplication::activeModalWidget()) {
        auto* w = qobject_cast<QWidget*>(o);
        auto* k = static_cast<QKeyEvent*>(e);
        const bool back = k->key() == Qt::Key_Escape || k->key() == Qt::Key_Back ||
                          (k->key() == Qt::Key_Left && (k->modifiers() & Qt::AltModifier));
        // The filter sits on the whole application, so keys meant for another window are let
        // through, as are events whose target is not a widget. Returning true swallows the key,
        // which keeps the navigator from going back as well.
        if (back && w && w->window() == window()) {
            done(kDismissed);
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonRelease && isVisible() && !QApplication::activeModalWidget() &&
        static_cast<QMouseEvent*>(e)->button() == Qt::BackButton) {
        done(kDismissed);
        return true;
    }
    return false;
}

}  // namespace ui
