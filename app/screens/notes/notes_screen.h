// The notes of one event: its main note and its quick notes, shown one at a
// time on a card that pages by arrows or a swipe. Arrows at the top switch
// to the previous or next event of the project without leaving the screen.
#pragma once

#include "models/event.h"
#include "models/items.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>
#include <QPointF>

#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
namespace ui {
class ElidedLabel;
class Spinner;
class TopBar;
class TwoLineTitle;
}  // namespace ui

class NotesScreen : public Screen {
    Q_OBJECT
public:
    NotesScreen(QString projectId, Event event, QWidget* parent = nullptr);

    const Event& currentEvent() const { return currentEvent_; }
    const std::vector<Note>& quickNotes() const { return quickNotes_; }
    int quickNoteIndex() const { return quickNoteIndex_; }
    const std::vector<Event>& events() const { return events_; }
    int eventIndex() const { return eventIndex_; }
    bool saving() const { return saving_; }
    // The shown event's notes have been read from storage.
    bool eventLoaded() const { return loaded_; }
    // The project's events have been read for the switcher.
    bool eventsListed() const { return listed_; }

    QPlainTextEdit* editor() const { return editor_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* deleteButton() const { return delete_; }
    QToolButton* previousEventButton() const { return prevEvent_; }
    QToolButton* nextEventButton() const { return nextEvent_; }
    QWidget* switcher() const { return switcher_; }
    QWidget* noteCard() const { return card_; }

    QCoro::Task<void> _loadFromStorage();
    QCoro::Task<void> _loadAllEvents();
    QCoro::Task<void> _navigateToEvent(int index);
    QCoro::Task<void> _saveMainNote();
    QCoro::Task<void> _clearMainNote();
    QCoro::Task<void> _addQuickNote();
    QCoro::Task<void> _editQuickNote(Note note);
    QCoro::Task<void> _deleteQuickNote(Note note);
    void showQuickNote(int index);
    // The end of a horizontal drag on the note card, with its velocity.
    void _onSwipeEnd(std::optional<double> velocity);
    static QString _formatDate(const QString& text);

    void retranslate() override;
    // The main note as typed differs from the one stored.
    bool hasUnsavedChanges() const override;

Q_SIGNALS:
    void notesLoaded();
    void eventsLoaded();
    void changed();

private:
    void build();
    void buildQuickNotes();
    void updateButtons();
    QCoro::Task<bool> _storeOrTell(QCoro::Task<bool> write);

    QString projectId_;
    Event event_;
    Event currentEvent_;
    std::vector<Note> quickNotes_;
    int quickNoteIndex_ = 0;
    bool saving_ = false;
    bool loaded_ = false;
    bool listed_ = false;
    QString savedMainNote_;
    std::vector<Event> events_;
    int eventIndex_ = 0;

    ui::TopBar* bar_;
    ui::TwoLineTitle* title_;
    QToolButton* addAction_;
    QWidget* switcher_;
    QToolButton *prevEvent_, *nextEvent_;
    ui::ElidedLabel* switcherTitle_;
    QLabel *mainHeading_, *quickHeading_, *mainIcon_, *quickIcon_;
    QPlainTextEdit* editor_;
    QPushButton *save_, *delete_, *addButton_;
    ui::Spinner* saveSpinner_;
    QWidget* quickArea_;
    QVBoxLayout* quickLayout_;
    QWidget* card_ = nullptr;
};
