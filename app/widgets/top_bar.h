// The dark top bar: optional back arrow, a title (text or any widget) and
// action buttons on the right, all in gold on 0xFF1A1A1A.
#pragma once

#include "widgets/icons.h"

#include <QIcon>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace ui {

class TopBar : public QWidget {
    Q_OBJECT
public:
    explicit TopBar(QWidget* parent = nullptr, bool withBack = true);

    void setTitle(const QString& title);
    QString title() const;
    // Replaces the title label by a widget of the caller's (e.g. a two-line title).
    void setTitleWidget(QWidget* w);
    // An icon or text action on the right; answers the button.
    QToolButton* addAction(const QString& iconName, const QString& tooltip, const QString& objectName = {});
    QToolButton* addTextAction(const QString& text, const QString& objectName = {});
    QToolButton* backButton() const { return back_; }
    // Rules of a screen's own after the bar's (they stay when it restyles).
    void addStyleRules(const QString& rules);

Q_SIGNALS:
    void backClicked();

private:
    void restyle();
    QString extraRules_;
    QHBoxLayout* layout_;
    QLabel* title_;
    QToolButton* back_ = nullptr;
    QWidget* titleWidget_ = nullptr;
};

}  // namespace ui
