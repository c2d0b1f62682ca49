/*
 * Keeps one message bar on the root window and shows the latest message in it. showMessage() and
 * showHint() reach the bar through g_host, which the constructor sets. show() fills, colours and
 * places it, then starts the timer whose timeout calls dismiss(). The event filter places the bar
 * again when the root is resized and dismisses it along with its owner.
 */
#include "widgets/messages.h"

#include "widgets/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace ui {

namespace {
QPointer<MessageHost> g_host;
}

QColor messageColor(MessageKind kind) {
    switch (kind) {
    case MessageKind::success: return QColor(0xFF2E7D32);
    case MessageKind::error: return QColor(0xFFC62828);
    case MessageKind::warning: return QColor(0xFFEF6C00);
    case MessageKind::info: break;
    }
    return QColor(0xFF323232);
}

MessageHost::MessageHost(QWidget* rootWindow) : QWidget(rootWindow) {
    g_host = this;
    setObjectName(QStringLiteral("messageHost"));
    setAttribute(Qt::WA_StyledBackground, true);
    // A message never takes a click meant for the button under it.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    label_ = new QLabel(this);
    label_->setWordWrap(true);
    label_->setObjectName(QStringLiteral("messageText"));
    layout->addWidget(label_);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &MessageHost::dismiss);
    rootWindow->installEventFilter(this);
    hide();
}

MessageHost* MessageHost::instance() { return g_host.data(); }

void MessageHost::show(const QString& text, MessageKind kind, int durationMs, QWidget* owner) {
    // The earlier owner is released before the new one is watched; the other way round, the same
    // screen passed twice would end up unwatched.
    if (owner_) owner_->removeEventFilter(this);
    owner_ = owner;
    if (owner) owner->installEventFilter(this);
    label_->setText(text);
    setStyleSheet(QStringLiteral("QWidget#messageHost { background: %1; border-radius: 8px; }"
                                 "QLabel#messageText { color: white; font-size: 14px; }")
                      .arg(messageColor(kind).name()));
    place();
    // Qualified because the show() declared in this class hides the inherited one.
    QWidget::show();
    raise();
    timer_->start(durationMs);
}

// The label keeps its last text after hiding, hence the visibility test.
QString MessageHost::currentText() const { return isVisible() ? label_->text() : QString(); }

void MessageHost::dismiss() {
    timer_->stop();
    if (owner_) owner_->removeEventFilter(this);
    owner_ = nullptr;
    hide();
}

void MessageHost::place() {
    QWidget* root = parentWidget();
    if (!root) return;
    const int margin = 16;
    const int width = qMin(root->width() - 2 * margin, 640);
    // The label gives up the two side margins of 16. Fixing its width lets adjustSize() find the
    // height of the wrapped text: a root 1000 wide gives a bar of 640 and a label of 608.
    label_->setFixedWidth(width - 32);
    adjustSize();
    setGeometry((root->width() - width) / 2, root->height() - height() - margin, width, height());
}

bool MessageHost::eventFilter(QObject* o, QEvent* e) {
    if (o == parentWidget() && e->type() == QEvent::Resize && isVisible()) place();
    if (owner_ && o == owner_.data() && (e->type() == QEvent::Hide || e->type() == QEvent::Destroy)) dismiss();
    return false;
}

void showMessage(const QString& text, MessageKind kind, int durationMs) {
    if (g_host) g_host->show(text, kind, durationMs);
}

void showHint(QWidget* screen, const QString& text, int durationMs) {
    if (g_host) g_host->show(text, MessageKind::info, durationMs, screen);
}

}  // namespace ui
