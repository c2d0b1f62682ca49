#include "instance_relay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The client blocks while it waits for its answer, so it runs on a thread of
// its own while this one serves the relay's events.
template <typename F>
auto whileServing(F work) {
    QFuture<decltype(work())> future = QtConcurrent::run(work);
    QDeadlineTimer deadline(10000);
    while (!future.isFinished() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    EXPECT_TRUE(future.isFinished()) << "the client never finished";
    future.waitForFinished();
    // Signals queued by the last read land before the caller looks.
    QCoreApplication::processEvents();
    return future.result();
}

// What a client gets back for one raw line ("" when the relay closed without answering).
QByteArray rawRequest(const QString& channel, const QByteArray& line) {
    QLocalSocket socket;
    socket.connectToServer(channel);
    if (!socket.waitForConnected(3000)) return "not connected";
    socket.write(line);
    socket.waitForBytesWritten(3000);
    QDeadlineTimer deadline(3000);
    while (!socket.canReadLine() && !deadline.hasExpired())
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) break;
    return socket.readLine().trimmed();
}

class InstanceRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.filePath("storage");
        QDir().mkpath(root);
        QObject::connect(&relay, &relay::InstanceRelay::requested,
                         [this](const std::optional<QString>& file) { requests.push_back(file); });
    }
    QString makeFile(const QString& name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("chat");
        return path;
    }
    QTemporaryDir dir;
    QString root;
    relay::InstanceRelay relay;
    std::vector<std::optional<QString>> requests;
};

}  // namespace

TEST_F(InstanceRelayTest, ALaterStartHandsItsFileToTheRunningInstance) {
    ASSERT_TRUE(relay.listen(root));
    const QString chat = makeFile("WhatsApp Chat with Marc.txt");

    EXPECT_TRUE(whileServing([&] { return relay::handOver(root, chat); }));
    EXPECT_TRUE(whileServing([&] { return relay::handOver(root + "/", std::nullopt); }));  // same folder
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], std::optional<QString>(chat));
    EXPECT_EQ(requests[1], std::nullopt);

    // Another storage folder has a channel of its own, with nobody on it.
    const QString other = dir.filePath("other");
    EXPECT_NE(relay::channelName(other), relay::channelName(root));
    EXPECT_FALSE(whileServing([&] { return relay::handOver(other, chat, 1000); }));
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(InstanceRelayTest, AnInstanceStillStartingIsWaitedFor) {
    // Two quick opens: the second arrives before the first opened its channel.
    QTimer::singleShot(400, [this] { ASSERT_TRUE(relay.listen(root)); });
    EXPECT_TRUE(whileServing([&] { return relay::handOver(root, std::nullopt, 3000); }));
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(InstanceRelayTest, RequestsAreCheckedAsTheCommandLineWouldBe) {
    ASSERT_TRUE(relay.listen(root));
    const QString chat = makeFile(QString::fromUtf8("Chat – Ünïcode & spaces, ok.txt"));
    struct Case {
        const char* what;
        QByteArray line;
        QByteArray answer;
        bool shown;
        std::optional<QString> file;
    };
    const Case cases[] = {
        {"an existing file", "open " + chat.toUtf8().toBase64() + "\n", "ok", true, chat},
        {"a missing file", "open " + dir.filePath("gone.txt").toUtf8().toBase64() + "\n", "ok", true, std::nullopt},
        {"a relative path", "open " + QByteArray("chat.txt").toBase64() + "\n", "ok", true, std::nullopt},
        {"a folder", "open " + dir.path().toUtf8().toBase64() + "\n", "ok", true, std::nullopt},
        {"show only", "show\n", "ok", true, std::nullopt},
        {"not base64", "open %%%\n", "no", false, std::nullopt},
        {"an unknown request", "delete everything\n", "no", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        requests.clear();
        const QString channel = relay::channelName(root);
        EXPECT_EQ(whileServing([&] { return rawRequest(channel, c.line); }), c.answer);
        ASSERT_EQ(requests.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(requests[0], c.file);
        }
    }
}

TEST_F(InstanceRelayTest, ARequestThatNeverEndsItsLineIsDropped) {
    ASSERT_TRUE(relay.listen(root));
    const QString channel = relay::channelName(root);
    // 100 KB without a newline: no request of ours.
    EXPECT_EQ(whileServing([&] { return rawRequest(channel, QByteArray(100 * 1024, 'a')); }), "");
    EXPECT_TRUE(requests.empty());
    // The relay still serves the next start.
    EXPECT_TRUE(whileServing([&] { return relay::handOver(root, std::nullopt); }));
    EXPECT_EQ(requests.size(), 1u);
}

#ifndef _WIN32
TEST_F(InstanceRelayTest, AChannelLeftByACrashedInstanceIsTakenOver) {
    // A crashed instance leaves its socket file behind.
    const QString channel = relay::channelName(root);
    QFile left(channel);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    ASSERT_TRUE(relay.listen(root));
    EXPECT_TRUE(whileServing([&] { return relay::handOver(root, std::nullopt); }));
    EXPECT_EQ(requests.size(), 1u);
    // Only the user may reach it.
    EXPECT_EQ(QFile::permissions(channel) & (QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
}
#endif
