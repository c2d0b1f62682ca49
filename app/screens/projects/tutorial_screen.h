// The quick guide shown after the new-project form: five pages about the
// application's main ideas. Leaving it runs the opener's finish callback.
#pragma once

#include "widgets/screen.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
namespace ui {
class PageView;
class PageDots;
class TopBar;
}

class TutorialScreen : public Screen {
    Q_OBJECT
public:
    // Without a callback the guide closes itself.
    explicit TutorialScreen(std::function<void()> onFinish = {}, QWidget* parent = nullptr);

    struct Page {
        QString icon;
        QColor color;
        QString step;
        const char *titleKey, *descKey, *tipKey;
        QString tipIcon;
    };
    static std::vector<Page> _pages();

    int currentPage() const { return _currentPage; }
    ui::PageView* pageView() const { return view_; }

    void _nextPage();
    void _prevPage();

private:
    void finish();
    void rebuildTexts();
    void restyle();
    void onPageChanged(int page);

    struct PageLabels {
        QLabel *chip, *circle, *title, *desc, *tipIcon, *tip;
        QWidget* tipBox;
    };
    std::function<void()> onFinish_;
    std::vector<PageLabels> labels_;
    ui::TopBar* bar_;
    QPushButton* skip_;
    ui::PageView* view_;
    ui::PageDots* dots_;
    QPushButton* prev_;
    QPushButton* next_;
    int _currentPage = 0;
};
