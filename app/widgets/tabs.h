// A row of tabs (icon over label) with a gold indicator under the selected
// one, for the strip under a top bar.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QToolButton;

namespace ui {

class TabBar : public QWidget {
    Q_OBJECT
public:
    explicit TabBar(QWidget* parent = nullptr);
    int addTab(const QString& iconName, const QString& text);
    void setTabText(int index, const QString& text);
    QString tabText(int index) const;
    int count() const { return static_cast<int>(tabs_.size()); }
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    QToolButton* tab(int index) const;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void restyle();
    struct Tab {
        QToolButton* button;
        QString iconName;
    };
    std::vector<Tab> tabs_;
    int current_ = -1;
};

}  // namespace ui
