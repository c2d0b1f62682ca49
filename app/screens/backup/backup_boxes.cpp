/*
 * Makes empty boxes with a column layout already in place, which column() hands out for filling.
 * Tints follow the theme at the time of the call, so a box must be built again after a theme
 * change.
 */
#include "screens/backup/backup_boxes.h"

#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace backup_ui {

Tint green() {
    const bool dark = ui::Theme::instance().dark();
    if (dark) return {QColor(0x1B, 0x3A, 0x22), QColor(0x2E, 0x7D, 0x32), QColor(0xA5, 0xD6, 0xA7), QColor(0xC8, 0xE6, 0xC9)};
    return {QColor(0xE8, 0xF5, 0xE9), QColor(0x81, 0xC7, 0x84), QColor(0x1B, 0x5E, 0x20), QColor(0x2E, 0x7D, 0x32)};
}

Tint blue() {
    const bool dark = ui::Theme::instance().dark();
    if (dark) return {QColor(0x14, 0x2A, 0x40), QColor(0x1E, 0x6F, 0xB8), QColor(0x90, 0xCA, 0xF9), QColor(0xBB, 0xDE, 0xFB)};
    return {QColor(0xE3, 0xF2, 0xFD), QColor(0x90, 0xCA, 0xF9), QColor(0x15, 0x65, 0xC0), QColor(0x0D, 0x47, 0xA1)};
}

QFrame* tintedBox(QWidget* parent, const Tint& tint, const QString& objectName) {
    auto* box = new QFrame(parent);
    box->setObjectName(objectName);
    // The object name limits the rule to this box; QLabel is a QFrame too, so a bare QFrame rule
    // would border the labels inside.
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                           .arg(objectName, ui::rgb(tint.fill), ui::rgb(tint.border)));
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(16, 16, 16, 16);
    l->setSpacing(8);
    return box;
}

QFrame* card(QWidget* parent, int padding) {
    auto* box = new QFrame(parent);
    box->setProperty("card", true);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(padding, padding, padding, padding);
    l->setSpacing(12);
    return box;
}

// Unchecked cast: only for boxes whose layout is a QVBoxLayout, as tintedBox and card make them.
QVBoxLayout* column(QFrame* box) { return static_cast<QVBoxLayout*>(box->layout()); }

}  // namespace backup_ui
