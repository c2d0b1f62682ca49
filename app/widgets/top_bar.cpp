/*
 * Lays out a fixed-height bar from left to right: back button or a small gap, title, then action
 * buttons in the order they are added. Its look comes from one style sheet that restyle() rebuilds
 * whenever Theme::changed fires, with the rules collected by addStyleRules at the end. Colours are
 * read from the light set, whose bar entries are the same in the dark one.
 */
#include "widgets/top_bar.h"

#include "widgets/text_style.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

namespace ui {

TopBar::TopBar(QWidget* parent, bool withBack) : QWidget(parent) {
    setObjectName(QStringLiteral("topBar"));
    // A QWidget subclass paints no style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(56);
    const Colors& c = Theme::lightColors();
    // Sets the sheet alone and touches no child, so it can run before layout_ and title_ exist.
    restyle();
    connect(&Theme::instance(), &Theme::changed, this, &TopBar::restyle);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(8, 0, 8, 0);
    layout_->setSpacing(4);
    if (withBack) {
        back_ = new QToolButton(this);
        back_->setObjectName(QStringLiteral("backButton"));
        back_->setIcon(icon(QStringLiteral("back"), c.topBarForeground));
        back_->setIconSize(QSize(22, 22));
        back_->setFixedWidth(36);
        back_->setCursor(Qt::PointingHandCursor);
        connect(back_, &QToolButton::clicked, this, &TopBar::backClicked);
        layout_->addWidget(back_);
    } else {
        layout_->addSpacing(8);
    }
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("topBarTitle"));
    layout_->addWidget(title_, 1);
}

// The text sizes follow the text scale of the window's width.
void TopBar::restyle() {
    const Colors& c = Theme::lightColors();
    setStyleSheet(QStringLiteral("QWidget#topBar { background: %1; }"
                                 "QLabel#topBarTitle { color: %2; %4 }"
                                 "QToolButton { background: transparent; border: none; color: %3; padding: 6px;"
                                 " %5 border-radius: 18px; }"
                                 "QToolButton:hover { background: rgba(201,168,76,40); }")
                      .arg(rgb(c.topBar), rgb(c.topBarTitle), rgb(c.topBarForeground), fontCss(18, QFont::Medium),
                           fontCss(14, QFont::DemiBold)) +
                  extraRules_);
}

// Rules pile up over calls; coming last, they win over the bar's own at equal specificity.
void TopBar::addStyleRules(const QString& rules) {
    extraRules_ += rules;
    restyle();
}

void TopBar::setTitle(const QString& title) { title_->setText(title); }
QString TopBar::title() const { return title_->text(); }

void TopBar::setTitleWidget(QWidget* w) {
    // The label is hidden, not removed, so setTitle() and title() go on working and its place in
    // the layout shows where the new widget goes. The stretch of 1 keeps the actions at the right
    // edge.
    title_->hide();
    titleWidget_ = w;
    layout_->insertWidget(layout_->indexOf(title_) + 1, w, 1);
}

QToolButton* TopBar::addAction(const QString& iconName, const QString& tooltip, const QString& objectName) {
    auto* b = new QToolButton(this);
    b->setIcon(icon(iconName, Theme::lightColors().topBarForeground));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    if (!objectName.isEmpty()) b->setObjectName(objectName);
    layout_->addWidget(b);
    return b;
}

QToolButton* TopBar::addTextAction(const QString& text, const QString& objectName) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setCursor(Qt::PointingHandCursor);
    if (!objectName.isEmpty()) b->setObjectName(objectName);
    layout_->addWidget(b);
    return b;
}

}  // namespace ui
