/*
 * Turns a caught exception into a text for the user. userReason rethrows it to learn its type and
 * answers only for the kinds it knows; userMessage first logs the raw text if asked, then joins
 * what failed with that reason.
 */
#include "services/user_error.h"

#include "services/translations.h"

#include <QDebug>

#include <algorithm>
#include <new>

namespace {

bool knownKey(std::string_view key) {
    const auto& keys = T::keys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A text that ends a sentence takes the reason as a sentence of its own.
bool endsSentence(const QString& text) {
    static const QString ends = QStringLiteral(".!?\u3002\u0964\uff01\uff1f");
    return !text.isEmpty() && ends.contains(text.back());
}

}  // namespace

QString userReason(std::exception_ptr error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const UserError& e) {
        // T::get answers an unknown key with the key itself, so without this check the raw key
        // would reach the screen.
        if (!knownKey(e.key())) return {};
        QString text = T::get(e.key());
        for (const auto& [name, value] : e.values()) text.replace(name, value);
        return text;
    } catch (const std::bad_alloc&) {
        return T::get("notEnoughMemory");
    } catch (...) {
    }
    return {};
}

QString userMessage(std::exception_ptr error, std::string_view whatKey, const char* logAs) {
    if (logAs && error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            qWarning().noquote() << logAs << e.what();
        } catch (...) {
            qWarning().noquote() << logAs << "an unknown error";
        }
    }
    const QString what = T::get(whatKey);
    const QString why = userReason(error);
    if (why.isEmpty()) return what;
    // "Not saved" and "Disk full" give "Not saved: Disk full"; "Not saved." and "Disk full" give
    // "Not saved. Disk full".
    return what + (endsSentence(what) ? QStringLiteral(" ") : QStringLiteral(": ")) + why;
}
