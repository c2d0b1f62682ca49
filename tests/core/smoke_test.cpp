/*
 * Checks start-up at its two ends: the choice of first screen, as a table run through
 * StartupRouter::decide, and the first call into StorageService, judged by the folder and index
 * file it leaves on disk.
 */
#include <gtest/gtest.h>

#include "app_root.h"
#include "services/storage_service.h"
#include "test_support.h"

#include <QCoro/QCoroTask>
#include <QFileInfo>

TEST(Router, ChoosesTheFirstScreen) {
    using C = StartupRouter::Choice;
    struct Case { bool loading, chosen, onboarding; C expected; };
    // Loading outranks the other flags, then a missing language choice, and onboarding decides
    // last: {false, false, true} still gives the language screen.
    const Case cases[] = {
        {true, true, true, C::loading},       {true, false, false, C::loading},
        {false, false, true, C::language},    {false, false, false, C::language},
        {false, true, true, C::onboarding},   {false, true, false, C::welcome},
    };
    for (const Case& c : cases) EXPECT_EQ(StartupRouter::decide(c.loading, c.chosen, c.onboarding), c.expected);
}

TEST(Storage, FirstAccessCreatesTheFolderAndAnEmptyIndex) {
    testsupport::FreshStorage storage;
    const auto index = QCoro::waitFor(StorageService::loadProjectsIndex());
    EXPECT_TRUE(index.empty());
    EXPECT_TRUE(QFileInfo(storage.root()).isDir());
    EXPECT_EQ(testsupport::readFile(storage.root() + "/projects_index.json"), QByteArray("[]"));
    EXPECT_TRUE(storage.root().endsWith("/Ambrelith Software/ambrelith/Ambrelith"));
}
