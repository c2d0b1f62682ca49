/*
 * Drives the first-run screens with real clicks, keys and drags, from the choice of language
 * through the onboarding pages and the welcome to the project list, and then the tutorial and the
 * two-line title on their own. The first-run tests share a fixture that holds temporary storage
 * and either the whole application or a bare navigator, and the helpers look for screens in
 * whichever of the two exists. What the user has finished is kept as small files in that storage,
 * so tests write them before a screen starts and read them back afterwards. The language and the
 * welcome's project factory are global, so both are set before each fixture test and put back
 * after it. Many steps finish asynchronously, so results are mostly polled for with waitUntil.
 */
#include <gtest/gtest.h>

#include "app_root.h"
#include "screens/language_screen.h"
#include "screens/onboarding_screen.h"
#include "screens/projects/tutorial_screen.h"
#include "screens/screen_factories.h"
#include "screens/welcome_screen.h"
#include "services/settings_controllers.h"
#include "services/translations.h"
#include "test_support.h"
#include "widgets/navigator.h"
#include "widgets/page_view.h"
#include "widgets/two_line_title.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <memory>

using testsupport::readFile;
using testsupport::waitUntil;
using testsupport::writeFile;

namespace {

// Stands in for the project list, so the welcome has somewhere to go.
class ProjectsStub : public Screen {
public:
    // The real screens are recognised by the same property, so the tests can ask which screen is
    // on top without knowing its class.
    ProjectsStub() { setProperty("screenName", QStringLiteral("projects")); }
};

// A missing label gives "<missing name>" instead of a null access, so the failed comparison says
// which widget was not found.
QString label(QWidget* w, const char* name) {
    auto* l = w->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

QString buttonText(QWidget* w, const char* name) {
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    return b ? b->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// ASSERT returns from this helper only. With a missing button the failure is recorded, but the
// calling test runs on.
void click(QWidget* w, const char* name) {
    auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

// A horizontal drag across a widget, the way a mouse swipe arrives.
void drag(QWidget* w, int dx, int stepMs = 5) {
    // Starts in the middle, which leaves half the width in either direction: a drag of half the
    // view's width ends at its edge.
    const QPoint start(w->width() / 2, w->height() / 2);
    auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // A move event has no button of its own and reports the held one in buttons; press and
        // release name the left button as the one that changed.
        QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i) {
        // Multiplying before dividing keeps the rounding from adding up: with dx = -45 the steps
        // are -4, -9, -13 and so on, and the tenth is exactly -45.
        send(QEvent::MouseMove, start + QPoint(dx * i / 10, 0), Qt::LeftButton);
        // The pause sets the speed of the swipe: ten steps of 5 ms take about 50 ms, ten of 40 ms
        // about 400 ms.
        QTest::qWait(stepMs);
    }
    // No button is held any more once the release arrives, hence NoButton in the buttons.
    send(QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::NoButton);
}

// Use either start() or navigator() in a test. storage is declared first and so destroyed last,
// after the application and the navigator that work with its files.
class FirstRun : public ::testing::Test {
protected:
    // The language outlives a single test, so each one begins in Spanish. The stub keeps the
    // welcome from opening the real project list.
    void SetUp() override {
        languageController().setLanguage(QStringLiteral("es"));
        WelcomeScreen::projectsFactory() = [] { return static_cast<Screen*>(new ProjectsStub); };
    }
    // The screens go first, so none of them is left to react when the language is set back. The
    // deferred deletes are flushed last, while the storage still exists.
    void TearDown() override {
        app.reset();
        nav.reset();
        WelcomeScreen::projectsFactory() = [] { return makeProjectsScreen(); };
        languageController().setLanguage(QStringLiteral("es"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The whole application, as it starts.
    AmbrelithApp* start() {
        app = std::make_unique<AmbrelithApp>();
        app->resize(1000, 700);
        app->show();
        return app.get();
    }
    // A bare navigator for one screen.
    Navigator* navigator() {
        nav = std::make_unique<Navigator>();
        nav->resize(900, 700);
        nav->show();
        return nav.get();
    }
    // The application's navigator wins when it has been started; otherwise the bare one is used,
    // which is null until navigator() is called.
    Navigator* rootNav() const { return app ? app->navigator() : nav.get(); }

    // Returns the first screen of the type that is not hidden. A covered or outgoing screen can
    // still be a child of the navigator, so finding it by type alone would not be enough.
    template <typename S>
    S* find() const {
        for (S* s : rootNav()->findChildren<S*>())
            if (s->isVisibleTo(rootNav()) && !s->testAttribute(Qt::WA_WState_Hidden)) return s;
        return nullptr;
    }
    // Gives null when the time runs out, so callers have to check the result before using it.
    template <typename S>
    S* waitFor() const {
        S* found = nullptr;
        waitUntil([&] { return (found = find<S>()) != nullptr; });
        return found;
    }
    QString storageFile(const char* name) const { return storage.root() + QLatin1Char('/') + QLatin1String(name); }

    testsupport::FreshStorage storage;
    std::unique_ptr<AmbrelithApp> app;
    std::unique_ptr<Navigator> nav;
};

TEST_F(FirstRun, WalksLanguageOnboardingWelcomeAndTheProjectList) {
    start();
    auto* lang = waitFor<LanguageScreen>();
    ASSERT_NE(lang, nullptr);
    // The preselection is settled only when loading has finished; reading selectedCode() earlier
    // could show a passing state.
    ASSERT_TRUE(waitUntil([&] { return !lang->isLoading(); }));
    // Nothing stored: Spanish is preselected.
    EXPECT_EQ(lang->selectedCode(), "es");
    EXPECT_EQ(label(lang, "languageTitle"), "Selecciona tu idioma");
    EXPECT_EQ(label(lang, "languageHint"), "Puedes cambiarlo después en Sistema → Idioma");
    EXPECT_EQ(buttonText(lang, "continueButton"), "Continuar");

    // A tile changes the screen's own texts at once and saves nothing.
    click(lang, "languageTile_en");
    EXPECT_EQ(label(lang, "languageTitle"), "Select your language");
    EXPECT_EQ(label(lang, "languageHint"), "You can change it later in System → Language");
    EXPECT_EQ(buttonText(lang, "continueButton"), "Continue");
    EXPECT_TRUE(lang->findChild<QAbstractButton*>("languageTile_en")->isChecked());
    EXPECT_FALSE(lang->findChild<QAbstractButton*>("languageTile_es")->isChecked());
    EXPECT_FALSE(QFileInfo::exists(storageFile(".language")));
    // The tile is only a preview: the screen already speaks English while the application stays
    // Spanish until Continue is pressed.
    EXPECT_EQ(languageController().locale(), "es");

    QPointer<LanguageScreen> langGone = lang;
    click(lang, "continueButton");
    auto* onboarding = waitFor<OnboardingScreen>();
    ASSERT_NE(onboarding, nullptr);
    // The bytes are compared exactly, so extra spaces or a line break in the file would fail here.
    EXPECT_EQ(readFile(storageFile(".language")), QByteArray(R"({"language":"en"})"));
    EXPECT_EQ(languageController().locale(), "en");
    EXPECT_TRUE(waitUntil([&] { return langGone.isNull(); }));
    // A depth of 1 means that the language screen was replaced rather than covered, so there is no
    // way back to it.
    EXPECT_EQ(app->navigator()->depth(), 1);

    // Three pages, turned with the button; the last one starts the application.
    EXPECT_EQ(buttonText(onboarding, "nextButton"), T::get("next", "en"));
    click(onboarding, "nextButton");
    // Each page has to arrive before the next click, otherwise a click could fall into the turn
    // that is still running.
    ASSERT_TRUE(waitUntil([&] { return onboarding->currentPage() == 1; }));
    click(onboarding, "nextButton");
    ASSERT_TRUE(waitUntil([&] { return onboarding->currentPage() == 2; }));
    EXPECT_EQ(buttonText(onboarding, "nextButton"), T::get("obStart", "en"));
    // Reaching the last page is not enough; the marker is written when its button is pressed.
    EXPECT_FALSE(QFileInfo::exists(storageFile(".onboarding_done")));
    QPointer<OnboardingScreen> onboardingGone = onboarding;
    click(onboarding, "nextButton");
    auto* welcome = waitFor<WelcomeScreen>();
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(readFile(storageFile(".onboarding_done")), QByteArray("done"));
    EXPECT_TRUE(waitUntil([&] { return onboardingGone.isNull(); }));
    EXPECT_EQ(label(welcome, "greeting"), T::get("welcomeToApp", "en"));

    // A tap anywhere opens the project list, with nothing left behind it.
    QTest::mouseClick(welcome, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(waitUntil([&] { return app->navigator()->top() && app->navigator()->top()->property("screenName") == "projects"; }));
    EXPECT_EQ(app->navigator()->depth(), 1);
    EXPECT_FALSE(app->navigator()->canPop());
    EXPECT_EQ(find<WelcomeScreen>(), nullptr);
}

// The language is asked for first: without it, a finished onboarding still leads to the language
// screen. With a language but no marker the onboarding opens, and with both the welcome.
TEST_F(FirstRun, LaterStartsSkipWhatIsDone) {
    struct Case {
        bool language, onboarded;
        const char* expected;
    };
    const Case cases[] = {
        {false, false, "language"}, {false, true, "language"}, {true, false, "onboarding"}, {true, true, "welcome"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Storage of its own for each case keeps the files of one case from deciding the start of
        // the next.
        testsupport::FreshStorage fresh;
        if (c.language) writeFile(fresh.root() + "/.language", R"({"language":"fr"})");
        if (c.onboarded) writeFile(fresh.root() + "/.onboarding_done", "done");
        start();
        Screen* shown = nullptr;
        // Stops at the first screen that carries a screenName. The assignment inside the return
        // hands that screen out of the lambda.
        waitUntil([&] {
            for (Screen* s : app->navigator()->findChildren<Screen*>())
                if (s->property("screenName").isValid()) return (shown = s) != nullptr;
            return false;
        });
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->property("screenName").toString(), c.expected);
        // The application must be gone before this round's storage is removed and the next one
        // starts.
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FirstRun, StoredLanguageIsPreselectedAndSettingsModeReturnsTrue) {
    writeFile(storageFile(".language"), R"({"language":"zh"})");
    Navigator* n = navigator();
    // The stub lies underneath, so the language screen has something to return to and the depth
    // can fall back to 1.
    n->pushNoWait(new ProjectsStub);
    auto* lang = new LanguageScreen(true);
    // The push is kept unfinished here; it completes with the screen's result once the screen
    // closes.
    auto pushed = n->push(lang);
    ASSERT_TRUE(waitUntil([&] { return !lang->isLoading(); }));
    EXPECT_EQ(lang->selectedCode(), "zh");
    EXPECT_EQ(label(lang, "languageTitle"), "选择您的语言");
    // From the menu there is no hint.
    EXPECT_EQ(lang->findChild<QLabel*>("languageHint"), nullptr);

    // The arrow keys walk the list; Enter continues.
    QTest::keyClick(lang, Qt::Key_Up);
    // Hindi is the tile before Chinese. The key changes the selection and the screen's own texts,
    // just as a click on a tile does.
    EXPECT_EQ(lang->selectedCode(), "hi");
    EXPECT_EQ(buttonText(lang, "continueButton"), "जारी रखें");
    QTest::keyClick(lang, Qt::Key_Return);
    // waitFor keeps events running until the screen has closed, and the pending push is moved into
    // it because a task cannot be copied.
    const QVariant result = QCoro::waitFor(std::move(pushed));
    EXPECT_EQ(result, QVariant(true));
    EXPECT_EQ(readFile(storageFile(".language")), QByteArray(R"({"language":"hi"})"));
    EXPECT_EQ(languageController().locale(), "hi");
    EXPECT_EQ(n->depth(), 1);
}

TEST_F(FirstRun, FailedSavesChangeNothingAndStay) {
    // A folder where the file (or its temporary file) belongs makes both writes fail.
    QDir().mkpath(storageFile(".language.tmp"));
    // The marker is blocked by a folder with its own name, while the language is blocked through
    // its temporary file.
    QDir().mkpath(storageFile(".onboarding_done"));
    Navigator* n = navigator();
    n->pushNoWait(new ProjectsStub);
    auto* lang = new LanguageScreen(true);
    n->pushNoWait(lang);
    ASSERT_TRUE(waitUntil([&] { return !lang->isLoading(); }));
    click(lang, "languageTile_fr");
    click(lang, "continueButton");
    // A failed save causes no change to wait for, so the test allows a fixed time in which a wrong
    // step forward would show.
    QTest::qWait(300);
    EXPECT_EQ(n->top(), lang);
    // French was picked, but the language takes effect only after it has been saved, so Spanish
    // remains.
    EXPECT_EQ(languageController().locale(), "es");

    auto* onboarding = new OnboardingScreen;
    n->replace(onboarding);
    click(onboarding, "skipButton");
    QTest::qWait(300);
    EXPECT_EQ(n->top(), onboarding);
    EXPECT_EQ(find<WelcomeScreen>(), nullptr);
}

TEST_F(FirstRun, OnboardingSkipsAtOnceAndFollowsSwipes) {
    Navigator* n = navigator();
    auto* onboarding = new OnboardingScreen;
    n->pushNoWait(onboarding);
    // Lets the pushed screen settle, since the drags below are measured from the view's width.
    QTest::qWait(50);
    ui::PageView* view = onboarding->pageView();
    ASSERT_EQ(view->count(), 3);
    auto* dots = onboarding->findChild<ui::PageDots*>();
    ASSERT_NE(dots, nullptr);
    // The dot of the current page is 24 wide and the others 8; the two swap when the page turns.
    EXPECT_EQ(dots->dotWidth(0), 24);
    EXPECT_EQ(dots->dotWidth(1), 8);

    // A swipe to the left turns the page; the dots follow after their animation.
    drag(view, -view->width() / 2);
    // Waits for the animation as well, so that the next drag starts from a page at rest.
    ASSERT_TRUE(waitUntil([&] { return onboarding->currentPage() == 1 && !view->isAnimating(); }));
    EXPECT_TRUE(waitUntil([&] { return dots->dotWidth(1) == 24 && dots->dotWidth(0) == 8; }));
    // A short, slow drag springs back.
    drag(view, -view->width() / 10, 40);
    // The short pause lets the spring-back begin; without it, "not animating" could be true too
    // early.
    QTest::qWait(20);
    ASSERT_TRUE(waitUntil([&] { return !view->isAnimating(); }));
    EXPECT_EQ(onboarding->currentPage(), 1);
    drag(view, -view->width() / 2);
    ASSERT_TRUE(waitUntil([&] { return onboarding->currentPage() == 2; }));
    // The button's text follows the page however it was reached: a swipe to the last page shows
    // the start text, and swiping back restores "next".
    EXPECT_EQ(buttonText(onboarding, "nextButton"), T::get("obStart"));
    drag(view, view->width() / 2);
    ASSERT_TRUE(waitUntil([&] { return onboarding->currentPage() == 1; }));
    EXPECT_EQ(buttonText(onboarding, "nextButton"), T::get("next"));

    click(onboarding, "skipButton");
    ASSERT_NE(waitFor<WelcomeScreen>(), nullptr);
    EXPECT_EQ(readFile(storageFile(".onboarding_done")), QByteArray("done"));
}

TEST_F(FirstRun, LanguageChangesShowAtOnce) {
    Navigator* n = navigator();
    auto* onboarding = new OnboardingScreen;
    n->pushNoWait(onboarding);
    // The language is changed while the screen is open, and the texts are read with no wait in
    // between, so they must be updated within the call itself.
    languageController().setLanguage(QStringLiteral("zh"));
    EXPECT_EQ(buttonText(onboarding, "skipButton"), T::get("skip", "zh"));
    EXPECT_EQ(buttonText(onboarding, "nextButton"), T::get("next", "zh"));
    EXPECT_EQ(label(onboarding, "pageTitle"), T::get("ob1Title", "zh"));

    auto* welcome = new WelcomeScreen;
    n->replace(welcome);
    languageController().setLanguage(QStringLiteral("fr"));
    EXPECT_EQ(label(welcome, "greeting"), T::get("welcomeToApp", "fr"));
    EXPECT_EQ(buttonText(welcome, "skipButton"), T::get("skip", "fr"));
}

TEST_F(FirstRun, WelcomeCountsDownFiveSecondsThenOpensTheList) {
    // The profile has to be on disk before the welcome is created, because the name is loaded from
    // it.
    writeFile(storageFile(".profile"), R"({"name":"Ana"})");
    Navigator* n = navigator();
    auto* welcome = new WelcomeScreen;
    QPointer<WelcomeScreen> alive = welcome;
    n->pushNoWait(welcome);
    ASSERT_TRUE(waitUntil([&] { return welcome->userName() == "Ana"; }));
    // With a name the greeting ends in a comma and the name stands in a label of its own; without
    // one it is a single sentence, as the walk above shows.
    EXPECT_EQ(label(welcome, "greeting"), T::get("welcome") + ",");
    EXPECT_EQ(label(welcome, "userName"), "Ana");

    std::vector<int> seen;
    // The wait doubles as a recorder: each poll adds secondsLeft() only when it differs from the
    // last value, so many polls within a second leave one entry. It ends when the welcome has been
    // deleted, and 8000 ms leaves room beyond the five seconds.
    const bool opened = waitUntil(
        [&] {
            if (!alive) return true;
            if (seen.empty() || seen.back() != alive->secondsLeft()) seen.push_back(alive->secondsLeft());
            return false;
        },
        8000);
    ASSERT_TRUE(opened);
    // There is no 0 in the list: after 1 the welcome gives way to the project list.
    EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(n->top()->property("screenName"), "projects");
    EXPECT_EQ(n->depth(), 1);
}

TEST_F(FirstRun, WelcomeTapGoesAtOnceOrStaysWithoutAList) {
    Navigator* n = navigator();
    auto* welcome = new WelcomeScreen;
    n->pushNoWait(welcome);
    // No project list to open: the greeting stays, its countdown stopped.
    WelcomeScreen::projectsFactory() = [] { return static_cast<Screen*>(nullptr); };
    // A tap in the top right corner, to show that the whole surface reacts and not just the texts
    // or the button.
    QTest::mouseClick(welcome, Qt::LeftButton, {}, QPoint(welcome->width() - 5, 5));
    EXPECT_EQ(n->top(), welcome);
    EXPECT_FALSE(welcome->timerRunning());

    // Once a list can be made again, skip still leaves the welcome, although its countdown has
    // stopped.
    WelcomeScreen::projectsFactory() = [] { return static_cast<Screen*>(new ProjectsStub); };
    click(welcome, "skipButton");
    EXPECT_EQ(n->top()->property("screenName"), "projects");
    EXPECT_EQ(n->depth(), 1);
}

// A guide with a callback reports that it is finished but does not close itself, which is why it
// can finish twice here and still lie under the second guide at the end.
TEST_F(FirstRun, TutorialTurnsPagesAndFinishes) {
    Navigator* n = navigator();
    n->pushNoWait(new ProjectsStub);
    int finished = 0;
    auto* guide = new TutorialScreen([&] { ++finished; });
    n->pushNoWait(guide);
    auto* prev = guide->findChild<QPushButton*>("previousButton");
    ASSERT_NE(prev, nullptr);
    // There is nothing before page 0, so the previous button is hidden there and appears from page
    // 1 on.
    EXPECT_FALSE(prev->isVisibleTo(guide));
    EXPECT_EQ(buttonText(guide, "nextButton"), T::get("next"));
    // Four clicks lead from page 0 to page 4, the last of five. Each turn must end its animation
    // before the next click.
    for (int page = 1; page < 5; ++page) {
        click(guide, "nextButton");
        ASSERT_TRUE(waitUntil([&] { return guide->currentPage() == page && !guide->pageView()->isAnimating(); }));
        EXPECT_TRUE(prev->isVisibleTo(guide));
    }
    EXPECT_EQ(buttonText(guide, "nextButton"), T::get("beginNow"));
    // Arriving on the last page does not finish the guide; only the next click there does.
    EXPECT_EQ(finished, 0);
    click(guide, "previousButton");
    ASSERT_TRUE(waitUntil([&] { return guide->currentPage() == 3; }));
    EXPECT_EQ(buttonText(guide, "nextButton"), T::get("next"));
    click(guide, "nextButton");
    ASSERT_TRUE(waitUntil([&] { return guide->currentPage() == 4 && !guide->pageView()->isAnimating(); }));
    click(guide, "nextButton");
    EXPECT_EQ(finished, 1);
    click(guide, "skipButton");
    EXPECT_EQ(finished, 2);

    // Without a callback, skip closes the guide.
    auto* plain = static_cast<TutorialScreen*>(makeTutorialScreen());
    // The pending push completes when the guide closes itself, so waiting for it proves that skip
    // did so.
    auto done = n->push(plain);
    click(plain, "skipButton");
    QCoro::waitFor(std::move(done));
    EXPECT_EQ(n->top(), guide);
}

// The limit belongs to the wide form: 600 is one line and 599 is two. The title sits in no layout,
// so it is the window's width that decides and not its own.
TEST(TwoLineTitle, SwitchesFormAt600Pixels) {
    QWidget window;
    auto* title = new ui::TwoLineTitle(QStringLiteral("Event"), QStringLiteral("Roof finished"), {}, &window);
    window.resize(600, 56);
    window.show();
    EXPECT_TRUE(title->isOneLine());
    EXPECT_EQ(title->shownLines(), QStringList{"Event — Roof finished"});
    window.resize(599, 56);
    EXPECT_FALSE(title->isOneLine());
    // Only the two-line form puts the caption in capitals; the one-line form keeps "Event" as
    // given.
    EXPECT_EQ(title->shownLines(), (QStringList{"EVENT", "Roof finished"}));
    title->setTitle({});
    // An empty title keeps its line, so there are still two entries.
    EXPECT_EQ(title->shownLines(), (QStringList{"EVENT", ""}));

    // A given one-line text replaces both in wide windows only.
    title->setTitle(QStringLiteral("Roof finished"));
    title->setOneLine(QStringLiteral("Roof finished · 12/03/2024"));
    // The window is still 599 wide here, so the one-line text is stored but does not show until
    // the window grows.
    EXPECT_EQ(title->shownLines(), (QStringList{"EVENT", "Roof finished"}));
    window.resize(1200, 56);
    EXPECT_EQ(title->shownLines(), QStringList{"Roof finished · 12/03/2024"});
}

TEST(TwoLineTitle, LongTitlesAreCutWithAnEllipsis) {
    QWidget window;
    window.resize(400, 56);
    auto* title = new ui::TwoLineTitle(QStringLiteral("Photo"), QString(200, QLatin1Char('x')), {}, &window);
    // The title gets a fixed 300 pixels, far too few for 200 letters, so the cut does not depend
    // on a layout.
    title->setGeometry(0, 0, 300, 56);
    window.show();
    auto* line = title->findChild<ui::ElidedLabel*>("titleText");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->shownText().endsWith(QChar(0x2026)));
    // The ellipsis takes the place of letters: the shown text must be shorter than the full 200,
    // not the full text with a sign added.
    EXPECT_LT(line->shownText().size(), 200);
}

}  // namespace
