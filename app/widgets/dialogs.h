// Dialogs of the application: a confirmation whose cancel (or dismissal)
// answers false and whose action answers true, and a styled base for others.
#pragma once

#include <QCheckBox>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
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

// A check box or radio button whose text wraps onto as many lines as it
// needs, the box beside its first line: the toolkit's own keep one line and
// cut the rest off. Every choice in a dialog is one of these.
template <class Base>
class WrappingChoice : public Base {
public:
    explicit WrappingChoice(const QString& text = {}, QWidget* parent = nullptr);
    // Where the text starts: lines under the box line up with it there.
    int textIndent() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }

private:
    QSize sizeFor(int maxTextWidth) const;
};
using CheckBox = WrappingChoice<QCheckBox>;
using RadioButton = WrappingChoice<QRadioButton>;
extern template class WrappingChoice<QCheckBox>;
extern template class WrappingChoice<QRadioButton>;

QCoro::Task<bool> confirm(QWidget* parent, const QString& title, const QString& message, const QString& actionText,
                          const QString& cancelText, bool destructive = false);

// The dialog currently open in the application (for tests), or nullptr.
Dialog* openDialog();

}  // namespace ui
