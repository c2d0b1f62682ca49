/*
 * Shows the languages as checkable tiles, saves the confirmed one and moves on. The constructor
 * builds a stack of two pages, a spinner and the form, then starts load(), which reads the stored
 * code and reveals the form. Tile clicks and arrow keys both go through select(), which changes
 * only selectedCode_ and lets refresh() rewrite the texts and check marks. _continue() stores the
 * code, tells the language controller, and then pops the screen or replaces it with the next
 * first-run screen. _loading and saving_ hold _continue() back while a read or a save is running.
 */
#include "screens/language_screen.h"

#include "widgets/user_action.h"

#include "screens/first_run_common.h"
#include "screens/screen_factories.h"
#include "services/settings_services.h"
#include "services/storage_service.h"
#include "widgets/assets.h"
#include "widgets/navigator.h"
#include "widgets/icons.h"
#include "widgets/spinner.h"
#include "widgets/page_frame.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using firstrun::rgba;

// ---------------------------------------------------------------- tile

LanguageTile::LanguageTile(const QString& code, const QString& name, QWidget* parent) : QAbstractButton(parent), code_(code) {
    setObjectName(QStringLiteral("languageTile_") + code);
    setText(name);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(name);
}

// The height follows the text scale: 58 pixels at 1.0, 87 at 1.5. The vertical size policy is
// fixed, so the layout uses exactly this height.
QSize LanguageTile::sizeHint() const { return {320, qRound(58 * ui::Theme::instance().textScale())}; }

// Only paintEvent() reads hover_, so each change has to ask for a repaint itself.
void LanguageTile::enterEvent(QEnterEvent*) {
    hover_ = true;
    update();
}

void LanguageTile::leaveEvent(QEvent*) {
    hover_ = false;
    update();
}

void LanguageTile::paintEvent(QPaintEvent*) {
    const ui::Theme& theme = ui::Theme::instance();
    const ui::Colors& c = theme.colors();
    const QColor gold(ui::kGold);
    const bool on = isChecked();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    QColor fill = on ? gold : (theme.dark() ? QColor(0xFF242424) : QColor(0xFFF7F7F5));
    // A checked tile is filled with gold at a tenth of full opacity, so the page shows through.
    // Hover changes the fill of unchecked tiles only.
    if (on) fill.setAlphaF(0.10);
    else if (hover_) fill = theme.dark() ? QColor(0xFF2C2C2C) : QColor(0xFFF0EFEA);
    const double bw = on ? 2.0 : 1.0;
    QColor border = on ? gold : firstrun::lineGrey();
    // Keyboard focus on an unchecked tile gives the same border as hover; a checked tile keeps its
    // gold one.
    if (!on && (hover_ || hasFocus())) border = QColor(0xFFD9C58C);
    // The pen runs centred on the outline, so the rectangle shrinks by half the border width: 1
    // pixel for a 2-pixel border, 0.5 for a 1-pixel one. Otherwise the outer half of the line
    // would be cut off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    p.setPen(QPen(border, bw));
    p.setBrush(fill);
    p.drawRoundedRect(r, 12, 12);

    QFont f = theme.font(18, on ? QFont::Bold : QFont::Normal);
    p.setFont(f);
    p.setPen(on ? gold : c.text);
    // The check mark is 24 pixels wide and ends 20 from the right edge, 44 in all, so a margin of
    // 56 leaves a gap of 12. It is kept on unchecked tiles too, so the text area stays the same
    // when the selection moves.
    const QRect textRect = rect().adjusted(20, 0, -56, 0);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
    if (on) {
        const int s = 24;
        const QPixmap check = ui::pictogram(QStringLiteral("check"), gold, s, devicePixelRatioF());
        p.drawPixmap(QPointF(width() - 20 - s, (height() - s) / 2.0), check);
    }
}

// ---------------------------------------------------------------- screen

const std::vector<LanguageScreen::Language>& LanguageScreen::languages() {
    // This order is also that of the tiles: the constructor adds one tile per entry, and
    // keyPressEvent() uses one index for both lists.
    static const std::vector<Language> list{
        {QStringLiteral("es"), QStringLiteral("Español")}, {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("fr"), QStringLiteral("Français")}, {QStringLiteral("hi"), QStringLiteral("हिन्दी")},
        {QStringLiteral("zh"), QStringLiteral("中文")}};
    return list;
}

// A code without a case here, an empty one included, gets the Spanish text, in line with the
// initial selectedCode_. hintFor() and buttonFor() fall back the same way.
QString LanguageScreen::titleFor(const QString& code) {
    if (code == QLatin1String("en")) return QStringLiteral("Select your language");
    if (code == QLatin1String("fr")) return QStringLiteral("Choisissez votre langue");
    if (code == QLatin1String("hi")) return QStringLiteral("अपनी भाषा चुनें");
    if (code == QLatin1String("zh")) return QStringLiteral("选择您的语言");
    return QStringLiteral("Selecciona tu idioma");
}

QString LanguageScreen::hintFor(const QString& code) {
    if (code == QLatin1String("en")) return QStringLiteral("You can change it later in System → Language");
    if (code == QLatin1String("fr")) return QStringLiteral("Vous pourrez la changer plus tard dans Système → Langue");
    if (code == QLatin1String("hi")) return QStringLiteral("आप इसे बाद में सिस्टम → भाषा में बदल सकते हैं");
    if (code == QLatin1String("zh")) return QStringLiteral("之后可在 系统 → 语言 中更改");
    return QStringLiteral("Puedes cambiarlo después en Sistema → Idioma");
}

QString LanguageScreen::buttonFor(const QString& code) {
    if (code == QLatin1String("en")) return QStringLiteral("Continue");
    if (code == QLatin1String("fr")) return QStringLiteral("Continuer");
    if (code == QLatin1String("hi")) return QStringLiteral("जारी रखें");
    if (code == QLatin1String("zh")) return QStringLiteral("继续");
    return QStringLiteral("Continuar");
}

LanguageScreen::LanguageScreen(bool fromSettings, QWidget* parent) : Screen(parent), fromSettings_(fromSettings) {
    setObjectName(QStringLiteral("screen"));
    setProperty("screenName", QStringLiteral("language"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The order of adding matters: index 0 is the spinner and index 1 the form, and both refresh()
    // and load() use these numbers.
    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_);

    // While the stored code is read: a spinner.
    auto* waiting = new QWidget(stack_);
    auto* wl = new QVBoxLayout(waiting);
    wl->addStretch(1);
    wl->addWidget(new ui::Spinner(waiting), 0, Qt::AlignHCenter);
    wl->addStretch(1);
    stack_->addWidget(waiting);

    QScrollArea* scroll = ui::newScrollArea(stack_);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("languageContent"));
    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(24, 24, 24, 24);
    page->addStretch(1);
    QVBoxLayout* col = firstrun::centeredColumn(page, content, 440);
    col->setSpacing(0);

    logo_ = new QLabel(content);
    logo_->setObjectName(QStringLiteral("logo"));
    logo_->setAlignment(Qt::AlignCenter);
    col->addWidget(logo_);
    col->addSpacing(16);
    appName_ = new QLabel(QStringLiteral("Ambrelith"), content);
    appName_->setObjectName(QStringLiteral("appName"));
    appName_->setAlignment(Qt::AlignCenter);
    col->addWidget(appName_);
    col->addSpacing(8);
    title_ = new QLabel(content);
    title_->setObjectName(QStringLiteral("languageTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    col->addWidget(title_);
    col->addSpacing(28);

    for (const Language& l : languages()) {
        auto* tile = new LanguageTile(l.code, l.name, content);
        // A click toggles a checkable button before the signal comes, so tapping the tile already
        // selected unchecks it. The refresh() inside select() sets the mark again from
        // selectedCode_.
        connect(tile, &QAbstractButton::clicked, this, [this, code = l.code] { select(code); });
        tiles_.push_back(tile);
        col->addWidget(tile);
        col->addSpacing(10);
    }
    // When opened from the settings there is no hint and hint_ stays null, which refresh() tests
    // for.
    if (!fromSettings_) {
        col->addSpacing(8);
        hint_ = new QLabel(content);
        hint_->setObjectName(QStringLiteral("languageHint"));
        hint_->setAlignment(Qt::AlignCenter);
        hint_->setWordWrap(true);
        col->addWidget(hint_);
    }
    col->addSpacing(28);
    button_ = new QPushButton(content);
    button_->setObjectName(QStringLiteral("continueButton"));
    button_->setProperty("variant", QStringLiteral("filled"));
    button_->setCursor(Qt::PointingHandCursor);
    button_->setFixedHeight(55);
    connect(button_, &QPushButton::clicked, this, [this] { _continue(); });
    col->addWidget(button_);
    page->addStretch(1);
    scroll->setWidget(content);
    stack_->addWidget(scroll);

    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] { restyle(); });
    // These calls use the labels, the button and the tiles, so they come after all of them are
    // built. load() is last because a QCoro task starts running when it is called and may reach
    // the widgets at once.
    restyle();
    refresh();
    load();
}

QCoro::Task<void> LanguageScreen::load() {
    Alive<LanguageScreen> self = this;
    const QString code = co_await LanguageService::getLanguage();
    // The screen may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!self) co_return;
    selectedCode_ = code;
    _loading = false;
    refresh();
    stack_->setCurrentIndex(1);
    button_->setDefault(true);
}

void LanguageScreen::select(const QString& code) {
    selectedCode_ = code;
    refresh();
}

// Brings the page, the texts and the marks in line with _loading and selectedCode_. The marks are
// set by comparison, so at most one tile is checked; a stored code that is not in the list leaves
// them all unchecked, with Spanish texts.
void LanguageScreen::refresh() {
    stack_->setCurrentIndex(_loading ? 0 : 1);
    title_->setText(titleFor(selectedCode_));
    if (hint_) hint_->setText(hintFor(selectedCode_));
    button_->setText(buttonFor(selectedCode_));
    for (LanguageTile* t : tiles_) t->setChecked(t->code() == selectedCode_);
}

// The texts depend on the selected code and not on the application's current language, so setting
// them again is enough.
void LanguageScreen::retranslate() { refresh(); }

void LanguageScreen::keyPressEvent(QKeyEvent* e) {
    // Up and down walk the list, Enter continues.
    const auto& list = languages();
    // Stays -1 when the selected code is not in the list.
    int at = -1;
    for (int i = 0; i < int(list.size()); ++i)
        if (list[i].code == selectedCode_) at = i;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        _continue();
    } else if (!_loading && (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up)) {
        // With five languages the result stays within 0 to 4: Down on the last tile gives 5,
        // clamped to 4. From -1, Down gives 0 and Up gives -2, clamped to 0, so both land on the
        // first tile.
        const int next = std::clamp(at + (e->key() == Qt::Key_Down ? 1 : -1), 0, int(list.size()) - 1);
        select(list[next].code);
        tiles_[next]->setFocus();
    } else {
        Screen::keyPressEvent(e);
    }
}

// Runs at construction and on each theme change. The style sheet holds finished colours and pixel
// sizes, so it is built anew each time; the tiles read the theme while painting and need only a
// new size and a repaint.
void LanguageScreen::restyle() {
    const ui::Colors& c = ui::Theme::instance().colors();
    using firstrun::px;
    // %3 appears twice, for the name and the title, so seven arguments fill eight places.
    setStyleSheet(QStringLiteral("QWidget#screen { background: %1; }"
                                 "QLabel#appName { font-size: %2; font-weight: 700; color: %3; }"
                                 "QLabel#languageTitle { font-size: %4; font-weight: 500; color: %3; }"
                                 "QLabel#languageHint { font-size: %5; color: %6; }"
                                 "QPushButton#continueButton { font-size: %7; border-radius: 12px; }")
                      .arg(rgba(c.background), px(28), rgba(c.text), px(18), px(13), rgba(firstrun::softGrey()), px(16)));
    logo_->setPixmap(ui::logoPixmap(80, devicePixelRatioF()));
    for (LanguageTile* t : tiles_) {
        t->updateGeometry();
        t->update();
    }
}

QCoro::Task<void> LanguageScreen::_continue() {
    // Keeps a second click or Enter from starting another save, and keeps the initial "es" from
    // being saved before load() has delivered the stored code.
    if (_loading || saving_) co_return;
    saving_ = true;
    Alive<LanguageScreen> self = this;
    // The tiles still react while the save is running, so selectedCode_ may change. The local copy
    // makes sure that the code stored and the code given to the controller are the same.
    const QString code = selectedCode_;
    try {
        co_await LanguageService::setLanguage(code);
    } catch (...) {
        // Nothing changed: the screen stays and the language stays as it was.
        ui::showFailure(std::current_exception(), "settingsSaveFailed");
        // Lets the user try again. The message above does not need the screen, but this member
        // does.
        if (self) saving_ = false;
        co_return;
    }
    // Comes before the check of self on purpose of order: the code is already stored, so the
    // application follows it even if the screen has gone. Only the local copy is used here.
    languageController().setLanguage(code);
    if (!self) co_return;
    if (fromSettings_) {
        if (Navigator* n = navigator()) n->popScreen(this, true);
        co_return;
    }
    const QString root = co_await StorageService::getStoragePath();
    // The second wait needs its own check, as the screen may have gone since the first.
    if (!self) co_return;
    // A marker file in the storage folder decides the next screen: with it the welcome screen
    // follows, without it the onboarding.
    const bool onboarded = QFileInfo::exists(root + QStringLiteral("/.onboarding_done"));
    saving_ = false;
    Screen* next = onboarded ? makeWelcomeScreen() : makeOnboardingScreen();
    if (Navigator* n = navigator(); n && next) n->replace(next);
}

Screen* makeLanguageScreen(bool fromSettings) { return new LanguageScreen(fromSettings); }
