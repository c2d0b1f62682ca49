// Small layout and style helpers shared by the first-run screens and the guide.
#pragma once

#include <QScrollArea>

#include "widgets/page_frame.h"
#include "widgets/text_style.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QColor>
#include <QString>
#include <QWidget>

namespace firstrun {

// A colour in style-sheet form with the given opacity (0..1).
inline QString rgba(const QColor& c, double opacity = 1.0) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(qRound(opacity * 255));
}

// A size in style-sheet pixels at the current text scale.
inline QString px(double v) { return ui::cssPx(v); }

// Puts a column of at most maxWidth pixels in the middle of the parent's
// layout row; answers the column's own layout.
inline QVBoxLayout* centeredColumn(QBoxLayout* into, QWidget* owner, int maxWidth, const QString& objectName = {}) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(owner);
    if (!objectName.isEmpty()) column->setObjectName(objectName);
    column->setMaximumWidth(maxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // The column takes nearly all of a narrow row; past its maximum the two
    // equal stretches share what is left.
    row->addStretch(1);
    row->addWidget(column, 1000);
    row->addStretch(1);
    into->addLayout(row);
    return layout;
}

// A page colour for icons and text: as it is on light backgrounds, lifted
// towards white on dark ones so deep greens and purples stay readable.
inline QColor onBackground(const QColor& c) {
    if (!ui::Theme::instance().dark()) return c;
    return QColor::fromRgbF(c.redF() + (1 - c.redF()) * 0.35, c.greenF() + (1 - c.greenF()) * 0.35,
                            c.blueF() + (1 - c.blueF()) * 0.35);
}

// One swiped page: a vertical scroll area whose body holds a centred column
// of at most maxWidth; `outer` is the body's layout (stretches go there).
struct ScrollPage {
    QScrollArea* scroll;
    QWidget* body;
    QVBoxLayout* outer;
    QVBoxLayout* column;
};
inline ScrollPage scrollPage(const QMargins& margins, int maxWidth) {
    QScrollArea* scroll = ui::newScrollArea(nullptr);
    auto* body = new QWidget(scroll);
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(margins);
    outer->addStretch(1);
    QVBoxLayout* column = centeredColumn(outer, body, maxWidth);
    column->setSpacing(0);
    return {scroll, body, outer, column};
}

// The greys of the first-run screens in the current theme.
inline QColor softGrey() { return ui::Theme::instance().dark() ? QColor(0xFF9E9E9E) : QColor(0xFF757575); }
inline QColor dotGrey() { return ui::Theme::instance().dark() ? QColor(0xFF5A5A5A) : QColor(0xFFC4C4C4); }
inline QColor lineGrey() { return ui::Theme::instance().dark() ? QColor(0xFF4A4A4A) : QColor(0xFFE0E0E0); }

}  // namespace firstrun
