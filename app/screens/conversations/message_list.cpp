#include "screens/conversations/message_list.h"

#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int kPad = 10;        // inside the bubble
constexpr int kAvatar = 28;     // diameter (radius 14)
constexpr int kGap = 6;         // between avatar and bubble
constexpr int kSide = 12;       // view edge to bubble or avatar
constexpr int kRowGap = 6;      // between rows
constexpr int kRadius = 12;
constexpr double kMaxShare = 0.72;
constexpr QRgb kMine = 0xFFDCF8C6;
constexpr QRgb kSenderGreen = 0xFF128C7E;

const int kFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere;

QFont bodyFont() { return ui::Theme::instance().font(14); }
QFont senderFont() { return ui::Theme::instance().font(12, QFont::Bold); }
QFont timeFont() { return ui::Theme::instance().font(11); }

// A rounded rectangle with one square bottom corner.
QPainterPath bubblePath(const QRectF& r, bool squareRight) {
    QPainterPath p;
    p.addRoundedRect(r, kRadius, kRadius);
    const QRectF corner = squareRight ? QRectF(r.right() - kRadius, r.bottom() - kRadius, kRadius, kRadius)
                                      : QRectF(r.left(), r.bottom() - kRadius, kRadius, kRadius);
    QPainterPath sq;
    sq.addRect(corner);
    return p.united(sq);
}

}  // namespace

// ---------------------------------------------------------------- model

MessageListModel::MessageListModel(const std::vector<ConversationMessage>* messages, QObject* parent)
    : QAbstractListModel(parent), messages_(messages) {}

int MessageListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return all_ ? static_cast<int>(messages_->size()) : static_cast<int>(shown_.size());
}

int MessageListModel::sourceRow(int row) const { return all_ ? row : shown_[static_cast<std::size_t>(row)]; }

const ConversationMessage& MessageListModel::messageAt(int row) const {
    return (*messages_)[static_cast<std::size_t>(sourceRow(row))];
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ConversationMessage& m = messageAt(index.row());
    switch (role) {
    case Qt::DisplayRole: return m.content;
    case Qt::ToolTipRole: return m.dateTime;
    case Qt::AccessibleTextRole: return m.sender + QStringLiteral(": ") + m.content;
    default: return {};
    }
}

void MessageListModel::filter(const QString& query) {
    beginResetModel();
    shown_.clear();
    all_ = query.isEmpty();
    if (!all_) {
        for (std::size_t i = 0; i < messages_->size(); ++i) {
            const ConversationMessage& m = (*messages_)[i];
            if (m.content.contains(query, Qt::CaseInsensitive) || m.sender.contains(query, Qt::CaseInsensitive))
                shown_.push_back(static_cast<int>(i));
        }
    }
    endResetModel();
}

// ---------------------------------------------------------------- delegate

BubbleDelegate::BubbleDelegate(QAbstractItemView* view, const MessageListModel* model, std::size_t messageCount)
    : QStyledItemDelegate(view), view_(view), model_(model), heights_(messageCount, -1) {}

QString BubbleDelegate::timeOf(const QString& dateTime) {
    const qsizetype blank = dateTime.lastIndexOf(QLatin1Char(' '));
    return blank < 0 ? dateTime : dateTime.mid(blank + 1);
}

QString BubbleDelegate::avatarLetter(const QString& sender) {
    if (sender.isEmpty()) return QStringLiteral("?");
    // A letter outside the basic plane is two UTF-16 units.
    const int n = sender.at(0).isHighSurrogate() && sender.size() > 1 ? 2 : 1;
    return sender.left(n).toUpper();
}

int BubbleDelegate::viewWidth() const { return std::max(200, view_->viewport()->width()); }

BubbleDelegate::Geometry BubbleDelegate::measure(const ConversationMessage& m, int width) const {
    const int maxBubble = static_cast<int>(width * kMaxShare);
    const int maxText = std::max(40, maxBubble - 2 * kPad);
    const QFontMetrics body(bodyFont());
    const QFontMetrics small(timeFont());
    int textWidth = 0;
    int textHeight = 0;
    const bool plainLine = !m.content.contains(QLatin1Char('\n'));
    const int advance = plainLine ? body.horizontalAdvance(m.content) : maxText + 1;
    if (advance <= maxText) {
        textWidth = advance;
        textHeight = body.height();
    } else {
        const QRect r = body.boundingRect(QRect(0, 0, maxText, 1 << 24), kFlags, m.content);
        textWidth = std::min(maxText, r.width());
        textHeight = r.height();
    }
    int inner = std::max(textWidth, small.horizontalAdvance(timeOf(m.dateTime)));
    int height = kPad + textHeight + 2 + small.height() + kPad;
    if (!m.isMe) {
        const QFontMetrics sender(senderFont());
        inner = std::max(inner, std::min(maxText, sender.horizontalAdvance(m.sender)));
        height += sender.height() + 2;
    }
    return {std::min(maxBubble, inner + 2 * kPad), textWidth, height + kRowGap};
}

QSize BubbleDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int width = viewWidth();
    if (width != measuredWidth_) {
        std::fill(heights_.begin(), heights_.end(), -1);
        measuredWidth_ = width;
    }
    const int source = model_->sourceRow(index.row());
    int& h = heights_[static_cast<std::size_t>(source)];
    if (h < 0) h = measure(model_->messageAt(index.row()), width).height;
    return {width, h};
}

void BubbleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ConversationMessage& m = model_->messageAt(index.row());
    const bool dark = ui::Theme::instance().dark();
    const ui::Colors& c = ui::Theme::instance().colors();
    const Geometry g = measure(m, viewWidth());
    const QRect row = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    int left = m.isMe ? row.right() - kSide - g.bubbleWidth : row.left() + kSide + kAvatar + kGap;
    const QRect bubble(left, row.top() + kRowGap / 2, g.bubbleWidth, g.height - kRowGap);
    if (!m.isMe) {
        const QRect avatar(row.left() + kSide, bubble.bottom() - kAvatar, kAvatar, kAvatar);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(ui::kGold));
        painter->drawEllipse(avatar);
        painter->setPen(QColor(ui::kInk));
        painter->setFont(senderFont());
        painter->drawText(avatar, Qt::AlignCenter, avatarLetter(m.sender));
    }
    const QColor fill = m.isMe ? QColor(kMine) : (dark ? QColor(0xFF2C2C2E) : QColor(Qt::white));
    painter->setPen(dark || m.isMe ? Qt::NoPen : QPen(c.cardBorder, 1));
    painter->setBrush(fill);
    painter->drawPath(bubblePath(QRectF(bubble).adjusted(0.5, 0.5, -0.5, -0.5), m.isMe));

    const QColor ink = m.isMe ? QColor(ui::kInk) : c.text;
    int y = bubble.top() + kPad;
    const int innerWidth = bubble.width() - 2 * kPad;
    if (!m.isMe) {
        painter->setFont(senderFont());
        painter->setPen(QColor(kSenderGreen));
        const QFontMetrics fm(senderFont());
        painter->drawText(QRect(bubble.left() + kPad, y, innerWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(m.sender, Qt::ElideRight, innerWidth));
        y += fm.height() + 2;
    }
    painter->setFont(bodyFont());
    painter->setPen(ink);
    const QFontMetrics small(timeFont());
    const QRect text(bubble.left() + kPad, y, innerWidth, bubble.bottom() - kPad - small.height() - 2 - y + 1);
    painter->drawText(text, kFlags | Qt::AlignLeft | Qt::AlignTop, m.content);
    painter->setFont(timeFont());
    painter->setPen(QColor(0xFF8A8A8A));
    painter->drawText(QRect(bubble.left() + kPad, bubble.bottom() - kPad - small.height() + 1, innerWidth, small.height()),
                      Qt::AlignRight | Qt::AlignVCenter, timeOf(m.dateTime));
    painter->restore();
}
