// Base of every screen: lives in the navigator's stack, rebuilds its texts
// when the language changes, and answers the back request.
#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class Navigator;

class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(QWidget* parent = nullptr);

    Navigator* navigator() const;
    // The back request (Esc, Alt+Left, the mouse back button, the top bar's
    // back arrow). Answer true when handled; the default pops this screen,
    // after asking whether to discard unsaved changes when there are some.
    virtual bool handleBack();
    // Whether leaving now would throw away something typed (forms answer).
    virtual bool hasUnsavedChanges() const { return false; }
    // Asks whether to discard the unsaved changes (keep editing is the
    // default); true at once when there are none.
    QCoro::Task<bool> mayDiscardChanges();
    // Re-reads every shown text from T::get; called on language changes.
    virtual void retranslate() {}
    // Called when a screen pushed on top of this one has been popped.
    virtual void onReturned() {}
    // Something stored changed under this screen through a screen it did not
    // open (the chat chooser over any screen): read again what it shows, as
    // it does when a screen it opened returns. Screens that show nothing
    // stored, or keep what they show on purpose, leave it.
    virtual void reloadStored() {}
    // Called each time the screen becomes the top of the stack.
    virtual void onShown() {}

protected:
    void changeEvent(QEvent* e) override;

private:
    QCoro::Task<void> _askThenLeave();
    bool asking_ = false;
};

// After an awaited step a screen may be gone: co_await, then `if (!self) co_return;`.
template <typename T>
using Alive = QPointer<T>;
