#include "widgets/page_frame.h"

#include "widgets/screen.h"
#include "widgets/top_bar.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <array>
#include <memory>
#include <QVBoxLayout>

namespace ui {

QScrollArea* newScrollArea(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

Column setColumn(QScrollArea* scroll, const ColumnSpec& spec, bool keepPosition) {
    const int keep = keepPosition && scroll->verticalScrollBar() ? scroll->verticalScrollBar()->value() : 0;
    if (QWidget* old = scroll->takeWidget()) old->deleteLater();
    Column c;
    c.host = new QWidget;
    auto* row = new QHBoxLayout(c.host);
    row->setContentsMargins(spec.margins);
    c.column = new QWidget(c.host);
    c.column->setMaximumWidth(spec.maxWidth);
    c.column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    c.layout = new QVBoxLayout(c.column);
    c.layout->setContentsMargins(spec.padding);
    c.layout->setSpacing(spec.spacing);
    // No horizontal alignment: the column takes a narrow row whole, and the
    // layout centres it once the row is wider than its maximum.
    row->addWidget(c.column, 1, spec.alignTop ? Qt::AlignTop : Qt::Alignment());
    scroll->setWidget(c.host);
    if (keepPosition && keep > 0) {
        // The new body's height is known only after its children are shown
        // and laid out: follow the range until it can hold the old position,
        // or until the user scrolls first.
        QScrollBar* bar = scroll->verticalScrollBar();
        auto links = std::make_shared<std::array<QMetaObject::Connection, 2>>();
        auto drop = [links] {
            for (auto& l : *links) QObject::disconnect(l);
        };
        (*links)[0] = QObject::connect(bar, &QScrollBar::rangeChanged, c.host, [bar, keep, drop](int, int max) {
            bar->setValue(keep);
            if (max >= keep) drop();
        });
        (*links)[1] = QObject::connect(bar, &QScrollBar::actionTriggered, c.host, [drop](int) { drop(); });
    }
    return c;
}

PageFrame::PageFrame(Screen* screen, const PageOptions& options) : spec_(options.column) {
    layout_ = new QVBoxLayout(screen);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    bar_ = new TopBar(screen, options.withBack);
    if (options.withBack) QObject::connect(bar_, &TopBar::backClicked, screen, [screen] { screen->handleBack(); });
    layout_->addWidget(bar_);
    if (!options.scroll) return;
    scroll_ = newScrollArea(screen);
    column_ = setColumn(scroll_, spec_);
    layout_->addWidget(scroll_, 1);
}

QVBoxLayout* PageFrame::resetColumn() {
    if (!scroll_) return nullptr;
    column_ = setColumn(scroll_, spec_, true);
    return column_.layout;
}

void PageFrame::message(const QString& text, MessageKind kind, int durationMs) { showMessage(text, kind, durationMs); }

}  // namespace ui
