/*
 * Keeps the language, theme and profile settings as small JSON object files in the storage folder,
 * and holds the running language and theme for the interface. The services do their file work in
 * jobs given to async::run; reads turn every failure into a default, while writes let it reach the
 * caller. The controllers sit above them: they change their value in memory, emit changed(), and
 * only the theme controller loads and saves through its service.
 */
#include "services/settings_services.h"

#include "services/async.h"
#include "services/durable_files.h"
#include "services/storage_service.h"

#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QFileInfo>

#include <stdexcept>

namespace {

QString settingsFile(const char* name) {
    return StorageService::Blocking::storagePath() + QLatin1Char('/') + QLatin1String(name);
}

// The decoded object, or nothing for a missing, unreadable or malformed file.
std::optional<Json> readObject(const QString& path) {
    const std::optional<QByteArray> bytes = durable::read(path);
    if (!bytes) return std::nullopt;
    // Valid JSON of another kind, such as a bare string or a list, is refused too, so callers can
    // look up keys without checking the kind again.
    auto j = json::decode(*bytes);
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}

// Through a temporary file like every other file: a write cut short leaves
// the previous choice, never a torn file.
void writeSetting(const QString& path, const Json& value) {
    StorageService::Blocking::writeAtomic(path, json::encode(value));
}

}  // namespace

// These names are also the stored form that getTheme compares against; renaming one would make
// files already saved with it read as system.
QString themeModeName(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::light: return QStringLiteral("light");
    case ThemeMode::dark: return QStringLiteral("dark");
    case ThemeMode::system: break;
    }
    return QStringLiteral("system");
}

// The fallback "es" equals LanguageController's initial value. A stored string is returned as it
// is, without a check against known codes.
QCoro::Task<QString> LanguageService::getLanguage() {
    co_return co_await async::run([]() -> QString {
        try {
            const auto j = readObject(settingsFile(".language"));
            if (!j) return QStringLiteral("es");
            auto it = j->find("language");
            if (it == j->end() || !it->is_string()) return QStringLiteral("es");
            return QString::fromStdString(it->get<std::string>());
        } catch (...) {
            return QStringLiteral("es");
        }
    });
}

QCoro::Task<void> LanguageService::setLanguage(QString code) {
    // The job holds its own copy of the code, so it does not depend on the caller's string.
    auto job = [code] { writeSetting(settingsFile(".language"), Json{{"language", code.toStdString()}}); };
    co_await async::run(std::move(job));
}

// Tells only whether the file exists: a malformed one still answers true, although getLanguage
// then falls back to "es".
QCoro::Task<bool> LanguageService::hasLanguage() {
    co_return co_await async::run([] {
        try {
            return QFileInfo::exists(settingsFile(".language"));
        } catch (...) {
            return false;
        }
    });
}

QCoro::Task<ThemeMode> ThemeService::getTheme() {
    co_return co_await async::run([] {
        try {
            const auto j = readObject(settingsFile(".theme"));
            if (!j) return ThemeMode::system;
            auto it = j->find("theme");
            if (it == j->end() || !it->is_string()) return ThemeMode::system;
            const QString name = QString::fromStdString(it->get<std::string>());
            // Exact, case-sensitive match; a name that fits none, such as "Dark", falls through to
            // system.
            for (ThemeMode m : {ThemeMode::system, ThemeMode::light, ThemeMode::dark})
                if (themeModeName(m) == name) return m;
        } catch (...) {
        }
        return ThemeMode::system;
    });
}

QCoro::Task<void> ThemeService::setTheme(ThemeMode mode) {
    auto job = [mode] { writeSetting(settingsFile(".theme"), Json{{"theme", themeModeName(mode).toStdString()}}); };
    co_await async::run(std::move(job));
}

QCoro::Task<std::optional<Json>> ProfileService::getProfile() {
    co_return co_await async::run([]() -> std::optional<Json> {
        try {
            return readObject(settingsFile(".profile"));
        } catch (...) {
            return std::nullopt;
        }
    });
}

QCoro::Task<QString> ProfileService::getUserName() {
    const auto profile = co_await getProfile();
    // A missing or unreadable profile gives an empty name, so callers need no separate error path.
    co_return profile ? json::textOr(*profile, "name") : QString();
}

// ---------------------------------------------------------------- controllers

void LanguageController::setLanguage(const QString& code) {
    // Set before the signal, so that slots calling locale() see the new code. The signal goes out
    // even when the code is unchanged.
    locale_ = code;
    Q_EMIT changed();
}

QCoro::Task<void> ThemeController::load() {
    // Members are touched after the wait, so the controller must outlive the read; the one from
    // themeController() is never destroyed.
    mode_ = co_await ThemeService::getTheme();
    Q_EMIT changed();
}

// The new mode applies at once and stays in memory even if the save fails; only the next start
// would then read the older choice.
void ThemeController::setTheme(ThemeMode mode) {
    mode_ = mode;
    Q_EMIT changed();
    // Controller and mode go in as parameters because a coroutine copies those into its frame,
    // whereas captures would die with the temporary lambda at the first suspension. The QPointer
    // turns null if the controller is destroyed meanwhile, hence the check before saveFailed().
    async::detach([](QPointer<ThemeController> self, ThemeMode m) -> QCoro::Task<void> {
        try {
            co_await ThemeService::setTheme(m);
        } catch (const std::exception& e) {
            qWarning() << "theme: could not save:" << e.what();
            if (self) Q_EMIT self->saveFailed();
        }
    }(this, mode));
}

LanguageController& languageController() {
    // Never deleted, so it remains usable by code that runs late in shutdown.
    static auto* c = new LanguageController;
    return *c;
}

ThemeController& themeController() {
    static auto* c = new ThemeController;
    return *c;
}
