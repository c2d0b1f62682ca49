/*
 * Checks the project list from its label functions up to whole user flows: creating, editing,
 * archiving, deleting, backing up, changing the theme and leaving. The first tests call the label
 * and card functions directly. The others share the ProjectsUi fixture: they write project files
 * with store(), build the application with openList(), act through simulated clicks and keys, and
 * then compare the screen with the JSON on disk. Files have to be stored before openList(), or be
 * followed by loadProjects(), for the list to show them. Work runs asynchronously, so results are
 * polled with waitUntil. Language and theme are shared by the whole process, which is why tests
 * set them and put them back.
 */
#include <gtest/gtest.h>

#include "app_lifecycle.h"
#include "app_root.h"
#include "models/timestamps.h"
#include "screens/projects/project_forms.h"
#include "screens/projects/project_labels.h"
#include "screens/events/timeline_screen.h"
#include "screens/projects/projects_screen.h"
#include "services/backup_service.h"
#include "services/backup_settings.h"
#include "services/settings_controllers.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "test_support.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <ctime>
#include <memory>

using testsupport::readFile;
using testsupport::waitUntil;
using testsupport::writeFile;

namespace {

// Text without a zone suffix becomes local time, so this has to be called while the test's time
// zone is in force.
QDateTime local(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

}  // namespace

TEST(ProjectLabels, FolderLabelNeverSplitsACharacter) {
    struct Case {
        QString name, label;
    };
    // The expected labels follow a few rules. A single word of up to eight units is kept whole in
    // capitals, a longer one is cut to three, and several words give the initials of the first
    // two. Length counts UTF-16 units, but a cut that falls inside a character moves to its end:
    // "ab" plus an emoji has its third unit in the middle of the surrogate pair, so the label has
    // four units.
    const Case cases[] = {
        {"casa", "CASA"},
        {"Kitchen", "KITCHEN"},
        {"Renovation", "REN"},
        {"12345678", "12345678"},
        {"  mi   casa\tnueva ", "MC"},
        {"", "?"},
        {" \t\n ", "?"},
        {"ébano", "ÉBANO"},
        // A letter with a combining mark and a surrogate pair stay whole.
        {QString::fromUtf8("e\u0301cole primaire"), QString::fromUtf8("E\u0301P")},
        {QString::fromUtf8("\U0001F3E1 hogar"), QString::fromUtf8("\U0001F3E1H")},
        {QString::fromUtf8("ab\U0001F600defghij"), QString::fromUtf8("AB\U0001F600")},
        {QString::fromUtf8("ae\u0301\u0301ghijkl"), QString::fromUtf8("AE\u0301\u0301")},
        {QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467 familia"),
         QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467F")},
    };
    // The name is printed on failure because the loop gives no other hint of which case it was.
    for (const Case& c : cases) EXPECT_EQ(projects::folderLabel(c.name), c.label) << c.name.toStdString();
}

TEST(ProjectLabels, DatesCountCalendarDays) {
    // The language has to be set before the table is built, because its expected labels are
    // fetched with T::get at that moment.
    languageController().setLanguage(QStringLiteral("en"));
    testsupport::TimeZone zone("Europe/Madrid");
    auto daysAgo = [](int n) { return T::get("daysAgoFmt").replace("{n}", QString::number(n)); };
    struct Case {
        const char* what;
        const char* then;
        const char* now;
        QString label;
    };
    // Same day gives today, one day back yesterday, two to six days a count, and anything older or
    // on a later day the date. The "Z" case is 00:30 on 10 May in Madrid, two hours ahead of UTC
    // in May, hence today. Elapsed hours would mislead: 00:10 to 23:50 on the autumn change day
    // lasts 24 h 40 min and is still one day, while 29 March 23:30 to 31 March 00:20 lasts 24 h 50
    // min and counts as two.
    const Case cases[] = {
        {"earlier the same day", "2024-05-10T00:05:00", "2024-05-10T23:55:00", T::get("today")},
        {"late yesterday, under a day ago", "2024-05-09T23:30:00", "2024-05-10T08:00:00", T::get("yesterday")},
        {"25 hours ago", "2024-05-09T07:00:00", "2024-05-10T08:00:00", T::get("yesterday")},
        {"six calendar days", "2024-05-04T23:59:00", "2024-05-10T00:01:00", daysAgo(6)},
        {"seven calendar days", "2024-05-03T12:00:00", "2024-05-10T12:00:00", "03/05/2024"},
        {"a long time ago", "2023-12-25T10:00:00.123456", "2024-05-10T12:00:00", "25/12/2023"},
        {"a date alone", "2024-05-08", "2024-05-10T12:00:00", daysAgo(2)},
        {"a zone suffix", "2024-05-09T22:30:00Z", "2024-05-10T09:00:00", T::get("today")},
        // Spring forward: 02:00 became 03:00 on 31 March 2024, so 23.5 h
        // of clock time are 22.5 h of real time. Still yesterday.
        {"across the spring change", "2024-03-30T23:30:00", "2024-03-31T23:00:00", T::get("yesterday")},
        {"two days across the spring change", "2024-03-29T23:30:00", "2024-03-31T00:20:00", daysAgo(2)},
        // Fall back: 03:00 became 02:00 on 27 October 2024.
        {"across the autumn change", "2024-10-26T23:30:00", "2024-10-27T00:10:00", T::get("yesterday")},
        {"same day across the autumn change", "2024-10-27T00:10:00", "2024-10-27T23:50:00", T::get("today")},
        {"later today", "2024-05-10T20:00:00", "2024-05-10T08:00:00", T::get("today")},
        {"a later day", "2024-05-12T20:00:00", "2024-05-10T08:00:00", "12/05/2024"},
        {"empty", "", "2024-05-10T08:00:00", ""},
        {"unparsable", "yesterday-ish", "2024-05-10T08:00:00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(projects::formatProjectDate(QString::fromLatin1(c.then), local(c.now)), c.label);
    }
    languageController().setLanguage(QStringLiteral("es"));
}

TEST(ProjectLabels, CardReadsWhatItCanOfAProject) {
    // Every field except createdAt has a wrong JSON type, and readCard must fall back field by
    // field instead of failing. With updatedAt unusable, the last change comes from createdAt. The
    // text "yes" does not count as archived.
    const Json p = Json::parse(R"({"id": 7, "name": ["x"], "description": 3, "events": {"a": 1},
                                   "createdAt": "2024-01-02T03:04:05.000", "updatedAt": false, "archived": "yes"})");
    const projects::CardInfo c = projects::readCard(p);
    EXPECT_EQ(c.id, "");
    EXPECT_FALSE(c.hasName);
    EXPECT_EQ(c.description, "");
    EXPECT_EQ(c.eventCount, 0);
    EXPECT_EQ(c.lastChange, "2024-01-02T03:04:05.000");
    EXPECT_FALSE(c.archived);
    // An empty name is still a name: hasName tells a missing or mistyped name from one that is
    // blank. Events are counted by array length, so two empty objects make 2.
    const projects::CardInfo empty = projects::readCard(Json::parse(R"({"name": "", "events": [{}, {}]})"));
    EXPECT_TRUE(empty.hasName);
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.eventCount, 2);
}

// ---------------------------------------------------------------- the screens

class ProjectsUi : public ::testing::Test {
protected:
    // The exit hook is replaced by a counter, so that confirming the exit dialog does not end the
    // test program. It captures this fixture, so every test installs its own.
    void SetUp() override {
        languageController().setLanguage(QStringLiteral("es"));
        AppLifecycle::exitHook() = [this] { ++exits; };
    }
    // The order matters. Popups and dialogs go first, then a running backup finishes, then the
    // application is destroyed, and last the deferred deletions are carried out. All this happens
    // before the storage member is destroyed, so nothing is still working on its files.
    void TearDown() override {
        closePopups();
        // A run the test started (opening, exit) ends before its folder goes.
        QCoro::waitFor(BackupService::waitForRunningRun());
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        languageController().setLanguage(QStringLiteral("es"));
    }

    // Builds a new application, replacing any earlier one, with the list as the bottom screen. The
    // width decides between the narrow layout, with its title strip, and the wide one. On return
    // the first load has ended and pending layout events are done, so card rectangles can be used
    // for clicks.
    ProjectsScreen* openList(int width = 1000) {
        app = std::make_unique<AmbrelithApp>();
        new AppLifecycle(app.get());
        app->resize(width, 760);
        app->show();
        auto* s = new ProjectsScreen;
        app->navigator()->removeAllAndPush(s);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function has to return the screen.
        EXPECT_TRUE(waitUntil([s] { return !s->loading(); }));
        QApplication::processEvents();
        return s;
    }
    void waitLoaded(ProjectsScreen* s) {
        // A reload shows the spinner first; wait for it to end.
        waitUntil([s] { return s->loading(); }, 300);
        // The wait above may time out without harm, since a quick reload can be over before it is
        // seen. Without that wait, this check could pass before the reload had even begun.
        ASSERT_TRUE(waitUntil([s] { return !s->loading(); }));
        QApplication::processEvents();
    }

    // Closes popups until none is left, as a menu may have opened another, and then rejects an
    // open dialog, which counts as cancelling it.
    static void closePopups() {
        while (QWidget* w = QApplication::activePopupWidget()) w->close();
        if (ui::Dialog* d = ui::openDialog()) d->reject();
        QApplication::processEvents();
    }

    // Index of the project with the given name in the screen's list, or -1.
    static int indexOf(ProjectsScreen* s, const QString& name) {
        for (int i = 0; i < int(s->projects().size()); ++i)
            if (json::textOr(s->projects()[i], "name") == name) return i;
        return -1;
    }

    // Opens a card's menu with the mouse and picks the entry with that value.
    static void pickFromCardMenu(ProjectsScreen* s, int project, const QString& value) {
        // The number is an index into projects(), not a row of the view; rows also hold the hint
        // and the archived header. An empty rectangle means that the card is not shown. A failed
        // ASSERT leaves only this helper, and the calling test goes on.
        const QRect r = s->menuButtonRect(project);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(s->listView()->viewport(), Qt::LeftButton, {}, r.center());
        QMenu* menu = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
        QAction* chosen = nullptr;
        // The entry is found by its data value and not by its text, so the helper works in every
        // language.
        for (QAction* a : menu->actions())
            if (a->data().toString() == value) chosen = a;
        ASSERT_NE(chosen, nullptr) << value.toStdString();
        // The menu is closed before the action runs, because the action may open a dialog or a
        // screen that needs the input the popup would hold.
        menu->close();
        chosen->trigger();
    }

    // Returns the entries' values in menu order, without separators, so callers can compare both
    // content and order. An empty list also means that no menu appeared. The menu is closed
    // through closePopups(), which would reject an open dialog as well.
    static QStringList menuValues(ProjectsScreen* s, int project) {
        QTest::mouseClick(s->listView()->viewport(), Qt::LeftButton, {}, s->menuButtonRect(project).center());
        QMenu* menu = nullptr;
        waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
        QStringList out;
        if (menu)
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) out << a->data().toString();
        closePopups();
        return out;
    }

    // Returns null when no dialog opens in time, so callers assert on the result. Waiting for the
    // window to be exposed lets the clicks and keys that follow reach a dialog that is really on
    // screen.
    static ui::Dialog* waitDialog() {
        ui::Dialog* d = nullptr;
        waitUntil([&] { return (d = ui::openDialog()) != nullptr; });
        if (d) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        }
        return d;
    }
    // Looks the button up by object name and clicks its centre as a user would, so a disabled
    // button does not react. The widget passed in must not be null.
    static void clickIn(QWidget* w, const char* name) {
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The theme dialog, opened as the user does: the settings menu, its theme entry.
    static ui::Dialog* openThemeDialog(ProjectsScreen* s) {
        clickIn(s, "settings");
        QMenu* menu = nullptr;
        waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
        QAction* theme = menu ? menu->findChild<QAction*>("theme") : nullptr;
        EXPECT_NE(theme, nullptr);
        if (!theme) return nullptr;
        menu->close();
        theme->trigger();
        return waitDialog();
    }

    // Polls until the top screen is of type S and gives null on timeout. Because the type is
    // checked, a different screen that comes up in between is passed over.
    template <typename S>
    S* waitTop() {
        S* found = nullptr;
        waitUntil([&] { return (found = qobject_cast<S*>(app->navigator()->top())) != nullptr; });
        return found;
    }

    // The text is empty while there is no message host, so polling for a message is possible at
    // any time.
    QString message() const { return ui::MessageHost::instance() ? ui::MessageHost::instance()->currentText() : QString(); }

    // Reads the index from disk, not from the screen's memory. Text that does not decode gives a
    // null value, whose size is also 0; a comparison with Json::array() is therefore stricter than
    // one with a size of 0.
    Json index() const { return json::decode(readFile(storage.root() + "/projects_index.json")).value_or(Json()); }
    Json projectFile(const QString& id) const {
        return json::decode(readFile(storage.root() + "/projects/" + id + ".json")).value_or(Json());
    }
    // Writes a project file and its index entry as a program would have.
    void store(const std::vector<Json>& projects) {
        // The index is written whole, so a second call replaces the list of projects instead of
        // adding to it. Earlier project files stay in the folder but lose their entry.
        Json idx = Json::array();
        for (const Json& p : projects) {
            const QString id = json::textOr(p, "id");
            writeFile(storage.root() + "/projects/" + id + ".json", json::encode(p));
            // The default for a missing name is a Json value and not a string. A name of another
            // type, such as the number 12, is thus copied as it is, where a string default would
            // throw.
            idx.push_back(Json{{"id", p["id"]}, {"name", p.value("name", Json(""))}});
        }
        writeFile(storage.root() + "/projects_index.json", json::encode(idx));
    }
    // Makes a valid project without events under a new id. One time serves for both stamps, so an
    // old date makes the project old in every respect. The archived key is written only when true,
    // as an active project has none.
    static Json stored(const char* name, const QString& updatedAt, bool archived = false) {
        Json p = Json::object();
        p["id"] = ids::newProjectId().toStdString();
        p["name"] = name;
        p["description"] = "";
        p["createdAt"] = updatedAt.toStdString();
        p["updatedAt"] = updatedAt.toStdString();
        p["events"] = Json::array();
        if (archived) p["archived"] = true;
        return p;
    }

    // Declared before the application so that it is destroyed after it.
    testsupport::FreshStorage storage;
    std::unique_ptr<AmbrelithApp> app;
    // Counts the calls of the exit hook; tests compare it to show that cancelling does not leave
    // and that confirming leaves once.
    int exits = 0;
};

// Takes one project through its whole life. The steps build on each other: each starts from the
// state the last one left and checks the project file, the index and the list.
TEST_F(ProjectsUi, CreateEditArchiveUnarchiveAndDeleteThroughTheScreens) {
    ProjectsScreen* list = openList();
    ASSERT_TRUE(list->projects().empty());
    EXPECT_EQ(list->findChild<QLabel*>("emptyTitle")->text(), T::get("noImportedProjects"));
    EXPECT_TRUE(list->findChild<QLabel*>("emptyTitle")->isVisible());

    // New project: blanks only are refused with the heading's text.
    clickIn(list, "newProject");
    auto* form = waitTop<NewProjectScreen>();
    ASSERT_NE(form, nullptr);
    form->nameField()->setText("   ");
    clickIn(form, "createProject");
    EXPECT_TRUE(waitUntil([&] { return message() == T::get("projectName"); }));
    EXPECT_EQ(index().size(), 0u);
    form->nameField()->setText("  Casa   de campo ");
    form->descriptionField()->setPlainText("\n  Reforma  del tejado \n");
    clickIn(form, "createProject");
    // The test does not name the screen that comes next, as a guide may or may not follow; it is
    // enough that the form is no longer on top.
    ASSERT_TRUE(waitUntil([&] { return !app->navigator()->top() || app->navigator()->top() != form; }));

    // Created: the file and the index agree, trimmed, inner blanks kept.
    const Json idx = index();
    ASSERT_EQ(idx.size(), 1u);
    const QString id = json::textOr(idx[0], "id");
    EXPECT_TRUE(ids::isProjectId(id));
    Json p = projectFile(id);
    EXPECT_EQ(p["name"], "Casa   de campo");
    EXPECT_EQ(p["description"], "Reforma  del tejado");
    EXPECT_EQ(p["events"], Json::array());
    // Both stamps are equal at creation, so the edit further down can show that updatedAt alone
    // moves on.
    EXPECT_EQ(p["createdAt"], p["updatedAt"]);
    EXPECT_EQ(idx[0]["name"], "Casa   de campo");

    // The guide follows the form; the list has reloaded underneath. (Without
    // a guide in this build the list is on top again.)
    ASSERT_TRUE(waitUntil([&] { return list->projects().size() == 1 && !list->loading(); }));
    while (app->navigator()->top() != list) app->navigator()->pop();
    QApplication::processEvents();
    EXPECT_EQ(list->listModel()->data(list->listModel()->index(0), Qt::DisplayRole).toString(), "Casa   de campo");
    // "CD" comes from "Casa" and "de", the first two words; the third adds nothing, and the run of
    // blanks between them does not count as a word.
    EXPECT_EQ(list->listModel()->data(list->listModel()->index(0), projects::ProjectListModel::FolderLabelRole).toString(),
              "CD");
    EXPECT_EQ(list->listModel()->data(list->listModel()->index(0), projects::ProjectListModel::DateTextRole).toString(),
              T::get("today"));

    // Edit: an empty name is refused with the edit form's own text.
    pickFromCardMenu(list, 0, "edit");
    auto* edit = waitTop<EditProjectScreen>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->nameController()->text(), "Casa   de campo");
    EXPECT_EQ(edit->descriptionController()->toPlainText(), "Reforma  del tejado");
    edit->nameController()->setText(" ");
    clickIn(edit, "saveButton");
    EXPECT_TRUE(waitUntil([&] { return message() == T::get("projectRequired"); }));
    EXPECT_EQ(projectFile(id)["name"], "Casa   de campo");
    edit->nameController()->setText(" Casa nueva ");
    edit->descriptionController()->setPlainText("");
    const Json before = projectFile(id);
    // A few milliseconds pass so that the new updatedAt differs from the old one. Otherwise the
    // strict comparison below could fail on a fast machine.
    QTest::qWait(5);
    clickIn(edit, "saveAction");
    ASSERT_TRUE(waitUntil([&] { return app->navigator()->top() == list; }));
    waitLoaded(list);
    p = projectFile(id);
    EXPECT_EQ(p["name"], "Casa nueva");
    EXPECT_EQ(p["description"], "");
    EXPECT_EQ(p["createdAt"], before["createdAt"]);
    // The stamps are compared as text, which gives the order in time because both are written in
    // the same format with the largest unit first.
    EXPECT_GT(p["updatedAt"].get<std::string>(), before["updatedAt"].get<std::string>());
    EXPECT_EQ(index()[0]["name"], "Casa nueva");
    // The index keeps its own copy of updatedAt, and it has to change together with the project
    // file.
    EXPECT_EQ(index()[0]["updatedAt"], p["updatedAt"]);
    EXPECT_EQ(json::textOr(list->projects()[0], "name"), "Casa nueva");

    // Archive: the card moves to the collapsed section.
    EXPECT_EQ(menuValues(list, 0), (QStringList{"stats", "edit", "archive", "delete"}));
    pickFromCardMenu(list, 0, "archive");
    ASSERT_TRUE(waitUntil([&] { return message() == T::get("projectArchived"); }));
    p = projectFile(id);
    EXPECT_EQ(p["archived"], true);
    EXPECT_TRUE(p.contains("archivedAt"));
    EXPECT_EQ(index()[0]["updatedAt"], p["updatedAt"]);
    ASSERT_EQ(list->listModel()->rowCount(), 1);  // only the header
    EXPECT_EQ(list->listModel()->kind(0), projects::RowKind::archivedHeader);
    EXPECT_EQ(list->listModel()->data(list->listModel()->index(0), Qt::DisplayRole).toString(),
              T::get("archivedSection").replace("{n}", "1"));
    // A card in the collapsed section has no rectangle, which is the case pickFromCardMenu()
    // refuses before clicking.
    EXPECT_TRUE(list->cardRect(0).isEmpty());

    // A tap on the header shows the dimmed card with the unarchive entry.
    QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, {},
                      list->listView()->visualRect(list->listModel()->index(list->headerRow())).center());
    EXPECT_EQ(list->listModel()->rowCount(), 2);
    EXPECT_EQ(list->listModel()->kind(1), projects::RowKind::archivedCard);
    // The project is still number 0, although its card now sits in row 1 below the header.
    EXPECT_EQ(menuValues(list, 0), (QStringList{"stats", "edit", "unarchive", "delete"}));
    pickFromCardMenu(list, 0, "unarchive");
    ASSERT_TRUE(waitUntil([&] { return message() == T::get("projectUnarchived"); }));
    p = projectFile(id);
    // Unarchiving removes both keys instead of writing false, so the file again looks like one
    // that was never archived.
    EXPECT_FALSE(p.contains("archived"));
    EXPECT_FALSE(p.contains("archivedAt"));
    // With nothing archived the header goes too, and the card is back in row 0.
    EXPECT_EQ(list->listModel()->kind(0), projects::RowKind::card);

    // Delete: cancelling keeps everything; confirming removes file and entry.
    pickFromCardMenu(list, 0, "delete");
    ui::Dialog* d = waitDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QCheckBox*>("deleteBackupCopy"), nullptr);  // no backup copy to offer
    // The question is looked for among all labels and must match in full, including the quoted
    // name, so the user can see which project is meant.
    bool mentionsName = false;
    for (QLabel* l : d->findChildren<QLabel*>())
        mentionsName |= l->text() == T::get("deleteProjectConfirm") + " \"Casa nueva\"?";
    EXPECT_TRUE(mentionsName);
    clickIn(d, "cancelButton");
    // That something does not happen cannot be polled for, so a short fixed wait gives a wrong
    // deletion time to show.
    QTest::qWait(50);
    EXPECT_TRUE(QFileInfo::exists(storage.root() + "/projects/" + id + ".json"));
    pickFromCardMenu(list, 0, "delete");
    d = waitDialog();
    ASSERT_NE(d, nullptr);
    clickIn(d, "actionButton");
    ASSERT_TRUE(waitUntil([&] { return message() == T::get("projectDeleted"); }));
    EXPECT_FALSE(QFileInfo::exists(storage.root() + "/projects/" + id + ".json"));
    EXPECT_EQ(index(), Json::array());
    EXPECT_TRUE(list->projects().empty());
    EXPECT_TRUE(list->findChild<QLabel*>("emptyTitle")->isVisible());
}

TEST_F(ProjectsUi, LeavingTheNewProjectFormStillReloadsAndStoresNothing) {
    ProjectsScreen* list = openList();
    clickIn(list, "newProject");
    auto* form = waitTop<NewProjectScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), form->nameField()) << "the first field has the focus";
    form->nameField()->setText("Nunca guardado");
    // Something typed: going back asks, and keeping on editing is the default.
    QTest::keyClick(form->nameField(), Qt::Key_Escape);
    ui::Dialog* question = waitDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), T::get("discardChangesTitle"));
    // Return goes to whatever widget has the focus, not to a named button. This shows that the
    // answer given without choosing is the one that keeps the text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return ui::openDialog() == nullptr; }));
    QTest::qWait(20);
    EXPECT_EQ(app->navigator()->top(), form);
    EXPECT_EQ(form->nameField()->text(), "Nunca guardado");
    QTest::keyClick(form->nameField(), Qt::Key_Escape);
    question = waitDialog();
    ASSERT_NE(question, nullptr);
    clickIn(question, "actionButton");
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<NewProjectScreen*>(app->navigator()->top()) == nullptr; }));
    waitLoaded(list);
    EXPECT_EQ(index(), Json::array());
    // And the edit form, left the same way, stores nothing either.
    store({stored("Uno", timestamps::nowText())});
    // store() writes the files behind the screen's back, so the list has to be told to load them.
    // The loop after it then removes anything that still lies above the list.
    QCoro::waitFor(list->loadProjects());
    while (app->navigator()->top() != list) app->navigator()->pop();
    // The raw bytes are kept, so that even a save with the same values but a new time would be
    // noticed.
    const QByteArray file = readFile(storage.root() + "/projects/" + json::textOr(list->projects()[0], "id") + ".json");
    pickFromCardMenu(list, 0, "edit");
    auto* edit = waitTop<EditProjectScreen>();
    ASSERT_NE(edit, nullptr);
    edit->nameController()->setText("Otro");
    QTest::keyClick(edit->nameController(), Qt::Key_Escape);
    question = waitDialog();
    ASSERT_NE(question, nullptr);
    clickIn(question, "actionButton");
    ASSERT_TRUE(waitUntil([&] { return app->navigator()->top() == list; }));
    waitLoaded(list);
    EXPECT_EQ(readFile(storage.root() + "/projects/" + json::textOr(list->projects()[0], "id") + ".json"), file);
    // Nothing changed: back at once, no question.
    pickFromCardMenu(list, 0, "edit");
    edit = waitTop<EditProjectScreen>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit->nameController(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return app->navigator()->top() == list; }));
    EXPECT_EQ(ui::openDialog(), nullptr);
}

TEST_F(ProjectsUi, CreateProjectPressedTwiceCreatesOne) {
    ProjectsScreen* list = openList();
    clickIn(list, "newProject");
    auto* form = waitTop<NewProjectScreen>();
    ASSERT_NE(form, nullptr);
    form->nameField()->setText("Una sola vez");
    auto* create = form->findChild<QPushButton*>("createProject");
    // The test runs no event loop between the two clicks, so the second comes before the form has
    // had a turn to close. Return in the name field is a third request by another route.
    create->click();
    create->click();
    QTest::keyClick(form->nameField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<NewProjectScreen*>(app->navigator()->top()) == nullptr; }));
    // A second project could be stored after the form has gone, so the index is counted only after
    // a pause.
    QTest::qWait(100);
    EXPECT_EQ(index().size(), 1u);
}

TEST_F(ProjectsUi, ABadValueDoesNotEmptyTheList) {
    Json good = stored("Bien", timestamps::nowText());
    // Wrong types everywhere but in the id and createdAt. The project must still appear as an
    // active card, since the text "true" does not count as archived.
    Json odd = stored("x", timestamps::nowText());
    odd["name"] = 12;
    odd["description"] = Json::array({1});
    odd["events"] = "none";
    odd["updatedAt"] = Json::object();
    odd["archived"] = "true";
    Json reminders = stored("Recordatorios raros", "2020-01-01T00:00:00.000");
    reminders["events"] = Json::array({Json{{"id", "1"}, {"reminders", 5}}, 3});
    store({good, odd, reminders});
    // An index entry that is no object and one whose id is a number are passed over.
    Json idx = index();
    idx.push_back(7);
    idx.push_back(Json{{"id", 9}});
    writeFile(storage.root() + "/projects_index.json", json::encode(idx));

    ProjectsScreen* list = openList();
    ASSERT_EQ(list->projects().size(), 3u);
    auto* m = list->listModel();
    int cards = 0;
    QStringList titles;
    // Rows are counted by kind because the list also has a hint row here, as the old project is
    // suggested for archiving.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->kind(r) == projects::RowKind::card) {
            ++cards;
            titles << m->data(m->index(r), Qt::DisplayRole).toString();
        }
    EXPECT_EQ(cards, 3);
    EXPECT_TRUE(titles.contains("Bien"));
    // The name 12 is not text, so the card shows the word for an unnamed project instead of the
    // number.
    EXPECT_TRUE(titles.contains(T::get("unnamed")));
    // The old project with odd reminders is still suggested for archiving.
    ASSERT_EQ(list->suggestions().size(), 1u);
    EXPECT_EQ(list->suggestions()[0]["name"], "Recordatorios raros");
    // Cards paint without trouble.
    list->listView()->viewport()->grab();
}

TEST_F(ProjectsUi, ArchiveHintDeclinesOrArchivesTheTickedOnes) {
    const QString old = timestamps::format(QDateTime::currentDateTime().addDays(-120));
    // Five projects give three suggestions: the recent one is too new, and the last one is old but
    // already archived.
    store({stored("Viejo A", old), stored("Nuevo", timestamps::nowText()), stored("Viejo B", old), stored("Viejo C", old),
           stored("Archivado viejo", old, true)});
    ProjectsScreen* list = openList();
    ASSERT_EQ(list->suggestions().size(), 3u);
    auto* m = list->listModel();
    ASSERT_EQ(m->hintRow(), 0);
    auto* hintText = list->findChild<QLabel*>("archiveHintText");
    ASSERT_NE(hintText, nullptr);
    EXPECT_EQ(hintText->text(), T::get("archiveSuggest").replace("{n}", "3"));

    // Review: unticking every row disables the action; two of three archived.
    clickIn(list, "reviewBtn");
    ui::Dialog* d = waitDialog();
    ASSERT_NE(d, nullptr);
    auto boxes = d->findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 3);
    auto* action = d->findChild<QPushButton*>("actionButton");
    // Each box starts ticked, so one click clears it. Clicking instead of setting the state goes
    // the way the user does.
    for (QCheckBox* b : boxes) {
        EXPECT_TRUE(b->isChecked());
        b->click();
    }
    EXPECT_FALSE(action->isEnabled());
    // Ticking the first and third again leaves "Viejo B" as the one declined; the boxes stand in
    // the order in which the projects were stored.
    boxes[0]->click();
    boxes[2]->click();
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(boxes[1]->text(), "Viejo B");
    clickIn(d, "actionButton");
    ASSERT_TRUE(waitUntil([&] { return message() == T::get("projectsArchived").replace("{n}", "2"); }));
    // The message can appear before the list has reloaded, so the counts below wait for that as
    // well.
    waitUntil([&] { return !list->loading(); });
    int archived = 0;
    for (const Json& p : list->projects()) archived += StorageService::isArchived(p);
    // Two were archived just now and one was stored that way, which makes 3.
    EXPECT_EQ(archived, 3);
    EXPECT_TRUE(list->suggestions().empty());  // B was declined
    const Json dismissed = json::decode(readFile(storage.root() + "/.archive_dismissed")).value_or(Json());
    ASSERT_EQ(dismissed.size(), 1u);
    // The stored value is the updatedAt text of the declined project. A later change gives the
    // project another time, so the entry no longer matches it.
    EXPECT_EQ(dismissed.begin().value(), old.toStdString());
    EXPECT_EQ(m->hintRow(), -1);

    // "Not now" hides the hint at once and for later reloads until a change.
    testsupport::FreshStorage other;
    store({stored("Viejo", old)});
    QCoro::waitFor(list->loadProjects());
    ASSERT_EQ(list->suggestions().size(), 1u);
    ASSERT_NE(list->findChild<QLabel*>("archiveHintText"), nullptr);
    // Looked up again, because the label held in hintText belonged to the earlier hint row. A
    // single suggestion has a text of its own, without a number.
    EXPECT_EQ(list->findChild<QLabel*>("archiveHintText")->text(), T::get("archiveSuggestOne"));
    clickIn(list, "notNow");
    ASSERT_TRUE(waitUntil([&] { return list->suggestions().empty(); }));
    EXPECT_EQ(m->hintRow(), -1);
    // The reload shows that the answer is kept on disk and not just in the open screen.
    QCoro::waitFor(list->loadProjects());
    EXPECT_TRUE(list->suggestions().empty());
    EXPECT_TRUE(QFileInfo::exists(other.root() + "/.archive_dismissed"));
}

TEST_F(ProjectsUi, CancellingTheReviewChangesNothing) {
    const QString old = timestamps::format(QDateTime::currentDateTime().addDays(-100));
    store({stored("Viejo", old)});
    ProjectsScreen* list = openList();
    clickIn(list, "reviewBtn");
    ui::Dialog* d = waitDialog();
    ASSERT_NE(d, nullptr);
    clickIn(d, "cancelButton");
    QTest::qWait(50);
    EXPECT_EQ(list->suggestions().size(), 1u);
    // Cancelling is not the same as declining: no record is written, and the suggestion stays.
    EXPECT_FALSE(QFileInfo::exists(storage.root() + "/.archive_dismissed"));
    EXPECT_FALSE(StorageService::isArchived(projectFile(json::textOr(list->projects()[0], "id"))));
}

TEST_F(ProjectsUi, AllArchivedShowsOnlyTheCollapsedHeader) {
    store({stored("A", timestamps::nowText(), true), stored("B", timestamps::nowText(), true)});
    ProjectsScreen* list = openList();
    auto* m = list->listModel();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->data(m->index(0), Qt::DisplayRole).toString(), T::get("archivedSection").replace("{n}", "2"));
    // The text for an empty list belongs to a list without projects; two archived ones are enough
    // to keep it hidden.
    EXPECT_FALSE(list->findChild<QLabel*>("emptyTitle")->isVisible());
    QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, {}, list->listView()->visualRect(m->index(0)).center());
    EXPECT_TRUE(list->showArchived());
    // The header plus two cards make 3 rows, and a second click on the header brings the count
    // back to 1.
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->kind(1), projects::RowKind::archivedCard);
    QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, {}, list->listView()->visualRect(m->index(0)).center());
    EXPECT_EQ(m->rowCount(), 1);
}

TEST_F(ProjectsUi, ThemeDialogLanguageAndExit) {
    // A width of 560 gives the narrow layout and 900, set below, the wide one, so the strip has to
    // follow a resize and not just the first size.
    ProjectsScreen* list = openList(560);
    // Narrow: the title stands in the strip under the bar.
    EXPECT_TRUE(list->findChild<QWidget*>("titleStrip")->isVisible());
    EXPECT_EQ(list->findChild<QLabel*>("stripTitle")->text(), T::get("myProjects"));
    app->resize(900, 760);
    QApplication::processEvents();
    EXPECT_FALSE(list->findChild<QWidget*>("titleStrip")->isVisible());

    // Theme: the dialog offers the three modes with the current one chosen.
    themeController().setTheme(ThemeMode::system);
    clickIn(list, "settings");
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    QAction* theme = menu->findChild<QAction*>("theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_TRUE(theme->text().startsWith(T::get("menuTheme")));
    EXPECT_TRUE(theme->text().endsWith(T::get("systemMode")));
    menu->close();
    theme->trigger();
    ui::Dialog* d = waitDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->findChild<QRadioButton*>("theme_system")->isChecked());
    clickIn(d, "theme_dark");
    ASSERT_TRUE(waitUntil([] { return themeController().themeMode() == ThemeMode::dark; }));
    // The mode changes in memory before the file is known to be written, so the file is polled for
    // separately. The comparison is with its exact text.
    EXPECT_TRUE(waitUntil([&] { return readFile(storage.root() + "/.theme") == R"({"theme":"dark"})"; }));
    // Dismissing changes nothing.
    clickIn(list, "settings");
    ASSERT_TRUE(waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    theme = menu->findChild<QAction*>("theme");
    menu->close();
    theme->trigger();
    d = waitDialog();
    ASSERT_NE(d, nullptr);
    d->reject();
    QTest::qWait(20);
    EXPECT_EQ(themeController().themeMode(), ThemeMode::dark);
    // Back to light, as the controller outlives this test.
    themeController().setTheme(ThemeMode::light);

    // Language: every text of the list follows at once.
    store({stored("Uno", timestamps::nowText())});
    QCoro::waitFor(list->loadProjects());
    languageController().setLanguage(QStringLiteral("fr"));
    // The language is named in the call, so the expected text does not depend on the controller
    // under test. There is no wait: the texts must have changed when setLanguage returns.
    EXPECT_EQ(list->findChild<QToolButton*>("newProject")->text(), T::get("newProject", "fr"));
    EXPECT_EQ(list->findChild<QToolButton*>("exit")->text(), T::get("exit", "fr"));
    EXPECT_EQ(list->listModel()->data(list->listModel()->index(0), projects::ProjectListModel::DateTextRole).toString(),
              T::get("today", "fr"));
    EXPECT_EQ(list->listModel()->data(list->listModel()->index(0), projects::ProjectListModel::CountTextRole).toString(),
              "0 " + T::get("events", "fr"));

    // Exit: cancel stays; confirming ends the program.
    clickIn(list, "exit");
    d = waitDialog();
    ASSERT_NE(d, nullptr);
    clickIn(d, "cancelButton");
    QTest::qWait(20);
    EXPECT_EQ(exits, 0);
    clickIn(list, "exit");
    d = waitDialog();
    ASSERT_NE(d, nullptr);
    clickIn(d, "actionButton");
    // The hook only counts, so the application is still there after the confirmed exit and the
    // back key can be tried below.
    EXPECT_TRUE(waitUntil([&] { return exits == 1; }));

    // The back request leaves the bottom screen in place.
    QTest::keyClick(list->listView(), Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_EQ(app->navigator()->top(), list);
}

namespace {
// Lists the backup files in a folder. A folder that does not exist gives an empty list, so it can
// be polled before the first run has made it.
QStringList omniFiles(const QString& folder) { return QDir(folder).entryList({"*.omni"}, QDir::Files); }
}  // namespace

TEST_F(ProjectsUi, BackupRunsOnOpeningWhenDueAndOnExitIntoTheDefaultFolder) {
    store({stored("Casa", timestamps::nowText())});
    const QString folder = storage.home() + "/Backups";
    // Set before the list opens, because opening is what starts the run and the run needs to know
    // its folder.
    QCoro::waitFor(BackupSettings::setBackupFolder(folder));
    openList();
    EXPECT_TRUE(waitUntil([&] { return omniFiles(folder).size() == 1; }, 10000)) << "opening the list runs a due backup";

    // The backup file can be seen before the run has ended. Waiting here keeps the first run from
    // overlapping with the removal of the settings and with the run on exit.
    QCoro::waitFor(BackupService::waitForRunningRun());

    // Exit with no folder stored: the run goes to the default folder first.
    QFile::remove(storage.root() + "/.backup_settings");
    const QString fallback = storage.home() + "/Documents/Ambrelith_Backup";
    clickIn(app->navigator()->top(), "exit");
    ui::Dialog* d = waitDialog();
    ASSERT_NE(d, nullptr);
    clickIn(d, "actionButton");
    ASSERT_TRUE(waitUntil([&] { return exits == 1; }, 10000));
    // Checked once and without a wait: the exit hook must not be called before the backup file is
    // in place.
    EXPECT_EQ(omniFiles(fallback).size(), 1);
}

TEST_F(ProjectsUi, TheWindowsCloseButtonAsksBeforeLeaving) {
    ProjectsScreen* list = openList();
    Q_UNUSED(list);
    // Closing the top-level window sends it a close event, as the title bar's button does. The
    // window has to refuse it and ask first.
    app->window()->close();
    ui::Dialog* d = waitDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(app->isVisible());
    clickIn(d, "cancelButton");
    QTest::qWait(50);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(app->isVisible());
}

TEST_F(ProjectsUi, DeletingOffersTheBackupCopyAndRemovesItWhenTicked) {
    Json p = stored("Casa", timestamps::nowText());
    const QString id = json::textOr(p, "id");
    store({p});
    const QString folder = storage.home() + "/Backups";
    QCoro::waitFor(BackupSettings::setBackupFolder(folder));
    // A real backup has to exist before the list opens its dialog, since the box is offered only
    // when there is a copy to delete.
    ASSERT_TRUE(QCoro::waitFor(BackupService::performBackup()).ok);
    ASSERT_EQ(omniFiles(folder).size(), 1);

    ProjectsScreen* list = openList();
    pickFromCardMenu(list, 0, "delete");
    ui::Dialog* d = waitDialog();
    ASSERT_NE(d, nullptr);
    auto* box = d->findChild<QCheckBox*>("deleteBackupCopy");
    ASSERT_NE(box, nullptr);
    // The box starts unticked, so the copy is lost only when the user asks for it.
    EXPECT_FALSE(box->isChecked());
    // Both placeholders must have been replaced by real values; one left over would be shown to
    // the user as it stands.
    EXPECT_FALSE(box->text().contains("{date}"));
    EXPECT_FALSE(box->text().contains("{size}"));
    box->setChecked(true);
    clickIn(d, "actionButton");
    ASSERT_TRUE(waitUntil([&] { return message() == T::get("projectDeleted"); }, 10000));
    EXPECT_FALSE(QFileInfo::exists(storage.root() + "/projects/" + id + ".json"));
    EXPECT_TRUE(omniFiles(folder).isEmpty());
}

TEST_F(ProjectsUi, ACardOpensItsTimelineAndBackReturnsToTheList) {
    store({stored("Casa", timestamps::nowText())});
    ProjectsScreen* list = openList();
    const QRect card = list->cardRect(0);
    ASSERT_FALSE(card.isEmpty());
    // The click lands a quarter of the card's width to the left of its centre, 100 pixels for a
    // card 400 wide. A click there opens the project and not its menu.
    QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, {}, card.center() - QPoint(card.width() / 4, 0));
    auto* timeline = waitTop<TimelineScreen>();
    ASSERT_NE(timeline, nullptr);
    QTest::keyClick(timeline, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return app->navigator()->top() == list; }));
}

// A directory where the temporary file of an atomic write would go makes the
// write fail, even for root.
TEST_F(ProjectsUi, FailingArchiveAndDeleteSayWhatFailedInTheUsersLanguage) {
    languageController().setLanguage(QStringLiteral("en"));
    struct Case {
        const char* action;
        bool blocked;
        const char* shown;
    };
    // The last case repeats the archiving without the obstacle, which shows that the failure came
    // from the blocked write and not from the way the test acts.
    const Case cases[] = {
        {"archive", true, "archiveFailed"},
        {"delete", true, "deleteFailed"},
        {"archive", false, "projectArchived"},
    };
    for (const Case& c : cases) {
        Json p = stored("Casa", timestamps::nowText());
        const QString id = json::textOr(p, "id");
        store({p});
        // Both the index and the project file are blocked, so the action fails whichever of the
        // two is written first.
        const QString blocker = storage.root() + "/projects_index.json.tmp";
        const QString blocker2 = storage.root() + "/projects/" + id + ".json.tmp";
        if (c.blocked) {
            QDir().mkpath(blocker);
            QDir().mkpath(blocker2);
        }
        ProjectsScreen* list = openList();
        // Clears any earlier message, so that the text found below comes from this action.
        ui::MessageHost::instance()->dismiss();
        pickFromCardMenu(list, 0, c.action);
        if (QString(c.action) == "delete") {
            ui::Dialog* d = waitDialog();
            ASSERT_NE(d, nullptr);
            clickIn(d, "actionButton");
        }
        // A failure is matched by a helper that is given the text's key, while a success has to
        // equal its text exactly.
        EXPECT_TRUE(waitUntil([&] { return c.blocked ? testsupport::isFailureText(message(), c.shown) : message() == T::get(c.shown); }))
            << c.action << ": " << message().toStdString();
        // The obstacles go before the next round, which needs to write to the same index again.
        QDir(blocker).removeRecursively();
        QDir(blocker2).removeRecursively();
        closePopups();
        app.reset();
    }
}

TEST_F(ProjectsUi, TheListReloadsWhenTheTimelineCloses) {
    Json p = stored("Casa", timestamps::nowText());
    const QString id = json::textOr(p, "id");
    store({p});
    ProjectsScreen* list = openList();
    const QRect card = list->cardRect(0);
    QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, {}, card.center() - QPoint(card.width() / 4, 0));
    auto* timeline = waitTop<TimelineScreen>();
    ASSERT_NE(timeline, nullptr);
    // An event stored while the timeline is up, as its add flow does.
    const QString now = timestamps::nowText();
    const Event e(QStringLiteral("1700000000000"), QStringLiteral("Nuevo"), QString(), now, now, now);
    // Saved through the service and not through the screen, so the list underneath still holds the
    // project without events. It can show one event only by loading again on the way back.
    QCoro::waitFor(StorageService::saveEventToProject(id, e));
    QTest::keyClick(timeline, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return app->navigator()->top() == list; }));
    EXPECT_TRUE(waitUntil([&] {
        return !list->loading() && list->projects().size() == 1 && list->projects()[0]["events"].size() == 1;
    })) << "the list shows the project as stored now";
}

TEST_F(ProjectsUi, AThemeThatCannotBeSavedSaysSo) {
    languageController().setLanguage(QStringLiteral("en"));
    ProjectsScreen* list = openList();
    QDir().mkpath(storage.root() + "/.theme.tmp");
    ui::MessageHost::instance()->dismiss();
    ui::Dialog* d = openThemeDialog(list);
    ASSERT_NE(d, nullptr);
    // The mode that is not in force is chosen, so that the click is a real change and leads to a
    // write.
    clickIn(d, themeController().themeMode() == ThemeMode::dark ? "theme_light" : "theme_dark");
    EXPECT_TRUE(waitUntil([&] { return message() == T::get("settingsSaveFailed"); }));
    // The obstacle is removed before the theme is set back, so this second write does not meet it.
    QDir(storage.root() + "/.theme.tmp").removeRecursively();
    themeController().setTheme(ThemeMode::light);
}

TEST_F(ProjectsUi, UnreadableProjectFilesAreNamedAndLeftAsTheyAre) {
    languageController().setLanguage(QStringLiteral("en"));
    Json good = stored("Casa", timestamps::nowText());
    Json truncated = stored("Cortado", timestamps::nowText());
    Json notJson = stored("Texto", timestamps::nowText());
    Json folder = stored("Carpeta", timestamps::nowText());
    // All four are first stored as valid projects, which puts them in the index. Three are then
    // damaged in different ways: cut short, replaced by plain words, and replaced by a folder.
    store({good, truncated, notJson, folder});
    const QString dir = storage.root() + "/projects/";
    auto file = [&](const Json& p) { return json::textOr(p, "id") + ".json"; };
    // The first 20 bytes end inside the object, so the text cannot be parsed. They are kept to
    // show later that the file was not rewritten.
    const QByteArray cut = json::encode(truncated).left(20);
    writeFile(dir + file(truncated), cut);
    writeFile(dir + file(notJson), "just words");
    QFile::remove(dir + file(folder));
    QDir().mkpath(dir + file(folder));
    ProjectsScreen* list = openList();
    ASSERT_EQ(list->projects().size(), 1u);
    const QString shown = message();
    // One message has to name all three files, since a separate message for each would leave only
    // one of them to be read here.
    for (const Json* p : {&truncated, &notJson, &folder})
        EXPECT_TRUE(shown.contains(file(*p))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(file(good))) << "a readable file is not named";
    // section() takes the fixed part of the text before its first placeholder, so the check does
    // not depend on how the file names are joined.
    EXPECT_TRUE(shown.startsWith(T::get("unreadableProjects").section('{', 0, 0)));
    EXPECT_EQ(readFile(dir + file(truncated)), cut) << "never written to";
    EXPECT_EQ(readFile(dir + file(notJson)), "just words");
    EXPECT_TRUE(QFileInfo(dir + file(folder)).isDir());
}

// The hint row's widget goes with the row: once the suggestion is declined or
// archived, a theme, a language or a narrow window must not reach it. A
// cancelled review keeps the hint, which follows the change.
TEST_F(ProjectsUi, TheListOutlivesItsArchiveHint) {
    enum class Answer { notNow, archiveSelected, cancelReview };
    enum class Change { theme, language, narrow };
    struct Case {
        const char* name;
        Answer answer;
        Change change;
    };
    // Three answers times three changes make nine rounds, so each way the hint can go or stay
    // meets each event that updates its texts or layout.
    const Case cases[] = {
        {"not now, then theme", Answer::notNow, Change::theme},
        {"not now, then language", Answer::notNow, Change::language},
        {"not now, then narrow", Answer::notNow, Change::narrow},
        {"archived, then theme", Answer::archiveSelected, Change::theme},
        {"archived, then language", Answer::archiveSelected, Change::language},
        {"archived, then narrow", Answer::archiveSelected, Change::narrow},
        {"review cancelled, then theme", Answer::cancelReview, Change::theme},
        {"review cancelled, then language", Answer::cancelReview, Change::language},
        {"review cancelled, then narrow", Answer::cancelReview, Change::narrow},
    };
    const QString old = timestamps::format(QDateTime::currentDateTime().addDays(-120));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round has its own storage, so a suggestion declined or archived in an earlier round
        // cannot keep the hint from appearing.
        testsupport::FreshStorage rowStorage;
        // Theme and language go back to a known start, because the round before may have left the
        // dark theme or French, and choosing the same again would change nothing.
        themeController().setTheme(ThemeMode::light);
        languageController().setLanguage(QStringLiteral("es"));
        store({stored("Viejo", old), stored("Nuevo", timestamps::nowText())});
        ProjectsScreen* list = openList(1000);
        ASSERT_EQ(list->listModel()->hintRow(), 0);

        if (c.answer == Answer::notNow) {
            clickIn(list, "notNow");
        } else {
            clickIn(list, "reviewBtn");
            ui::Dialog* d = waitDialog();
            ASSERT_NE(d, nullptr);
            clickIn(d, c.answer == Answer::archiveSelected ? "actionButton" : "cancelButton");
        }
        const bool hintStays = c.answer == Answer::cancelReview;
        // After a cancelled review there is no change to wait for. In the other cases both the row
        // and the reload must be done before going on.
        if (!hintStays) {
            ASSERT_TRUE(waitUntil([&] { return list->listModel()->hintRow() < 0 && !list->loading(); }));
        }
        // The view lets go of the hint's widget on the next turn of the loop.
        QTest::qWait(20);
        // Carries out the deferred deletions, so the hint's widget is really destroyed before the
        // change below. Otherwise the change could still reach a living widget and the test would
        // prove nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        switch (c.change) {
        case Change::theme: {
            ui::Dialog* d = openThemeDialog(list);
            ASSERT_NE(d, nullptr);
            clickIn(d, "theme_dark");
            ASSERT_TRUE(waitUntil([] { return themeController().themeMode() == ThemeMode::dark; }));
            EXPECT_TRUE(waitUntil([&] { return readFile(rowStorage.root() + "/.theme") == R"({"theme":"dark"})"; }));
            break;
        }
        case Change::language:
            languageController().setLanguage(QStringLiteral("fr"));
            EXPECT_EQ(list->findChild<QToolButton*>("newProject")->text(), T::get("newProject", "fr"));
            break;
        case Change::narrow:
            app->resize(560, 760);
            // The resize takes effect through events, so they are processed before the strip is
            // checked.
            QApplication::processEvents();
            EXPECT_TRUE(list->findChild<QWidget*>("titleStrip")->isVisible());
            break;
        }
        QTest::qWait(20);
        EXPECT_EQ(app->navigator()->top(), list);
        EXPECT_EQ(list->listModel()->hintRow(), hintStays ? 0 : -1);
        auto* hintText = list->findChild<QLabel*>("archiveHintText");
        if (hintStays) {
            ASSERT_NE(hintText, nullptr);
            // The kept hint must follow the language: French after that change, Spanish after the
            // others.
            EXPECT_EQ(hintText->text(), T::get("archiveSuggestOne", c.change == Change::language ? "fr" : "es"));
        } else {
            EXPECT_EQ(hintText, nullptr) << "the hint's widget is gone with its row";
        }
        closePopups();
    }
    themeController().setTheme(ThemeMode::light);
}
