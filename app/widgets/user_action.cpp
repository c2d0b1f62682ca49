/*
 * Turns a caught exception into a log line and a message for the user, and keeps a widget disabled
 * while an action runs.
 */
#include "widgets/user_action.h"

#include "services/translations.h"
#include "services/user_error.h"
#include "widgets/messages.h"

#include <QDebug>

namespace ui {

QString failureText(std::exception_ptr error, std::string_view failureKey) {
    const QString own = userReason(error);
    return own.isEmpty() ? T::get(failureKey) : own;
}

void showFailure(std::exception_ptr error, std::string_view failureKey) {
    try {
        // Rethrowing is how the text behind an exception_ptr is reached. A null error logs
        // nothing, but the message is still shown.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning() << "action failed:" << e.what();
    } catch (...) {
        qWarning() << "action failed with an unknown error";
    }
    showMessage(failureText(error, failureKey), MessageKind::error, 4000);
}

namespace detail {
BusyHold::BusyHold(QWidget* widget) : widget_(widget) {
    if (!widget) return;
    wasEnabled_ = widget->isEnabled();
    widget->setEnabled(false);
}
BusyHold::~BusyHold() {
    // The pointer is null if the widget died during the action. A widget that was disabled
    // beforehand stays disabled.
    if (widget_ && wasEnabled_) widget_->setEnabled(true);
}
}  // namespace detail

}  // namespace ui
