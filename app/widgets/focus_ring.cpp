#include "widgets/focus_ring.h"

#include "widgets/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {
QPointer<FocusRing> g_ring;
constexpr int kGap = 3;    // between the control and the ring
constexpr int kWidth = 2;  // of the ring
}  // namespace

void setEnabledKeepingFocus(QWidget* control, bool enabled, QWidget* instead) {
    if (!enabled && control->hasFocus() && instead) instead->setFocus(Qt::OtherFocusReason);
    control->setEnabled(enabled);
}

bool wantsFocusRing(const QWidget* w) {
    // Lists show their current row themselves; a ring round a whole list
    // would lie outside the window.
    return qobject_cast<const QAbstractButton*>(w) != nullptr;
}

namespace {
class Ring : public QWidget {
public:
    explicit Ring(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0);
        // Gold on the light and the dark backgrounds alike, with a thin line of
        // the text colour inside so it also shows against gold buttons.
        p.setPen(QPen(QColor(kGold), kWidth));
        p.drawRoundedRect(r, 10, 10);
        p.setPen(QPen(Theme::instance().colors().text, 1));
        p.drawRoundedRect(r.adjusted(kWidth, kWidth, -kWidth, -kWidth), 8, 8);
    }
};
}  // namespace

void FocusRing::install() {
    if (!g_ring) g_ring = new FocusRing;
}

QWidget* FocusRing::target() { return g_ring ? g_ring->target_.data() : nullptr; }
QWidget* FocusRing::ring() { return g_ring && g_ring->target_ ? g_ring->ring_.data() : nullptr; }

FocusRing::FocusRing() : QObject(qApp) { qApp->installEventFilter(this); }

void FocusRing::follow(QWidget* w) {
    if (target_) target_->removeEventFilter(this);
    target_ = w;
    if (!w || !w->parentWidget()) {
        if (ring_) ring_->hide();
        return;
    }
    // A sibling of the control, so it is clipped and moved like the control.
    if (!ring_) ring_ = new Ring(w->parentWidget());
    else ring_->setParent(w->parentWidget());
    w->installEventFilter(this);
    place();
    ring_->show();
    ring_->raise();
}

void FocusRing::place() {
    if (!target_ || !ring_) return;
    const int m = kGap + kWidth;
    ring_->setGeometry(target_->geometry().adjusted(-m, -m, m, m));
}

bool FocusRing::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        auto* w = qobject_cast<QWidget*>(o);
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                reason == Qt::ShortcutFocusReason;
        if (w && !w->isWindow() && wantsFocusRing(w) && byKeyboard) follow(w);
        else if (w && w != target_.data() && o != ring_.data()) follow(nullptr);
    } else if (target_ && o == target_.data()) {
        switch (e->type()) {
        case QEvent::FocusOut: {
            // The window losing the keyboard (another window, a menu) keeps
            // the ring: the focus comes back to the same control.
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) follow(nullptr);
            break;
        }
        case QEvent::Hide: follow(nullptr); break;
        case QEvent::Move:
        case QEvent::Resize: place(); break;
        default: break;
        }
    }
    return false;
}

}  // namespace ui
