#include <gtest/gtest.h>

#include "ambrelith/engine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <string>

namespace {

// A bundle in a temporary folder: the host program, and "data" with the
// stand-in library as app.so, the ICU file and the asset folder.
struct Bundle {
    // Deletes the folder when the Bundle goes, so a Bundle has to outlive the process or engine
    // that runs from it.
    QTemporaryDir dir;
    // The folders come first because QFile::copy does not create them. Each flag set to false
    // leaves out one piece of the data folder.
    explicit Bundle(bool withLibrary = true, bool withIcu = true, bool withAssets = true) {
        QDir(dir.path()).mkpath("data");
        QDir(dir.path()).mkpath("lib");
        QFile::copy(HOST_PATH, program());
        QFile::setPermissions(program(), QFile::permissions(HOST_PATH));
        for (const QFileInfo& fi : QDir(QFileInfo(HOST_PATH).absolutePath() + "/lib").entryInfoList(QDir::Files))
            QFile::copy(fi.absoluteFilePath(), dir.path() + "/lib/" + fi.fileName());
        if (withLibrary) QFile::copy(TEST_APP_PATH, data() + "/app.so");
        if (withIcu) {
            QFile f(data() + "/icudtl.dat");
            f.open(QIODevice::WriteOnly);
            f.write("icu");
        }
        if (withAssets) QDir(data()).mkpath("assets");
    }
    QString program() const { return dir.path() + "/ambrelith"; }
    QString data() const { return dir.path() + "/data"; }
};

int runHost(const Bundle& b, const QStringList& args, const QString& workingDir, int quitMs = 300) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform needs no display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ENGINE_TEST_QUIT_MS", QString::number(quitMs));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workingDir);
    p.start(b.program(), args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

// Global because the frame callback is passed as a plain function pointer, so its lambda cannot
// capture a local counter.
int g_frames = 0;

}  // namespace

TEST(Host, ExitsZeroWhenItsWindowClosesFromAnyWorkingFolder) {
    // The working folder holds nothing of the bundle, so an exit code of 0 shows that the host
    // finds its data without relying on it.
    Bundle b;
    QTemporaryDir elsewhere;
    EXPECT_EQ(runHost(b, {"--one", "two"}, elsewhere.path()), 0);
}

TEST(Host, ExitsOneWhenAPieceOfTheBundleIsMissing) {
    struct Case { bool library, icu, assets; };
    // Each case drops exactly one piece, so none can fail on account of another: {true, false,
    // true} has the library and the assets but no ICU file.
    for (const Case& c : {Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
        Bundle b(c.library, c.icu, c.assets);
        EXPECT_EQ(runHost(b, {}, b.dir.path()), 1) << c.library << c.icu << c.assets;
    }
}

TEST(Engine, RunsTheEntryWithItsArgumentsAndReportsTheFirstFrameOnce) {
    Bundle b;
    // The properties hold bare char pointers into these strings, so the strings must live as long
    // as the properties are used.
    const std::string assets = (b.data() + "/assets").toStdString();
    const std::string icu = (b.data() + "/icudtl.dat").toStdString();
    const std::string lib = (b.data() + "/app.so").toStdString();
    const char* argv[] = {"alpha", "b\xc3\xa9ta"};
    AmbEngineProperties props{};
    props.assets_path = assets.c_str();
    props.icu_data_path = icu.c_str();
    props.aot_library_path = lib.c_str();
    props.entrypoint_argc = 2;
    props.entrypoint_argv = argv;

    // Differs from props in the entry name alone, so the null result comes from the name that the
    // library does not export.
    AmbEngineProperties wrongEntry = props;
    wrongEntry.entrypoint = "nothere";
    EXPECT_EQ(AmbEngineCreate(&wrongEntry), nullptr);

    AmbEngineRef engine = AmbEngineCreate(&props);
    ASSERT_NE(engine, nullptr);
    // Checked right after creation: the entry has already run by the time AmbEngineCreate returns.
    EXPECT_EQ(qgetenv("ENGINE_TEST_ARGS"), QByteArray("alpha\nb\xc3\xa9ta\n"));

    AmbViewControllerRef controller = AmbViewControllerCreate(640, 480, engine);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(AmbViewControllerGetEngine(controller), engine);
    auto* view = static_cast<QWidget*>(AmbViewGetNativeWindow(AmbViewControllerGetView(controller)));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(640, 480));

    AmbPluginRegistrarRef reg = AmbEngineGetPluginRegistrar(engine, "sample_plugin");
    EXPECT_STREQ(AmbPluginRegistrarGetName(reg), "sample_plugin");
    EXPECT_EQ(AmbEngineGetPluginRegistrar(engine, "sample_plugin"), reg);

    // The frame callback fires once, for a hidden view too.
    AmbEngineSetNextFrameCallback(engine, [](void*) { ++g_frames; }, nullptr);
    AmbViewControllerForceRedraw(controller);
    // Several rounds, because handling one event may post another.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(g_frames, 1);
    AmbViewControllerForceRedraw(controller);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(g_frames, 1);

    EXPECT_EQ(AmbGetDpiForMonitor(99), 96u);
    AmbViewControllerDestroy(controller);
}

// The app hears once that the host ends, before its root widget goes,
// however the host ends: on its notice, or by destroying what it holds.
TEST(Engine, TellsTheAppOnceThatTheHostEndsWhileItsRootStillStands) {
    Bundle b;
    const std::string assets = (b.data() + "/assets").toStdString();
    const std::string icu = (b.data() + "/icudtl.dat").toStdString();
    const std::string lib = (b.data() + "/app.so").toStdString();
    AmbEngineProperties props{};
    props.assets_path = assets.c_str();
    props.icu_data_path = icu.c_str();
    props.aot_library_path = lib.c_str();
    enum class Way { noticeThenDestroy, destroyController, destroyEngine };
    for (const Way way : {Way::noticeThenDestroy, Way::destroyController, Way::destroyEngine}) {
        SCOPED_TRACE(static_cast<int>(way));
        // The app appends a line for each notice, so text left by the previous way would count as
        // a second notice here.
        qunsetenv("ENGINE_TEST_ENDED");
        AmbEngineRef engine = AmbEngineCreate(&props);
        ASSERT_NE(engine, nullptr);
        if (way == Way::destroyEngine) {
            EXPECT_EQ(AmbEngineDestroy(engine), 1);
        } else {
            AmbViewControllerRef controller = AmbViewControllerCreate(320, 240, engine);
            ASSERT_NE(controller, nullptr);
            if (way == Way::noticeThenDestroy) {
                AmbEngineNotifyHostEnding(engine);
                EXPECT_EQ(qgetenv("ENGINE_TEST_ENDED"), QByteArray("with root\n"));
                // A repeated notice, and the destruction after it, must add nothing: a second
                // report would make the text "with root\nwith root\n".
                AmbEngineNotifyHostEnding(engine);
            }
            AmbViewControllerDestroy(controller);
        }
        EXPECT_EQ(qgetenv("ENGINE_TEST_ENDED"), QByteArray("with root\n"));
    }
}
