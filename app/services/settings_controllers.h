// The two process-wide settings notifiers: the running language and theme.
#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

enum class ThemeMode { system, light, dark };

QString themeModeName(ThemeMode mode);

class LanguageController : public QObject {
    Q_OBJECT
public:
    // Language code only ("es", "en", "fr", "hi", "zh", or whatever was stored).
    QString locale() const { return locale_; }
    // Sets the locale and notifies; does not save.
    void setLanguage(const QString& code);
Q_SIGNALS:
    void changed();

private:
    QString locale_ = QStringLiteral("es");
};

class ThemeController : public QObject {
    Q_OBJECT
public:
    ThemeMode themeMode() const { return mode_; }
    // Reads the stored mode, then notifies.
    QCoro::Task<void> load();
    // Sets the mode, notifies, then saves it without waiting; a failed save
    // is told by saveFailed().
    void setTheme(ThemeMode mode);
Q_SIGNALS:
    void changed();
    void saveFailed();

private:
    ThemeMode mode_ = ThemeMode::system;
};

// Created on first use, alive for the whole process.
LanguageController& languageController();
ThemeController& themeController();
