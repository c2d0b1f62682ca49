#include "widgets/dialogs.h"

#include "widgets/text_style.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include <type_traits>

namespace ui {

namespace {
QPointer<Dialog> g_open;

// ---------------------------------------------------------------- wrapping choices

// Box and text of a choice whose first line is `line` high, laid out by the
// style (and so by its sheet's indicator size and spacing).
struct ChoiceLayout {
    QRect indicator;
    int textLeft = 0;
    int line = 0;
};

// The text width a choice asks for before it is laid out: a long text wraps
// at it rather than widening its dialog.
constexpr int kPreferredTextWidth = 420;

template <class Base>
constexpr bool isRadio = std::is_base_of_v<QRadioButton, Base>;

ChoiceLayout layoutChoice(const QAbstractButton* b, QStyleOptionButton opt, bool radio, int width) {
    b->ensurePolished();
    const auto indicator = radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
    const QFontMetrics fm = b->fontMetrics();
    opt.rect = QRect(0, 0, qMax(width, 1), fm.height());
    ChoiceLayout l;
    l.line = qMax(fm.height(), b->style()->subElementRect(indicator, &opt, b).height());
    opt.rect.setHeight(l.line);
    l.indicator = b->style()->subElementRect(indicator, &opt, b);
    l.textLeft =
        b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b).left();
    return l;
}

QString shownChoiceText(const QAbstractButton* b) { return wrapAnywhere(b->text()); }

int choiceHeight(const QAbstractButton* b, const ChoiceLayout& l, int width) {
    if (b->text().isEmpty()) return l.line;
    const QFontMetrics fm = b->fontMetrics();
    const QRect text =
        fm.boundingRect(QRect(0, 0, qMax(1, width - l.textLeft), 1 << 20), Qt::TextWordWrap, shownChoiceText(b));
    // The first line sits centred beside the box; the others follow it.
    return qMax(l.line, (l.line - fm.height()) / 2 + text.height());
}

}  // namespace

template <class Base>
WrappingChoice<Base>::WrappingChoice(const QString& text, QWidget* parent) : Base(text, parent) {
    // As a wrapped label: a fixed height would cap it at its preferred
    // width's lines, whatever width it gets.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    this->setSizePolicy(policy);
}

template <class Base>
int WrappingChoice<Base>::textIndent() const {
    QStyleOptionButton opt;
    this->initStyleOption(&opt);
    return layoutChoice(this, opt, isRadio<Base>, this->width()).textLeft;
}

template <class Base>
QSize WrappingChoice<Base>::sizeFor(int maxTextWidth) const {
    QStyleOptionButton opt;
    this->initStyleOption(&opt);
    const ChoiceLayout l = layoutChoice(this, opt, isRadio<Base>, 1000);
    const int natural = this->text().isEmpty() ? 0 : this->fontMetrics().horizontalAdvance(this->text()) + 2;
    const int width = l.textLeft + qMin(natural, maxTextWidth);
    return {width, choiceHeight(this, l, width)};
}

template <class Base>
QSize WrappingChoice<Base>::sizeHint() const {
    return sizeFor(kPreferredTextWidth);
}

// As a wrapped label: a short width, one line high; the layout asks the
// height for the width it gives.
template <class Base>
QSize WrappingChoice<Base>::minimumSizeHint() const {
    const QSize s = sizeFor(80);
    QStyleOptionButton opt;
    this->initStyleOption(&opt);
    return {s.width(), layoutChoice(this, opt, isRadio<Base>, s.width()).line};
}

template <class Base>
int WrappingChoice<Base>::heightForWidth(int width) const {
    QStyleOptionButton opt;
    this->initStyleOption(&opt);
    return choiceHeight(this, layoutChoice(this, opt, isRadio<Base>, width), width);
}

template <class Base>
void WrappingChoice<Base>::paintEvent(QPaintEvent*) {
    QStyleOptionButton opt;
    this->initStyleOption(&opt);
    const ChoiceLayout l = layoutChoice(this, opt, isRadio<Base>, this->width());
    // Taller than its lines (a minimum height): box and text in the middle.
    const int shift = qMax(0, (this->height() - choiceHeight(this, l, this->width())) / 2);
    QStylePainter p(this);
    QStyleOptionButton box = opt;
    box.rect = l.indicator.translated(0, shift);
    p.drawPrimitive(isRadio<Base> ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, box);
    const int top = shift + (l.line - this->fontMetrics().height()) / 2;
    const QRect text(l.textLeft, top, this->width() - l.textLeft, this->height() - top);
    p.drawItemText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, this->palette(), this->isEnabled(),
                   shownChoiceText(this), this->foregroundRole());
}

template class WrappingChoice<QCheckBox>;
template class WrappingChoice<QRadioButton>;

Dialog::Dialog(QWidget* parent, const QString& title) : QDialog(parent ? parent->window() : nullptr) {
    setObjectName(QStringLiteral("appDialog"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Ambrelith") : title);
    setModal(true);
    setMinimumWidth(360);
    setMaximumWidth(560);
    // A dialog is a window of its own: the root's style sheet does not reach
    // it when the root is not its parent window, so it carries the theme's.
    keepStyled(this, [] {
        const Colors& c = Theme::instance().colors();
        return Theme::instance().styleSheet() + QStringLiteral("QDialog#appDialog { background: %1; }"
                                                               "QLabel#dialogTitle { %3 color: %2; }"
                                                               "QLabel { color: %2; }")
                                                    .arg(rgb(c.surface), rgb(c.text), fontCss(20, QFont::DemiBold));
    });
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
