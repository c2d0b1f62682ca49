// The top-bar title of screens that show one thing of a kind: the kind and the
// thing's title on one line ("Event — Title") in windows 600 logical pixels
// wide and more, stacked on two lines (small upper-case kind above) below.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace ui {

// A label that cuts its text with an ellipsis when it does not fit: on one
// line, or wrapped on at most setMaxLines lines.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    // The text as painted at the current width (lines joined by "\n").
    QString shownText() const;
    void setMaxLines(int lines);
    void setAlignment(Qt::Alignment alignment);
    bool hasHeightForWidth() const override { return maxLines_ > 1; }
    int heightForWidth(int width) const override;
    void setColor(const QColor& c);
    // Its own font; what it leaves unset (all of it, when never given) comes
    // from the widget's font, style sheet included. Measured and painted in
    // the same one, so no line is cut.
    void setTextFont(const QFont& f);
    QFont textFont() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    QStringList linesAt(int width) const;
    QString text_;
    QColor color_;
    QFont font_;
    int maxLines_ = 1;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

class TwoLineTitle : public QWidget {
    Q_OBJECT
public:
    TwoLineTitle(const QString& section, const QString& title, const QString& oneLine = {}, QWidget* parent = nullptr);

    void setSection(const QString& section);
    void setTitle(const QString& title);
    void setOneLine(const QString& oneLine);  // empty: section — title
    // The colour of the top bar's title style.
    void setColor(const QColor& c);

    static constexpr int kBreakpoint = 600;
    static bool oneLineAt(int windowWidth) { return windowWidth >= kBreakpoint; }
    // The form in use now, from the window's width.
    bool isOneLine() const { return oneLine_; }
    // The texts shown now, top to bottom (one entry in the one-line form).
    QStringList shownLines() const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void watchWindow();
    void rebuild();
    void restyle();

    QString section_, title_, oneLineText_;
    QColor color_;
    bool oneLine_ = true;
    QWidget* watched_ = nullptr;
    ElidedLabel* single_;
    ElidedLabel* sectionLine_;
    ElidedLabel* titleLine_;
};

}  // namespace ui
