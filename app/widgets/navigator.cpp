/*
 * Keeps the screens as a widget stack and hands their results back to coroutines. push() files a
 * shared Waiter under the screen and suspends on it; when the screen leaves, finish() stores the
 * result and wakes the caller. The back handling of Screen is here too: an application-wide event
 * filter turns keys and the mouse button into requestBack(), which the top screen answers, asking
 * first when it has unsaved changes.
 */
#include "widgets/navigator.h"

#include "services/async.h"
#include "services/settings_controllers.h"
#include "services/translations.h"
#include "widgets/dialogs.h"
#include "widgets/focus_ring.h"
#include "widgets/screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {
// Turns null by itself when the navigator is destroyed, so root() can return nullptr.
QPointer<Navigator> g_root;
}

// One awaited push. The map and the suspended coroutine share ownership, so the result outlives
// both the map entry and the navigator.
struct Navigator::Waiter : QObject {
    Q_OBJECT
public:
    QVariant result;
    bool done = false;
Q_SIGNALS:
    void finished();
};

Screen::Screen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("screen"));
    setAttribute(Qt::WA_StyledBackground, true);
    connect(&languageController(), &LanguageController::changed, this, [this] { retranslate(); });
}

Navigator* Screen::navigator() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* n = qobject_cast<Navigator*>(w)) return n;
    return Navigator::root();
}

// True means the request was taken, not that the screen has gone: the question may still be open.
bool Screen::handleBack() {
    Navigator* n = navigator();
    if (!n || !n->canPop()) return false;
    if (hasUnsavedChanges()) {
        async::detach(_askThenLeave());
        return true;
    }
    n->popScreen(this);
    return true;
}

QCoro::Task<bool> Screen::mayDiscardChanges() {
    if (!hasUnsavedChanges()) co_return true;
    if (asking_) co_return false;  // the question is already open
    QPointer<Screen> self = this;
    asking_ = true;
    const bool discard = co_await ui::confirm(this, T::get("discardChangesTitle"), T::get("discardChangesMsg"),
                                              T::get("discard"), T::get("keepEditing"), true);
    // The screen may be destroyed while the question is open; its members must not be touched
    // then.
    if (!self) co_return false;
    asking_ = false;
    co_return discard;
}

QCoro::Task<void> Screen::_askThenLeave() {
    QPointer<Screen> self = this;
    const bool discard = co_await mayDiscardChanges();
    if (!self || !discard) co_return;
    // The stack may have changed meanwhile, and popping a screen that is no longer on top would
    // take those above it along.
    if (Navigator* n = navigator(); n && n->top() == this) n->popScreen(this);
}

void Screen::changeEvent(QEvent* e) { QWidget::changeEvent(e); }

Navigator::Navigator(QWidget* parent) : QStackedWidget(parent) {
    qApp->installEventFilter(this);
    ui::FocusRing::install();
}

Navigator::~Navigator() {
    qApp->removeEventFilter(this);
    for (auto& [s, w] : waiters_) {
        // Callers still waiting resume with an invalid QVariant; after that push() reads only its
        // waiter, not the navigator.
        w->done = true;
        Q_EMIT w->finished();
    }
}

Navigator* Navigator::root() { return g_root.data(); }
void Navigator::setRoot(Navigator* navigator) { g_root = navigator; }

Screen* Navigator::top() const { return qobject_cast<Screen*>(currentWidget()); }

QCoro::Task<QVariant> Navigator::push(Screen* screen) {
    auto waiter = std::make_shared<Waiter>();
    // Filed before the screen is shown, because onShown() may pop it at once. Then done is already
    // set and the signal has passed, so waiting for it would never end.
    waiters_[screen] = waiter;
    pushNoWait(screen);
    if (!waiter->done) co_await qCoro(waiter.get(), &Waiter::finished);
    co_return waiter->result;
}

void Navigator::pushNoWait(Screen* screen) {
    addWidget(screen);
    setCurrentWidget(screen);
    screen->setFocus();
    screen->onShown();
    Q_EMIT topChanged(screen);
}

void Navigator::finish(Screen* s, const QVariant& result) {
    auto it = waiters_.find(s);
    if (it == waiters_.end()) return;
    auto w = it->second;
    // Erased before the signal, since the woken coroutine may push or pop and so change the map. A
    // second call for s finds nothing and returns.
    waiters_.erase(it);
    w->result = result;
    w->done = true;
    Q_EMIT w->finished();
}

void Navigator::removeScreen(Screen* s) {
    removeWidget(s);
    s->hide();
    // Deletion is deferred, because the call may come from the screen's own code, as in
    // handleBack().
    s->deleteLater();
}

void Navigator::pop(const QVariant& result) {
    if (Screen* s = top()) popScreen(s, result);
}

void Navigator::popScreen(Screen* s, const QVariant& result) {
    const int index = indexOf(s);
    if (index < 0) return;
    // With A, B, C, D on the stack, popping B removes D, then C; whoever awaited those gets an
    // invalid QVariant.
    while (count() > index + 1) {
        auto* above = qobject_cast<Screen*>(widget(count() - 1));
        removeScreen(above);
        finish(above, {});
    }
    removeScreen(s);
    Screen* next = top();
    if (next) {
        next->setFocus();
        next->onShown();
    }
    Q_EMIT topChanged(next);
    // The next screen is current and focused before the result is delivered; onReturned() follows
    // after that.
    finish(s, result);
    if (next) next->onReturned();
}

void Navigator::replace(Screen* screen) {
    Screen* old = top();
    addWidget(screen);
    setCurrentWidget(screen);
    if (old) {
        // The new screen inherits whoever awaited the old one.
        auto it = waiters_.find(old);
        if (it != waiters_.end()) {
            // If A awaits B and C replaces B, popping C with 5 resumes A with 5. Calling finish()
            // for B would resume A too early.
            waiters_[screen] = it->second;
            waiters_.erase(it);
        }
        removeScreen(old);
    }
    screen->setFocus();
    screen->onShown();
    Q_EMIT topChanged(screen);
}

void Navigator::removeAllAndPush(Screen* screen) {
    // Gathered first, because removing widgets shifts the indices. The new screen becomes current
    // before the old ones leave, so none of them is shown in between.
    std::vector<Screen*> old;
    for (int i = 0; i < count(); ++i)
        if (auto* s = qobject_cast<Screen*>(widget(i))) old.push_back(s);
    addWidget(screen);
    setCurrentWidget(screen);
    for (Screen* s : old) {
        removeScreen(s);
        finish(s, {});
    }
    screen->setFocus();
    screen->onShown();
    Q_EMIT topChanged(screen);
}

void Navigator::requestBack() {
    if (Screen* s = top()) s->handleBack();
}

bool Navigator::eventFilter(QObject* watched, QEvent* event) {
    // Only events aimed at this navigator's window, and not while a dialog is up.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != window() || QApplication::activeModalWidget()) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Enter presses a focused button, as Space does (dialogs do their own).
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->hasFocus() && b->isEnabled()) {
                b->click();
                return true;
            }
        }
        const bool back = k->key() == Qt::Key_Escape || (k->key() == Qt::Key_Left && (k->modifiers() & Qt::AltModifier)) ||
                          k->key() == Qt::Key_Back;
        if (back) {
            requestBack();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::BackButton) {
            requestBack();
            return true;
        }
    }
    return false;
}

#include "navigator.moc"
