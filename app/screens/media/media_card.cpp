/*
 * Builds the widgets that the media screens share: the pager's item card, and the choice box and
 * buttons of the add forms. A card starts as an empty badge over an empty column of lines; its
 * user then sets the badge, adds lines, adds the button row and finally wraps the card with
 * centred(). The action buttons exist from addActions on, so their signals can be connected only
 * after it. Colours are read from the theme while a widget is built or filled, so a change of
 * theme shows once that is done again.
 */
#include "screens/media/media_card.h"

#include "widgets/text_style.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"
#include "widgets/two_line_title.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace media {

QColor ItemCard::amber() { return QColor(0xFFFFA000); }
QColor ItemCard::red() { return QColor(0xFFE53935); }
QColor ItemCard::grey() { return ui::Theme::instance().dark() ? QColor(0xFFA0A0A0) : QColor(0xFF757575); }

// The style names the object because a QLabel is a QFrame too: a plain QFrame rule would draw the
// border and background around the badge as well.
ItemCard::ItemCard(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("itemCard"));
    const ui::Colors& c = ui::Theme::instance().colors();
    setStyleSheet(QStringLiteral("QFrame#itemCard { background: %1; border: 1px solid %2; border-radius: 16px; }")
                      .arg(ui::rgb(c.card), ui::rgb(c.cardBorder)));
    setMaximumWidth(520);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 20);
    outer->setSpacing(8);
    badge_ = new QLabel(this);
    badge_->setObjectName(QStringLiteral("badge"));
    badge_->setFixedSize(120, 120);
    outer->addWidget(badge_, 0, Qt::AlignHCenter);
    outer->addSpacing(8);
    // The lines get a layout of their own, so a line added after addActions still lands above the
    // buttons.
    lines_ = new QVBoxLayout;
    lines_->setSpacing(6);
    outer->addLayout(lines_);
}

// Call it once, when the card is built. The wrapper takes over the card's parent, and the card
// becomes the wrapper's child, so deleting the wrapper deletes both.
QWidget* ItemCard::centred() {
    auto* place = new QWidget(parentWidget());
    place->setObjectName(QStringLiteral("cardPlace"));
    auto* l = new QVBoxLayout(place);
    l->setContentsMargins(0, 0, 0, 0);
    l->addStretch(1);
    setParent(place);
    // Maximum keeps the card from growing taller than its content asks for; the stretches above
    // and below share the rest of the height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // Shares of 1, 6 and 1: in a place 400 px wide the card gets about 300. In one of 800 its
    // share would be 600, but the maximum width stops it at 520 and the sides take the rest.
    row->addWidget(this, 6);
    row->addStretch(1);
    l->addLayout(row);
    l->addStretch(1);
    return place;
}

void ItemCard::setBadge(const QString& icon, const QColor& iconColor, const QColor& fill, const QColor& border,
                        int borderWidth) {
    // The pixmap is made in device pixels, 240 x 240 at a ratio of 2, yet the painter still counts
    // in 120 x 120, so the numbers below hold on any screen.
    const qreal dpr = devicePixelRatioF();
    QPixmap pm(QSize(120, 120) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fill);
    if (borderWidth > 0)
        p.setPen(QPen(border, borderWidth));
    else
        p.setPen(Qt::NoPen);
    // A pen draws half its width on each side of the outline. With a border of 4 the inset is 2
    // and the ellipse 116 wide, so the border's outer edge just touches the pixmap's edge instead
    // of being cut.
    const qreal inset = borderWidth / 2.0;
    p.drawEllipse(QRectF(inset, inset, 120 - 2 * inset, 120 - 2 * inset));
    // (120 - 64) / 2 = 28 centres the icon in the badge.
    p.drawPixmap(28, 28, ui::icon(icon, iconColor, 64).pixmap(64, 64));
    // Painting has to end before the label takes the pixmap.
    p.end();
    badge_->setPixmap(pm);
    badge_->setProperty("iconName", icon);
}

ui::ElidedLabel* ItemCard::addLine(const QString& name, const QString& text, double px, int weight,
                                   const QColor& color, bool italic, int maxLines) {
    auto* l = new ui::ElidedLabel(this);
    l->setObjectName(name);
    QFont f = ui::Theme::instance().font(px, weight);
    f.setItalic(italic);
    l->setTextFont(f);
    // An invalid colour, such as a default QColor, stands for the theme's normal text colour.
    l->setColor(color.isValid() ? color : ui::Theme::instance().colors().text);
    l->setMaxLines(maxLines);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    l->setText(text);
    lines_->addWidget(l);
    return l;
}

// Call it once per card: each call would add another row and replace the button pointers. Until
// then mainButton(), editButton() and deleteButton() answer nullptr.
void ItemCard::addActions(const QString& mainIcon, const QString& mainText, const QColor& color) {
    mainColor_ = color;
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch(1);
    main_ = new QPushButton(this);
    main_->setObjectName(QStringLiteral("mainAction"));
    main_->setCursor(Qt::PointingHandCursor);
    main_->setMinimumHeight(40);
    main_->setIconSize(QSize(20, 20));
    main_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 20px;"
                                        " padding: 0 20px; %2 }")
                             .arg(ui::rgb(color), ui::fontCss(15, QFont::DemiBold)));
    // Needs main_ to be assigned already, since setMain returns without effect while it is null.
    setMain(mainIcon, mainText);
    row->addWidget(main_);
    // Makes one round button: a radius of 20 on a 40 px square gives a circle, filled with the
    // icon's colour at 12 % opacity.
    auto round = [this, row](const char* name, const char* icon, const QColor& c) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(40, 40);
        b->setIconSize(QSize(22, 22));
        b->setIcon(ui::icon(QLatin1String(icon), c, 22));
        QColor tint = c;
        tint.setAlphaF(0.12);
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 20px; }").arg(ui::rgb(tint)));
        row->addWidget(b);
        return b;
    };
    edit_ = round("editItem", "edit", amber());
    delete_ = round("deleteItem", "delete", red());
    row->addStretch(1);
    // layout() is typed as a plain QLayout; the cast holds because the constructor installed a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addSpacing(8);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void ItemCard::setMain(const QString& icon, const QString& text) {
    if (!main_) return;
    main_->setText(text);
    main_->setIcon(ui::icon(icon, Qt::white, 20));
    main_->setProperty("iconName", icon);
}

// ---------------------------------------------------------------- add forms

QColor softFill(const QColor& tint, const QColor& lightTint) {
    // In the dark theme the tint goes on at 18 % opacity, so the screen behind shows through;
    // lightTint plays no part there.
    if (!ui::Theme::instance().dark()) return lightTint;
    QColor c = tint;
    c.setAlphaF(0.18);
    return c;
}

// The box has a fixed height and starts without icon or text; present() fills it and can be called
// again for each new choice.
ChoiceBox::ChoiceBox(int height, const QColor& tint, const QColor& lightTint, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("choiceBox"));
    setFixedHeight(height);
    setStyleSheet(QStringLiteral("QFrame#choiceBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(ui::rgb(softFill(tint, lightTint)), ui::rgb(tint)));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(12, 8, 12, 8);
    l->setSpacing(4);
    l->addStretch(1);
    iconLabel_ = new QLabel(this);
    iconLabel_->setAlignment(Qt::AlignCenter);
    iconLabel_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    l->addWidget(iconLabel_);
    text_ = new ui::ElidedLabel(this);
    text_->setObjectName(QStringLiteral("choiceText"));
    text_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    l->addWidget(text_);
    l->addStretch(1);
}

void ChoiceBox::present(const QString& icon, const QColor& iconColor, int iconSize, const QString& text, bool chosen) {
    // The name is kept because the pixmap set below no longer tells which icon it shows.
    icon_ = icon;
    iconLabel_->setPixmap(ui::icon(icon, iconColor, iconSize).pixmap(iconSize, iconSize));
    text_->setTextFont(ui::Theme::instance().font(chosen ? 15 : 14, chosen ? QFont::Bold : QFont::Normal));
    text_->setColor(chosen ? ui::Theme::instance().colors().text : ItemCard::grey());
    text_->setMaxLines(2);
    text_->setText(text);
}

QString ChoiceBox::text() const { return text_->text(); }

QPushButton* chooseButton(const QString& text, const QColor& color, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("chooseFile"));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(50);
    b->setIcon(ui::icon(QStringLiteral("folder-open"), color, 20));
    b->setIconSize(QSize(20, 20));
    // %1 stands twice, so text and border get the same colour; %2 takes the font.
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1;"
                                    " border-radius: 12px; padding: 0 16px; %2 }")
                         .arg(ui::rgb(color), ui::fontCss(15, QFont::DemiBold)));
    return b;
}

void paintSaveButton(QPushButton* save, const QColor& color) {
    if (!save) return;
    // The disabled state uses the same colour with its brightness raised by 30 %, so the button
    // stays recognisably of its kind.
    save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px; %2 }"
                                       " QPushButton:disabled { background: %3; }")
                            .arg(ui::rgb(color), ui::fontCss(18, QFont::DemiBold), ui::rgb(color.lighter(130))));
}

}  // namespace media
