/*
 * Turns a conversation into list rows and paints each row as a chat bubble. The model maps a view
 * row to a position in the caller's message vector, directly or through the filtered index list,
 * and the delegate keys its height cache by that position, so heights survive a change of filter.
 * Both sizeHint and paint go through fonts() first and then measure(), which relies on the fonts
 * being there. The two must agree: paint lays the text out again inside the size that measure()
 * reported, using the same helpers, constants and fonts.
 */
#include "screens/conversations/message_list.h"

#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QHash>
#include <QStyle>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kPad = 10;        // inside the bubble
constexpr int kAvatar = 28;     // diameter (radius 14)
constexpr int kGap = 6;         // between avatar and bubble
constexpr int kSide = 12;       // view edge to bubble or avatar
// Added once to every measured height and taken off again in paint, which leaves 3 pixels above
// the bubble and 3 below.
constexpr int kRowGap = 6;      // between rows
constexpr int kRadius = 12;
constexpr double kMaxShare = 0.72;
constexpr QRgb kMine = 0xFFDCF8C6;
constexpr QRgb kSenderGreen = 0xFF128C7E;

constexpr int kSlack = 2;  // rounding of measured widths never wraps a line

// Lays text out at width: at word boundaries, inside a word only when it is
// wider than a line. Answers the height and the widest line.
QString layoutText(QString text) {
    // QTextLayout breaks lines at the Unicode line separator, not at a newline. The text comes in
    // by value, so the stored message keeps its newlines.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// Lines can be created only between beginLayout and endLayout, and each needs its width set before
// its height and natural width mean anything. The loop ends when createLine has no text left and
// answers an invalid line. The returned width is that of the widest line, which may be well below
// the width asked for, so short wrapped texts get narrow bubbles.
QSizeF layOut(QTextLayout& layout, qreal width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0, widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, y};
}


// A rounded rectangle with one square bottom corner.
QPainterPath bubblePath(const QRectF& r, bool squareRight) {
    QPainterPath p;
    p.addRoundedRect(r, kRadius, kRadius);
    // The square is as wide as the corner radius, so it covers exactly the rounded part. Uniting
    // the two paths, rather than drawing both, leaves one outline with no seam inside the bubble.
    const QRectF corner = squareRight ? QRectF(r.right() - kRadius, r.bottom() - kRadius, kRadius, kRadius)
                                      : QRectF(r.left(), r.bottom() - kRadius, kRadius, kRadius);
    QPainterPath sq;
    sq.addRect(corner);
    return p.united(sq);
}

}  // namespace

// Fonts are kept together with what was measured in them, so replacing the object drops every
// stale width at once. Members are initialised in the order they are declared, so the three fonts
// must stay ahead of the metrics built from them.
struct BubbleDelegate::Fonts {
    QFont body, sender, time;
    QFontMetrics bodyMetrics, senderMetrics, timeMetrics;
    // Advances of the Latin-1 characters, to measure most single lines
    // without shaping them.
    std::array<int, 256> bodyAdvance{}, timeAdvance{};
    QHash<QString, int> senderWidths;
    Fonts(QFont b, QFont s, QFont t)
        : body(b), sender(s), time(t), bodyMetrics(body), senderMetrics(sender), timeMetrics(time) {
        for (int c = 0; c < 256; ++c) {
            bodyAdvance[c] = bodyMetrics.horizontalAdvance(QChar(c));
            timeAdvance[c] = timeMetrics.horizontalAdvance(QChar(c));
        }
    }
};

namespace {

// An upper bound of a plain line's width from the character advances, or -1
// when the text holds characters outside Latin-1 or a line break. Kerning
// only narrows a line, and the margin covers rounding.
int quickWidth(const QString& text, const std::array<int, 256>& advance) {
    int w = 0;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // The table has 256 entries, so a larger code must leave before it is used as an index.
        // Tabs leave too, because their width depends on where they stand in the line.
        if (u >= 256 || u == u'\n' || u == u'\t') return -1;
        w += advance[u];
    }
    // Adds a twentieth plus 2 pixels: advances summing to 200 give 200 + 10 + 2 = 212. An empty
    // text gives 2.
    return w + w / 20 + 2;
}

}  // namespace

QString datePartOf(const QString& dateTime) {
    const qsizetype blank = dateTime.indexOf(QLatin1Char(' '));
    // "2024-03-05 14:20" has its blank at 10 and gives "2024-03-05".
    return blank < 0 ? dateTime : dateTime.left(blank);
}

// ---------------------------------------------------------------- model

MessageListModel::MessageListModel(const std::vector<ConversationMessage>* messages, QObject* parent)
    : QAbstractListModel(parent), messages_(messages) {}

int MessageListModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no children, so any valid parent has zero rows.
    if (parent.isValid()) return 0;
    return all_ ? static_cast<int>(messages_->size()) : static_cast<int>(shown_.size());
}

// Without a filter the row is the position itself and shown_ stays empty. With shown_ = {2, 5, 9},
// row 1 answers 5. The row is not checked here; data() checks it before it comes this way.
int MessageListModel::sourceRow(int row) const { return all_ ? row : shown_[static_cast<std::size_t>(row)]; }

// The reference points into the caller's vector, which the model does not own. That vector has to
// outlive the model.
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
    // The row mapping changes as a whole, so both shown_ and all_ are altered inside the reset;
    // views drop their old indexes and ask again afterwards. Matches are added in ascending order,
    // which keeps the conversation's order.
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
    // Uses the last blank where datePartOf uses the first: "2024-03-05 14:20" gives "14:20". A
    // text without a blank is shown whole.
    return blank < 0 ? dateTime : dateTime.mid(blank + 1);
}

QString BubbleDelegate::avatarLetter(const QString& sender) {
    if (sender.isEmpty()) return QStringLiteral("?");
    // A letter outside the basic plane is two UTF-16 units.
    const int n = sender.at(0).isHighSurrogate() && sender.size() > 1 ? 2 : 1;
    return sender.left(n).toUpper();
}

const BubbleDelegate::Fonts& BubbleDelegate::fonts() const {
    const QFont body = ui::Theme::instance().font(14);
    // The body font stands for the whole set: when it differs, all three fonts, their metrics and
    // the cached sender widths are made anew.
    if (!fonts_ || fonts_->body != body) {
        fonts_ = std::make_shared<Fonts>(body, ui::Theme::instance().font(12, QFont::Bold), ui::Theme::instance().font(11));
        measuredWidth_ = -1;  // heights change with the text size
    }
    return *fonts_;
}

// The width beside the scroll bar, whether it shows or not: its coming and
// going must not measure every row again.
int BubbleDelegate::viewWidth() const {
    const int bar = view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
    // A view 400 wide with a frame of 1 and a bar of 14 gives 400 - 2 - 14 = 384. The floor of 200
    // also means that the -1 in measuredWidth_ never equals a real width.
    return std::max(200, view_->width() - 2 * view_->frameWidth() - bar);
}

// Works out the bubble for a given view width. At 500 the bubble may take 360 and its text 340.
// Reads fonts_ directly, so fonts() must have run before.
BubbleDelegate::Geometry BubbleDelegate::measure(const ConversationMessage& m, int width) const {
    const int maxBubble = static_cast<int>(width * kMaxShare);
    const int maxText = std::max(40, maxBubble - 2 * kPad);
    Fonts& f = *fonts_;
    const QFontMetrics& body = f.bodyMetrics;
    const QFontMetrics& small = f.timeMetrics;
    int textWidth = 0;
    int textHeight = 0;
    int advance = quickWidth(m.content, f.bodyAdvance);
    // The quick estimate runs high, so a result within maxText settles that the text fits on one
    // line. Otherwise the exact advance is taken, and a text with a newline gets maxText + 1 to
    // force the full layout.
    if (advance < 0 || advance > maxText)
        advance = m.content.contains(QLatin1Char('\n')) ? maxText + 1 : body.horizontalAdvance(m.content);
    if (advance <= maxText) {
        textWidth = advance + kSlack;
        textHeight = body.height();
    } else {
        QTextLayout layout(layoutText(m.content), f.body);
        const QSizeF size = layOut(layout, maxText);
        // Paint lays the text out at the bubble's inner width, which is not below the widest line
        // found here, so the lines break in the same places and the height holds.
        textWidth = std::min(maxText, static_cast<int>(std::ceil(size.width())) + kSlack);
        textHeight = static_cast<int>(std::ceil(size.height()));
    }
    const QString time = timeOf(m.dateTime);
    int timeWidth = quickWidth(time, f.timeAdvance);
    if (timeWidth < 0) timeWidth = small.horizontalAdvance(time);
    int inner = std::max(textWidth, timeWidth);
    int height = kPad + textHeight + 2 + small.height() + kPad;
    if (!m.isMe) {
        const QFontMetrics& sender = f.senderMetrics;
        auto known = f.senderWidths.find(m.sender);
        // A few senders usually write many messages, so each name is measured once per font set.
        if (known == f.senderWidths.end()) known = f.senderWidths.insert(m.sender, sender.horizontalAdvance(m.sender));
        // A long name widens the bubble up to the text limit at most; paint elides the rest.
        inner = std::max(inner, std::min(maxText, *known));
        height += sender.height() + 2;
    }
    return {std::min(maxBubble, inner + 2 * kPad), textWidth, height + kRowGap};
}

QSize BubbleDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    fonts();
    const int width = viewWidth();
    // A new width, or the -1 left by fonts(), makes all heights unknown. Rows are then measured
    // one by one as the view asks for them.
    if (width != measuredWidth_) {
        std::fill(heights_.begin(), heights_.end(), -1);
        measuredWidth_ = width;
    }
    const int source = model_->sourceRow(index.row());
    // Indexed by position in the conversation, not by view row, so messageCount in the constructor
    // must cover every message.
    int& h = heights_[static_cast<std::size_t>(source)];
    if (h < 0) h = measure(model_->messageAt(index.row()), width).height;
    return {width, h};
}

void BubbleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ConversationMessage& m = model_->messageAt(index.row());
    const Fonts& f = fonts();
    const bool dark = ui::Theme::instance().dark();
    const ui::Colors& c = ui::Theme::instance().colors();
    // Only heights are cached, so the widths are worked out again for each painted row.
    const Geometry g = measure(m, viewWidth());
    const QRect row = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // Own messages sit at the right edge. Others start 12 + 28 + 6 = 46 pixels in, leaving room
    // for the avatar.
    int left = m.isMe ? row.right() - kSide - g.bubbleWidth : row.left() + kSide + kAvatar + kGap;
    const QRect bubble(left, row.top() + kRowGap / 2, g.bubbleWidth, g.height - kRowGap);
    if (!m.isMe) {
        const QRect avatar(row.left() + kSide, bubble.bottom() - kAvatar, kAvatar, kAvatar);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(ui::kGold));
        painter->drawEllipse(avatar);
        painter->setPen(QColor(ui::kInk));
        painter->setFont(f.sender);
        painter->drawText(avatar, Qt::AlignCenter, avatarLetter(m.sender));
    }
    const QColor fill = m.isMe ? QColor(kMine) : (dark ? QColor(0xFF2C2C2E) : QColor(Qt::white));
    painter->setPen(dark || m.isMe ? Qt::NoPen : QPen(c.cardBorder, 1));
    painter->setBrush(fill);
    // Moving the edges in by half a pixel centres the 1-pixel outline on whole pixels, so
    // antialiasing does not blur it.
    painter->drawPath(bubblePath(QRectF(bubble).adjusted(0.5, 0.5, -0.5, -0.5), m.isMe));

    // Own bubbles have the same fill in both themes, so their ink is fixed as well and does not
    // follow the theme's text colour.
    const QColor ink = m.isMe ? QColor(ui::kInk) : c.text;
    int y = bubble.top() + kPad;
    const int innerWidth = bubble.width() - 2 * kPad;
    if (!m.isMe) {
        painter->setFont(f.sender);
        painter->setPen(QColor(kSenderGreen));
        const QFontMetrics& fm = f.senderMetrics;
        painter->drawText(QRect(bubble.left() + kPad, y, innerWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(m.sender, Qt::ElideRight, innerWidth));
        y += fm.height() + 2;
    }
    painter->setFont(f.body);
    painter->setPen(ink);
    const QFontMetrics& small = f.timeMetrics;
    // QRect::bottom() is top + height - 1, hence the + 1 here and in the time's rectangle below.
    const QRect text(bubble.left() + kPad, y, innerWidth, bubble.bottom() - kPad - small.height() - 2 - y + 1);
    QTextLayout layout(layoutText(m.content), f.body);
    layOut(layout, text.width());
    layout.draw(painter, text.topLeft());
    painter->setFont(f.time);
    painter->setPen(QColor(0xFF8A8A8A));
    painter->drawText(QRect(bubble.left() + kPad, bubble.bottom() - kPad - small.height() + 1, innerWidth, small.height()),
                      Qt::AlignRight | Qt::AlignVCenter, timeOf(m.dateTime));
    painter->restore();
}
