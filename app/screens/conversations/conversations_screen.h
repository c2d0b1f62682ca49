// The conversations imported into one event: import a new one, open one in
// the viewer, delete one.
#pragma once

#include "models/event.h"
#include "models/items.h"
#include "widgets/page_frame.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>

#include <vector>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
namespace ui {
class TopBar;
}

class ConversationsScreen : public Screen {
    Q_OBJECT
public:
    ConversationsScreen(QString projectId, Event event, QWidget* parent = nullptr);

    const Event& currentEvent() const { return currentEvent_; }
    const std::vector<Conversation>& conversations() const { return conversations_; }
    bool loaded() const { return loaded_; }
    QToolButton* addButton() const { return add_; }
    // The card of conversation i (its delete button is named "deleteConversation").
    QWidget* card(int i) const;

    QCoro::Task<void> _loadConversations();
    QCoro::Task<void> _reloadEvent();
    QCoro::Task<void> _import();
    QCoro::Task<void> _open(int i);
    QCoro::Task<void> _deleteConversation(Conversation conversation);

    static QString _sourceIcon(const QString& source);
    static QString _sourceName(const QString& source);
    // The part before the first blank; the whole text when it has none.
    static QString _datePart(const QString& text);

    void retranslate() override;
    void reloadStored() override;

Q_SIGNALS:
    void loadedChanged();

private:
    void rebuild();

    ui::PageFrame frame_;
    QString projectId_;
    Event currentEvent_;
    std::vector<Conversation> conversations_;
    bool loaded_ = false;
    int loads_ = 0;

    ui::TopBar* bar_;
    QToolButton* add_;
    QStackedWidget* stack_;
    QWidget* empty_;
    QLabel *emptyIcon_, *emptyText_, *emptyHint_;
    QScrollArea* scroll_;
    std::vector<QWidget*> cards_;
};
