// The photos of one event as a grid of thumbnails: a model with a painting
// delegate, 3 columns, 5 in windows wider than 600 logical pixels.
#pragma once

#include "models/items.h"
#include "screens/media/media_list_screen.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

namespace ui {
class TwoLineTitle;
struct Picture;
}

namespace media {

class PhotoGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole + 1 };
    explicit PhotoGridModel(QObject* parent = nullptr);
    void setPhotos(const std::vector<Photo>& photos);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void pictureReady(const QString& path);
    std::vector<QString> paths_;
    QHash<QString, std::vector<int>> rowsOf_;
};

class PhotoCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kInset = 3;  // half the 6-pixel gap
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The delete pill of a cell drawn in rect.
    static QRect deleteRect(const QRect& cell);
    // The cell's picture as painted (nullptr while it is decoded).
    static const ui::Picture* cellPicture(const QString& path, QSize cell, qreal dpr);

Q_SIGNALS:
    void openRequested(int row);
    void deleteRequested(int row);
    // A cell's file exists but is no picture we can show.
    void unreadable(const QString& path) const;

protected:
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

class PhotoGrid : public QListView {
    Q_OBJECT
public:
    explicit PhotoGrid(QWidget* parent = nullptr);
    void setColumns(int columns);
    int columns() const { return columns_; }
    int cellSize() const { return cell_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void relayout();
    int columns_ = 3;
    int cell_ = 100;
};

}  // namespace media

class PhotosScreen : public MediaScreen<Photo> {
    Q_OBJECT
public:
    PhotosScreen(QString projectId, Event event, QWidget* parent = nullptr);

    media::PhotoGrid* grid() const { return grid_; }
    // Columns for a window width: 5 above 600 logical pixels, else 3.
    static int columnsFor(int windowWidth) { return windowWidth > 600 ? 5 : 3; }
    void openPhoto(int row);

    void retranslate() override;

protected:
    Screen* makeAddScreen() override;
    void showItems() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    ui::TwoLineTitle* title_;
    media::PhotoGridModel* model_;
    media::PhotoCellDelegate* delegate_;
    media::PhotoGrid* grid_;
    bool toldUnreadable_ = false;
};
