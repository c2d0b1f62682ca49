// A user action that fails says so in the user's language, never with the
// exception's own text, and an error reaching a detached task is logged.
#include "services/async.h"
#include "services/settings_controllers.h"
#include "services/translations.h"
#include "services/user_error.h"
#include "test_support.h"
#include "widgets/messages.h"
#include "widgets/user_action.h"

#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Runs coroutines that fail or succeed through ui::runAction and async::detach, then looks at what
// the message host shows, what lands in the log and whether a widget is enabled. The results
// arrive later, so the tests spin the event loop with waitUntil or qWait. The log is global
// because a Qt message handler is a plain function with no room for captures; tests that read it
// clear it and install keepWarnings first.
QStringList g_log;
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) g_log << text;
}

// Awaits a background step before throwing, so the error does not come straight from the start of
// the task. The exception_ptr lets one helper throw a value of any type, even the int 42.
QCoro::Task<void> failing(std::exception_ptr error) {
    co_await async::run([] {});
    std::rethrow_exception(error);
}

QCoro::Task<int> succeeding() { co_return co_await async::run([] { return 7; }); }

struct Window {
    QWidget root;
    ui::MessageHost* host;
    Window() : host(new ui::MessageHost(&root)) {
        root.resize(700, 500);
        root.show();
    }
};

}  // namespace

TEST(UserAction, FailureShowsTheUsersLanguageNotTheException) {
    Window w;
    languageController().setLanguage(QStringLiteral("en"));
    struct Case {
        const char* name;
        std::exception_ptr error;
        QString shown;
    };
    const Case cases[] = {
        {"plain error", std::make_exception_ptr(std::runtime_error("rename failed: EACCES")), T::get("saveFailed")},
        {"not a std::exception", std::make_exception_ptr(42), T::get("saveFailed")},
        {"error meant for the user",
         std::make_exception_ptr(UserError("storageFolderUnusable", {{QStringLiteral("{path}"), QStringLiteral("/x/y")}})),
         T::get("storageFolderUnusable").replace(QStringLiteral("{path}"), QStringLiteral("/x/y"))},
    };
    for (const Case& c : cases) {
        // Clears the previous case's text; otherwise waitUntil would succeed at once on the old
        // message.
        w.host->dismiss();
        g_log.clear();
        auto* previous = qInstallMessageHandler(keepWarnings);
        ui::runAction(failing(c.error), "saveFailed");
        const bool shown = testsupport::waitUntil([&] { return !w.host->currentText().isEmpty(); });
        // Restored before the ASSERT, which leaves the test at once on failure and would keep
        // keepWarnings installed.
        qInstallMessageHandler(previous);
        ASSERT_TRUE(shown) << c.name;
        EXPECT_EQ(w.host->currentText(), c.shown) << c.name;
        EXPECT_FALSE(w.host->currentText().contains(QStringLiteral("EACCES"))) << c.name;
        EXPECT_FALSE(g_log.isEmpty()) << c.name << ": the failure is logged";
    }
    // A success shows nothing.
    w.host->dismiss();
    ui::runAction(succeeding(), "saveFailed");
    // Nothing signals that no message will come, so a fixed wait gives one time to appear.
    QTest::qWait(50);
    EXPECT_TRUE(w.host->currentText().isEmpty());
    languageController().setLanguage(QStringLiteral("es"));
}

TEST(UserAction, BusyWidgetIsDisabledWhileTheActionRuns) {
    Window w;
    QLineEdit form(&w.root);
    bool release = false;
    // The flag comes in as a parameter, which is copied into the coroutine's frame; a capture
    // would live in the lambda object instead.
    auto slow = [](bool* go) -> QCoro::Task<void> {
        auto nap = [] { QThread::msleep(5); };
        while (!*go) co_await async::run(nap);
    };
    ui::runAction(slow(&release), "saveFailed", &form);
    EXPECT_FALSE(form.isEnabled()) << "a second click cannot start it again";
    release = true;
    EXPECT_TRUE(testsupport::waitUntil([&] { return form.isEnabled(); }));
    // A widget disabled before stays disabled.
    form.setEnabled(false);
    ui::runAction(succeeding(), "saveFailed", &form);
    QTest::qWait(50);
    EXPECT_FALSE(form.isEnabled());
}

TEST(UserAction, DetachedErrorsAreLogged) {
    g_log.clear();
    auto* previous = qInstallMessageHandler(keepWarnings);
    async::detach(failing(std::make_exception_ptr(std::runtime_error("disk full"))));
    const bool logged = testsupport::waitUntil([] { return !g_log.isEmpty(); });
    qInstallMessageHandler(previous);
    ASSERT_TRUE(logged);
    EXPECT_TRUE(g_log.join('\n').contains(QStringLiteral("disk full")));
}
