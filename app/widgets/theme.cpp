/*
 * Holds the theme state, a dark flag and a text scale, and turns it into colours, fonts and the
 * application's style sheet. setMode and setWindowWidth change that state; each stores the new
 * value first and emits changed() only on a real difference, so listeners can read the new colours
 * and sizes straight back. The tick and arrow images named in the sheets are painted to files on
 * first use and reused from there.
 */
#include "widgets/theme.h"

#include "widgets/icons.h"
#include "widgets/text_style.h"
#include <QPolygonF>
#include <QCoreApplication>
#include <QPainter>
#include <QImage>
#include <QFileInfo>
#include <QDir>

#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QStyleHints>

namespace ui {

namespace {
// Declared ahead because tickFile needs it before its body, which stands in the second unnamed
// namespace below; both blocks are the same namespace within this source.
QString pictureFolder();
// The tick of a ticked box, from the icon painter, at 1x and 2x (the sheet's
// image picks the "@2x" file on sharper screens).
QString tickFile(const QColor& color) {
    // The colour is part of the name, so each RGB value has a file of its own. name() gives
    // "#1a1a1a" for kInk and mid(1) drops the hash, which makes tick-1a1a1a.png.
    const QString path = pictureFolder() + QStringLiteral("/tick-") + color.name().mid(1) + QStringLiteral(".png");
    if (!QFileInfo::exists(path)) {
        const QIcon tick = icon(QStringLiteral("check"), color, 12);
        tick.pixmap(QSize(12, 12), 1.0).save(path);
        tick.pixmap(QSize(12, 12), 2.0).save(QString(path).replace(QStringLiteral(".png"), QStringLiteral("@2x.png")));
    }
    return path;
}
}  // namespace

Theme& Theme::instance() {
    // Never deleted, so widgets that are torn down late at exit can still reach it.
    static auto* t = new Theme;
    return *t;
}

const Colors& Theme::lightColors() {
    // The values fill Colors by position, so a field added, removed or moved in the struct needs
    // the same change here and in darkColors. The eleventh value, 0xFFF0EDE6, is screen. A QColor
    // built from a QRgb ignores the alpha and comes out opaque.
    static const Colors c{
        QColor(kGold), QColor(kInk), QColor(0xFFB8860B), QColor(kInk), QColor(0xFFB00020), QColor(Qt::white),
        QColor(kPaper), QColor(kInk), QColor(Qt::white), QColor(Qt::black),
        QColor(0xFFF0EDE6), QColor(kInk),
        QColor(Qt::white), QColor(0xFFEEEEEE),  // grey 200
        QColor(0xFFE0E0E0), QColor(kGold),      // grey 300
        QColor(kInk), QColor(kGold), QColor(kPaper),
        QColor(0xFF757575), QColor(0xFF2E7D32), QColor(0xFFEF6C00)};
    return c;
}

const Colors& Theme::darkColors() {
    // The three top bar colours equal the light ones, which lets TopBar read lightColors() in
    // either theme.
    static const Colors c{
        QColor(kGold), QColor(kInk), QColor(0xFFB8860B), QColor(kPaper), QColor(0xFFCF6679), QColor(Qt::black),
        QColor(0xFF242424), QColor(kPaper), QColor(0xFF121212), QColor(Qt::white),
        QColor(kInk), QColor(kPaper),
        QColor(0xFF2A2A2A), QColor(0xFF3A3A3A),
        QColor(0xFF3A3A3A), QColor(kGold),
        QColor(kInk), QColor(kGold), QColor(kPaper),
        QColor(0xFF9E9E9E), QColor(0xFF43A047), QColor(0xFFFB8C00)};
    return c;
}

QFont Theme::font(double pixelSize, int weight) const {
    QFont f = QGuiApplication::font();
    // Scales and rounds as cssPx does, so painted text and style sheet text of one size agree: 18
    // at scale 0.95 is 17.1 and becomes 17. The floor of 1 is there because Qt refuses pixel sizes
    // of zero or less.
    f.setPixelSize(qMax(1, qRound(pixelSize * scale_)));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

bool Theme::systemPrefersDark() {
    // An exact "dark" or "light" in the environment wins; unset or anything else falls through to
    // the palette.
    const QByteArray forced = qgetenv("AMBRELITH_SYSTEM_THEME");
    if (forced == "dark") return true;
    if (forced == "light") return false;
    // Qt 6.4 has no colour-scheme hint; the desktop's palette tells.
    const QPalette p = QGuiApplication::palette();
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

void Theme::setMode(ThemeMode mode) {
    mode_ = mode;
    // The desktop is asked only during this call, so a later switch there takes effect with the
    // next setMode().
    const bool dark = mode == ThemeMode::dark || (mode == ThemeMode::system && systemPrefersDark());
    // Going from system to light on a light desktop changes mode_ alone and emits nothing. dark_
    // starts false, so a first call that resolves to light is silent too.
    if (dark == dark_) return;
    dark_ = dark;
    Q_EMIT changed();
}

void Theme::setWindowWidth(int width) {
    const double s = textScaleFor(width);
    // Exact comparison works here because textScaleFor answers one of two constants. Narrowing
    // from 800 to 700 emits nothing, from 601 to 599 it emits once.
    if (s == scale_) return;
    scale_ = s;
    Q_EMIT changed();
}

QString Theme::styleSheet() const {
    const Colors& c = colors();
    const auto px = cssPx;
    QString s;
    s += QStringLiteral("QWidget#screen { background: %1; }\n").arg(rgb(c.screen));
    s += QStringLiteral("QWidget { color: %1; font-size: %2; }\n").arg(rgb(c.text), px(14));
    s += QStringLiteral("QLabel { background: transparent; }\n");
    s += QStringLiteral("QFrame[card=\"true\"] { background: %1; border: 1px solid %2; border-radius: 10px; }\n")
             .arg(rgb(c.card), rgb(c.cardBorder));
    // In the light theme fields are white rather than the paper-toned surface, so they stand out
    // in dialogs, whose background is surface.
    s += QStringLiteral(
             "QLineEdit, QTextEdit, QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 6px; "
             "padding: 8px; selection-background-color: %3; }\n"
             "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border: 2px solid %3; }\n")
             .arg(rgb(dark_ ? c.surface : QColor(Qt::white)), rgb(c.fieldBorder), rgb(c.fieldFocus));
    s += QStringLiteral(
             "QPushButton[variant=\"filled\"] { background: %1; color: %2; border: none; border-radius: 10px; "
             "padding: 10px 18px; font-weight: 600; }\n"
             "QPushButton[variant=\"filled\"]:disabled { background: %3; color: %4; }\n"
             "QPushButton[variant=\"outlined\"] { background: transparent; color: %1; border: 1px solid %1; "
             "border-radius: 10px; padding: 10px 18px; }\n"
             "QPushButton[variant=\"text\"] { background: transparent; color: %1; border: none; padding: 8px 12px; "
             "font-weight: 600; }\n"
             "QPushButton[variant=\"text\"]:hover, QPushButton[variant=\"outlined\"]:hover { background: %5; }\n")
             .arg(rgb(c.primary), rgb(c.onPrimary), rgb(c.cardBorder), rgb(c.muted),
                  QStringLiteral("rgba(201,168,76,40)"));
    s += QStringLiteral(
             "QPushButton[chip=\"true\"] { background: %1; color: %2; border: 1px solid %3; border-radius: 16px; "
             "padding: 6px 14px; font-size: %4; }\n"
             "QPushButton[chip=\"true\"]:checked { background: %5; color: %6; border-color: %5; }\n")
             .arg(rgb(c.card), rgb(c.text), rgb(c.cardBorder), px(12), rgb(c.primary), rgb(c.onPrimary));
    // The second selector reaches the content widget inside the viewport; without it the content
    // could cover the screen colour.
    s += QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }\n");
    s += QStringLiteral("QListView, QTreeView { background: transparent; border: none; }\n");
    // Slim scroll bars in both directions, in the theme's greys.
    s += QStringLiteral(
             "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }\n"
             "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }\n"
             "QScrollBar::handle { background: %1; border-radius: 3px; min-height: 32px; min-width: 32px; }\n"
             "QScrollBar::handle:hover { background: %2; }\n"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
             "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n")
             .arg(dark_ ? QStringLiteral("#4A4A4A") : QStringLiteral("#C9C4B8"),
                  dark_ ? QStringLiteral("#6A6A6A") : QStringLiteral("#AFA99C"));
    s += QStringLiteral("QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }\n"
                        "QSlider::handle:horizontal { background: %2; width: 16px; margin: -6px 0; border-radius: 8px; }\n"
                        "QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }\n")
             .arg(rgb(c.cardBorder), rgb(c.primary));
    s += QStringLiteral("QCheckBox::indicator:checked { background: %1; border: 1px solid %1; border-radius: 3px;"
                        " image: url(%2); }\n")
             .arg(rgb(c.primary), tickFile(c.onPrimary));
    s += QStringLiteral("QDialog { background: %1; }\n").arg(rgb(c.surface));
    s += QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; } QMenu::item:selected { background: %4; color: %5; }\n")
             .arg(rgb(c.surface), rgb(c.text), rgb(c.cardBorder), rgb(c.primary), rgb(c.onPrimary));
    s += QStringLiteral("QToolTip { background: %1; color: %2; border: none; }\n").arg(rgb(QColor(kInk)), rgb(QColor(kPaper)));
    return s;
}

namespace {
// Style sheets take images by path only: the pictures they use are drawn
// into files of this run's own folder.
QString pictureFolder() {
    // The initialiser runs once, on first use, and the process id in the name keeps two running
    // instances apart.
    static const QString folder = [] {
        const QString f = QDir::tempPath() + QStringLiteral("/ambrelith-arrows-") + QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(f);
        return f;
    }();
    return folder;
}

// A small gold triangle.
QString arrowFile(bool up) {
    const QString path = pictureFolder() + (up ? QStringLiteral("/up.png") : QStringLiteral("/down.png"));
    if (!QFileInfo::exists(path)) {
        // Twice the 10 by 6 size that spinArrowRules gives the arrows. A new QImage holds
        // undefined pixels, so it is cleared before painting.
        QImage img(20, 12, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(kGold));
        const QPolygonF tri = up ? QPolygonF({QPointF(3, 10), QPointF(17, 10), QPointF(10, 2)})
                                 : QPolygonF({QPointF(3, 2), QPointF(17, 2), QPointF(10, 10)});
        p.drawPolygon(tri);
        p.end();
        img.save(path);
    }
    return path;
}
}  // namespace

// Takes one selector per call: the name is put in front of each sub-control, so in a comma list
// only the last entry would get it.
QString spinArrowRules(const QString& selector) {
    return QStringLiteral("%1::up-button { subcontrol-origin: border; subcontrol-position: top right; width: 22px;"
                          " border: none; background: transparent; }"
                          "%1::down-button { subcontrol-origin: border; subcontrol-position: bottom right; width: 22px;"
                          " border: none; background: transparent; }"
                          "%1::up-button:hover, %1::down-button:hover { background: rgba(201,168,76,40); }"
                          "%1::up-arrow { image: url(%2); width: 10px; height: 6px; }"
                          "%1::down-arrow { image: url(%3); width: 10px; height: 6px; }")
        .arg(selector, arrowFile(true), arrowFile(false));
}

}  // namespace ui
