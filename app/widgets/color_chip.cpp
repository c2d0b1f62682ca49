/*
 * Drives the chip's look from one number, progress_, which animateTo() moves between 0 and 1 and
 * paintEvent() blends into fill, border and foreground colours. A click reaches animateTo()
 * through nextCheckState() and the toggled signal; setChecked() from code also gets there through
 * checkStateSet(). sizeHint() and paintEvent() repeat the same font and horizontal offsets, so
 * they must change together.
 */
#include "widgets/color_chip.h"

#include "widgets/theme.h"
#include "widgets/top_bar.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace ui {

namespace {
// Alpha is blended too: from a tint of 0.08 to an opaque colour, t = 0.5 gives 0.54.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}
QColor withAlpha(QColor c, double a) {
    c.setAlphaF(a);
    return c;
}
}  // namespace

ColorChip::ColorChip(const QString& iconName, const QString& text, const QColor& color, QWidget* parent)
    : QAbstractButton(parent), iconName_(iconName), color_(color) {
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(200);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool on) { animateTo(on); });
}

void ColorChip::setColor(const QColor& color) {
    color_ = color;
    update();
}

void ColorChip::setCheckedColor(const QColor& color) {
    checkedColor_ = color;
    update();
}

// Runs even while signals are blocked, when the toggled connection stays silent.
void ColorChip::checkStateSet() { animateTo(isChecked()); }

// A checked chip stays checked when tapped again: one of a group is always on.
void ColorChip::nextCheckState() {
    if (!isChecked()) setChecked(true);
}

void ColorChip::animateTo(bool checked) {
    const double target = checked ? 1.0 : 0.0;
    // Being at the target is not enough while running: a chip unchecked right after being checked
    // may still be at 0 with an animation heading for 1, which has to be stopped.
    if (progress_ == target && animation_->state() != QAbstractAnimation::Running) return;
    animation_->stop();
    if (!isVisible()) {
        progress_ = target;
        update();
        return;
    }
    animation_->setStartValue(progress_);
    animation_->setEndValue(target);
    animation_->start();
}

QSize ColorChip::sizeHint() const {
    const QFont f = Theme::instance().font(12, QFont::DemiBold);
    const int w = QFontMetrics(f).horizontalAdvance(text());
    return QSize(12 + 14 + 6 + w + 14, 32);
}

void ColorChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the one-pixel border centred on this outline is not cut off at the
    // edges.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor full = checkedColor_.isValid() ? checkedColor_ : color_;
    const QColor fill = mix(withAlpha(color_, 0.08), full, progress_);
    const QColor border = mix(withAlpha(color_, 0.30), full, progress_);
    const QColor fg = mix(color_, QColor(Qt::white), progress_);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    const double radius = qMin(20.0, r.height() / 2);
    p.drawRoundedRect(r, radius, radius);
    const QRect iconRect(12, (height() - 14) / 2, 14, 14);
    p.drawPixmap(iconRect, ui::icon(iconName_, fg, 14).pixmap(14, 14));
    p.setFont(Theme::instance().font(12, QFont::DemiBold));
    p.setPen(fg);
    // right() is the last pixel inside the icon, 25, so the text starts at 32, the 12 + 14 + 6 of
    // sizeHint().
    p.drawText(QRect(iconRect.right() + 7, 0, width() - iconRect.right() - 7, height()),
               Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace ui
