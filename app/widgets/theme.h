// The two themes and the text scale. Screens take colours and fonts from here
// and repaint when changed() fires.
#pragma once

#include "services/settings_controllers.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

namespace ui {

struct Colors {
    QColor primary, onPrimary, secondary, onSecondary, error, onError;
    QColor surface, onSurface, background, onBackground;
    QColor screen;      // screen background
    QColor text;        // every title, body and label style
    QColor card, cardBorder;
    QColor fieldBorder, fieldFocus;
    QColor topBar, topBarForeground, topBarTitle;
    QColor muted;       // secondary text
    QColor success, warning;
};

inline constexpr QRgb kGold = 0xFFC9A84C;
inline constexpr QRgb kInk = 0xFF1A1A1A;
inline constexpr QRgb kPaper = 0xFFFAFAF8;

class Theme : public QObject {
    Q_OBJECT
public:
    static Theme& instance();

    static const Colors& lightColors();
    static const Colors& darkColors();

    bool dark() const { return dark_; }
    const Colors& colors() const { return dark_ ? darkColors() : lightColors(); }
    // 1.0 from 600 logical pixels wide, 0.95 below.
    double textScale() const { return scale_; }
    static double textScaleFor(int windowWidth) { return windowWidth >= 600 ? 1.0 : 0.95; }

    // A font of the given logical pixel size at the current text scale.
    QFont font(double pixelSize, int weight = QFont::Normal) const;
    // The application style sheet of the current theme and scale.
    QString styleSheet() const;

    // Resolves the mode (system follows the desktop's light or dark setting).
    void setMode(ThemeMode mode);
    void setWindowWidth(int width);
    static bool systemPrefersDark();

Q_SIGNALS:
    void changed();

private:
    bool dark_ = false;
    double scale_ = 1.0;
    ThemeMode mode_ = ThemeMode::system;
};

inline QString rgb(const QColor& c) { return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb); }

// Style rules that draw the up and down buttons of spin boxes matching
// selector ("QSpinBox", "QTimeEdit") with gold arrows: a style sheet on a spin
// box otherwise leaves bare dashes.
QString spinArrowRules(const QString& selector);

}  // namespace ui
