// The frame every page shares: the top bar, a scroll area and a centred
// column in it. Failures and results go to the root's bottom messages
// (PageFrame::message), so they outlive the page.
#pragma once

#include "widgets/messages.h"

#include <QMargins>
#include <QString>

class QScrollArea;
class QVBoxLayout;
class QWidget;
class Screen;

namespace ui {

class TopBar;

// How the column sits in the scroll area: at most maxWidth wide, centred;
// `margins` around it, `padding` inside it.
struct ColumnSpec {
    int maxWidth = 760;
    QMargins margins{16, 16, 16, 24};
    QMargins padding{0, 0, 0, 0};
    int spacing = 10;
    bool alignTop = false;  // keep the column's natural height at the top
};

// A scroll area's body: `host` fills the area, `column` is the centred part.
struct Column {
    QWidget* host = nullptr;
    QWidget* column = nullptr;
    QVBoxLayout* layout = nullptr;
};

// A frameless vertical scroll area.
QScrollArea* newScrollArea(QWidget* parent);
// Gives the scroll area a fresh, empty column; the old body goes later, and
// with keepPosition the vertical position survives the swap.
Column setColumn(QScrollArea* scroll, const ColumnSpec& spec = {}, bool keepPosition = false);

struct PageOptions {
    bool withBack = true;   // the bar's back arrow answers the screen's handleBack()
    bool scroll = true;     // false: the caller adds its own body to layout()
    ColumnSpec column;
};

class PageFrame {
public:
    explicit PageFrame(Screen* screen, const PageOptions& options = {});

    TopBar* bar() const { return bar_; }
    // The screen's own layout: bar, then the body (stretch 1).
    QVBoxLayout* layout() const { return layout_; }
    QScrollArea* scroll() const { return scroll_; }
    QWidget* column() const { return column_.column; }
    QVBoxLayout* columnLayout() const { return column_.layout; }
    // Empties the column (a rebuilt page), keeping the scroll position.
    QVBoxLayout* resetColumn();

    static void message(const QString& text, MessageKind kind = MessageKind::info, int durationMs = 3000);

private:
    ColumnSpec spec_;
    TopBar* bar_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    Column column_;
};

}  // namespace ui
