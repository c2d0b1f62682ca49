// A stored project with one event for the media screens: everything a change
// must keep is in it (other lists, notes, a conversation, a reminder, a key
// of a newer version), a file-dialog double, a URL launcher double, the
// root navigator and the bottom messages.
#pragma once

#include "file_dialog_double.h"
#include "models/event.h"
#include "plugin_doubles.h"
#include "services/storage_service.h"
#include "test_support.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/screen.h"
#include "widgets/two_line_title.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

class MediaScreensTest : public ::testing::Test {
protected:
    explicit MediaScreensTest(PlatformPlugins::Lookup fallback = nullptr) : plugins(fallback) {
        plugins.route<amb::plugins::FileSelector>(&files);
        plugins.route<amb::plugins::UrlLauncher>(&launcher);
    }
    void SetUp() override {
        Navigator::setRoot(&nav);
        nav.resize(800, 700);
        nav.show();
        projectId = QCoro::waitFor(StorageService::saveProject("Home", ""));
        Json p = project();
        p["events"] = Json::parse(R"([{"id":"1700000000000","title":"Roof","description":"","eventDate":"2024-01-01T10:00:00.000",
            "registeredAt":"2024-01-01T10:00:00.000","updatedAt":"2024-01-01T10:00:00.000",
            "photos":[{"id":"p1","path":"/x.jpg","comment":"","takenAt":"","registeredAt":""}],
            "mainNote":"keep me","quickNotes":[{"id":"n1","text":"q","createdAt":""}],
            "pinned":true,"conversations":[{"id":"c1","name":"Chat"}],
            "reminders":[{"id":"r1","at":"2030-01-01T00:00:00.000","note":"","notificationId":5,"createdAt":""}],
            "futureKey":{"a":1}}])");
        StorageService::Blocking::saveProject(p);
    }
    void TearDown() override {
        while (nav.depth() > 0) nav.popScreen(nav.top());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Json project() { return *StorageService::Blocking::loadProject(projectId); }
    Json storedEvent() { return project()["events"][0]; }
    Json stored(const char* kind) { return storedEvent().value(kind, Json::array()); }
    Event event() { return Event::fromJson(storedEvent()); }
    // Stores items of kind straight into the event.
    void storeItems(const char* kind, const Json& items) {
        Json p = project();
        p["events"][0][kind] = items;
        StorageService::Blocking::saveProject(p);
    }
    // A source file in the home folder, outside the storage folder.
    QString source(const QString& name, const QByteArray& bytes = "content") {
        const QString path = QDir(storage.home()).filePath(name);
        writeFile(path, bytes);
        return path;
    }
    template <class S>
    S* open(S* screen) {
        nav.pushNoWait(screen);
        EXPECT_TRUE(waitUntil([&] { return screen->loads() >= 1; }));
        return screen;
    }
    void answerDialog(bool yes) {
        ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
        QTest::mouseClick(ui::openDialog()->findChild<QPushButton*>(yes ? "actionButton" : "cancelButton"), Qt::LeftButton);
    }
    // Every stored key of the event but the kind's list and "updatedAt" is as before.
    void expectOnlyChanged(const Json& before, const char* kind) {
        Json a = before, b = storedEvent();
        for (Json* e : {&a, &b}) {
            e->erase(kind);
            e->erase("updatedAt");
        }
        EXPECT_EQ(a, b);
        EXPECT_NE(before.value("updatedAt", ""), storedEvent().value("updatedAt", ""));
    }
    // A card's line by name ("<none>" when the card has none) and its badge's icon.
    static QString cardLine(QWidget* card, const char* name) {
        auto* l = card->findChild<ui::ElidedLabel*>(name);
        return l ? l->text() : QStringLiteral("<none>");
    }
    static QString cardIcon(QWidget* card) { return card->findChild<QLabel*>("badge")->property("iconName").toString(); }
    template <class Form>
    Form* topForm() {
        return dynamic_cast<Form*>(nav.top());
    }

    FreshStorage storage;
    FileDialogDouble files;
    UrlLauncherDouble launcher;
    PluginRoutes plugins;
    Navigator nav;
    ui::MessageHost messages{&nav};
    QString projectId;
};

}  // namespace testsupport
