// Dialogs of the application: a confirmation whose cancel (or dismissal)
// answers false and whose action answers true, and a styled base for others.
#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QString>

class QVBoxLayout;
class QHBoxLayout;

namespace ui {

class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(QWidget* parent, const QString& title = {});
    QVBoxLayout* body() const { return body_; }
    QHBoxLayout* buttons() const { return buttons_; }
    QPushButton* addButton(const QString& text, const QString& variant, int resultCode);
    // The button Enter presses (and the one focused on opening); no other is.
    void makeDefault(QPushButton* button);
    // Opens the dialog window-modally and resumes with its result code.
    QCoro::Task<int> exec_async();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPointer<QPushButton> safeDefault_;
    QVBoxLayout* body_;
    QHBoxLayout* buttons_;
};

QCoro::Task<bool> confirm(QWidget* parent, const QString& title, const QString& message, const QString& actionText,
                          const QString& cancelText, bool destructive = false);

// The dialog currently open in the application (for tests), or nullptr.
Dialog* openDialog();

}  // namespace ui
