// Imports one chat export into one event: the user picks a file (or the
// screen opens with one), the file is read and parsed off the UI thread, and
// the conversation is saved with, when asked, the archive's files as new
// media items of the same event.
#pragma once

#include "models/event.h"
#include "services/conversation_import.h"
#include "widgets/page_frame.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
namespace ui {
class ElidedLabel;
class Spinner;
class TopBar;
}  // namespace ui

class AddConversationScreen : public Screen {
    Q_OBJECT
public:
    AddConversationScreen(Event event, QString projectId, std::optional<QString> initialFilePath = std::nullopt,
                          QWidget* parent = nullptr);

    bool busy() const { return busy_; }
    // The status box's text, in the current language.
    QString status() const { return status_ ? status_() : QString(); }
    const std::optional<QString>& filePath() const { return filePath_; }
    const std::optional<ChatFile>& result() const { return result_; }
    bool includeFiles() const { return includeFiles_; }

    QLineEdit* nameField() const { return name_; }
    QPushButton* fileButton() const { return fileButton_; }
    QPushButton* processButton() const { return processButton_; }
    QPushButton* saveButton() const { return saveButton_; }
    QCheckBox* includeBox() const { return include_; }
    QLabel* statusBox() const { return statusBox_; }
    QLabel* includeSubtitle() const { return includeSubtitle_; }

    // The file button: the system's open dialog, then choose().
    void _pickFile();
    // What a pick does: a new file, not read yet.
    void choose(const QString& path, const QString& name);
    QCoro::Task<void> _processFile();
    QCoro::Task<void> _save();

    void retranslate() override;

Q_SIGNALS:
    // A read of the file ended (with a result or with an error).
    void processed();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void refresh();

    ui::PageFrame frame_;
    Event event_;
    QString projectId_;
    std::optional<QString> initialFilePath_;
    bool started_ = false;
    bool busy_ = false;
    bool saving_ = false;
    int generation_ = 0;  // each pick or read; a read of an older one is dropped
    std::function<QString()> status_;
    std::optional<QString> filePath_;
    std::optional<QString> fileName_;
    std::optional<ChatFile> result_;
    bool includeFiles_ = true;

    ui::TopBar* bar_;
    QLabel *helpIcon_, *helpHeading_, *helpWhatsApp_, *helpSms_;
    QWidget* fileRow_;
    QLabel* fileIcon_;
    ui::ElidedLabel* fileLabel_;
    QPushButton *fileButton_, *processButton_, *saveButton_;
    ui::Spinner* processSpinner_;
    QLabel* statusBox_;
    QWidget* contactBox_;
    QLabel *contactHeading_, *contactText_;
    QLineEdit* name_;
    QLabel* nameLabel_;
    QWidget* includeRow_;
    QCheckBox* include_;
    QLabel* includeSubtitle_;
};
