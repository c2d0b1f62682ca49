/*
 * Shows a guide one page at a time, with page dots and two buttons below it. The constructor
 * creates the labels of each page once and leaves them empty; restyle() then adds colours and
 * pictograms and rebuildTexts() the wording, both pairing labels_[i] with entry i of _pages(). The
 * buttons merely ask view_ to move: the page index is stored when the view reports the change to
 * onPageChanged(), which also updates the dots and texts. The skip button and a step past the last
 * page both end in finish().
 */
#include "screens/projects/tutorial_screen.h"

#include "screens/first_run_common.h"
#include "screens/screen_factories.h"
#include "services/translations.h"
#include "widgets/navigator.h"
#include "widgets/page_view.h"
#include "widgets/icons.h"
#include "widgets/theme.h"
#include "widgets/page_frame.h"
#include "widgets/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using firstrun::px;
using firstrun::rgba;

// The table is returned by value and holds translation keys, not texts; rebuildTexts() looks them
// up. The number of pages, dots and labels follows from its length, but the step strings spell out
// the total, so adding a sixth entry also means editing each "/ 5".
std::vector<TutorialScreen::Page> TutorialScreen::_pages() {
    return {
        {QStringLiteral("folder"), QColor(ui::kGold), QStringLiteral("1 / 5"), "tut1Title", "tut1Desc", "tut1Tip", QStringLiteral("add")},
        {QStringLiteral("event"), QColor(0xFF2196F3), QStringLiteral("2 / 5"), "tut2Title", "tut2Desc", "tut2Tip", QStringLiteral("add-circle")},
        {QStringLiteral("media"), QColor(0xFF9C27B0), QStringLiteral("3 / 5"), "tut3Title", "tut3Desc", "tut3Tip", QStringLiteral("touch")},
        {QStringLiteral("timeline"), QColor(0xFF009688), QStringLiteral("4 / 5"), "tut4Title", "tut4Desc", "tut4Tip", QStringLiteral("calendar-month")},
        {QStringLiteral("shield"), QColor(0xFF4CAF50), QStringLiteral("5 / 5"), "tut5Title", "tut5Desc", "tut5Tip", QStringLiteral("upload-file")},
    };
}

TutorialScreen::TutorialScreen(std::function<void()> onFinish, QWidget* parent) : Screen(parent), onFinish_(std::move(onFinish)) {
    setObjectName(QStringLiteral("screen"));
    setProperty("screenName", QStringLiteral("tutorial"));
    ui::PageOptions barOnly;
    barOnly.withBack = false;
    // Each page brings its own scroll area, so the frame is told not to add one around the whole
    // screen.
    barOnly.scroll = false;
    ui::PageFrame frame(this, barOnly);
    QVBoxLayout* outer = frame.layout();
    bar_ = frame.bar();
    skip_ = new QPushButton(bar_);
    skip_->setObjectName(QStringLiteral("skipButton"));
    skip_->setCursor(Qt::PointingHandCursor);
    connect(skip_, &QPushButton::clicked, this, &TutorialScreen::finish);
    bar_->layout()->addWidget(skip_);

    view_ = new ui::PageView(this);
    const auto pages = _pages();
    for (size_t i = 0; i < pages.size(); ++i) {
        // A little above the middle when the page is shorter than the view.
        const firstrun::ScrollPage page = firstrun::scrollPage(QMargins(24, 24, 24, 16), 600);
        QScrollArea* scroll = page.scroll;
        QWidget* body = page.body;
        QVBoxLayout* bl = page.outer;
        QVBoxLayout* col = page.column;
        PageLabels pl{};
        pl.chip = new QLabel(body);
        pl.chip->setObjectName(QStringLiteral("stepChip"));
        // The height of 28 goes with the 13px corner radius set in restyle(): a Qt style sheet
        // radius has to stay within half the height, here 14, for the corners to be rounded.
        pl.chip->setFixedHeight(28);
        col->addWidget(pl.chip, 0, Qt::AlignLeft);
        col->addSpacing(20);
        pl.circle = new QLabel(body);
        pl.circle->setObjectName(QStringLiteral("pageCircle"));
        pl.circle->setFixedSize(80, 80);
        pl.circle->setAlignment(Qt::AlignCenter);
        col->addWidget(pl.circle, 0, Qt::AlignLeft);
        col->addSpacing(20);
        pl.title = new QLabel(body);
        pl.title->setObjectName(QStringLiteral("pageTitle"));
        pl.title->setWordWrap(true);
        col->addWidget(pl.title);
        col->addSpacing(12);
        pl.desc = new QLabel(body);
        pl.desc->setObjectName(QStringLiteral("pageDescription"));
        pl.desc->setWordWrap(true);
        col->addWidget(pl.desc);
        col->addSpacing(24);
        pl.tipBox = new QWidget(body);
        pl.tipBox->setObjectName(QStringLiteral("tipBox"));
        // A plain QWidget needs this attribute to paint the background and border that restyle()
        // gives it through a style sheet.
        pl.tipBox->setAttribute(Qt::WA_StyledBackground, true);
        auto* tl = new QHBoxLayout(pl.tipBox);
        tl->setContentsMargins(14, 14, 14, 14);
        tl->setSpacing(10);
        pl.tipIcon = new QLabel(pl.tipBox);
        pl.tipIcon->setFixedSize(20, 20);
        tl->addWidget(pl.tipIcon, 0, Qt::AlignTop);
        pl.tip = new QLabel(pl.tipBox);
        pl.tip->setObjectName(QStringLiteral("tipText"));
        pl.tip->setWordWrap(true);
        // The stretch gives the text the width left beside the fixed 20px icon, so a long tip
        // wraps there while the icon stays at the top.
        tl->addWidget(pl.tip, 1);
        col->addWidget(pl.tipBox);
        bl->addStretch(2);
        scroll->setWidget(body);
        // Pushed in the order of _pages() and of the pages in view_, so one index serves the
        // table, the labels and the view.
        labels_.push_back(pl);
        view_->addPage(scroll);
    }
    outer->addWidget(view_, 1);
    // Connected after the pages are added: onPageChanged() uses dots_, prev_ and next_, which have
    // no value until they are created further down, so the signal must not arrive before that.
    connect(view_, &ui::PageView::currentChanged, this, &TutorialScreen::onPageChanged);

    outer->addSpacing(16);
    dots_ = new ui::PageDots(int(pages.size()), QColor(ui::kGold), firstrun::lineGrey(), this);
    outer->addWidget(dots_, 0, Qt::AlignHCenter);
    outer->addSpacing(16);

    auto* bottomHolder = new QVBoxLayout;
    bottomHolder->setContentsMargins(24, 0, 24, 24);
    outer->addLayout(bottomHolder);
    QVBoxLayout* bottomCol = firstrun::centeredColumn(bottomHolder, this, 600);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    prev_ = new QPushButton(this);
    prev_->setObjectName(QStringLiteral("previousButton"));
    prev_->setProperty("variant", QStringLiteral("outlined"));
    prev_->setCursor(Qt::PointingHandCursor);
    prev_->setMinimumHeight(48);
    connect(prev_, &QPushButton::clicked, this, &TutorialScreen::_prevPage);
    next_ = new QPushButton(this);
    next_->setObjectName(QStringLiteral("nextButton"));
    next_->setProperty("variant", QStringLiteral("filled"));
    next_->setCursor(Qt::PointingHandCursor);
    next_->setMinimumHeight(48);
    connect(next_, &QPushButton::clicked, this, &TutorialScreen::_nextPage);
    row->addWidget(prev_, 1);
    // Stretch 1 against 2 gives this button about two thirds of the row; when the previous button
    // is hidden, the layout leaves it out and this one takes the full width.
    row->addWidget(next_, 2);
    bottomCol->addLayout(row);

    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] { restyle(); });
    // Both calls need the labels, dots and buttons to exist, so they come last. A theme change
    // repeats just the first, since colours do not affect the wording.
    restyle();
    rebuildTexts();
    view_->setFocus();
}

void TutorialScreen::restyle() {
    const ui::Colors& c = ui::Theme::instance().colors();
    setStyleSheet(QStringLiteral("QWidget#screen { background: %1; }"
                                 "QLabel#pageTitle { font-size: %2; font-weight: 700; color: %3; }"
                                 "QLabel#pageDescription { font-size: %4; color: %5; }"
                                 "QPushButton#nextButton { font-size: %6; }"
                                 "QPushButton#previousButton { font-size: %7; }")
                      .arg(rgba(c.screen), px(24), rgba(c.text), px(15), rgba(firstrun::softGrey()), px(16), px(15)));
    // The skip button has its own sheet with a fixed light grey, which does not change with the
    // theme colours used above.
    skip_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; padding: 6px 12px;"
                                        " font-size: %2; font-weight: 500; border-radius: 8px; }"
                                        "QPushButton:hover { background: rgba(255,255,255,25); }")
                             .arg(rgba(QColor(0xFFBDBDBD)), px(14)));
    const qreal dpr = devicePixelRatioF();
    const auto pages = _pages();
    // Bounded by labels_, which was filled from the same table, so pages[i] exists for each i.
    for (size_t i = 0; i < labels_.size(); ++i) {
        const Page& pg = pages[i];
        PageLabels& pl = labels_[i];
        // One foreground derived from the page's accent colour serves the chip, both pictograms
        // and the tip text; the fills behind them are the accent itself at 6 to 10 percent
        // opacity.
        const QColor fg = firstrun::onBackground(pg.color);
        pl.chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 13px; padding: 0px 14px;"
                                              " font-size: %3; font-weight: 700;")
                                   .arg(rgba(pg.color, 0.10), rgba(fg), px(14)));
        // A radius of 40 is half of the label's fixed 80px side, which turns the square into a
        // circle.
        pl.circle->setStyleSheet(QStringLiteral("background: %1; border-radius: 40px;").arg(rgba(pg.color, 0.10)));
        pl.circle->setPixmap(ui::pictogram(pg.icon, fg, 40, dpr));
        pl.tipBox->setStyleSheet(QStringLiteral("QWidget#tipBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                     .arg(rgba(pg.color, 0.06), rgba(pg.color, 0.20)));
        pl.tipIcon->setPixmap(ui::pictogram(pg.tipIcon, fg, 20, dpr));
        pl.tip->setStyleSheet(QStringLiteral("font-size: %1; font-weight: 500; color: %2;").arg(px(13), rgba(fg)));
    }
    dots_->setColors(QColor(ui::kGold), firstrun::lineGrey());
}

void TutorialScreen::rebuildTexts() {
    // Built afresh at each change of page, so the texts follow the language.
    const auto pages = _pages();
    bar_->setTitle(T::get("tutorialTitle"));
    skip_->setText(T::get("skip"));
    for (size_t i = 0; i < labels_.size(); ++i) {
        const Page& pg = pages[i];
        PageLabels& pl = labels_[i];
        pl.chip->setText(pg.step);
        pl.title->setText(T::get(pg.titleKey));
        // Rich text is used for the line height. The translation is escaped first, so a "<" in it
        // appears as a character instead of starting a tag. The percent sign after 160 survives
        // arg() because no digit follows it.
        pl.desc->setText(QStringLiteral("<p style=\"line-height:160%\">%1</p>").arg(T::get(pg.descKey).toHtmlEscaped()));
        pl.tip->setText(T::get(pg.tipKey));
    }
    prev_->setText(T::get("previous"));
    // With five pages, index 0 hides this button and index 4 equals 5 - 1, which labels the next
    // button "beginNow".
    prev_->setVisible(_currentPage > 0);
    next_->setText(T::get(_currentPage == int(pages.size()) - 1 ? "beginNow" : "next"));
}

void TutorialScreen::onPageChanged(int page) {
    // Stored before rebuildTexts(), which reads it to choose the button texts and visibility.
    _currentPage = page;
    dots_->setCurrent(page);
    rebuildTexts();
}

// Leaves _currentPage alone until the view reports the change, so a second call before that report
// aims at the same page. With five labels, index 3 moves on to 4, and index 4 finishes.
void TutorialScreen::_nextPage() {
    if (_currentPage < int(labels_.size()) - 1) view_->animateToPage(_currentPage + 1);
    else finish();
}

void TutorialScreen::_prevPage() {
    if (_currentPage > 0) view_->animateToPage(_currentPage - 1);
}

// With a callback, closing the screen is left to it and nothing is popped here. Otherwise the
// screen asks its navigator to remove it, and without a navigator nothing happens.
void TutorialScreen::finish() {
    if (onFinish_) {
        onFinish_();
        return;
    }
    if (Navigator* n = navigator()) n->popScreen(this);
}

// Passes no callback, so this guide closes through popScreen().
Screen* makeTutorialScreen() { return new TutorialScreen; }
