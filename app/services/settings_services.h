// The user's settings, each in a small file of its own in the storage folder.
#pragma once

#include "models/json.h"
#include "services/settings_controllers.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class LanguageService {
public:
    static QCoro::Task<QString> getLanguage();
    static QCoro::Task<void> setLanguage(QString code);  // a write error reaches the caller
    static QCoro::Task<bool> hasLanguage();
};

class ThemeService {
public:
    static QCoro::Task<ThemeMode> getTheme();
    static QCoro::Task<void> setTheme(ThemeMode mode);  // errors are swallowed
};

class ProfileService {
public:
    static QCoro::Task<std::optional<Json>> getProfile();
    static QCoro::Task<QString> getUserName();
};
