// One imported conversation as chat bubbles, read-only, with a search by
// message text or sender.
#pragma once

#include "models/items.h"
#include "widgets/page_frame.h"
#include "widgets/screen.h"

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QToolButton;
class MessageListModel;
namespace ui {
class ElidedLabel;
class TopBar;
}  // namespace ui

// The accessors hand out plain pointers to widgets that the screen owns, so they are valid only as
// long as it exists.
class ConversationDetailScreen : public Screen {
    Q_OBJECT
public:
    // Takes the conversation by value: the caller's copy may change or vanish while this screen is
    // open.
    explicit ConversationDetailScreen(Conversation conversation, QWidget* parent = nullptr);

    const Conversation& conversation() const { return conversation_; }
    bool searching() const { return searching_; }
    int shownCount() const;
    QListView* list() const { return list_; }
    MessageListModel* model() const { return model_; }
    QLineEdit* searchField() const { return search_; }
    QToolButton* searchButton() const { return searchAction_; }
    QLabel* countLabel() const { return count_; }
    QLabel* rangeLabel() const { return range_; }
    QLabel* noResultsLabel() const { return noResults_; }

    void toggleSearch();
    // An empty query shows all messages again.
    void _search(const QString& query);

    void retranslate() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void refresh();

    ui::PageFrame frame_;
    // model_ points into its messages, so leave them in place once the constructor has run.
    Conversation conversation_;
    bool searching_ = false;
    // Set by the first show event, which attaches the model.
    bool scrolled_ = false;
    // True while new batches of rows should keep the view at the end.
    bool followEnd_ = false;

    ui::TopBar* bar_;
    ui::ElidedLabel *title_, *subtitle_;
    QToolButton* searchAction_;
    QWidget* searchRow_;
    QLineEdit* search_;
    QLabel *countIcon_, *count_, *range_;
    QStackedWidget* body_;
    QListView* list_;
    MessageListModel* model_;
    QLabel* noResults_;
};
