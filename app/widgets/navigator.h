// The stack of screens: push and await a result, replace, pop, remove all and
// push. Esc, Alt+Left and the mouse back button are the back request.
#pragma once

#include <QCoro/QCoroTask>
#include <QStackedWidget>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class Screen;

class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator of the running application (the root's).
    static Navigator* root();
    static void setRoot(Navigator* navigator);

    // Pushes the screen and resumes with the value it is popped with (an
    // invalid QVariant when popped without a value or removed).
    QCoro::Task<QVariant> push(Screen* screen);
    void pushNoWait(Screen* screen);
    void pop(const QVariant& result = {});
    // Pops the screen s (and everything above it).
    void popScreen(Screen* s, const QVariant& result = {});
    void replace(Screen* screen);
    void removeAllAndPush(Screen* screen);
    Screen* top() const;
    int depth() const { return count(); }
    bool canPop() const { return count() > 1; }
    // Sends the back request to the top screen.
    void requestBack();

Q_SIGNALS:
    void topChanged(Screen* top);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Waiter;
    void finish(Screen* s, const QVariant& result);
    void removeScreen(Screen* s);
    std::map<Screen*, std::shared_ptr<Waiter>> waiters_;
};
