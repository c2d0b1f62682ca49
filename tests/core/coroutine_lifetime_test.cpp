// Storage operations awaited from coroutines many times over; under the
// sanitizer build this catches captures destroyed twice.
#include <gtest/gtest.h>
#include "services/storage_service.h"
#include "services/settings_services.h"
#include "test_support.h"
#include <QCoro/QCoroTask>
// Drives the storage and language services through repeated coroutine calls, so that arguments and
// results cross many suspensions. One test blocks on each call with waitFor from plain code; the
// other awaits the calls inside a coroutine, countEvents, and blocks only on that. Order matters
// within a round, since the id returned by saveProject feeds each later project call.
TEST(Stress, ManyQueuedChanges) {
    testsupport::FreshStorage s;
    for (int round = 0; round < 20; ++round) {
        QString id = QCoro::waitFor(StorageService::saveProject(QString("P%1 ").arg(round) + QString(200, 'x'), "d"));
        QCoro::waitFor(StorageService::updateProject(id, "n" + QString(100, 'y'), "e"));
        Event e("1", "t", "d", "2024-01-01T10:00:00.000", "2024-01-01T10:00:00.000", "x");
        QCoro::waitFor(StorageService::saveEventToProject(id, e));
        QCoro::waitFor(StorageService::updateEventInProject(id, e));
        auto p = QCoro::waitFor(StorageService::loadProject(id));
        ASSERT_TRUE(p.has_value());
        QCoro::waitFor(StorageService::setArchived(id, true));
        // "1" is the id given to the event above, so this targets the event just saved.
        QCoro::waitFor(StorageService::deleteEventFromProject(id, "1"));
        QCoro::waitFor(StorageService::deleteProject(id));
        QCoro::waitFor(LanguageService::setLanguage("fr"));
        EXPECT_EQ(QCoro::waitFor(LanguageService::getLanguage()), "fr");
    }
    // Each round deleted its own project, so nothing may remain after the twentieth.
    auto all = QCoro::waitFor(StorageService::loadProjects());
    EXPECT_TRUE(all.empty());
}
namespace {
// Taking id by value puts a copy in the coroutine frame, where it stays valid across each
// co_await.
QCoro::Task<int> countEvents(QString id) {
    auto p = co_await StorageService::loadProject(id);
    QString name = QString("x") + id;
    // The concatenated temporaries live until the awaited call completes, as they belong to the
    // full expression.
    co_await StorageService::updateProject(id, name + "a", QString("desc") + name);
    auto q = co_await StorageService::loadProject(QString(id));
    // -1 means the first load found no project, which keeps it distinct from 0, a project without
    // events.
    co_return p ? int((*q)["events"].size()) : -1;
}
}
TEST(Stress, CoroutineCallers) {
    testsupport::FreshStorage s;
    for (int i = 0; i < 20; ++i) {
        QString id = QCoro::waitFor(StorageService::saveProject("n", "d"));
        // The project is new and only renamed, so its event count must still be 0.
        EXPECT_EQ(QCoro::waitFor(countEvents(id)), 0);
    }
}
