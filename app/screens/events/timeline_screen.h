// The screen of one project: its events and everything they hold as one
// dated list, with filter chips, search, order, and the event menu (pin,
// edit, delete). Rows are painted by a delegate, so large projects scroll
// without building a widget per row.
#pragma once

#include "services/timeline.h"
#include "widgets/screen.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QPoint>
#include <QStyledItemDelegate>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTimer;
class QToolButton;
class QHBoxLayout;
class QVBoxLayout;
namespace ui {
class ColorChip;
class ElidedLabel;
class TopBar;
}  // namespace ui

// Rows are indices into a shared item vector, so a new filter or order needs only a new list of
// ints and the items themselves stay put.
class TimelineModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    // Both arguments belong together, because each entry of rows is a position in this very items
    // vector. With rows {4, 1}, row 0 shows items[4] and row 1 shows items[1]. The model shares
    // ownership, so the vector lives at least as long as the model holds it.
    void setRows(std::shared_ptr<const std::vector<TimelineItem>> items, std::vector<int> rows);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Nothing is range-checked here: setRows() must have supplied a non-null vector, and row must
    // lie in 0 to rows_.size() - 1. Don't keep the reference past the next setRows(), which may
    // release the vector.
    const TimelineItem& item(int row) const { return (*items_)[rows_[row]]; }
    // Repaint every row (labels follow the language and the clock).
    void refresh();

private:
    std::shared_ptr<const std::vector<TimelineItem>> items_;
    std::vector<int> rows_;
};

class TimelineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TimelineDelegate(const TimelineModel* model, QObject* parent = nullptr);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The "more" button of an event row.
    static QRect moreRect(const QRect& row);
    void clearCache() { pixmaps_.clear(); }

private:
    // The reference points into pixmaps_, so use it before another insertion or clearCache() can
    // invalidate it.
    const QPixmap& pixmap(const QString& name, QRgb color, int size) const;
    // Not owned; it has to outlive every use the delegate makes of it.
    const TimelineModel* model_;
    // Mutable because paint() and pixmap() are const yet the cache has to fill while painting.
    mutable QHash<QString, QPixmap> pixmaps_;
};

class TimelineScreen : public Screen {
    Q_OBJECT
public:
    // Name and description empty: they are taken from the project file.
    explicit TimelineScreen(QString projectId, QString projectName = {}, QString projectDescription = {},
                            QWidget* parent = nullptr);

    // QCoro tasks start running when called, up to their first suspension, and dropping the
    // returned task doesn't cancel the rest.
    QCoro::Task<void> loadEvents();
    QCoro::Task<void> _addEvent();
    void _toggleOrder();
    void setFilter(const QString& key);
    void setSearching(bool searching);
    void setSearchQuery(const QString& query);
    // Taken by value so that the coroutine frame holds its own copy; a reference into the item
    // vector could dangle if the rows are rebuilt while it is suspended.
    QCoro::Task<void> _onItemTap(TimelineItem item);
    QCoro::Task<void> _onItemLongPress(TimelineItem item);
    QCoro::Task<void> _runRowChoice(int choice, Event event);
    void _showSavedIndicator();

    const std::vector<TimelineItem>& items() const { return *items_; }
    const EventList& events() const { return events_; }
    int rowCount() const;
    const TimelineItem& row(int index) const;
    QListView* list() const { return list_; }
    QString countText() const;
    bool savedShown() const { return showSaved_; }
    bool newestFirst() const { return newestFirst_; }
    QString filter() const { return filter_; }
    int loads() const { return loads_; }

    bool handleBack() override;
    void retranslate() override;
    void reloadStored() override;

Q_SIGNALS:
    void loaded();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QCoro::Task<void> rebuildItems();
    void refilter();
    void updateTexts();
    void placeTitle();
    void rowPressed(const QModelIndex& index, const QPoint& pos, bool menu);

    QString projectId_, projectName_, projectDescription_;
    EventList events_;
    // Converts to the pointer-to-const that TimelineModel::setRows() takes, so the list can be
    // shared without copying its items.
    std::shared_ptr<std::vector<TimelineItem>> items_;
    std::vector<int> filtered_;
    bool newestFirst_ = true;
    QString filter_ = QStringLiteral("all");
    QString searchQuery_;
    bool isSearching_ = false;
    bool showSaved_ = false;
    bool hintShown_ = false;
    bool narrow_ = false;
    int loads_ = 0;
    // Needed because rebuildItems() is a coroutine and a second build can begin while the first is
    // suspended. A build that began at 4 and resumes to find 5 is out of date.
    int generation_ = 0;  // of the rows' build, so older builds are dropped

    // The raw pointers from here on have no initializers, so the constructor has to set each one
    // before anything reads it.
    ui::TopBar* bar_;
    QWidget* titleArea_;
    QWidget* strip_;
    ui::ElidedLabel* title_;
    QWidget* savedChip_;
    QLabel* savedText_;
    QLineEdit* search_;
    QToolButton *addButton_, *calendarButton_, *searchButton_, *orderButton_;
    QLabel *name_, *description_;
    std::vector<std::pair<QString, ui::ColorChip*>> chips_;
    QLabel *count_, *countQuery_;
    QStackedWidget* body_;
    QListView* list_;
    TimelineModel* model_;
    TimelineDelegate* delegate_;
    QLabel *emptyIcon_, *emptyText_;
    QTimer* longPress_;
    // Persistent because the model can change between press and timeout; it turns invalid if its
    // row is removed or the model is reset, so check isValid() before use.
    QPersistentModelIndex pressed_;
    bool longPressFired_ = false;
};
