// Runs the recording notification server on the private session bus that
// the test was started in, and reads back what it got.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <vector>

class NotificationBus : public ::testing::Test {
protected:
    void TearDown() override {
        if (server_.state() != QProcess::NotRunning) stopServer();
    }

    QString recordPath() const { return dir_.filePath(QStringLiteral("record.jsonl")); }
    QString stateHome() const { return dir_.filePath(QStringLiteral("state")); }

    void startServer() {
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(QStringLiteral(AMB_TEST_NOTIFICATION_SERVER), {recordPath()});
        ASSERT_TRUE(server_.waitForStarted(5000));
        ASSERT_TRUE(server_.waitForReadyRead(5000)) << "the notification server did not start";
        ASSERT_EQ(server_.readLine().trimmed(), QByteArray("ready"));
    }

    // Every call the server got, in order.
    std::vector<QJsonObject> calls() const {
        std::vector<QJsonObject> out;
        QFile f(recordPath());
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty()) out.push_back(QJsonDocument::fromJson(line).object());
        return out;
    }

    std::vector<QJsonObject> notifiesTitled(const QString& summary) const {
        std::vector<QJsonObject> out;
        for (const QJsonObject& c : calls())
            if (c.value("call").toString() == "Notify" && c.value("summary").toString() == summary) out.push_back(c);
        return out;
    }

#ifdef AMB_TEST_NOTIFY_CLIENT
    // Runs the library in a fresh process (an earlier or a later start of the
    // app); answers its "<command> <result>" lines.
    QStringList client(const QStringList& commands, const QString& stateHome) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(AMB_TEST_NOTIFY_CLIENT), commands);
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0);
        return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
#endif

    void stopServer() {
        server_.kill();
        server_.waitForFinished();
    }

    static void sleepUntilMs(qint64 epochMs) {
        const qint64 left = epochMs - QDateTime::currentMSecsSinceEpoch();
        if (left > 0) QThread::msleep(static_cast<unsigned long>(left));
    }

    // The next whole second, as seconds since the epoch.
    static qint64 nextSecond() { return QDateTime::currentMSecsSinceEpoch() / 1000 + 1; }

    QTemporaryDir dir_;
    QProcess server_;
};
