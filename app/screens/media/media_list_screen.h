// The list screen of a media kind: it loads the event's items of the kind
// from storage, shows them (or the empty state) and adds, edits and deletes
// them. Every change goes to the stored event, read again inside the write
// queue, and the screen's own list follows only after the save.
//
// A member derives from MediaScreen<Item> (a grid or anything else) or from
// PagedMediaScreen<Item> (one card at a time), and gives its add screen, its
// body and, for the pager, its card.
#pragma once

#include "models/event.h"
#include "models/json.h"
#include "screens/media/media_family.h"
#include "services/async.h"
#include "widgets/page_frame.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace media {
class OneCardPager;
}

class MediaListScreen : public Screen {
    Q_OBJECT
public:
    MediaListScreen(QString projectId, Event event, const media::Kind& kind, QWidget* parent = nullptr);

    const QString& projectId() const { return projectId_; }
    // The event as the opener handed it; the items always come from storage.
    const Event& event() const { return event_; }
    const media::Kind& kind() const { return kind_; }
    ui::PageFrame& frame() { return frame_; }
    QToolButton* addAction() const { return add_; }
    int loads() const { return loads_; }
    bool showsEmpty() const;
    virtual int itemCount() const = 0;

    void retranslate() override;
    void reloadStored() override;

Q_SIGNALS:
    void loaded();
    // An add, edit or delete was stored and the screen follows it.
    void changed();

protected:
    // The member's body, shown in place of the empty state while items exist.
    void setContent(QWidget* content);
    // Shows the empty state or the body, then showItems().
    void refresh();
    virtual void showItems() = 0;
    virtual void setStored(const std::vector<Json>& maps) = 0;
    virtual Screen* makeAddScreen() = 0;
    virtual QCoro::Task<void> _addItem() = 0;

    QCoro::Task<void> _load();
    // The add screen's result; nothing when it went back.
    QCoro::Task<QVariant> _pushAdd();
    // The stored changes. Each tells the user when storing fails and answers
    // whether the change was stored (false too when the event is gone).
    QCoro::Task<bool> _storeAppend(Json item);
    // The edit of the item as shown; answers the item as stored after it.
    QCoro::Task<std::optional<Json>> _storeEdit(Json shown, Json edited);
    QCoro::Task<bool> _storeRemove(QString itemId);

    ui::PageFrame frame_;

private:
    template <typename Answer>
    QCoro::Task<Answer> _tellIfFailed(QCoro::Task<Answer> change);

    QString projectId_;
    Event event_;
    const media::Kind& kind_;
    QToolButton* add_;
    QStackedWidget* body_;
    QWidget* empty_;
    QWidget* content_ = nullptr;
    int loads_ = 0;
    bool changing_ = false;
};

template <class Item>
class MediaScreen : public MediaListScreen {
public:
    using MediaListScreen::MediaListScreen;

    const std::vector<Item>& items() const { return items_; }
    int itemCount() const override { return static_cast<int>(items_.size()); }

    QCoro::Task<void> _addItem() override {
        Alive<MediaScreen> self = this;
        const QVariant answer = co_await _pushAdd();
        if (!self) co_return;
        const std::optional<Item> item = media::fromResult<Item>(answer);
        if (!item) co_return;
        const bool stored = co_await _storeAppend(item->toJson());
        if (!self || !stored) co_return;
        items_.push_back(*item);
        onAdded();
        refresh();
        Q_EMIT changed();
    }

    QCoro::Task<void> _deleteItem(Item item) {
        Alive<MediaScreen> self = this;
        const bool yes = co_await media::confirmDelete(this, kind(), nameOf(item));
        if (!yes || !self) co_return;
        beforeDelete(item);
        const bool stored = co_await _storeRemove(item.id);
        if (!self || !stored) co_return;
        std::erase_if(items_, [&](const Item& i) { return i.id == item.id; });
        onRemoved();
        refresh();
        Q_EMIT changed();
    }

    // Shows the edit dialog with fields; apply builds the edited item from
    // the item and the typed texts.
    QCoro::Task<void> _editItem(Item item, QString title, std::vector<media::EditField> fields,
                                std::function<Item(const Item&, const QStringList&)> apply) {
        Alive<MediaScreen> self = this;
        const std::optional<QStringList> texts = co_await media::editDialog(this, title, fields);
        if (!texts || !self) co_return;
        const Item edited = apply(item, *texts);
        const std::optional<Json> stored = co_await _storeEdit(item.toJson(), edited.toJson());
        if (!self || !stored) co_return;
        // What is stored now: a field left alone may hold a newer value than ours.
        const Item now = media::storedOr(*stored, edited);
        replaceShown(now);
        refresh();
        Q_EMIT changed();
    }

protected:
    // Puts the stored item in place of the shown one of its id; false when
    // none is shown.
    bool replaceShown(const Item& now) {
        bool found = false;
        for (Item& i : items_)
            if (i.id == now.id) {
                i = now;
                found = true;
            }
        return found;
    }
    void setStored(const std::vector<Json>& maps) override {
        items_.clear();
        for (const Json& m : maps) items_.push_back(Item::fromJson(m));
    }
    // The name quoted in the delete question.
    virtual QString nameOf(const Item&) const { return {}; }
    // Before the stored delete (the audio player stops).
    virtual void beforeDelete(const Item&) {}
    virtual void onAdded() {}
    virtual void onRemoved() {}

    std::vector<Item> items_;
};

namespace media {

// The pager's label and arrows over one card; drags that end over the card
// move by the swipe rule.
class OneCardPager : public QWidget {
    Q_OBJECT
public:
    explicit OneCardPager(const Kind& kind, QWidget* parent = nullptr);

    int index() const { return index_; }
    int count() const { return count_; }
    // Shows card (the pager takes it) as item index of count, under "label
    // index+1 of count".
    void present(int index, int count, const QString& label, QWidget* card);
    QWidget* card() const { return card_; }
    QWidget* navigation() const { return nav_; }
    QToolButton* previousButton() const { return prev_; }
    QToolButton* nextButton() const { return next_; }
    QString labelText() const;

Q_SIGNALS:
    // The user asked for another item (arrow or swipe).
    void moveRequested(int index);

private:
    void paintArrows();
    const Kind& kind_;
    int index_ = 0, count_ = 0;
    QWidget* nav_;
    QToolButton *prev_, *next_;
    QLabel* label_;
    QWidget* cardHost_;
    QWidget* card_ = nullptr;
};

}  // namespace media

template <class Item>
class PagedMediaScreen : public MediaScreen<Item> {
public:
    PagedMediaScreen(QString projectId, Event event, const media::Kind& kind, QWidget* parent = nullptr)
        : MediaScreen<Item>(std::move(projectId), std::move(event), kind, parent) {
        pager_ = new media::OneCardPager(kind, this);
        QObject::connect(pager_, &media::OneCardPager::moveRequested, this, [this](int i) {
            index_ = i;
            this->refresh();
        });
        this->setContent(pager_);
    }

    int index() const { return index_; }
    media::OneCardPager* pager() const { return pager_; }

protected:
    // The card of one item; the pager takes it.
    virtual QWidget* buildCard(const Item& item, QWidget* parent) = 0;
    // "Video ", "Audio ", ...: the text before "n of m".
    virtual QString pagerLabel() const = 0;

    void showItems() override {
        if (this->items_.empty()) return;
        index_ = std::clamp(index_, 0, static_cast<int>(this->items_.size()) - 1);
        QWidget* card = buildCard(this->items_[static_cast<size_t>(index_)], pager_);
        pager_->present(index_, static_cast<int>(this->items_.size()), pagerLabel(), card);
    }
    void onAdded() override { index_ = static_cast<int>(this->items_.size()) - 1; }
    void onRemoved() override {
        if (index_ >= static_cast<int>(this->items_.size()) && index_ > 0) --index_;
    }

private:
    media::OneCardPager* pager_;
    int index_ = 0;
};
