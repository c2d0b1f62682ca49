// A checkable chip in a colour of its own: icon and label on a faint tint
// with a light border, or white on the full colour when checked. The change
// of look animates.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

class QVariantAnimation;

namespace ui {

class ColorChip : public QAbstractButton {
    Q_OBJECT
public:
    ColorChip(const QString& iconName, const QString& text, const QColor& color, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    // The fill under the white icon and text when checked, where the chip's
    // own colour is too light to carry white (invalid: the chip's colour).
    void setCheckedColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void animateTo(bool checked);
    QString iconName_;
    QColor color_;
    QColor checkedColor_;
    double progress_ = 0;  // 0 unchecked look, 1 checked look
    QVariantAnimation* animation_;
};

}  // namespace ui
