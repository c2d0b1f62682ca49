/*
 * A strip of equally wide buttons, icon above text, with a gold line under the current one.
 * current_ decides what is shown: clicks and calls pass through setCurrentIndex(), restyle()
 * copies the state to the buttons, and paintEvent() places the line.
 */
#include "widgets/tabs.h"

#include "widgets/theme.h"
#include "widgets/top_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace ui {

TabBar::TabBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabBar"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(60);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&Theme::instance(), &Theme::changed, this, [this] { restyle(); });
    restyle();
}

int TabBar::addTab(const QString& iconName, const QString& text) {
    auto* b = new QToolButton(this);
    // Taken before the button is stored, so it equals the tab's position. The click handler keeps
    // it, so tabs must stay in the order they were added.
    const int index = count();
    b->setObjectName(QStringLiteral("tab%1").arg(index));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(20, 20));
    b->setCursor(Qt::PointingHandCursor);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setCheckable(true);
    connect(b, &QToolButton::clicked, this, [this, index] { setCurrentIndex(index); });
    static_cast<QHBoxLayout*>(layout())->addWidget(b);
    tabs_.push_back({b, iconName});
    // The first tab becomes current without currentChanged being emitted.
    if (current_ < 0) current_ = 0;
    restyle();
    return index;
}

void TabBar::setTabText(int index, const QString& text) {
    if (QToolButton* b = tab(index)) b->setText(text);
}

QString TabBar::tabText(int index) const { return tab(index) ? tab(index)->text() : QString(); }

QToolButton* TabBar::tab(int index) const {
    return index >= 0 && index < count() ? tabs_[static_cast<size_t>(index)].button : nullptr;
}

void TabBar::setCurrentIndex(int index) {
    if (index < 0 || index >= count()) return;
    const bool changed = index != current_;
    current_ = index;
    // Runs even when the index is unchanged: clicking the current tab has just unchecked its
    // checkable button, and this checks it again.
    restyle();
    update();
    // Emitted last, so receivers find the new tab already in place.
    if (changed) Q_EMIT currentChanged(index);
}

void TabBar::restyle() {
    // The strip belongs to the dark top bar in both themes.
    const QColor gold(kGold);
    const QColor idle = QColor(0xFFBDBDBD);
    setStyleSheet(QStringLiteral("QWidget#tabBar { background: %1; }"
                                 "QToolButton { background: transparent; border: none; padding: 4px 0 8px 0;"
                                 " font-size: 13px; color: %2; }"
                                 "QToolButton:checked { color: %3; font-weight: 600; }"
                                 "QToolButton:hover { background: rgba(201,168,76,24); }")
                      .arg(rgb(QColor(kInk)), rgb(idle), rgb(gold)));
    for (int i = 0; i < count(); ++i) {
        const Tab& t = tabs_[static_cast<size_t>(i)];
        t.button->setChecked(i == current_);
        // The style sheet colours only the text, so the icon is made anew in the matching colour.
        t.button->setIcon(icon(t.iconName, i == current_ ? gold : idle, 20));
    }
}

void TabBar::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    QToolButton* b = tab(current_);
    if (!b) return;
    QPainter p(this);
    const QRect g = b->geometry();
    // With a height of 60 this fills rows 57 to 59. The buttons are painted over it, and the line
    // shows through because their background is transparent.
    p.fillRect(QRect(g.left(), height() - 3, g.width(), 3), QColor(kGold));
}

}  // namespace ui
