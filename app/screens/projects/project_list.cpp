/*
 * Turns stored projects into list rows and paints them without a widget for each card.
 * setProjects() reads the projects into cards with finished texts, and buildRows() derives the
 * rows from those cards and the flags for the hint and the archived section. The delegate gets its
 * content through the roles of data(), so painting parses no project. sizeHint() and contentRect()
 * rest on the same constants and must change together.
 */
#include "screens/projects/project_list.h"

#include "screens/projects/project_icons.h"
#include "widgets/icons.h"
#include "services/translations.h"
#include "widgets/theme.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>

namespace projects {

// ---------------------------------------------------------------- model

ProjectListModel::ProjectListModel(QObject* parent) : QAbstractListModel(parent) {}

// The date is worded relative to the moment of the call, so it goes stale at midnight until
// refreshTexts() runs. A project without a name gets the translated title, but its folder label
// comes from the empty name and reads "?".
void ProjectListModel::buildTexts(Card& c) const {
    c.title = c.info.hasName ? c.info.name : T::get("unnamed");
    c.folder = folderLabel(c.info.name);
    c.countText = QString::number(c.info.eventCount) + QLatin1Char(' ') + T::get("events");
    c.dateText = formatProjectDate(c.info.lastChange);
}

// Cards keep the order of the passed list, so a card's position is also the project's index there,
// which ProjectRole hands out. Once that list changes, those indexes hold again only after another
// call. The reset also makes the view let go of the widget on the hint row.
void ProjectListModel::setProjects(const std::vector<Project>& projects, bool showHint, bool showArchived) {
    beginResetModel();
    cards_.clear();
    cards_.reserve(projects.size());
    for (const Json& p : projects) {
        Card c{readCard(p), {}, {}, {}, {}};
        buildTexts(c);
        cards_.push_back(std::move(c));
    }
    showHint_ = showHint;
    showArchived_ = showArchived;
    buildRows();
    endResetModel();
}

// The hint is row 0, so toggling it shifts the other rows and changes which one carries the top
// padding.
void ProjectListModel::setShowHint(bool show) {
    if (show == showHint_) return;
    beginResetModel();
    showHint_ = show;
    buildRows();
    endResetModel();
}

void ProjectListModel::setShowArchived(bool show) {
    if (show == showArchived_) return;
    // Only the rows after the header change: the rest of the list keeps its
    // place and its scroll position.
    int header = -1;
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[i].kind == RowKind::archivedHeader) header = i;
    // Without archived projects there is no header and no row to add or remove; the flag just
    // waits for the next buildRows().
    if (header < 0) {
        showArchived_ = show;
        return;
    }
    if (show) {
        // The range must be announced before buildRows() replaces the rows. With a hint, two cards
        // and two archived projects, the header is row 3 and rows 4 to 5 come or go. A header
        // exists only when archivedCount_ is at least 1, so the range is never empty.
        beginInsertRows({}, header + 1, header + archivedCount_);
        showArchived_ = true;
        buildRows();
        endInsertRows();
    } else {
        beginRemoveRows({}, header + 1, header + archivedCount_);
        showArchived_ = false;
        buildRows();
        endRemoveRows();
    }
    // The header keeps its row, but its chevron follows ExpandedRole and needs a repaint.
    const QModelIndex h = index(header);
    Q_EMIT dataChanged(h, h);
}

void ProjectListModel::refreshTexts() {
    for (Card& c : cards_) buildTexts(c);
    if (!rows_.empty()) Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1));
}

// Call it only between begin and end calls of the model, since it replaces the rows under the
// view. With the hint on and the projects active, archived, active, the rows are hint, card 0,
// card 2, header and, when expanded, archived card 1. Archived projects are counted even while
// collapsed, because the header shows their number.
void ProjectListModel::buildRows() {
    rows_.clear();
    archivedCount_ = 0;
    if (showHint_) rows_.push_back({RowKind::hint});
    for (int i = 0; i < int(cards_.size()); ++i) {
        if (cards_[i].info.archived) ++archivedCount_;
        else rows_.push_back({RowKind::card, i});
    }
    if (archivedCount_ == 0) return;
    rows_.push_back({RowKind::archivedHeader});
    if (!showArchived_) return;
    for (int i = 0; i < int(cards_.size()); ++i)
        if (cards_[i].info.archived) rows_.push_back({RowKind::archivedCard, i});
}

// Expects an index of zero or more: the hint and header rows carry -1 and would match it.
int ProjectListModel::rowOfProject(int project) const {
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[i].project == project) return i;
    return -1;
}

int ProjectListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

// The first three roles answer for every valid row, as the delegate needs the kind before anything
// else. After them the header gives only its text and the hint nothing; the check for a negative
// project keeps -1 from indexing cards_.
QVariant ProjectListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const Row& r = rows_[index.row()];
    if (role == KindRole) return int(r.kind);
    if (role == ArchivedCountRole) return archivedCount_;
    if (role == ExpandedRole) return showArchived_;
    if (r.kind == RowKind::archivedHeader) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return T::get("archivedSection").replace(QStringLiteral("{n}"), QString::number(archivedCount_));
        return {};
    }
    if (r.project < 0) return {};
    const Card& c = cards_[r.project];
    switch (role) {
    case Qt::DisplayRole: return c.title;
    case Qt::AccessibleTextRole: return c.title + QStringLiteral(", ") + c.countText + QStringLiteral(", ") + c.dateText;
    case Qt::ToolTipRole: return c.info.description.isEmpty() ? QVariant() : QVariant(c.info.description);
    case ProjectRole: return r.project;
    case IdRole: return c.info.id;
    case FolderLabelRole: return c.folder;
    case DescriptionRole: return c.info.description;
    case CountTextRole: return c.countText;
    case DateTextRole: return c.dateText;
    default: return {};
    }
}

// ---------------------------------------------------------------- delegate

ProjectCardDelegate::ProjectCardDelegate(QListView* view) : QStyledItemDelegate(view), view_(view) {}

// Centres the content with at least kSide free on both sides: a row 400 wide gives 368 at offset
// 16, a row 1000 wide gives the maximum of 880 at offset 60. rowHeight is the content's height,
// without the gap or top padding.
QRect ProjectCardDelegate::contentRect(const QRect& rowRect, int row, int rowHeight) {
    const int width = qMin(rowRect.width() - 2 * kSide, kMaxWidth);
    const int left = rowRect.left() + (rowRect.width() - width) / 2;
    return QRect(left, rowRect.top() + (row == 0 ? kTopPad : 0), width, rowHeight);
}

// A card covering x 16 to 383 has its button at 335 to 374. A hit test must use this rectangle to
// agree with what paintCard() draws.
QRect ProjectCardDelegate::menuButtonRect(const QRect& card) {
    return QRect(card.right() - 8 - 40, card.center().y() - 20, 40, 40);
}

// The height must cover what contentRect() places in the row: a card takes 88 + 10 = 98, or 110 as
// row 0 with the top padding; a header takes 56, or 68 when it comes first.
QSize ProjectCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto kind = RowKind(index.data(ProjectListModel::KindRole).toInt());
    const int pad = index.row() == 0 ? kTopPad : 0;
    const int width = option.rect.width() > 0 ? option.rect.width() : (view_ ? view_->viewport()->width() : 400);
    switch (kind) {
    case RowKind::hint:
        // The hint is as tall as its widget asks for at the viewport's width; 120 holds the place
        // until a widget is set on the row.
        if (view_)
            if (QWidget* w = view_->indexWidget(index)) {
                const int vw = view_->viewport()->width();
                return QSize(width, w->hasHeightForWidth() ? w->heightForWidth(vw) : w->sizeHint().height());
            }
        return QSize(width, 120);
    case RowKind::archivedHeader: return QSize(width, pad + kHeaderHeight + 4);
    case RowKind::card:
    case RowKind::archivedCard: return QSize(width, pad + kCardHeight + kGap);
    }
    return QSize(width, kCardHeight);
}

void ProjectCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto kind = RowKind(index.data(ProjectListModel::KindRole).toInt());
    if (kind == RowKind::hint) return;  // its widget draws itself
    // Keeps the opacity, pen and font set for one row from leaking into the next.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    if (kind == RowKind::archivedHeader) paintHeader(p, option, index);
    else paintCard(p, option, index);
    p->restore();
}

namespace {

// A font that holds text within width: from px down to a third of it.
QFont fitting(const QString& text, double px, int weight, int width) {
    const auto& theme = ui::Theme::instance();
    QFont f = theme.font(px, weight);
    // Starting at 13, the sizes go down by 0.5 to 4.5, the last one above 13 / 3. If none fits,
    // that smallest font is returned.
    for (double size = px; size > px / 3; size -= 0.5) {
        f = theme.font(size, weight);
        if (QFontMetrics(f).horizontalAdvance(text) <= width) break;
    }
    return f;
}

}  // namespace

void ProjectCardDelegate::paintCard(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto& theme = ui::Theme::instance();
    const ui::Colors& c = theme.colors();
    const bool archived = RowKind(index.data(ProjectListModel::KindRole).toInt()) == RowKind::archivedCard;
    const bool hover = option.state & QStyle::State_MouseOver;
    const bool focus = (option.state & QStyle::State_HasFocus) && view_ && view_->hasFocus();
    if (archived) p->setOpacity(0.75);

    const QRect card = contentRect(option.rect, index.row(), kCardHeight);
    QColor border = c.cardBorder;
    if (hover || focus) border = QColor(ui::kGold);
    QColor fill = c.card;
    if (hover) fill = theme.dark() ? c.card.lighter(115) : QColor(0xFFFFFDF7);
    p->setPen(QPen(border, hover || focus ? 1.5 : 1.0));
    p->setBrush(fill);
    p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    // Folder with its label.
    const QRectF folder(card.left() + 12, card.center().y() - 32 + 1, 64, 64);
    paintFolder(*p, folder, QColor(ui::kGold));
    const QString label = index.data(ProjectListModel::FolderLabelRole).toString();
    // The label sits on the flap that paintFolder() draws from 0.34 to 0.86 of the height, 2
    // pixels in at top and bottom, so a change to the folder's proportions must be repeated here.
    const QRectF labelBox(folder.center().x() - 23, folder.top() + 0.34 * 64 + 2, 46, 0.52 * 64 - 4);
    p->setFont(fitting(label, 13, QFont::Bold, 44));
    p->setPen(QColor(ui::kInk));
    p->drawText(labelBox, Qt::AlignCenter | Qt::TextSingleLine, label);

    // Texts.
    const QRect menu = menuButtonRect(card);
    // The texts get the space between folder and menu button: on a card 368 wide that starts at x
    // 16, they begin at 106 and have 223 pixels.
    const int left = int(folder.right()) + 14;
    const int width = menu.left() - 6 - left;
    const QString description = index.data(ProjectListModel::DescriptionRole).toString();
    const QFont titleFont = theme.font(16, QFont::Bold);
    const QFont descFont = theme.font(13);
    const QFont metaFont = theme.font(11);
    const int titleH = QFontMetrics(titleFont).height();
    const int descH = description.isEmpty() ? 0 : QFontMetrics(descFont).height() + 2;
    const int metaH = qMax(QFontMetrics(metaFont).height(), 14);
    // Centres title, description and bottom line as one block; without a description descH is 0
    // and the block shrinks.
    int y = card.center().y() - (titleH + descH + 6 + metaH) / 2;

    p->setFont(titleFont);
    p->setPen(c.text);
    const QString title = index.data(Qt::DisplayRole).toString();
    p->drawText(QRect(left, y, width, titleH), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, width));
    y += titleH;
    if (!description.isEmpty()) {
        p->setFont(descFont);
        p->setPen(c.muted);
        QString oneLine = description;
        oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
        p->drawText(QRect(left, y + 2, width, descH - 2), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(descFont).elidedText(oneLine, Qt::ElideRight, width));
        y += descH;
    }
    y += 6;
    const QColor grey = theme.dark() ? QColor(0xFF9E9E9E) : QColor(0xFF8A8A8A);
    p->setFont(metaFont);
    p->setPen(grey);
    const QFontMetrics mm(metaFont);
    int x = left;
    ui::paintIcon(*p, QStringLiteral("calendar"), grey, QRectF(x, y + (metaH - 14) / 2.0, 14, 14));
    x += 18;
    const QString count = index.data(ProjectListModel::CountTextRole).toString();
    p->drawText(QRect(x, y, width, metaH), Qt::AlignLeft | Qt::AlignVCenter, count);
    x += mm.horizontalAdvance(count) + 16;
    const QString date = index.data(ProjectListModel::DateTextRole).toString();
    // The date takes what the count leaves and is elided to fit; with no room beyond the icon's 18
    // pixels, icon and date are both dropped.
    if (x + 18 < left + width) {
        ui::paintIcon(*p, QStringLiteral("clock"), grey, QRectF(x, y + (metaH - 14) / 2.0, 14, 14));
        x += 18;
        p->drawText(QRect(x, y, left + width - x, metaH), Qt::AlignLeft | Qt::AlignVCenter,
                    mm.elidedText(date, Qt::ElideRight, left + width - x));
    }

    // The menu button.
    if (hover) {
        // The style option tells only that the row is hovered, so the cursor's position decides
        // whether the circle behind the button shows.
        const QPoint mouse = view_ ? view_->viewport()->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
        if (menu.contains(mouse)) {
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(201, 168, 76, 40));
            p->drawEllipse(menu);
        }
    }
    ui::paintIcon(*p, QStringLiteral("more"), theme.dark() ? c.text : QColor(0xFF5F5F5F), QRectF(menu).adjusted(8, 8, -8, -8));
}

void ProjectCardDelegate::paintHeader(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto& theme = ui::Theme::instance();
    const QRect r = contentRect(option.rect, index.row(), kHeaderHeight);
    const bool hover = option.state & QStyle::State_MouseOver;
    const QColor grey = theme.dark() ? QColor(0xFFA8A8A8) : QColor(0xFF757575);
    if (hover) {
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(201, 168, 76, 28));
        p->drawRoundedRect(QRectF(r), 10, 10);
    }
    ui::paintIcon(*p, QStringLiteral("archive"), grey, QRectF(r.left() + 12, r.center().y() - 11, 22, 22));
    p->setFont(theme.font(15, QFont::Bold));
    p->setPen(grey);
    // Of the 100 pixels taken off, 46 lie before the text for the icon and 54 after it for the
    // chevron and its margin.
    p->drawText(QRect(r.left() + 46, r.top(), r.width() - 100, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                index.data(Qt::DisplayRole).toString());
    const bool expanded = index.data(ProjectListModel::ExpandedRole).toBool();
    ui::paintIcon(*p, expanded ? QStringLiteral("chevron-up") : QStringLiteral("chevron-down"), grey,
              QRectF(r.right() - 12 - 24, r.center().y() - 12, 24, 24));
}

}  // namespace projects
