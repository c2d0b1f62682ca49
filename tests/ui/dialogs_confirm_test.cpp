// A confirmation answers when its buttons are pressed (and then goes away).
#include "services/async.h"
#include "test_support.h"
#include "widgets/dialogs.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(Confirm, AnswersForEachButton) {
    QWidget w;
    w.resize(400, 300);
    w.show();
    for (const auto& [button, expected] : {std::pair{"cancelButton", 0}, std::pair{"actionButton", 1}}) {
        // -1 stands for no answer yet. The bool result becomes 0 or 1, so the wait below can tell
        // a "no" from a caller that never resumed.
        int answer = -1;
        // The coroutine reaches its captures through the closure object, so flow has to stay a
        // named local that outlives the suspended call.
        auto flow = [&answer, &w]() -> QCoro::Task<void> {
            const bool r = co_await ui::confirm(&w, "t", "m", "a", "c", true);
            answer = r;
        };
        async::detach(flow());
        ASSERT_TRUE(testsupport::waitUntil([] { return ui::openDialog() != nullptr; }));
        // QPointer turns null when the dialog is destroyed, which the last check of the round
        // waits for.
        QPointer<ui::Dialog> d = ui::openDialog();
        QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton);
        EXPECT_TRUE(testsupport::waitUntil([&] { return answer != -1; }, 2000)) << button;
        EXPECT_EQ(answer, expected) << button;
        EXPECT_TRUE(testsupport::waitUntil([&] { return d.isNull(); })) << "the dialog is deleted";
    }
}

}  // namespace
