// "Open with" on a chat file while the program runs: the second start hands
// the file to the running program, which offers to file it, and ends at once
// without a word; a second start with no file only brings the first forward.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr char kProgram[] = AMB_TEST_PROGRAM;

class OpenWith : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // A returning user with one project: the program opens on its list.
        const QString storage = dir_.filePath("home/.local/share/Ambrelith Software/ambrelith/Ambrelith");
        ASSERT_TRUE(QDir().mkpath(storage + "/projects"));
        ASSERT_TRUE(QDir().mkpath(dir_.filePath("runtime")));
        QFile::setPermissions(dir_.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray id = "3f6c2a10-5b7d-4e8f-9a01-b2c3d4e5f607";
        write(storage + "/.language", R"({"language":"en"})");
        write(storage + "/.onboarding_done", "done");
        write(storage + "/projects_index.json",
              R"([{"id":")" + id + R"(","name":"Lake house","createdAt":"2024-02-01T09:00:00.000","updatedAt":"2024-02-01T09:00:00.000"}])");
        write(storage + "/projects/" + id + ".json",
              R"({"id":")" + id + R"(","name":"Lake house","createdAt":"2024-02-01T09:00:00.000","updatedAt":"2024-02-01T09:00:00.000","events":[{"id":"1709650029100","title":"Site survey","eventDate":"2024-02-20T09:00:00.000","registeredAt":"2024-02-20T12:00:00.000"}]})");
        chat_ = dir_.filePath("WhatsApp Chat with Marc.txt");
        write(chat_, "12/20/23, 5:46 PM - Marc: Hi\n12/20/23, 5:47 PM - Ana: Hello\n");
    }
    void TearDown() override {
        for (QProcess* p : {&first_, &second_}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void start(QProcess& p, const QString& trace, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir_.filePath("home"));
        env.insert("XDG_CONFIG_HOME", dir_.filePath("home/.config"));
        env.insert("XDG_DATA_HOME", dir_.filePath("home/.local/share"));
        env.insert("XDG_STATE_HOME", dir_.filePath("home/.local/state"));
        env.insert("XDG_RUNTIME_DIR", dir_.filePath("runtime"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("AMBRELITH_SCREEN_TRACE", dir_.filePath(trace));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(kProgram, args);
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    QByteArray lastScreen(const QString& trace) const {
        QFile f(dir_.filePath(trace));
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
        return lines.isEmpty() ? QByteArray() : lines.last().trimmed();
    }
    bool waitForScreen(const QString& trace, const QByteArray& screen, int ms) const {
        const qint64 end = QDateTime::currentMSecsSinceEpoch() + ms;
        while (QDateTime::currentMSecsSinceEpoch() < end) {
            if (lastScreen(trace) == screen) return true;
            if (first_.state() == QProcess::NotRunning) return false;
            QThread::msleep(100);
        }
        return false;
    }
    QTemporaryDir dir_;
    QString chat_;
    QProcess first_, second_;
};

}  // namespace

TEST_F(OpenWith, ALaterStartHandsItsFileToTheRunningProgram) {
    start(first_, "first.trace", {});
    ASSERT_TRUE(waitForScreen("first.trace", "ProjectsScreen", 60000)) << lastScreen("first.trace").constData();

    struct Case {
        const char* what;
        QStringList args;
        QByteArray firstShows;  // the running program's top screen after
    };
    // A save of the running program in flight: its temporary file is none of
    // a later start's business (that start owns nothing in the folder).
    const QString inFlight = dir_.filePath("home/.local/share/Ambrelith Software/ambrelith/Ambrelith/projects_index.json.tmp");
    QThread::msleep(500);  // the running program's own start-up work is done
    write(inFlight, "[]");
    const Case cases[] = {
        // Nothing to file: the running program only comes forward.
        {"no file", {}, "ProjectsScreen"},
        {"a missing file", {dir_.filePath("gone.txt")}, "ProjectsScreen"},
        {"a chat file", {chat_}, "ShareTargetScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(second_, "second.trace", c.args);
        // It ends by itself, with no message waiting for a click.
        ASSERT_TRUE(second_.waitForFinished(30000)) << "the second start did not end";
        EXPECT_EQ(second_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second_.exitCode(), 0);
        if (c.firstShows == "ProjectsScreen") QThread::msleep(1000);  // time to show anything else
        EXPECT_TRUE(waitForScreen("first.trace", c.firstShows, 15000)) << lastScreen("first.trace").constData();
    }
    EXPECT_EQ(first_.state(), QProcess::Running);
    EXPECT_TRUE(QFileInfo::exists(inFlight)) << "a later start removed the running program's temporary file";
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
