/*
 * Maps scroll position to row numbers and back by arithmetic on one fixed height, so no geometry
 * is stored for a row. The scroll bar's value is the pixel offset of the viewport's top edge;
 * rowRect subtracts it and rowAt adds it, and painting, hover, clicks and scrolling to a row build
 * on those two. A change in the model's rows goes through reset, which renews the scroll range.
 * hover_ and current_ are plain row numbers, with -1 for none.
 */
#include "widgets/uniform_list.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace ui {

UniformList::UniformList(QWidget* parent, int rowHeight) : QAbstractScrollArea(parent), rowHeight_(rowHeight) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and hover_ would not follow
    // the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    verticalScrollBar()->setSingleStep(rowHeight_ / 2);
}

void UniformList::setModel(QAbstractItemModel* model) {
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    if (model_) {
        connect(model_, &QAbstractItemModel::modelReset, this, [this] { reset(); });
        connect(model_, &QAbstractItemModel::layoutChanged, this, [this] { reset(); });
        connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { reset(); });
        connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { reset(); });
        // Changed data cannot change a row's height, so a repaint is enough. qOverload<>() picks
        // the update() that takes no arguments.
        connect(model_, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
    }
    reset();
}

void UniformList::setDelegate(QAbstractItemDelegate* delegate) {
    delegate_ = delegate;
    viewport()->update();
}

int UniformList::rowCount() const { return model_ ? model_->rowCount() : 0; }

void UniformList::reset() {
    hover_ = -1;
    // The current row is kept by number and dropped only when the list has become too short for
    // it.
    if (current_ >= rowCount()) current_ = -1;
    updateRange();
    viewport()->update();
}

void UniformList::updateRange() {
    const qint64 total = qint64(rowCount()) * rowHeight_;
    // Ten rows of 72 px in a 500 px viewport give 720 - 500 = 220; rows that all fit give 0. The
    // product is 64-bit because 30 million such rows already exceed an int.
    const int max = static_cast<int>(qBound<qint64>(0, total - viewport()->height(), qint64(INT_MAX)));
    verticalScrollBar()->setRange(0, max);
    verticalScrollBar()->setPageStep(viewport()->height());
}

QRect UniformList::rowRect(int row) const {
    const qint64 top = qint64(row) * rowHeight_ - verticalScrollBar()->value();
    return QRect(0, static_cast<int>(top), viewport()->width(), rowHeight_);
}

int UniformList::rowAt(const QPoint& pos) const {
    if (pos.y() < 0 || pos.y() >= viewport()->height()) return -1;
    const qint64 row = (qint64(verticalScrollBar()->value()) + pos.y()) / rowHeight_;
    // The space below the last row of a short list belongs to no row.
    return row < rowCount() ? static_cast<int>(row) : -1;
}

void UniformList::scrollToRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    const QRect r = rowRect(row);
    QScrollBar* bar = verticalScrollBar();
    // QRect::bottom() is the last pixel inside the row, hence the + 1 below. Row 10 of 72 px at
    // offset 0 in a 500 px viewport has bottom 791, so the value becomes 292 and the row ends on
    // pixel 499.
    if (r.top() < 0) bar->setValue(bar->value() + r.top());
    else if (r.bottom() >= viewport()->height()) bar->setValue(bar->value() + r.bottom() - viewport()->height() + 1);
}

void UniformList::scrollToTop() { verticalScrollBar()->setValue(0); }

void UniformList::setCurrentRow(int row) {
    // An invalid row clears the selection, and scrollToRow then ignores the -1.
    current_ = row >= 0 && row < rowCount() ? row : -1;
    scrollToRow(current_);
    viewport()->update();
}

void UniformList::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    if (!model_ || !delegate_) return;
    const int n = rowCount();
    const int first = qMax(0, rowAt(e->rect().topLeft()));
    const qint64 lastPixel = qint64(verticalScrollBar()->value()) + e->rect().bottom();
    // At offset 100 with 72 px rows, a full repaint of 700 px runs from row 100 / 72 = 1 to row
    // 799 / 72 = 11. An empty model gives last = -1, so the loop does not run.
    const int last = static_cast<int>(qMin<qint64>(n - 1, lastPixel / rowHeight_));
    QStyleOptionViewItem option;
    option.initFrom(viewport());
    // initFrom takes these flags from the whole viewport; left in, they would mark every row
    // instead of one.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    for (int row = first; row <= last; ++row) {
        QStyleOptionViewItem o = option;
        o.rect = rowRect(row);
        if (row == hover_) o.state |= QStyle::State_MouseOver;
        if (row == current_ && hasFocus()) o.state |= QStyle::State_HasFocus;
        delegate_->paint(&p, o, model_->index(row, 0));
    }
}

void UniformList::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateRange();
}

// The base class is not called, so no pixels are moved and the viewport is painted anew. A pointer
// at rest sends no move event while rows pass under it, so the hovered row is looked up from the
// cursor position.
void UniformList::scrollContentsBy(int, int) {
    hover_ = rowAt(viewport()->mapFromGlobal(QCursor::pos()));
    viewport()->update();
}

void UniformList::mouseMoveEvent(QMouseEvent* e) {
    const int row = rowAt(e->position().toPoint());
    if (row != hover_) {
        hover_ = row;
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(e);
}

void UniformList::leaveEvent(QEvent* e) {
    hover_ = -1;
    viewport()->update();
    QAbstractScrollArea::leaveEvent(e);
}

void UniformList::mouseReleaseEvent(QMouseEvent* e) {
    const int row = rowAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && row >= 0) {
        // Set before the signal, so that a slot asking for currentRow() gets the clicked row.
        current_ = row;
        Q_EMIT activated(row);
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(e);
}

void UniformList::keyPressEvent(QKeyEvent* e) {
    const int n = rowCount();
    // Whole rows that fit, 500 / 72 = 6, and at least one so that the page keys still move in a
    // very low viewport.
    const int page = qMax(1, viewport()->height() / rowHeight_);
    int row = current_;
    switch (e->key()) {
    case Qt::Key_Down: row = row < 0 ? 0 : row + 1; break;
    case Qt::Key_Up: row = row < 0 ? 0 : row - 1; break;
    case Qt::Key_PageDown: row = qMax(0, row) + page; break;
    case Qt::Key_PageUp: row = qMax(0, row) - page; break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = n - 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current_ >= 0) Q_EMIT activated(current_);
        return;
    default: QAbstractScrollArea::keyPressEvent(e); return;
    }
    // The keys may overshoot: Up on row 0 gives -1, which is bounded back to 0. An empty list is
    // left out because n - 1 would be below the lower bound.
    if (n > 0) setCurrentRow(qBound(0, row, n - 1));
}

}  // namespace ui
