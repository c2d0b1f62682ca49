#include "services/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void TearDown() override { releaseSingleInstance(); }
    QString lockPath() const { return dir.filePath(".instance_lock"); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(SingleInstanceTest, TheFirstProcessTakesTheLockAndKeepsIt) {
    ASSERT_TRUE(acquireSingleInstance(dir.path()));
    EXPECT_TRUE(QFileInfo::exists(lockPath()));
    EXPECT_TRUE(acquireSingleInstance(dir.path() + "/"));  // the same folder, asked again

    // Anyone else finds it held.
    QLockFile other(lockPath());
    other.setStaleLockTime(0);
    EXPECT_FALSE(other.tryLock(0));

    releaseSingleInstance();
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
}

TEST_F(SingleInstanceTest, ALiveHolderKeepsTheLockHoweverOldItIs) {
    QLockFile running(lockPath());  // stands for the instance already running
    ASSERT_TRUE(running.tryLock(0));
    EXPECT_FALSE(acquireSingleInstance(dir.path()));

    // An instance running for an hour is still running.
    QFile file(lockPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_FALSE(acquireSingleInstance(dir.path()));

    running.unlock();
    EXPECT_TRUE(acquireSingleInstance(dir.path()));
}

TEST_F(SingleInstanceTest, ALockLeftByAnEndedProcessIsTakenOver) {
    // What a crashed instance leaves: Qt's lock file naming a process that is gone.
    QFile file(lockPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("999999999\nambrelith\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    file.close();
    EXPECT_TRUE(acquireSingleInstance(dir.path()));
}

TEST_F(SingleInstanceTest, AFolderWithoutRoomForALockStillStarts) {
    EXPECT_TRUE(acquireSingleInstance(dir.filePath("no/such/folder")));
}
