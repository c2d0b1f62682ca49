#include "widgets/dialogs.h"

#include "widgets/text_style.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {
QPointer<Dialog> g_open;
}

Dialog::Dialog(QWidget* parent, const QString& title) : QDialog(parent ? parent->window() : nullptr) {
    setObjectName(QStringLiteral("appDialog"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Ambrelith") : title);
    setModal(true);
    setMinimumWidth(360);
    setMaximumWidth(560);
    const Colors& c = Theme::instance().colors();
    // A dialog is a window of its own: the root's style sheet does not reach
    // it when the root is not its parent window, so it carries the theme's.
    setStyleSheet(Theme::instance().styleSheet() + QStringLiteral("QDialog#appDialog { background: %1; }"
                                 "QLabel#dialogTitle { font-size: 20px; font-weight: 600; color: %2; }"
                                 "QLabel { color: %2; }")
                      .arg(rgb(c.surface), rgb(c.text)));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(14);
    if (!title.isEmpty()) {
        auto* t = new QLabel(wrapAnywhere(shortened(title, 200)), this);
        t->setObjectName(QStringLiteral("dialogTitle"));
        t->setWordWrap(true);
        outer->addWidget(t);
    }
    body_ = new QVBoxLayout;
    body_->setSpacing(10);
    outer->addLayout(body_);
    buttons_ = new QHBoxLayout;
    buttons_->addStretch(1);
    outer->addLayout(buttons_);
}

QPushButton* Dialog::addButton(const QString& text, const QString& variant, int resultCode) {
    auto* b = new QPushButton(text, this);
    b->setProperty("variant", variant);
    b->setCursor(Qt::PointingHandCursor);
    connect(b, &QPushButton::clicked, this, [this, resultCode] { done(resultCode); });
    buttons_->addWidget(b);
    return b;
}

void Dialog::makeDefault(QPushButton* button) {
    // Buttons stay auto-default: Enter presses the one that has the focus.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setDefault(false);
    button->setDefault(true);
    button->setFocus();
    safeDefault_ = button;
}

void Dialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (safeDefault_) safeDefault_->setFocus();
}

QCoro::Task<int> Dialog::exec_async() {
    QPointer<Dialog> self = this;
    // The awaited signal arrives queued: a dialog deleted on close would be
    // gone before it, and the caller would never resume. Delete it after.
    const bool deleteAfter = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    g_open = this;
    open();
    const int result = co_await qCoro(this, &QDialog::finished);
    if (!self) co_return QDialog::Rejected;
    if (deleteAfter) deleteLater();
    co_return result;
}

Dialog* openDialog() { return g_open && g_open->isVisible() ? g_open.data() : nullptr; }

QCoro::Task<bool> confirm(QWidget* parent, const QString& title, const QString& message, const QString& actionText,
                          const QString& cancelText, bool destructive) {
    auto* d = new Dialog(parent, title);
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QLabel(wrapAnywhere(message), d);
    text->setWordWrap(true);
    d->body()->addWidget(text);
    QPushButton* cancel = d->addButton(cancelText, QStringLiteral("text"), QDialog::Rejected);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* action = d->addButton(actionText, QStringLiteral("filled"), QDialog::Accepted);
    action->setObjectName(QStringLiteral("actionButton"));
    if (destructive)
        action->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(rgb(Theme::instance().colors().error)));
    // Enter never destroys: the safe answer is the default and has the focus.
    d->makeDefault(destructive ? cancel : action);
    const int r = co_await d->exec_async();
    co_return r == QDialog::Accepted;
}

}  // namespace ui
