/*
 * Greets the user while a one-second timer counts down, then hands the navigator the project list.
 * The last tick, the skip button, a left click and Enter or Space all end in _goToProjects, which
 * stops the timer before anything else. The user name arrives asynchronously: the constructor
 * shows the greeting without a name, and readName calls refresh again once the profile has
 * answered. Texts are set in refresh, colours and font sizes in restyle, so a change of language
 * or theme leaves the count as it is.
 */
#include "screens/welcome_screen.h"

#include "screens/first_run_common.h"
#include "screens/screen_factories.h"
#include "services/settings_services.h"
#include "services/translations.h"
#include "widgets/assets.h"
#include "widgets/navigator.h"
#include "widgets/theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using firstrun::px;
using firstrun::rgba;

// ---------------------------------------------------------------- ring

CountdownRing::CountdownRing(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("countdownRing"));
    setFixedSize(48, 48);
}

// update() only schedules a repaint, so several calls in one pass of the event loop paint once.
void CountdownRing::setValue(int secondsLeft, int total) {
    value_ = secondsLeft;
    total_ = total;
    update();
}

void CountdownRing::paintEvent(QPaintEvent*) {
    const ui::Theme& theme = ui::Theme::instance();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 3-pixel pen is centred on its path, so the rectangle shrinks by half of that on each side;
    // without this the widget's edge would cut the ring.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(theme.dark() ? QColor(0xFF3A3A3A) : QColor(0xFFE6E6E6), 3));
    p.drawEllipse(r);
    p.setPen(QPen(QColor(ui::kGold), 3, Qt::SolidLine, Qt::FlatCap));
    // A total of zero draws an empty ring instead of dividing by zero.
    const double fraction = total_ > 0 ? double(value_) / total_ : 0;
    // drawArc counts in sixteenths of a degree from three o'clock, counter-clockwise. 90 * 16 is
    // therefore twelve o'clock, and the negative span runs clockwise: 3 of 5 seconds give -3456,
    // or 216 degrees.
    p.drawArc(r, 90 * 16, -int(360 * 16 * fraction));
    p.setFont(theme.font(16, QFont::Bold));
    // Drawn with the gold pen that is still set from the arc.
    p.drawText(rect(), Qt::AlignCenter, QString::number(value_));
}

// ---------------------------------------------------------------- screen

std::function<Screen*()>& WelcomeScreen::projectsFactory() {
    // Handed out by reference, so assigning to the result changes what later calls open.
    static std::function<Screen*()> f = [] { return makeProjectsScreen(); };
    return f;
}

WelcomeScreen::WelcomeScreen(QWidget* parent) : Screen(parent) {
    setObjectName(QStringLiteral("screen"));
    setProperty("screenName", QStringLiteral("welcome"));
    setCursor(Qt::PointingHandCursor);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 28);
    outer->setSpacing(0);
    outer->addStretch(3);
    QVBoxLayout* col = firstrun::centeredColumn(outer, this, 440);
    col->setSpacing(0);
    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("logo"));
    logo_->setAlignment(Qt::AlignCenter);
    col->addWidget(logo_);
    col->addSpacing(28);
    greeting_ = new QLabel(this);
    greeting_->setObjectName(QStringLiteral("greeting"));
    greeting_->setAlignment(Qt::AlignCenter);
    greeting_->setWordWrap(true);
    col->addWidget(greeting_);
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("userName"));
    name_->setAlignment(Qt::AlignCenter);
    name_->setWordWrap(true);
    col->addWidget(name_);
    col->addSpacing(28);
    ring_ = new CountdownRing(this);
    col->addWidget(ring_, 0, Qt::AlignHCenter);
    outer->addStretch(2);
    QVBoxLayout* bottom = firstrun::centeredColumn(outer, this, 440);
    skip_ = new QPushButton(this);
    skip_->setObjectName(QStringLiteral("skipButton"));
    skip_->setProperty("variant", QStringLiteral("outlined"));
    skip_->setCursor(Qt::PointingHandCursor);
    skip_->setFixedHeight(55);
    connect(skip_, &QPushButton::clicked, this, &WelcomeScreen::_goToProjects);
    bottom->addWidget(skip_);

    _timer = new QTimer(this);
    _timer->setInterval(1000);
    connect(_timer, &QTimer::timeout, this, &WelcomeScreen::tick);
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] { restyle(); });
    // These calls touch the labels, the ring and the button, so they come after all of them are
    // made.
    restyle();
    refresh();
    readName();
    _timer->start();
}

WelcomeScreen::~WelcomeScreen() { _timer->stop(); }

bool WelcomeScreen::timerRunning() const { return _timer->isActive(); }

// Runs on by itself after the constructor drops the task. The screen may be closed before the name
// arrives, so self is tested after the await and before any member is touched.
QCoro::Task<void> WelcomeScreen::readName() {
    Alive<WelcomeScreen> self = this;
    const QString name = co_await ProfileService::getUserName();
    if (!self) co_return;
    _userName = name;
    refresh();
}

// Starting at 5, four ticks show 4, 3, 2 and 1, and the fifth leaves; the ring never shows 0.
void WelcomeScreen::tick() {
    if (secondsLeft_ > 1) {
        --secondsLeft_;
        ring_->setValue(secondsLeft_, kSeconds);
        return;
    }
    _timer->stop();
    _goToProjects();
}

// The timer stops even when the early returns keep the screen open. The countdown is then over,
// but a later tap or key tries again.
void WelcomeScreen::_goToProjects() {
    _timer->stop();
    // Looked up before the factory runs, so no screen is built that nobody would take over.
    Navigator* n = navigator();
    if (!n) return;
    Screen* next = projectsFactory()();
    // Without a project list there is nowhere to go: the greeting stays.
    if (!next) return;
    n->removeAllAndPush(next);
}

void WelcomeScreen::mouseReleaseEvent(QMouseEvent* e) {
    // Dragging out of the screen before letting go cancels the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        _goToProjects();
        return;
    }
    Screen::mouseReleaseEvent(e);
}

void WelcomeScreen::keyPressEvent(QKeyEvent* e) {
    // The keyboard's tap: Enter or Space.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        _goToProjects();
        return;
    }
    Screen::keyPressEvent(e);
}

void WelcomeScreen::refresh() {
    if (_userName.isEmpty()) {
        greeting_->setText(T::get("welcomeToApp"));
        greeting_->setProperty("named", false);
        name_->hide();
    } else {
        greeting_->setText(T::get("welcome") + QStringLiteral(","));
        greeting_->setProperty("named", true);
        name_->setText(_userName);
        name_->show();
    }
    // Qt does not match style sheet rules again when a dynamic property changes. Without this pair
    // the label would keep the look of the previous "named" value.
    greeting_->style()->unpolish(greeting_);
    greeting_->style()->polish(greeting_);
    skip_->setText(T::get("skip"));
    ring_->setValue(secondsLeft_, kSeconds);
}

void WelcomeScreen::retranslate() { refresh(); }

void WelcomeScreen::restyle() {
    const ui::Colors& c = ui::Theme::instance().colors();
    // One arg() call fills every place at once; %4 is used twice, for the named greeting and the
    // button.
    setStyleSheet(QStringLiteral("QWidget#screen { background: %1; }"
                                 "QLabel#greeting[named=\"false\"] { font-size: %2; font-weight: 700; color: %3; }"
                                 "QLabel#greeting[named=\"true\"] { font-size: %4; color: %5; }"
                                 "QLabel#userName { font-size: %6; font-weight: 700; color: %7; }"
                                 "QPushButton#skipButton { font-size: %4; font-weight: 600; border-radius: 12px; }")
                      .arg(rgba(c.background), px(20), rgba(c.text), px(18), rgba(firstrun::softGrey()), px(26),
                           rgba(QColor(ui::kGold))));
    // placeLogo never picks a height below 120, so 0 forces a new pixmap although the window kept
    // its size.
    logoHeight_ = 0;
    placeLogo();
    // The ring picks its colours while painting, not from the style sheet, so it is repainted
    // explicitly.
    ring_->update();
}

void WelcomeScreen::placeLogo() {
    // 320 pixels high, less in a low window so the greeting stays in view.
    const int h = std::clamp(height() - 330, 120, 320);
    // Resizes that leave the logo height alone, such as a change of width, cost no new pixmap.
    if (h == logoHeight_) return;
    logoHeight_ = h;
    logo_->setPixmap(ui::logoPixmap(h, devicePixelRatioF()));
}

void WelcomeScreen::resizeEvent(QResizeEvent* e) {
    Screen::resizeEvent(e);
    placeLogo();
}

Screen* makeWelcomeScreen() { return new WelcomeScreen; }
