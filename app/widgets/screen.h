// Base of every screen: lives in the navigator's stack, rebuilds its texts
// when the language changes, and answers the back request.
#pragma once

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
    // back arrow). Answer true when handled; the default pops this screen.
    virtual bool handleBack();
    // Re-reads every shown text from T::get; called on language changes.
    virtual void retranslate() {}
    // Called when a screen pushed on top of this one has been popped.
    virtual void onReturned() {}
    // Called each time the screen becomes the top of the stack.
    virtual void onShown() {}

protected:
    void changeEvent(QEvent* e) override;
};

// After an awaited step a screen may be gone: co_await, then `if (!self) co_return;`.
template <typename T>
using Alive = QPointer<T>;
