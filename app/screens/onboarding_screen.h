// Three introduction pages, swiped or turned with the button; at the end (or
// on skip) the marker ".onboarding_done" is written and the welcome follows.
#pragma once

#include "widgets/screen.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;
namespace ui {
class PageView;
class PageDots;
}

class OnboardingScreen : public Screen {
    Q_OBJECT
public:
    explicit OnboardingScreen(QWidget* parent = nullptr);

    // The keys here and in Page are plain pointers that are not copied, so they must outlive the
    // table; string literals do.
    struct Highlight {
        QString icon;
        const char* textKey;
    };
    struct Page {
        QString icon;
        QColor color;
        const char *titleKey, *subtitleKey, *descriptionKey;
        std::vector<Highlight> highlights;
    };
    static const std::vector<Page>& pages();
    static constexpr QRgb kGreen = 0xFF2D6A4F;

    int currentPage() const { return _currentPage; }
    ui::PageView* pageView() const { return view_; }

    void _nextPage();
    QCoro::Task<void> _goToApp();
    void retranslate() override;

private:
    void restyle();
    void onPageChanged(int page);

    // The widgets of one page that restyle() and retranslate() update. Both highlight vectors have
    // one entry for each of the page's highlights, in the same order.
    struct PageLabels {
        QLabel *circle, *title, *subtitle, *description;
        std::vector<QLabel*> highlightIcons, highlightTexts;
    };
    std::vector<PageLabels> labels_;
    ui::PageView* view_;
    ui::PageDots* dots_;
    QPushButton* skip_;
    QPushButton* next_;
    // Follows the page view through onPageChanged(); setting it directly would leave the dots and
    // the button text behind.
    int _currentPage = 0;
    // True from the start of _goToApp() on, unless the marker could not be written.
    bool leaving_ = false;
};
