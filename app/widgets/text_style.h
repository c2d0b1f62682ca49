// The root's style sheet gives every widget a font size, and style sheets
// win over QWidget::setFont: a label with a size of its own says so in its
// own sheet.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QWidget;

namespace ui {

// "15px": a size for a style sheet at the current text scale.
QString cssPx(double px);
// "font-size: 15px; font-weight: 600;" at the current text scale.
QString fontCss(double px, int weight = QFont::Normal);
// Gives the widget the sheet that make() builds, now and again whenever the
// theme or the text scale changes: a sheet whose sizes come from fontCss or
// cssPx then follows the window's width.
void keepStyled(QWidget* w, std::function<QString()> make);
// Sets the widget's sheet to that font, a colour (when valid) and extra rules.
void setTextStyle(QWidget* w, double px, int weight = QFont::Normal, const QColor& color = {},
                  const QString& extra = {});

// User text made to wrap anywhere: a run of more than maxRun characters
// without a break gets invisible break chances, so a label never demands
// the whole width for one long word or link.
QString wrapAnywhere(const QString& text, int maxRun = 24);
// At most maxChars characters, the end replaced by "…" when cut.
QString shortened(const QString& text, int maxChars);

}  // namespace ui
