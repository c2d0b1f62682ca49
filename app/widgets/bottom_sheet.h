// A menu sheet rising from the bottom edge of the window: a drag handle, a
// title, a divider and one entry per choice. Tapping outside or Esc dismisses.
#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <vector>

class QPushButton;
class QVBoxLayout;

namespace ui {

struct SheetEntry {
    QString iconName;  // ui::icon name
    QString text;
    QColor iconColor;
    QColor textColor;  // invalid: the theme's text colour
};

class BottomSheet : public QWidget {
    Q_OBJECT
public:
    BottomSheet(QWidget* parent, const QString& title, const std::vector<SheetEntry>& entries);
    // Shows the sheet and resumes with the chosen entry's index, or -1.
    QCoro::Task<int> exec_async();
    void choose(int index);
    QPushButton* entry(int index) const;
    QString title() const;
    // The sheet on show (for tests), or nullptr.
    static BottomSheet* current();

Q_SIGNALS:
    void finished(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void place();
    QWidget* panel_;
    std::vector<QPushButton*> entries_;
    QString title_;
    bool done_ = false;
};

QCoro::Task<int> showBottomSheet(QWidget* parent, const QString& title, const std::vector<SheetEntry>& entries);

}  // namespace ui
