#include "widgets/text_style.h"

#include "widgets/theme.h"

#include <QWidget>

namespace ui {

QString fontCss(double px, int weight) {
    const int size = qMax(1, qRound(px * Theme::instance().textScale()));
    return QStringLiteral("font-size: %1px; font-weight: %2;").arg(size).arg(weight);
}

void setTextStyle(QWidget* w, double px, int weight, const QColor& color, const QString& extra) {
    QString css = fontCss(px, weight);
    if (color.isValid()) css += QStringLiteral(" color: %1;").arg(rgb(color));
    w->setStyleSheet(css + QLatin1Char(' ') + extra);
    QFont f = w->font();
    f.setWeight(static_cast<QFont::Weight>(weight));
    w->setFont(f);
}

}  // namespace ui
