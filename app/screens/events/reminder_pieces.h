// Pieces of the reminder views shared by the event detail and the
// all-reminders screen: the sheet that sets a reminder, group headings,
// status chips and the leading badge of a tile.
#pragma once

#include "services/reminder_texts.h"
#include "widgets/modal_sheet.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class ReminderSheet : public ui::ModalSheet {
    Q_OBJECT
public:
    static constexpr int kSave = 1;

    explicit ReminderSheet(QWidget* parent);

    // Run by Save with the chosen time and the trimmed note; answers whether
    // the reminder is set. The sheet closes with kSave only then, and stays
    // open with what was typed otherwise. Without one, Save closes it.
    using Submit = std::function<QCoro::Task<bool>(const QDateTime& at, const QString& note)>;
    void setSubmit(Submit submit) { submit_ = std::move(submit); }

    const std::vector<reminders::Preset>& presets() const { return presets_; }
    QDateTime chosen() const { return chosen_; }
    void setChosen(const QDateTime& at);
    QString note() const;
    QPlainTextEdit* noteField() const { return note_; }
    QPushButton* presetChip(int index) const { return chips_.at(static_cast<size_t>(index)); }
    QPushButton* pickDateChip() const { return pick_; }
    QPushButton* saveButton() const { return save_; }
    QLabel* timeBox() const { return box_; }
    bool pastWarningShown() const;

    // Date (now to a year ahead) and then time; std::nullopt when either is
    // cancelled.
    QCoro::Task<std::optional<QDateTime>> _pickCustomDate();

private:
    void refresh();
    void onSave();
    QCoro::Task<void> pickAndChoose();
    QCoro::Task<void> submitChosen();

    Submit submit_;
    bool submitting_ = false;
    std::vector<reminders::Preset> presets_;
    QDateTime chosen_;
    QLabel* box_;
    QLabel* past_;
    std::vector<QPushButton*> chips_;
    QPushButton* pick_;
    QPlainTextEdit* note_;
    QPushButton* save_;
};

namespace reminderui {
// "remindersPending (3)".
QLabel* heading(const char* key, int count, QWidget* parent);
QLabel* statusChip(bool pending, QWidget* parent);
// A round badge with an alarm (pending) or a check mark (done).
QLabel* badge(bool pending, QWidget* parent, int size = 36);
QLabel* emptyLine(QWidget* parent);
}  // namespace reminderui
