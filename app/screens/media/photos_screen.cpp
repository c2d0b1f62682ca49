#include "screens/media/photos_screen.h"

#include "screens/media/add_photo_screen.h"
#include "screens/screen_factories.h"
#include "services/translations.h"
#include "widgets/navigator.h"
#include "widgets/picture_cache.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"
#include "widgets/two_line_title.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace media {

// ---------------------------------------------------------------- model

PhotoGridModel::PhotoGridModel(QObject* parent) : QAbstractListModel(parent) {
    connect(&ui::PictureCache::instance(), &ui::PictureCache::ready, this, &PhotoGridModel::pictureReady);
}

void PhotoGridModel::setPhotos(const std::vector<Photo>& photos) {
    beginResetModel();
    paths_.clear();
    rowsOf_.clear();
    paths_.reserve(photos.size());
    for (const Photo& p : photos) {
        rowsOf_[p.path].push_back(static_cast<int>(paths_.size()));
        paths_.push_back(p.path);
    }
    endResetModel();
}

int PhotoGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(paths_.size());
}

QVariant PhotoGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == PathRole) return paths_[static_cast<size_t>(index.row())];
    return {};
}

void PhotoGridModel::pictureReady(const QString& path) {
    auto it = rowsOf_.constFind(path);
    if (it == rowsOf_.constEnd()) return;
    for (int row : *it) {
        const QModelIndex i = index(row);
        Q_EMIT dataChanged(i, i);
    }
}

// ---------------------------------------------------------------- delegate

QRect PhotoCellDelegate::deleteRect(const QRect& cell) {
    return QRect(cell.right() - 4 - 24 + 1, cell.top() + 4, 24, 24);
}

QSize PhotoCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    if (auto* grid = qobject_cast<const PhotoGrid*>(option.widget)) {
        const int side = grid->cellSize() + 2 * kInset;
        return {side, side};
    }
    return {100, 100};
}

void PhotoCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect cell = option.rect.adjusted(kInset, kInset, -kInset, -kInset);
    const bool dark = ui::Theme::instance().dark();
    const QString path = index.data(PhotoGridModel::PathRole).toString();
    const qreal dpr = option.widget ? option.widget->devicePixelRatioF() : 1.0;
    const ui::Picture* picture = ui::PictureCache::instance().find(path, (QSizeF(cell.size()) * dpr).toSize(), true);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(cell), 8, 8);
    if (picture && picture->ok()) {
        p->setClipPath(clip);
        p->drawImage(QRectF(cell), picture->image);
        p->setClipping(false);
    } else {
        p->fillPath(clip, dark ? QColor(0xFF3A3A3A) : QColor(0xFFEEEEEE));
        if (picture) {
            const int side = qMin(32, cell.width() / 2);
            const QRect r(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
            ui::icon(QStringLiteral("broken-image"), QColor(0xFF9E9E9E), side).paint(p, r);
            if (picture->unreadable) Q_EMIT unreadable(path);
        }
    }
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(QColor(ui::kGold), 2));
        p->drawPath(clip);
    }
    const QRect pill = deleteRect(cell);
    QPainterPath pillPath;
    pillPath.addRoundedRect(QRectF(pill), 12, 12);
    p->fillPath(pillPath, QColor(0, 0, 0, 140));
    ui::icon(QStringLiteral("delete"), QColor(0xFFE53935), 16).paint(p, pill.adjusted(4, 4, -4, -4));
    p->restore();
}

bool PhotoCellDelegate::editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    if (e->type() != QEvent::MouseButtonRelease) return false;
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() != Qt::LeftButton) return false;
    const QRect cell = option.rect.adjusted(kInset, kInset, -kInset, -kInset);
    const QPoint at = m->position().toPoint();
    if (!cell.contains(at)) return false;
    // The pill is a little larger to the touch than it looks.
    if (deleteRect(cell).adjusted(-4, -4, 4, 4).contains(at)) Q_EMIT deleteRequested(index.row());
    else Q_EMIT openRequested(index.row());
    return true;
}

// ---------------------------------------------------------------- grid

PhotoGrid::PhotoGrid(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("photoGrid"));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setMouseTracking(true);
    // The edge is 8 pixels: 5 here and the cell's own inset of 3.
    setViewportMargins(8 - PhotoCellDelegate::kInset, 8 - PhotoCellDelegate::kInset, 8 - PhotoCellDelegate::kInset,
                       8 - PhotoCellDelegate::kInset);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

void PhotoGrid::setColumns(int columns) {
    if (columns == columns_) return;
    columns_ = columns;
    relayout();
}

void PhotoGrid::resizeEvent(QResizeEvent* e) {
    QListView::resizeEvent(e);
    relayout();
}

void PhotoGrid::relayout() {
    // The list lays items out in its largest viewport less a scroll bar's
    // width, whether the bar shows or not, and wraps before its last pixel.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    const int avail = maximumViewportSize().width() - bar - 1;
    const int cell = qMax(24, avail / columns_ - 2 * PhotoCellDelegate::kInset);
    if (cell == cell_ && gridSize().width() == cell + 2 * PhotoCellDelegate::kInset) return;
    cell_ = cell;
    setGridSize(QSize(cell + 2 * PhotoCellDelegate::kInset, cell + 2 * PhotoCellDelegate::kInset));
}

}  // namespace media

// ---------------------------------------------------------------- screen

PhotosScreen::PhotosScreen(QString projectId, Event event, QWidget* parent)
    : MediaScreen<Photo>(std::move(projectId), std::move(event), media::photoKind(), parent) {
    setProperty("screenName", QStringLiteral("photos"));
    title_ = new ui::TwoLineTitle(T::get("photos"), this->event().title, QString(), frame_.bar());
    frame_.bar()->setTitleWidget(title_);
    model_ = new media::PhotoGridModel(this);
    delegate_ = new media::PhotoCellDelegate(this);
    grid_ = new media::PhotoGrid(this);
    grid_->setModel(model_);
    grid_->setItemDelegate(delegate_);
    connect(delegate_, &media::PhotoCellDelegate::openRequested, this, &PhotosScreen::openPhoto);
    connect(grid_, &QListView::activated, this, [this](const QModelIndex& i) { openPhoto(i.row()); });
    connect(delegate_, &media::PhotoCellDelegate::deleteRequested, this, [this](int row) {
        if (row >= 0 && row < itemCount()) async::detach(_deleteItem(items_[static_cast<size_t>(row)]));
    });
    connect(delegate_, &media::PhotoCellDelegate::unreadable, this, [this] {
        // Once per visit: a grid of broken files would otherwise repeat it.
        if (toldUnreadable_) return;
        toldUnreadable_ = true;
        ui::PageFrame::message(T::get("photoUnreadable"), ui::MessageKind::warning);
    });
    setContent(grid_);
}

void PhotosScreen::retranslate() {
    title_->setSection(T::get("photos"));
    MediaListScreen::retranslate();
}

Screen* PhotosScreen::makeAddScreen() { return new AddPhotoScreen; }

void PhotosScreen::showItems() {
    grid_->setColumns(columnsFor(width()));
    model_->setPhotos(items_);
}

void PhotosScreen::resizeEvent(QResizeEvent* e) {
    MediaScreen<Photo>::resizeEvent(e);
    grid_->setColumns(columnsFor(width()));
}

void PhotosScreen::openPhoto(int row) {
    if (row < 0 || row >= itemCount() || !navigator()) return;
    // The viewer pages through the photos shown here, the ones added during
    // this visit included.
    Event shown = event();
    Json photos = Json::array();
    for (const Photo& p : items_) photos.push_back(p.toJson());
    shown.photos = photos;
    if (Screen* viewer = makePhotoDetailScreen(projectId(), shown, row)) navigator()->pushNoWait(viewer);
}

Screen* makePhotosScreen(const QString& projectId, const Event& event) { return new PhotosScreen(projectId, event); }
