// Dialogs that delete themselves on close still hand their answer back.
#include <gtest/gtest.h>

#include "test_support.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QPointer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <optional>

namespace {

// The answer goes through a pointer because the coroutine finishes long after this call has
// returned to its caller; the target must live until then. It stays empty until confirm resumes.
QCoro::Task<void> ask(QWidget* parent, std::optional<bool>* answer) {
    *answer = co_await ui::confirm(parent, "Title", "Sure?", "Delete", "Cancel", true);
}

}  // namespace

TEST(Confirm, AnswersForEachWayOfClosing) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    struct Case {
        const char* how;
        std::optional<bool> expected;
    };
    const Case cases[] = {{"actionButton", true}, {"cancelButton", false}, {"reject", false}};
    for (const Case& c : cases) {
        std::optional<bool> answer;
        QPointer<ui::Dialog> dialog;
        // Answered from inside a running event loop, as a user would.
        QEventLoop loop;
        // A zero timer fires only once loop.exec() is running, so the dialog opens inside the
        // loop.
        QTimer::singleShot(0, &loop, [&] {
            auto task = ask(&window, &answer);
            Q_UNUSED(task);
            dialog = ui::openDialog();
            if (!dialog) return loop.quit();
            // Closing is put off to a later turn of the loop, so ask has returned and is suspended
            // by then.
            QTimer::singleShot(0, &loop, [&] {
                if (QString(c.how) == "reject") dialog->reject();
                else dialog->findChild<QPushButton*>(c.how)->click();
            });
        });
        // This is the deadline: without it a caller that never resumes would hang the test instead
        // of failing it.
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (answer) loop.quit();
        });
        poll.start(5);
        loop.exec();
        ASSERT_TRUE(answer.has_value()) << c.how << ": the caller never resumed";
        EXPECT_EQ(answer, c.expected) << c.how;
        // Deleted once answered.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            // deleteLater only posts an event, and no loop is running here any more, so the
            // deletion is flushed by hand.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return dialog.isNull();
        }));
    }
}
