// Dialogs that delete themselves on close still hand their answer back.
#include <gtest/gtest.h>

#include "test_support.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include <optional>

namespace {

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
        auto task = ask(&window, &answer);
        ASSERT_TRUE(testsupport::waitUntil([] { return ui::openDialog() != nullptr; })) << c.how;
        QPointer<ui::Dialog> dialog = ui::openDialog();
        if (QString(c.how) == "reject") dialog->reject();
        else dialog->findChild<QPushButton*>(c.how)->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); })) << c.how << ": the caller never resumed";
        EXPECT_EQ(answer, c.expected) << c.how;
        // Deleted once answered.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return dialog.isNull();
        }));
    }
}
