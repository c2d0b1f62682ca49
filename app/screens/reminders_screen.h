// Every reminder of every project in one list, pending first and then done.
// A tile opens its event on the reminders tab. It only reads.
#pragma once

#include "models/json.h"
#include "widgets/screen.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QStyledItemDelegate>

#include <vector>

class QListView;
class QStackedWidget;
namespace ui {
class TopBar;
}

struct ReminderRow {
    Json row;  // as StorageService::loadAllReminders gives it
    QDateTime at;
    qint64 atMicros = 0;
};

// The list's entries: the two headings, "none yet" lines, one tile per
// reminder and the closing hint. Tiles are painted, so years of done
// reminders cost no widgets.
class ReminderListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Kind { heading, none, tile, hint };
    enum Role { KindRole = Qt::UserRole + 1, PendingRole, TitleRole, SubtitleRole, ReminderIdRole };
    struct Entry {
        Kind kind;
        QString text;      // heading, none and hint texts; the tile's title
        QString subtitle;  // tiles: two lines
        bool pending = false;
        int row = -1;      // index into pending or done
    };
    using QAbstractListModel::QAbstractListModel;
    void setEntries(std::vector<Entry> entries, const std::vector<ReminderRow>* pending, const std::vector<ReminderRow>* done);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const Entry& entry(int row) const { return entries_[static_cast<size_t>(row)]; }

private:
    std::vector<Entry> entries_;
    const std::vector<ReminderRow>* pending_ = nullptr;
    const std::vector<ReminderRow>* done_ = nullptr;
};

class ReminderListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The card of a tile inside its row: at most 760 wide, centred.
    static QRect cardRect(const QRect& row);
};

class RemindersScreen : public Screen {
    Q_OBJECT
public:
    using Row = ReminderRow;

    explicit RemindersScreen(QWidget* parent = nullptr);

    bool loading() const { return loading_; }
    const std::vector<Row>& pending() const { return pending_; }
    const std::vector<Row>& done() const { return done_; }
    QStackedWidget* body() const { return body_; }
    QListView* list() const { return list_; }
    ReminderListModel* model() const { return model_; }

    QCoro::Task<void> _load();
    QCoro::Task<void> _open(Row row);
    void retranslate() override;
    void reloadStored() override;

Q_SIGNALS:
    void loaded();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void build();

    std::vector<Row> pending_, done_;
    bool loading_ = true;
    ui::TopBar* bar_;
    QStackedWidget* body_;
    QWidget* empty_;
    QListView* list_;
    ReminderListModel* model_;
};
