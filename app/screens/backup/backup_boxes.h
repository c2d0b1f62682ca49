// The tinted boxes and the card of the import, export and backup screens.
#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace backup_ui {

// Tints of the boxes: green (import), blue (export's information), and the
// success green.
struct Tint {
    QColor fill, border, strong, text;
};
Tint green();
Tint blue();

// A rounded box with a tinted fill and border; its layout is a column.
QFrame* tintedBox(QWidget* parent, const Tint& tint, const QString& objectName);
// A bordered card in the theme's colours; inner spacing in pixels.
QFrame* card(QWidget* parent, int padding = 16);
QVBoxLayout* column(QFrame* box);

}  // namespace backup_ui
