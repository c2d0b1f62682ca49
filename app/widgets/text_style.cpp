/*
 * Turns logical pixel sizes into style sheet rules at the theme's current text scale, and prepares
 * user text so that labels can wrap or cut it. fontCss and setTextStyle take their sizes from
 * cssPx, so a sheet keeps its old size until it is built again, which keepStyled does on
 * Theme::changed.
 */
#include "widgets/text_style.h"

#include "widgets/theme.h"

#include <QWidget>

namespace ui {

QString cssPx(double px) {
    return QString::number(qMax(1, qRound(px * Theme::instance().textScale()))) + QStringLiteral("px");
}

QString fontCss(double px, int weight) {
    return QStringLiteral("font-size: %1; font-weight: %2;").arg(cssPx(px)).arg(weight);
}

void keepStyled(QWidget* w, std::function<QString()> make) {
    w->setStyleSheet(make());
    QObject::connect(&Theme::instance(), &Theme::changed, w, [w, make] { w->setStyleSheet(make()); });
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

namespace ui {

QString wrapAnywhere(const QString& text, int maxRun) {
    QString out;
    out.reserve(text.size() + text.size() / maxRun + 1);
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace() || c == QChar(0x200B)) {
            // The break waits past a low surrogate or a combining mark, which would otherwise be
            // torn from its base. With maxRun 24, the 25th and 49th letters of a long word get one
            // before them.
            run = 0;
        } else if (run >= maxRun && !c.isLowSurrogate() && !c.isMark()) {
            out += QChar(0x200B);  // zero-width space: a break chance, nothing drawn
            run = 0;
        }
        out += c;
        if (!c.isSpace()) ++run;
    }
    return out;
}

QString shortened(const QString& text, int maxChars) {
    if (text.size() <= maxChars) return text;
    // One place is kept for the ellipsis: with maxChars 10, nine characters stay.
    qsizetype cut = maxChars - 1;
    if (cut > 0 && text.at(cut).isLowSurrogate()) --cut;  // never half a character
    return text.left(cut) + QChar(0x2026);
}

}  // namespace ui
