// The new-event and edit-event forms. They only build the Event and close
// with it; the screen that opened them stores it.
#pragma once

#include "models/event.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QMetaType>
#include <QVariant>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace ui {
class TopBar;
}

Q_DECLARE_METATYPE(std::shared_ptr<Event>)

// The value a form closes with, and the opener's reading of it.
QVariant eventFormResult(const Event& event);
std::optional<Event> eventFromFormResult(const QVariant& result);

class EventFormScreen : public Screen {
    Q_OBJECT
public:
    QLineEdit* titleField() const { return title_; }
    QPlainTextEdit* descriptionField() const { return description_; }
    QPushButton* dateBox() const { return dateBox_; }
    QPushButton* saveButton() const { return save_; }
    QDateTime selectedDate() const { return selected_; }
    void setSelectedDate(const QDateTime& local);
    // The date box's text: dd/MM/yyyy HH:mm.
    static QString dateText(const QDateTime& local);

    // Date first (1 January 2000 to today), then the time; cancelling either
    // changes nothing.
    QCoro::Task<void> _pickDate();

    // Something typed or chosen since the form opened.
    bool hasUnsavedChanges() const override;

protected:
    EventFormScreen(bool editing, QWidget* parent);
    void retranslate() override;
    // What the form shows now counts as unchanged; the first field gets the focus.
    void markClean();
    virtual void save() = 0;
    // The selected moment as it was set, to the microsecond.
    QDateTime selected_;
    int selectedExtraMicros_ = 0;

private:
    bool editing_;
    QString cleanTitle_, cleanDescription_;
    QDateTime cleanDate_;
    ui::TopBar* bar_;
    QLabel *titleLabel_, *descriptionLabel_, *dateLabel_;
    QLineEdit* title_;
    QPlainTextEdit* description_;
    QPushButton* dateBox_;
    QPushButton* save_;
};

class NewEventScreen : public EventFormScreen {
    Q_OBJECT
public:
    explicit NewEventScreen(QWidget* parent = nullptr);

protected:
    void save() override;
};

class EditEventScreen : public EventFormScreen {
    Q_OBJECT
public:
    explicit EditEventScreen(Event event, QWidget* parent = nullptr);

protected:
    void save() override;

private:
    Event event_;
};
