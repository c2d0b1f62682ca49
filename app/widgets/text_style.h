// The root's style sheet gives every widget a font size, and style sheets
// win over QWidget::setFont: a label with a size of its own says so in its
// own sheet.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace ui {

// "font-size: 15px; font-weight: 600;" at the current text scale.
QString fontCss(double px, int weight = QFont::Normal);
// Sets the widget's sheet to that font, a colour (when valid) and extra rules.
void setTextStyle(QWidget* w, double px, int weight = QFont::Normal, const QColor& color = {},
                  const QString& extra = {});

}  // namespace ui
