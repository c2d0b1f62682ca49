/*
 * Builds a fixed set of introduction pages from one static table, and moves on to the welcome
 * screen once a marker file has been written. The constructor creates the widgets without text or
 * colours; restyle() and retranslate() then fill them in from the same table, matching labels to
 * entries by index. Page turns come back from the page view through onPageChanged(), the one place
 * that updates the current index, the dots and the button text together. Both the skip button and
 * the button on the last page end in _goToApp(), which leaves at most once.
 */
#include "screens/onboarding_screen.h"

#include "screens/first_run_common.h"
#include "screens/screen_factories.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "widgets/navigator.h"
#include "widgets/page_view.h"
#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using firstrun::px;
using firstrun::rgba;

// The table is built on the first call and then shared, so the references handed out stay valid.
// It holds translation keys rather than text, which lets retranslate() look up the current
// language each time. The order here is the order of the pages, and the constructor, restyle() and
// retranslate() all rely on it.
const std::vector<OnboardingScreen::Page>& OnboardingScreen::pages() {
    static const std::vector<Page> list{
        {QStringLiteral("lock-clock"), QColor(kGreen), "ob1Title", "ob1Sub", "ob1Desc",
         {{QStringLiteral("timeline"), "ob1H1"}, {QStringLiteral("photo-library"), "ob1H2"}, {QStringLiteral("document"), "ob1H3"}}},
        {QStringLiteral("person"), QColor(0xFF9C27B0), "ob2Title", "ob2Sub", "ob2Desc",
         {{QStringLiteral("home"), "ob2H1"}, {QStringLiteral("heart"), "ob2H2"}, {QStringLiteral("travel"), "ob2H3"}}},
        {QStringLiteral("business"), QColor(0xFFFFA000), "ob3Title", "ob3Sub", "ob3Desc",
         {{QStringLiteral("trending-up"), "ob3H1"}, {QStringLiteral("handshake"), "ob3H2"}, {QStringLiteral("groups"), "ob3H3"}}},
    };
    return list;
}

OnboardingScreen::OnboardingScreen(QWidget* parent) : Screen(parent) {
    setObjectName(QStringLiteral("screen"));
    setProperty("screenName", QStringLiteral("onboarding"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 16, 24, 28);
    outer->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    skip_ = new QPushButton(this);
    skip_->setObjectName(QStringLiteral("skipButton"));
    skip_->setProperty("variant", QStringLiteral("text"));
    skip_->setCursor(Qt::PointingHandCursor);
    // The returned task is dropped: a QCoro task starts running at once and does not need to be
    // awaited. The lambda also discards the clicked(bool) argument.
    connect(skip_, &QPushButton::clicked, this, [this] { _goToApp(); });
    top->addWidget(skip_);
    outer->addLayout(top);

    view_ = new ui::PageView(this);
    // One pass per table entry, so a new entry in pages() gets its page, its labels and its dot
    // without changes here. Text, pixmaps and colours are left out, because they depend on
    // language and theme.
    for (const Page& pg : pages()) {
        const firstrun::ScrollPage page = firstrun::scrollPage(QMargins(8, 8, 8, 8), 520);
        QScrollArea* scroll = page.scroll;
        QWidget* body = page.body;
        QVBoxLayout* bl = page.outer;
        QVBoxLayout* col = page.column;
        // Value-initialised, so the label pointers are null until they are set below. The labels
        // belong to their parent widget, and this struct only keeps pointers for later updates.
        PageLabels pl{};
        pl.circle = new QLabel(body);
        pl.circle->setObjectName(QStringLiteral("pageCircle"));
        pl.circle->setFixedSize(100, 100);
        pl.circle->setAlignment(Qt::AlignCenter);
        col->addWidget(pl.circle, 0, Qt::AlignHCenter);
        col->addSpacing(28);
        pl.title = new QLabel(body);
        pl.title->setObjectName(QStringLiteral("pageTitle"));
        pl.subtitle = new QLabel(body);
        pl.subtitle->setObjectName(QStringLiteral("pageSubtitle"));
        pl.description = new QLabel(body);
        pl.description->setObjectName(QStringLiteral("pageDescription"));
        for (QLabel* l : {pl.title, pl.subtitle, pl.description}) {
            l->setAlignment(Qt::AlignCenter);
            l->setWordWrap(true);
        }
        col->addWidget(pl.title);
        col->addSpacing(8);
        col->addWidget(pl.subtitle);
        col->addSpacing(16);
        col->addWidget(pl.description);
        col->addSpacing(28);
        // The highlights: a block of rows, centred as a whole.
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(14);
        grid->setVerticalSpacing(12);
        // Row i holds highlight i, with the icon in column 0 and its text in column 1. Both
        // vectors grow together, so index i means the same highlight in the table and in the
        // labels.
        for (int i = 0; i < int(pg.highlights.size()); ++i) {
            auto* icon = new QLabel(body);
            icon->setObjectName(QStringLiteral("highlightIcon"));
            icon->setFixedSize(36, 36);
            icon->setAlignment(Qt::AlignCenter);
            auto* text = new QLabel(body);
            text->setObjectName(QStringLiteral("highlightText"));
            grid->addWidget(icon, i, 0);
            grid->addWidget(text, i, 1);
            pl.highlightIcons.push_back(icon);
            pl.highlightTexts.push_back(text);
        }
        auto* gridRow = new QHBoxLayout;
        gridRow->addStretch(1);
        gridRow->addLayout(grid);
        gridRow->addStretch(1);
        col->addLayout(gridRow);
        bl->addStretch(1);
        // The scroll area takes ownership of the body here, and with it of the labels created
        // above.
        scroll->setWidget(body);
        // Must happen once per page and in table order: labels_[i] is later styled and translated
        // from pages()[i].
        labels_.push_back(pl);
        view_->addPage(scroll);
    }
    outer->addWidget(view_, 1);
    connect(view_, &ui::PageView::currentChanged, this, &OnboardingScreen::onPageChanged);

    outer->addSpacing(16);
    dots_ = new ui::PageDots(int(pages().size()), QColor(kGreen), firstrun::dotGrey(), this);
    outer->addWidget(dots_, 0, Qt::AlignHCenter);
    outer->addSpacing(24);

    QVBoxLayout* bottom = firstrun::centeredColumn(outer, this, 520);
    next_ = new QPushButton(this);
    next_->setObjectName(QStringLiteral("nextButton"));
    next_->setCursor(Qt::PointingHandCursor);
    next_->setFixedHeight(55);
    connect(next_, &QPushButton::clicked, this, &OnboardingScreen::_nextPage);
    bottom->addWidget(next_);

    // Using this as the context object ends the connection when the screen is destroyed, so a
    // later theme change cannot reach a dead screen.
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] { restyle(); });
    // Both calls come after the page loop and after the buttons and dots exist, since they write
    // to all of them.
    restyle();
    retranslate();
    view_->setFocus();
}

// Runs at construction and again on each theme change. Everything that depends on a colour is set
// anew here, including the pixmaps, whose colour is drawn in and cannot be changed by a style
// sheet.
void OnboardingScreen::restyle() {
    const ui::Theme& theme = ui::Theme::instance();
    const ui::Colors& c = theme.colors();
    const QColor green(kGreen);
    // The placeholders are filled in two steps. The first arg() call supplies nine values for %1
    // to %9, and the second fills the remaining %10 and %11. A placeholder may occur more than
    // once: %10 sets the size of both the description and the highlight text.
    setStyleSheet(QStringLiteral("QWidget#screen { background: %1; }"
                                 "QPushButton#skipButton { color: %2; font-size: %3; font-weight: 500; }"
                                 "QPushButton#skipButton:hover { background: %4; border-radius: 8px; }"
                                 "QPushButton#nextButton { background: %5; color: white; border: none; border-radius: 12px;"
                                 " font-size: %6; font-weight: 600; }"
                                 "QPushButton#nextButton:hover { background: %7; }"
                                 "QLabel#pageTitle { font-size: %8; font-weight: 700; color: %9; }"
                                 "QLabel#pageDescription { font-size: %10; color: %11; }"
                                 "QLabel#highlightText { font-size: %10; color: %9; }")
                      .arg(rgba(c.background), rgba(firstrun::softGrey()), px(15), rgba(firstrun::softGrey(), 0.12),
                           rgba(green), px(16), rgba(green.lighter(115)), px(26), rgba(c.text))
                      .arg(px(14), rgba(firstrun::softGrey())));
    const qreal dpr = devicePixelRatioF();
    for (size_t i = 0; i < labels_.size(); ++i) {
        const Page& pg = pages()[i];
        PageLabels& pl = labels_[i];
        const QColor fg = firstrun::onBackground(pg.color);
        // Opacity of the page colour behind the icons, stronger on a dark theme. The highlight
        // squares use 85% of it: 0.12 becomes 0.102 and 0.22 becomes 0.187.
        const double tint = theme.dark() ? 0.22 : 0.12;
        // A radius of 50px is half of the label's fixed 100 by 100 size, which makes it a circle.
        // Changing one means changing the other.
        pl.circle->setStyleSheet(QStringLiteral("background: %1; border-radius: 50px;").arg(rgba(pg.color, tint)));
        pl.circle->setPixmap(ui::pictogram(pg.icon, fg, 52, dpr));
        pl.subtitle->setStyleSheet(
            QStringLiteral("font-size: %1; font-weight: 500; color: %2;").arg(px(16), rgba(fg)));
        for (size_t h = 0; h < pl.highlightIcons.size(); ++h) {
            pl.highlightIcons[h]->setStyleSheet(
                QStringLiteral("background: %1; border-radius: 8px;").arg(rgba(pg.color, tint * 0.85)));
            pl.highlightIcons[h]->setPixmap(ui::pictogram(pg.highlights[h].icon, fg, 18, dpr));
        }
    }
    dots_->setColors(green, firstrun::dotGrey());
}

void OnboardingScreen::retranslate() {
    // The pages are built from the table each time, so they follow the language.
    for (size_t i = 0; i < labels_.size(); ++i) {
        const Page& pg = pages()[i];
        PageLabels& pl = labels_[i];
        pl.title->setText(T::get(pg.titleKey));
        pl.subtitle->setText(T::get(pg.subtitleKey));
        // The text is wrapped in HTML to get the wider line height, so it has to be escaped first:
        // an ampersand or "<" in a translation would otherwise be read as markup.
        pl.description->setText(QStringLiteral("<p align=\"center\" style=\"line-height:150%\">%1</p>")
                                    .arg(T::get(pg.descriptionKey).toHtmlEscaped()));
        for (size_t h = 0; h < pl.highlightTexts.size(); ++h) pl.highlightTexts[h]->setText(T::get(pg.highlights[h].textKey));
    }
    skip_->setText(T::get("skip"));
    // The same choice as in onPageChanged(), repeated because a language change can happen on any
    // page. With three pages the last index is 2, so pages 0 and 1 show "next" and page 2 shows
    // "obStart".
    next_->setText(T::get(_currentPage == int(pages().size()) - 1 ? "obStart" : "next"));
}

void OnboardingScreen::onPageChanged(int page) {
    _currentPage = page;
    dots_->setCurrent(page);
    next_->setText(T::get(_currentPage == int(pages().size()) - 1 ? "obStart" : "next"));
}

void OnboardingScreen::_nextPage() {
    // Only asks the view to move; _currentPage changes when the view reports the new page to
    // onPageChanged(). From page 0 this goes to 1, while on page 2 the test 2 < 2 fails and the
    // screen is left.
    if (_currentPage < int(pages().size()) - 1) view_->animateToPage(_currentPage + 1);
    else _goToApp();
}

QCoro::Task<void> OnboardingScreen::_goToApp() {
    if (leaving_) co_return;
    // Set before the first co_await, because the event loop may run during the wait and deliver
    // another click. It stays set after success and is cleared only when writing fails, so that
    // the user can try again.
    leaving_ = true;
    Alive<OnboardingScreen> self = this;
    const QString root = co_await StorageService::getStoragePath();
    // The screen may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!self) co_return;
    QFile marker(root + QStringLiteral("/.onboarding_done"));
    // write() must report all 4 bytes of "done", and flush() is checked as well because QFile
    // buffers: a write can be accepted and still fail when the data is passed on to the system.
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate) || marker.write("done") != 4 || !marker.flush()) {
        // Not written: stay, so the introduction shows again next time.
        qWarning() << "onboarding: could not write" << marker.fileName() << marker.errorString();
        leaving_ = false;
        co_return;
    }
    marker.close();
    if (Navigator* n = navigator()) n->replace(makeWelcomeScreen());
}

// Created without a parent, so the caller has to take ownership.
Screen* makeOnboardingScreen() { return new OnboardingScreen; }
