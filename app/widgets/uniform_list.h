// A list of rows of one height, painted by a delegate from a model. Its cost
// does not grow with the number of rows: a new model of a million rows is
// shown at once (QListView lays every row out first), and only the rows in
// sight are painted.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

class QAbstractItemDelegate;
class QAbstractItemModel;

namespace ui {

class UniformList : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit UniformList(QWidget* parent = nullptr, int rowHeight = 72);

    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return model_; }
    void setDelegate(QAbstractItemDelegate* delegate);
    int rowHeight() const { return rowHeight_; }
    int rowCount() const;

    // The row's place in the viewport, and the row at a point (-1: none).
    QRect rowRect(int row) const;
    int rowAt(const QPoint& viewportPos) const;
    void scrollToRow(int row);
    void scrollToTop();
    // The row the keys move and Enter opens (-1: none yet).
    int currentRow() const { return current_; }
    void setCurrentRow(int row);

Q_SIGNALS:
    // A click, or Enter on the current row.
    void activated(int row);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateRange();
    void reset();

    QPointer<QAbstractItemModel> model_;
    QPointer<QAbstractItemDelegate> delegate_;
    int rowHeight_;
    int hover_ = -1;
    int current_ = -1;
};

}  // namespace ui
