// The project list's rows as a model, painted by a delegate: cards cost no
// widgets, so a thousand projects scroll as smoothly as ten. Only the archive
// hint (a handful of buttons) is a real widget, set on its row.
#pragma once

#include "models/project.h"
#include "screens/projects/project_labels.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>

#include <vector>

class QListView;

namespace projects {

enum class RowKind { hint, card, archivedHeader, archivedCard };

class ProjectListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        ProjectRole,      // index into the screen's project list
        IdRole,
        FolderLabelRole,
        DescriptionRole,
        CountTextRole,
        DateTextRole,
        ArchivedCountRole,
        ExpandedRole,
    };

    explicit ProjectListModel(QObject* parent = nullptr);

    // Every project in list order (archived ones included), whether the hint
    // row shows, and whether the archived section is expanded.
    void setProjects(const std::vector<Project>& projects, bool showHint, bool showArchived);
    void setShowHint(bool show);
    void setShowArchived(bool show);
    // Re-reads every text (language change, a new day).
    void refreshTexts();

    bool showArchived() const { return showArchived_; }
    bool showHint() const { return showHint_; }
    int archivedCount() const { return archivedCount_; }
    RowKind kind(int row) const { return rows_.at(row).kind; }
    int projectAt(int row) const { return rows_.at(row).project; }
    // The row of the hint, or -1.
    int hintRow() const { return showHint_ ? 0 : -1; }
    // The row of a project's card, or -1 (a collapsed archived card has none).
    int rowOfProject(int project) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Card {
        CardInfo info;
        QString title, folder, countText, dateText;
    };
    struct Row {
        RowKind kind;
        int project = -1;
    };
    void buildRows();
    void buildTexts(Card& c) const;

    std::vector<Card> cards_;
    std::vector<Row> rows_;
    bool showHint_ = false;
    bool showArchived_ = false;
    int archivedCount_ = 0;
};

class ProjectCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ProjectCardDelegate(QListView* view);

    static constexpr int kCardHeight = 88;
    static constexpr int kGap = 10;
    static constexpr int kTopPad = 12;
    static constexpr int kSide = 16;
    static constexpr int kMaxWidth = 880;
    static constexpr int kHeaderHeight = 52;

    // The card's (or header's) own rectangle inside the row's rectangle.
    static QRect contentRect(const QRect& rowRect, int row, int rowHeight);
    static QRect menuButtonRect(const QRect& card);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintCard(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintHeader(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QPointer<QListView> view_;
};

}  // namespace projects
