/*
 * Shows an event's photos as a grid of rounded thumbnails, each with a delete pill, and opens the
 * viewer on a click or key. The screen hands its item list to the model, the view lays out square
 * cells, and the delegate paints them and turns mouse releases into open or delete signals.
 * Painting asks the shared cache for each thumbnail; a plain tile stands in until the cache
 * reports it ready, and the model then has the matching rows painted again. A row is also the
 * position in the screen's list, so the model must be refilled when that list changes.
 */
#include "screens/media/photos_screen.h"

#include "screens/media/add_photo_screen.h"
#include "screens/media/photo_detail_screen.h"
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
    // The cache is shared, so this also fires for pictures that no row here shows; pictureReady
    // drops those.
    connect(&ui::PictureCache::instance(), &ui::PictureCache::ready, this, &PhotoGridModel::pictureReady);
}

// Refills the model under a full reset. One file may be listed more than once, so rowsOf_ keeps
// all rows of a path: the paths a, b, a give a the rows 0 and 2. The row is the size of paths_
// before the push, so the two lines in the loop must keep their order.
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
    // The upper bound keeps an outdated index from reading past the end of paths_.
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
    // QRect::right() is the last pixel inside, hence the + 1. In a cell 100 wide starting at 0,
    // right() is 99 and the pill starts at 72, covers 72 to 95 and leaves 4 pixels free.
    return QRect(cell.right() - 4 - 24 + 1, cell.top() + 4, 24, 24);
}

QSize PhotoCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    if (auto* grid = qobject_cast<const PhotoGrid*>(option.widget)) {
        // cellSize() is the painted square alone. Adding the inset on both sides gives the same
        // size that relayout sets as the grid size: 100 becomes 106.
        const int side = grid->cellSize() + 2 * kInset;
        return {side, side};
    }
    return {100, 100};
}

namespace {

// The pieces every cell paints alike, drawn once per look.
const QPixmap& deletePill(qreal dpr) {
    static QPixmap pill;
    // One pixmap is kept for one pixel ratio, so a window moved to a screen with another ratio
    // gets the pill drawn anew.
    if (pill.isNull() || pill.devicePixelRatio() != dpr) {
        pill = QPixmap((QSizeF(24, 24) * dpr).toSize());
        // With the ratio set, the painter works in 24 by 24 logical units; at a ratio of 2 the
        // pixmap itself holds 48 by 48 pixels.
        pill.setDevicePixelRatio(dpr);
        // A new pixmap has undefined content, which would show outside the rounded shape.
        pill.fill(Qt::transparent);
        QPainter p(&pill);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, 24, 24), 12, 12);
        p.fillPath(path, QColor(0, 0, 0, 140));
        ui::icon(QStringLiteral("delete"), QColor(0xFFE53935), 16).paint(&p, QRect(4, 4, 16, 16));
    }
    return pill;
}

const QPixmap& brokenIcon(int side, qreal dpr) {
    static QPixmap icon;
    // width() counts device pixels, so the wanted side is scaled before comparing: 32 at a ratio
    // of 2 is 64.
    if (icon.isNull() || icon.devicePixelRatio() != dpr || icon.width() != qRound(side * dpr))
        icon = ui::icon(QStringLiteral("broken-image"), QColor(0xFF9E9E9E), side).pixmap(QSize(side, side), dpr);
    return icon;
}

constexpr double kCorner = 8;

}  // namespace

const ui::Picture* PhotoCellDelegate::cellPicture(const QString& path, QSize cell, qreal dpr) {
    // Decoded with its corners already rounded: painting it is a plain copy.
    return ui::PictureCache::instance().find(path, (QSizeF(cell) * dpr).toSize(), true, kCorner * dpr);
}

// Paints one of three states: the decoded picture, a plain tile while cellPicture answers nullptr,
// or the tile with a broken icon when there is an answer but no usable image. The focus ring and
// the pill go on top, so they must come after the picture.
void PhotoCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect cell = option.rect.adjusted(kInset, kInset, -kInset, -kInset);
    const bool dark = ui::Theme::instance().dark();
    const QString path = index.data(PhotoGridModel::PathRole).toString();
    const qreal dpr = option.widget ? option.widget->devicePixelRatioF() : 1.0;
    const ui::Picture* picture = cellPicture(path, cell.size(), dpr);
    p->save();
    if (picture && picture->ok()) {
        p->drawImage(cell, picture->image);
    } else {
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(dark ? QColor(0xFF3A3A3A) : QColor(0xFFEEEEEE));
        p->drawRoundedRect(QRectF(cell), kCorner, kCorner);
        if (picture) {
            // Small cells get a smaller icon: a cell 24 wide shows it at 12, and from 64 on it
            // stays at 32.
            const int side = qMin(32, cell.width() / 2);
            p->drawPixmap(cell.center().x() - side / 2, cell.center().y() - side / 2, brokenIcon(side, dpr));
            // Emitted on each repaint of such a cell; the screen limits the message to one.
            if (picture->unreadable) Q_EMIT unreadable(path);
        }
    }
    if (option.state & QStyle::State_HasFocus) {
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(QColor(ui::kGold), 2));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(cell).adjusted(1, 1, -1, -1), kCorner, kCorner);
    }
    p->drawPixmap(deleteRect(cell).topLeft(), deletePill(dpr));
    p->restore();
}

bool PhotoCellDelegate::editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    // Only the release of the left button inside the painted square counts, so a click in the gap
    // between cells does nothing. True marks the event as handled.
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
    // Thousands of cells are laid out a batch per turn, so opening never stalls.
    setLayoutMode(QListView::Batched);
    setBatchSize(250);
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

// columns must be above zero, as relayout divides by it.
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
    // Integer division rounds down, so a row never gets wider than the space: 332 pixels in 3
    // columns give 110 each, a cell of 104 plus its two insets. Below 24 a cell would not hold the
    // pill.
    const int cell = qMax(24, avail / columns_ - 2 * PhotoCellDelegate::kInset);
    // The grid size is checked too because cell_ starts at 100: if the first result is also 100,
    // the grid size has still not been set and must not be skipped.
    if (cell == cell_ && gridSize().width() == cell + 2 * PhotoCellDelegate::kInset) return;
    cell_ = cell;
    setGridSize(QSize(cell + 2 * PhotoCellDelegate::kInset, cell + 2 * PhotoCellDelegate::kInset));
}

}  // namespace media

// ---------------------------------------------------------------- screen

PhotosScreen::PhotosScreen(QString projectId, Event event, QWidget* parent)
    : MediaScreen<Photo>(std::move(projectId), std::move(event), media::photoKind(), parent) {
    setProperty("screenName", QStringLiteral("photos"));
    // The parameter was moved into the base class, so the title is read from the stored event
    // through this->event().
    title_ = new ui::TwoLineTitle(T::get("photos"), this->event().title, QString(), frame_.bar());
    frame_.bar()->setTitleWidget(title_);
    model_ = new media::PhotoGridModel(this);
    delegate_ = new media::PhotoCellDelegate(this);
    grid_ = new media::PhotoGrid(this);
    grid_->setModel(model_);
    grid_->setItemDelegate(delegate_);
    connect(delegate_, &media::PhotoCellDelegate::openRequested, this, &PhotosScreen::openPhoto);
    // Covers opening from the keyboard, which does not pass through the delegate's mouse handling.
    connect(grid_, &QListView::activated, this, [this](const QModelIndex& i) { openPhoto(i.row()); });
    connect(delegate_, &media::PhotoCellDelegate::deleteRequested, this, [this](int row) {
        // The row comes from a painted cell, so it is checked against the list as it is now before
        // it is used as an index.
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
    // The columns are set first, so the new rows are laid out with the right cell size from the
    // start.
    grid_->setColumns(columnsFor(width()));
    model_->setPhotos(items_);
}

void PhotosScreen::resizeEvent(QResizeEvent* e) {
    MediaScreen<Photo>::resizeEvent(e);
    grid_->setColumns(columnsFor(width()));
}

void PhotosScreen::openPhoto(int row) {
    // A click and the list's own activation may both ask: one viewer opens.
    if (row < 0 || row >= itemCount() || !navigator() || navigator()->top() != this) return;
    // The viewer pages through the photos shown here, the ones added during
    // this visit included.
    Event shown = event();
    Json photos = Json::array();
    // Pushed in grid order, so row means the same photo in the viewer as here.
    for (const Photo& p : items_) photos.push_back(p.toJson());
    shown.photos = photos;
    Screen* viewer = makePhotoDetailScreen(projectId(), shown, row);
    if (!viewer) return;
    // The grid does not reload when the viewer closes: it takes each photo the
    // viewer stores, so opening it again shows the stored comment.
    if (auto* detail = qobject_cast<PhotoDetailScreen*>(viewer))
        connect(detail, &PhotoDetailScreen::saved, this, [this](const Photo& stored) {
            if (replaceShown(stored)) refresh();
        });
    navigator()->pushNoWait(viewer);
}

Screen* makePhotosScreen(const QString& projectId, const Event& event) { return new PhotosScreen(projectId, event); }
