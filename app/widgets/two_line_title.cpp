/*
 * Paints text that elides or wraps to the space it gets, and builds from it a title that switches
 * between one line and two by the width of its window, not its own. TwoLineTitle keeps three
 * ElidedLabels filled at all times; rebuild() sets their texts and shows the ones for the current
 * form, while restyle() sets fonts and colours. An event filter on the window calls rebuild() on
 * resize, and watchWindow() moves that filter when the title lands in another window.
 */
#include "widgets/two_line_title.h"

#include "widgets/theme.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace ui {

// ---------------------------------------------------------------- elided label

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor& c) {
    color_ = c;
    update();
}

void ElidedLabel::setTextFont(const QFont& f) {
    font_ = f;
    updateGeometry();
    update();
}

void ElidedLabel::setMaxLines(int lines) {
    maxLines_ = qMax(1, lines);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Height depends on width only when text can wrap; the flag in the policy has to agree with
    // hasHeightForWidth(), which tests the same condition.
    policy.setHeightForWidth(maxLines_ > 1);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

// Splits the text as it will be painted; heightForWidth(), paintEvent() and shownText() all use
// it, so they agree on the line count. The list has at least one entry, so even empty text keeps
// the height of a line.
QStringList ElidedLabel::linesAt(int width) const {
    const QFontMetrics fm(textFont());
    if (maxLines_ <= 1 || width <= 0) return {fm.elidedText(text_, Qt::ElideRight, width)};
    QStringList lines;
    QTextLayout layout(text_, textFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maxLines_ 3, two lines are wrapped normally and the third takes all that is left.
        // simplified() turns line breaks in that rest into spaces, since it is elided as a single
        // line.
        if (lines.size() == maxLines_ - 1) {
            // The last line takes the rest, cut to fit.
            QString rest = text_.mid(line.textStart()).simplified();
            lines << fm.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (lines.isEmpty()) lines << QString();
    return lines;
}

QString ElidedLabel::shownText() const { return linesAt(width()).join(QLatin1Char('\n')); }

int ElidedLabel::heightForWidth(int width) const {
    return static_cast<int>(linesAt(width).size()) * QFontMetrics(textFont()).height();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics fm(textFont());
    if (maxLines_ > 1) {
        // The hint stops at 480, so a long text asks for more lines rather than an ever wider
        // window.
        const int w = qMin(fm.horizontalAdvance(text_) + 2, 480);
        return {w, heightForWidth(width() > 0 ? width() : w)};
    }
    return {fm.horizontalAdvance(text_) + 2, fm.height()};
}

QFont ElidedLabel::textFont() const {
    // Applies a pending style sheet first, since font() could otherwise still lack its size.
    ensurePolished();
    return font_.resolve(font());
}

void ElidedLabel::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The size hints are measured in textFont(), which draws on the widget's font.
    if (e->type() == QEvent::FontChange) updateGeometry();
}

// A minimum width of zero lets a layout squeeze the label and leaves the cutting to the ellipsis.
QSize ElidedLabel::minimumSizeHint() const { return {0, QFontMetrics(textFont()).height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(color_.isValid() ? color_ : palette().color(foregroundRole()));
    p.setFont(textFont());
    if (maxLines_ <= 1) {
        p.drawText(rect(), alignment_, shownText());
        return;
    }
    const QStringList lines = linesAt(width());
    const int h = QFontMetrics(textFont()).height();
    // Centres the block as a whole: two lines of 20 in a height of 56 start at 8.
    const int top = alignment_ & Qt::AlignVCenter ? (height() - h * static_cast<int>(lines.size())) / 2 : 0;
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRect(0, top + i * h, width(), h), (alignment_ & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                   lines[i]);
}

// ---------------------------------------------------------------- title

TwoLineTitle::TwoLineTitle(const QString& section, const QString& title, const QString& oneLine, QWidget* parent)
    : QWidget(parent), section_(section), title_(title), oneLineText_(oneLine), color_(Theme::lightColors().topBarTitle) {
    setObjectName(QStringLiteral("twoLineTitle"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    single_ = new ElidedLabel(this);
    single_->setObjectName(QStringLiteral("titleOneLine"));
    sectionLine_ = new ElidedLabel(this);
    sectionLine_->setObjectName(QStringLiteral("titleSection"));
    titleLine_ = new ElidedLabel(this);
    titleLine_->setObjectName(QStringLiteral("titleText"));
    layout->addWidget(single_);
    layout->addWidget(sectionLine_);
    layout->addWidget(titleLine_);
    layout->addStretch(1);
    connect(&Theme::instance(), &Theme::changed, this, [this] { restyle(); });
    restyle();
    rebuild();
}

void TwoLineTitle::setSection(const QString& section) {
    section_ = section;
    rebuild();
}

void TwoLineTitle::setTitle(const QString& title) {
    title_ = title;
    rebuild();
}

void TwoLineTitle::setOneLine(const QString& oneLine) {
    oneLineText_ = oneLine;
    rebuild();
}

void TwoLineTitle::setColor(const QColor& c) {
    color_ = c;
    restyle();
}

QStringList TwoLineTitle::shownLines() const {
    if (oneLine_) return {single_->text()};
    return {sectionLine_->text(), titleLine_->text()};
}

void TwoLineTitle::restyle() {
    const Theme& t = Theme::instance();
    single_->setTextFont(t.font(18, QFont::Medium));
    single_->setColor(color_);
    QFont sf = t.font(11, QFont::DemiBold);
    sf.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    sectionLine_->setTextFont(sf);
    QColor faded = color_;
    // Scales the alpha instead of setting it, so a colour that is already half transparent goes to
    // about 0.325.
    faded.setAlphaF(color_.alphaF() * 0.65);
    sectionLine_->setColor(faded);
    titleLine_->setTextFont(t.font(17, QFont::Medium));
    titleLine_->setColor(color_);
}

void TwoLineTitle::rebuild() {
    const QWidget* w = window();
    oneLine_ = oneLineAt(w ? w->width() : width());
    single_->setText(oneLineText_.isEmpty() ? section_ + QStringLiteral(" — ") + title_ : oneLineText_);
    sectionLine_->setText(section_.toUpper());
    titleLine_->setText(title_);
    single_->setVisible(oneLine_);
    sectionLine_->setVisible(!oneLine_);
    titleLine_->setVisible(!oneLine_);
}

void TwoLineTitle::watchWindow() {
    QWidget* w = window();
    if (w == watched_) return;
    if (watched_) watched_->removeEventFilter(this);
    watched_ = w;
    if (watched_ && watched_ != this) watched_->installEventFilter(this);
    else watched_ = nullptr;
}

bool TwoLineTitle::event(QEvent* e) {
    // A new parent can mean a new window, and Show catches a move of some ancestor, which sends no
    // ParentChange here.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) {
        watchWindow();
        rebuild();
    }
    return QWidget::event(e);
}

bool TwoLineTitle::eventFilter(QObject* watched, QEvent* e) {
    if (watched == watched_) {
        if (e->type() == QEvent::Resize) rebuild();
        else if (e->type() == QEvent::Destroy) watched_ = nullptr;
    }
    // False lets the window handle its events as usual.
    return false;
}

}  // namespace ui
