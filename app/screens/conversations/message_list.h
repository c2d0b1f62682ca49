// The messages of a conversation as a list model and the delegate that paints
// each one as a chat bubble. Rows are painted, never built as widgets, and a
// row's height is measured once per width, so very long chats open and
// scroll smoothly. Message text is drawn as plain text only.
#pragma once

#include "models/items.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <memory>
#include <vector>

class QAbstractItemView;

// The date part of a message time: before its first blank, the whole text
// when it has none.
QString datePartOf(const QString& dateTime);

class MessageListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit MessageListModel(const std::vector<ConversationMessage>* messages, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Shows the messages whose text or sender holds query, ignoring case; an
    // empty query shows them all.
    void filter(const QString& query);
    const ConversationMessage& messageAt(int row) const;
    // The position in the whole conversation of the message at row.
    int sourceRow(int row) const;

private:
    const std::vector<ConversationMessage>* messages_;
    std::vector<int> shown_;
    bool all_ = true;
};

class BubbleDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    BubbleDelegate(QAbstractItemView* view, const MessageListModel* model, std::size_t messageCount);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The time shown in a bubble: after the last blank of the text.
    static QString timeOf(const QString& dateTime);
    // The avatar letter: the sender's first character in upper case, "?" when empty.
    static QString avatarLetter(const QString& sender);

private:
    struct Geometry {
        int bubbleWidth, textWidth, height;
    };
    Geometry measure(const ConversationMessage& m, int viewWidth) const;
    int viewWidth() const;
    // The fonts and their metrics, made again when the theme or scale changes.
    struct Fonts;
    const Fonts& fonts() const;
    mutable std::shared_ptr<Fonts> fonts_;

    QAbstractItemView* view_;
    const MessageListModel* model_;
    mutable std::vector<int> heights_;  // by source row; -1 not measured
    mutable int measuredWidth_ = -1;
};
