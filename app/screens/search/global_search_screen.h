// Searches every project while the user types and lists the hits; a hit opens
// the event's page, the photo viewer or the file in the system's default
// application. The screen only reads.
#pragma once

#include "screens/search/search_hits.h"
#include "services/global_search.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
namespace ui {
class TopBar;
class UniformList;
}  // namespace ui

class GlobalSearchScreen : public Screen {
    Q_OBJECT
public:
    explicit GlobalSearchScreen(QWidget* parent = nullptr);
    ~GlobalSearchScreen() override;

    // Runs on every change of the field. A newer call stops the older one's
    // work, and an older call never shows its hits after a newer one.
    QCoro::Task<void> _search(QString text);
    QCoro::Task<void> _openResult(search::Hit hit);
    QCoro::Task<void> _navigateToItem(search::Hit hit);

    // State, for tests.
    QLineEdit* field() const { return field_; }
    ui::UniformList* list() const { return list_; }
    const search::Results& results() const { return model_->results(); }
    bool searching() const { return searching_; }
    QString query() const { return query_; }
    // "prompt", "hits" or "none": what fills the body.
    QString shownPage() const;
    QString countText() const;
    QString noResultsText() const;
    int shownSearches() const { return shown_; }

    void retranslate() override;
    void onShown() override;

Q_SIGNALS:
    // A search's hits are on the screen (or the field was emptied).
    void resultsShown();

private:
    void rebuild();
    void restyle();
    QCoro::Task<void> openEvent(search::Hit hit);
    QCoro::Task<bool> preview(const search::Hit& hit);

    std::shared_ptr<search::Generation> gen_ = std::make_shared<search::Generation>();
    QString query_;
    bool searching_ = false;
    bool warnedUnreadable_ = false;
    int shown_ = 0;

    ui::TopBar* bar_;
    QWidget* fieldBox_;
    QLineEdit* field_;
    QAction* magnifier_;
    QAction* clear_;
    QProgressBar* progress_;
    QLabel* count_;
    QStackedWidget* body_;
    QLabel* promptIcon_;
    QLabel* prompt_;
    QLabel* noneIcon_;
    QLabel* none_;
    ui::UniformList* list_;
    searchui::HitModel* model_;
    searchui::HitDelegate* delegate_;
};
