// A user action started from a click or a key: it runs without being awaited,
// and when it fails the failure is logged and shown as a bottom message in
// the user's language. Raw exception texts are never shown.
#pragma once

#include "services/async.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <string>
#include <string_view>

namespace ui {

// The text shown for an error: a UserError's own text, else failureKey's.
QString failureText(std::exception_ptr error, std::string_view failureKey);
// Logs the error and shows failureText as an error message.
void showFailure(std::exception_ptr error, std::string_view failureKey = "actionFailed");

namespace detail {
// Holds one widget disabled for as long as an action runs.
class BusyHold {
public:
    explicit BusyHold(QWidget* widget);
    ~BusyHold();
    BusyHold(const BusyHold&) = delete;
    BusyHold& operator=(const BusyHold&) = delete;

private:
    QPointer<QWidget> widget_;
    bool wasEnabled_ = false;
};
}  // namespace detail

// Starts the action. On failure: logged, and failureKey's text (or the
// UserError's own) shown. With busy, that widget is disabled until the
// action ends, so a second click or Enter cannot start it twice.
template <typename T>
void runAction(QCoro::Task<T>&& task, std::string_view failureKey = "actionFailed", QWidget* busy = nullptr) {
    [](QCoro::Task<T> t, std::string key, QWidget* busyWidget) -> QCoro::Task<void> {
        detail::BusyHold hold(busyWidget);
        try {
            co_await t;
        } catch (...) {
            showFailure(std::current_exception(), key);
        }
    }(std::move(task), std::string(failureKey), busy);
}

}  // namespace ui
