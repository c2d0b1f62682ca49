/*
 * Checks the geometry, the back arrow and the scroll position of a page frame built on a bare
 * screen that counts back requests. The tests show real widgets and read their sizes, so events
 * have to be processed between a resize and a measurement.
 */
#include <gtest/gtest.h>

#include "widgets/page_frame.h"
#include "widgets/screen.h"
#include "widgets/top_bar.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

class BackCounting : public Screen {
public:
    int backs = 0;
    bool handleBack() override {
        ++backs;
        return true;
    }
};

// The column is as wide as a narrow window allows, never wider than its
// maximum, and centred past it.
TEST(PageFrame, ColumnFillsNarrowAndCentresWide) {
    struct Row {
        int windowWidth;
        int expectWidth;
    };
    // A narrow window loses 32 pixels to the margins. 792 - 32 is exactly the maximum of 760, and
    // at 1200 the column stays at 760 with the remaining 440 split between both sides.
    const Row rows[] = {{400, 400 - 32}, {792, 760}, {1200, 760}};
    for (const Row& r : rows) {
        BackCounting s;
        ui::PageFrame frame(&s);
        frame.columnLayout()->addWidget(new QLabel(QStringLiteral("x"), frame.column()));
        s.resize(r.windowWidth, 500);
        s.show();
        QApplication::processEvents();
        EXPECT_EQ(frame.column()->width(), r.expectWidth) << r.windowWidth;
        const int left = frame.column()->mapTo(frame.scroll()->viewport(), QPoint(0, 0)).x();
        const int right = frame.scroll()->viewport()->width() - left - frame.column()->width();
        // An odd remainder cannot be halved evenly, hence one pixel of slack.
        EXPECT_LE(std::abs(left - right), 1) << r.windowWidth;
    }
}

TEST(PageFrame, BackArrowAsksTheScreen) {
    BackCounting s;
    ui::PageFrame frame(&s);
    s.show();
    QTest::mouseClick(frame.bar()->backButton(), Qt::LeftButton);
    EXPECT_EQ(s.backs, 1);

    BackCounting noBack;
    ui::PageOptions bareOptions;
    bareOptions.withBack = false;
    bareOptions.scroll = false;
    ui::PageFrame bare(&noBack, bareOptions);
    // Parts switched off in the options are null, so callers have to check before use.
    EXPECT_EQ(bare.bar()->backButton(), nullptr);
    EXPECT_EQ(bare.scroll(), nullptr);
}

TEST(PageFrame, RebuiltColumnKeepsTheScrollPosition) {
    BackCounting s;
    ui::PageFrame frame(&s);
    auto fill = [&](QVBoxLayout* col) {
        for (int i = 0; i < 80; ++i) col->addWidget(new QLabel(QString::number(i), col->parentWidget()));
    };
    fill(frame.columnLayout());
    s.resize(500, 300);
    s.show();
    QApplication::processEvents();
    frame.scroll()->verticalScrollBar()->setValue(400);
    // Proves that the 80 labels overflow far enough to reach 400; a clamped value would make the
    // last check meaningless.
    ASSERT_EQ(frame.scroll()->verticalScrollBar()->value(), 400);
    QWidget* before = frame.column();
    fill(frame.resetColumn());
    EXPECT_NE(frame.column(), before);
    // The position is read only after events have run, so that the new column can be laid out
    // first.
    QTest::qWait(20);
    EXPECT_EQ(frame.scroll()->verticalScrollBar()->value(), 400);
}

}  // namespace
