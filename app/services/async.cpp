/*
 * Logs the error of a detached task as a warning, rethrowing it because an exception_ptr gives no
 * direct access to its message.
 */
#include "services/async.h"

#include <QDebug>

#include <stdexcept>

namespace async::detail {

void logDetachedError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning() << "a detached task failed:" << e.what();
    } catch (...) {
        qWarning() << "a detached task failed with an unknown error";
    }
}

}  // namespace async::detail
