// The choice of the application's language: at the first start, and from the
// project list's menu (then it closes with true after saving).
#pragma once

#include "widgets/screen.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace ui {
class Spinner;
}

class LanguageTile : public QAbstractButton {
    Q_OBJECT
public:
    LanguageTile(const QString& code, const QString& name, QWidget* parent = nullptr);
    QString code() const { return code_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QString code_;
    bool hover_ = false;
};

class LanguageScreen : public Screen {
    Q_OBJECT
public:
    explicit LanguageScreen(bool fromSettings, QWidget* parent = nullptr);

    struct Language {
        QString code, name;
    };
    static const std::vector<Language>& languages();
    // The screen's own texts by code (not from the translation table).
    static QString titleFor(const QString& code);
    static QString hintFor(const QString& code);
    static QString buttonFor(const QString& code);

    bool fromSettings() const { return fromSettings_; }
    bool isLoading() const { return _loading; }
    QString selectedCode() const { return selectedCode_; }
    // A tap on a tile: selects it, saves nothing.
    void select(const QString& code);

    QCoro::Task<void> _continue();
    void retranslate() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QCoro::Task<void> load();
    void refresh();
    void restyle();

    bool fromSettings_;
    QString selectedCode_ = QStringLiteral("es");
    bool _loading = true;
    bool saving_ = false;
    QStackedWidget* stack_;
    QLabel* logo_;
    QLabel* appName_;
    QLabel* title_;
    QLabel* hint_ = nullptr;
    QPushButton* button_;
    std::vector<LanguageTile*> tiles_;
};
