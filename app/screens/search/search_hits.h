// The hit list of the global search: a model over one search's results (rows
// are made when shown) and the delegate that paints a row.
#pragma once

#include "services/global_search.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace searchui {

// The look of a kind of hit: icon name and colour.
QString iconName(search::Kind kind);
QIcon icon(const QString& name, const QColor& color, int size);
QColor color(search::Kind kind);
// The chip text of a kind; the title shown for a hit.
QString chipText(search::Kind kind);
QString shownTitle(const search::Hit& hit);
// "dd MMM yyyy" in the current language's locale; "" for an empty or
// unreadable text.
QString formatDate(const QString& text);
// The project line: its name, and the archived badge after " · ".
QString projectLine(const search::Hit& hit, const QSet<QString>& archivedIds);

class HitModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setResults(search::Results results);
    const search::Results& results() const { return results_; }
    search::Hit hit(int row) const { return results_.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    search::Results results_;
};

class HitDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit HitDelegate(const HitModel* model, QObject* parent = nullptr);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    static constexpr int kRowHeight = 84;
    void clearCache() {
        pixmaps_.clear();
        fonts_.scale = -1;
    }

private:
    // Fonts of a row, made once per text scale rather than for every row.
    struct Fonts {
        double scale = -1;
        QFont title, description, small, chip;
    };
    const Fonts& fonts() const;
    mutable Fonts fonts_;
    const QPixmap& pixmap(const QString& name, const QColor& color, int size, qreal dpr) const;
    const HitModel* model_;
    mutable QHash<QString, QPixmap> pixmaps_;
};

}  // namespace searchui
