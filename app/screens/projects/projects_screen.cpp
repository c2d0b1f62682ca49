/*
 * Shows the project list and runs what can be started from it: opening a timeline, a card's menu,
 * the toolbar, the archive hint and the back key. Data takes one path: loadProjects() reads
 * storage into _projects and _suggestions, and rebuild() then picks the spinner, the empty page or
 * the list and fills the model. Project numbers passed between methods are indexes into _projects,
 * so they hold only until the next load. Longer actions are coroutines that keep a QPointer to the
 * screen and test it after a wait before touching members again. Most of them are started through
 * ui::runAction(), which also gets the message key for a failure where a special one is wanted.
 */
#include "screens/projects/projects_screen.h"

#include "app_lifecycle.h"
#include "app_root.h"
#include "screens/projects/project_icons.h"
#include "screens/screen_factories.h"
#include "services/archive_service.h"
#include "services/backup_service.h"
#include "widgets/user_action.h"
#include "services/settings_controllers.h"
#include "services/translations.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/page_frame.h"
#include "widgets/text_style.h"
#include "widgets/top_bar.h"
#include "widgets/user_action.h"

#include <QApplication>
#include <QDebug>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QPainter>
#include <QWidgetAction>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

using projects::ProjectCardDelegate;
using projects::ProjectListModel;
using projects::RowKind;

namespace {

// These four checks decide whether an entry is offered at all. The toolbar asks once, while it is
// built; the card menu asks hasStats() at each opening.
bool hasImport() { return screenAvailable(ScreenWay::importProject); }
bool hasSearch() { return screenAvailable(ScreenWay::globalSearch); }
bool hasBackup() { return screenAvailable(ScreenWay::backup); }
bool hasStats() { return screenAvailable(ScreenWay::projectStats); }

// A menu entry drawn by the application: the menu's style sheet gives every
// entry one text colour, and "delete" reads in red.
class MenuRow : public QWidget {
public:
    // The row is a child of the menu and keeps plain pointers to the menu and the action. That
    // holds because the action too is created with the menu as its parent, so neither outlives it.
    MenuRow(QMenu* menu, QAction* action, const QIcon& icon, const QString& text, const QColor& color)
        : QWidget(menu), menu_(menu), action_(action) {
        setObjectName(QStringLiteral("menuRow"));
        // Hover makes Qt repaint the row when the pointer enters or leaves, and paintEvent()
        // relies on that to draw and remove the highlight.
        setAttribute(Qt::WA_Hover);
        setMinimumHeight(48);
        setCursor(Qt::PointingHandCursor);
        auto* l = new QHBoxLayout(this);
        // Lined up with the menu's own entries.
        l->setContentsMargins(6, 0, 28, 0);
        l->setSpacing(10);
        auto* i = new QLabel(this);
        i->setPixmap(icon.pixmap(QSize(18, 18), devicePixelRatioF()));
        l->addWidget(i);
        auto* t = new QLabel(text, this);
        t->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ui::rgb(color)));
        l->addWidget(t, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The row is lit under the pointer and also when the arrow keys make its action the active
        // one. The two can differ, so both are asked.
        if (!underMouse() && menu_->activeAction() != action_) return;
        QPainter p(this);
        // Alpha 46 of 255 equals the 0.18 that menuStyle() uses for the selected entry (0.18 * 255
        // = 45.9, rounded to 46). Change both together or this row will light up differently from
        // its neighbours.
        p.fillRect(rect(), QColor(201, 168, 76, 46));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A release outside the row, after the pointer was dragged off, chooses nothing.
        if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
        // The menu is closed first, so it is out of the way when the action starts its work. With
        // WA_DeleteOnClose, close() only schedules the deletion, so action_ is still there for
        // trigger(), which makes the menu emit triggered() as for an ordinary entry.
        menu_->close();
        action_->trigger();
    }

private:
    QMenu* menu_;
    QAction* action_;
};

// Style sheet colour with the opacity given as 0 to 1 and written as 0 to 255: 0.12 becomes 31 and
// 0.45 becomes 115. The alpha of the colour passed in is ignored.
QString rgba(const QColor& c, double a) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(qRound(a * 255));
}

// The system mode leaves the switch and takes the last return, which thus also answers for a value
// outside the enumerators. themeKey() is built the same way.
QString themeIconName(ThemeMode m) {
    switch (m) {
    case ThemeMode::light: return QStringLiteral("sun");
    case ThemeMode::dark: return QStringLiteral("moon");
    case ThemeMode::system: break;
    }
    return QStringLiteral("theme-auto");
}

// Returns the translation key, not the text, so callers look it up in the language that is current
// at that moment. The pointers are to string literals and stay valid for the whole run.
const char* themeKey(ThemeMode m) {
    switch (m) {
    case ThemeMode::light: return "lightMode";
    case ThemeMode::dark: return "darkMode";
    case ThemeMode::system: break;
    }
    return "systemMode";
}

// Read from the current theme each time a menu is opened. The menus are made anew per opening and
// deleted on close, so restyle() has no need to know them. The 48-pixel entry height is the same
// as the minimum height in MenuRow.
QString menuStyle() {
    const ui::Colors& c = ui::Theme::instance().colors();
    return QStringLiteral(
               "QMenu { background: %1; color: %2; border: 1px solid %3; padding: 6px 0; }"
               "QMenu::item { padding: 0 28px 0 14px; min-height: 48px; }"
               "QMenu::item:selected { background: %4; color: %2; }"
               "QMenu::icon { padding-left: 14px; }"
               "QMenu::separator { height: 1px; background: %3; margin: 4px 0; }")
        .arg(ui::rgb(c.surface), ui::rgb(c.text), ui::Theme::instance().dark() ? QStringLiteral("#444444") : QStringLiteral("#d6d0c4"),
             rgba(QColor(ui::kGold), 0.18));
}

}  // namespace

// The widgets must be built before the load starts, since loadProjects() calls rebuild() ahead of
// its first wait and that touches the body pages. Passing this as the context of the theme
// connection ends it together with the screen. The lifecycle object may be absent and is told
// last.
ProjectsScreen::ProjectsScreen(QWidget* parent) : Screen(parent) {
    setProperty("screenName", QStringLiteral("projects"));
    buildUi();
    async::detach(loadProjects());
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] { restyle(); });
    if (AppLifecycle* lifecycle = AppLifecycle::instance()) lifecycle->homeReady();
}

ProjectsScreen::~ProjectsScreen() = default;

// ---------------------------------------------------------------- layout

QToolButton* ProjectsScreen::_appBarButton(const QString& iconName, const char* labelKey, const QString& objectName) {
    QToolButton* b = bar_->addAction(iconName, T::get(labelKey), objectName);
    // The colour comes from the light palette in both themes, so the icon does not depend on the
    // theme and restyle() leaves the bar buttons alone.
    b->setIcon(ui::icon(iconName, ui::Theme::lightColors().topBarForeground, 18));
    b->setIconSize(QSize(18, 18));
    b->setText(T::get(labelKey));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ui::keepStyled(b, [] {
        return QStringLiteral("QToolButton { %1 padding: 4px 6px 3px 6px; border-radius: 8px; min-width: 44px; }")
            .arg(ui::fontCss(11, QFont::Medium));
    });
    // Keeps the key beside the button, so that retranslate() can fetch the label again after a
    // change of language. A button made without this entry would keep its old text.
    barButtons_.emplace_back(b, labelKey);
    return b;
}

// Builds everything once, top to bottom: bar, title strip, hairline, then a stack of three pages.
// The order of the _appBarButton() calls is the order in the bar. Clicks start coroutines through
// ui::runAction(), as a slot itself cannot wait.
void ProjectsScreen::buildUi() {
    ui::PageOptions barOnly;
    barOnly.withBack = false;
    barOnly.scroll = false;
    ui::PageFrame frame(this, barOnly);
    QVBoxLayout* layout = frame.layout();
    bar_ = frame.bar();
    bar_->setFixedHeight(60);
    connect(_appBarButton(QStringLiteral("add"), "newProject", QStringLiteral("newProject")), &QToolButton::clicked,
            this, [this] { ui::runAction(openNewProject()); });
    if (hasSearch())
        connect(_appBarButton(QStringLiteral("search"), "search", QStringLiteral("search")), &QToolButton::clicked,
                this, [this] { ui::runAction(_openSearch()); });
    if (hasImport())
        connect(_appBarButton(QStringLiteral("import"), "import", QStringLiteral("import")), &QToolButton::clicked,
                this, [this] { ui::runAction(_importAction()); });
    settingsButton_ = _appBarButton(QStringLiteral("settings"), "systemMode", QStringLiteral("settings"));
    connect(settingsButton_, &QToolButton::clicked, this, [this] { _openSettingsMenu(); });
    if (hasBackup())
        connect(_appBarButton(QStringLiteral("backup"), "backupSection", QStringLiteral("backup")),
                &QToolButton::clicked, this, [this] { ui::runAction(_openBackup()); });
    connect(_appBarButton(QStringLiteral("exit"), "exit", QStringLiteral("exit")), &QToolButton::clicked, this,
            [] {
                // The lifecycle object is looked up at the click and not captured, so the button
                // does nothing when there is none.
                if (AppLifecycle* lifecycle = AppLifecycle::instance()) ui::runAction(lifecycle->requestExit());
            });
    bar_->layout()->addItem(new QSpacerItem(4, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));

    // Narrow windows: the title moves to a strip under the bar.
    titleStrip_ = new QWidget(this);
    titleStrip_->setObjectName(QStringLiteral("titleStrip"));
    titleStrip_->setAttribute(Qt::WA_StyledBackground, true);
    titleStrip_->setFixedHeight(36);
    ui::keepStyled(titleStrip_, [] {
        return QStringLiteral("QWidget#titleStrip { background: %1; } QLabel { color: %2; %3 }")
            .arg(ui::rgb(QColor(ui::kInk)), ui::rgb(QColor(ui::kPaper)), ui::fontCss(18, QFont::Medium));
    });
    auto* strip = new QHBoxLayout(titleStrip_);
    strip->setContentsMargins(16, 0, 16, 10);
    stripTitle_ = new QLabel(titleStrip_);
    stripTitle_->setObjectName(QStringLiteral("stripTitle"));
    // A label normally asks for the width of its whole text, which would stop the window from
    // getting narrower than the title. With a minimum of 1 it can shrink, and updateTitleLayout()
    // cuts the text to fit.
    stripTitle_->setMinimumWidth(1);
    strip->addWidget(stripTitle_, 1, Qt::AlignBottom | Qt::AlignLeft);
    layout->addWidget(titleStrip_);
    // In the dark theme bar and screen share one colour: a hairline parts them.
    barLine_ = new QFrame(this);
    barLine_->setFixedHeight(1);
    layout->addWidget(barLine_);

    // Holds the spinner, the empty state and the list. Only rebuild() switches between them, so
    // the page shown follows from _loading and _projects alone.
    body_ = new QStackedWidget(this);
    layout->addWidget(body_, 1);

    loadingPage_ = new QWidget(body_);
    auto* lp = new QVBoxLayout(loadingPage_);
    lp->addWidget(new ui::Spinner(loadingPage_), 0, Qt::AlignCenter);
    body_->addWidget(loadingPage_);

    emptyPage_ = new QWidget(body_);
    emptyPage_->setObjectName(QStringLiteral("emptyState"));
    auto* ep = new QVBoxLayout(emptyPage_);
    ep->setContentsMargins(24, 24, 24, 24);
    ep->setSpacing(0);
    // One share of the spare height goes above the content and two below (see the stretch at the
    // end), so it sits a little above the middle: with 300 spare pixels, 100 above and 200 below.
    ep->addStretch(1);
    emptyIcon_ = new QLabel(emptyPage_);
    ep->addWidget(emptyIcon_, 0, Qt::AlignHCenter);
    ep->addSpacing(18);
    emptyTitle_ = new QLabel(emptyPage_);
    emptyTitle_->setObjectName(QStringLiteral("emptyTitle"));
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyTitle_->setWordWrap(true);
    ep->addWidget(emptyTitle_);
    ep->addSpacing(10);
    emptyHint_ = new QLabel(emptyPage_);
    emptyHint_->setObjectName(QStringLiteral("emptyHint"));
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setWordWrap(true);
    ep->addWidget(emptyHint_);
    ep->addSpacing(24);
    emptyImport_ = new QPushButton(emptyPage_);
    emptyImport_->setObjectName(QStringLiteral("emptyImport"));
    emptyImport_->setProperty("variant", QStringLiteral("filled"));
    emptyImport_->setCursor(Qt::PointingHandCursor);
    emptyImport_->setIconSize(QSize(18, 18));
    // Without an import screen the button is hidden, not left out, so restyle() and retranslate()
    // can use emptyImport_ without a check.
    emptyImport_->setVisible(hasImport());
    connect(emptyImport_, &QPushButton::clicked, this, [this] { ui::runAction(_importAction()); });
    ep->addWidget(emptyImport_, 0, Qt::AlignHCenter);
    ep->addStretch(2);
    body_->addWidget(emptyPage_);

    list_ = new QListView(body_);
    list_->setObjectName(QStringLiteral("projectList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->verticalScrollBar()->setSingleStep(24);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setResizeMode(QListView::Adjust);
    // Rows are never selected, but the view still has a current index, and that is what the
    // keyboard part of eventFilter() works on.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // Delivers mouse moves while no button is held; without it eventFilter() could not change the
    // cursor over a card.
    list_->setMouseTracking(true);
    list_->viewport()->setAttribute(Qt::WA_Hover);
    // Two filters are needed: mouse events arrive at the viewport, key presses at the list itself.
    // eventFilter() tells them apart by the watched object.
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    model_ = new ProjectListModel(list_);
    list_->setModel(model_);
    list_->setItemDelegate(new ProjectCardDelegate(list_));
    body_->addWidget(list_);

    // These three calls come last because between them they touch the labels, pages, list and
    // model created above; moved up, they would use pointers not yet set.
    restyle();
    retranslate();
    rebuild();
}

// Sets the colours that depend on the theme. Runs at build time, at each theme change and from
// rebuild() after a new hint row is made, so it must cope with there being no hint and must bear
// being repeated.
void ProjectsScreen::restyle() {
    const auto& theme = ui::Theme::instance();
    const ui::Colors& c = theme.colors();
    const QColor grey = theme.dark() ? QColor(0xFF9E9E9E) : QColor(0xFF757575);
    const QColor lighter = theme.dark() ? QColor(0xFF7A7A7A) : QColor(0xFF9E9E9E);
    emptyIcon_->setPixmap(ui::icon(QStringLiteral("phone"), QColor(201, 168, 76, 128), 80)
                              .pixmap(QSize(80, 80), devicePixelRatioF()));
    emptyTitle_->setStyleSheet(QStringLiteral("color: %1; %2").arg(ui::rgb(grey), ui::fontCss(20)));
    emptyHint_->setStyleSheet(QStringLiteral("color: %1; %2").arg(ui::rgb(lighter), ui::fontCss(14)));
    emptyImport_->setIcon(ui::icon(QStringLiteral("import"), c.onPrimary, 18));
    barLine_->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme.dark() ? "#333333" : "#1A1A1A"));
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; outline: none; }"));
    // The hint's frame is not kept in a member and is found by its object name. Renaming it in
    // _archiveHint() would leave the box without background and border.
    if (QFrame* box = hint_ ? hint_->findChild<QFrame*>(QStringLiteral("archiveHintBox")) : nullptr) {
        const QColor gold(ui::kGold);
        box->setStyleSheet(QStringLiteral("QFrame#archiveHintBox { background: %1; border: 1px solid %2; border-radius: 10px; }"
                                           "QLabel { color: %3; font-size: 14px; }")
                                .arg(rgba(gold, 0.12), rgba(gold, 0.45), ui::rgb(c.text)));
    }
    // The cards are painted by the delegate and are not widgets with style sheets, so they need a
    // repaint to take on new colours.
    list_->viewport()->update();
}

// Below 600 pixels the title leaves the bar to the buttons and appears in the strip: at 599 the
// strip shows, at 600 the bar does. Called after resizing and after a language change, since both
// the room and the text's length count.
void ProjectsScreen::updateTitleLayout() {
    const bool narrow = width() < 600;
    bar_->setTitle(narrow ? QString() : T::get("myProjects"));
    // The 32 pixels are the strip's left and right margins of 16 each, so a 400-pixel window
    // leaves 368 for the text. The lower bound of 10 keeps the width positive in a tiny window.
    stripTitle_->setText(
        stripTitle_->fontMetrics().elidedText(T::get("myProjects"), Qt::ElideRight, qMax(10, width() - 32)));
    titleStrip_->setVisible(narrow);
}

void ProjectsScreen::resizeEvent(QResizeEvent* e) {
    Screen::resizeEvent(e);
    updateTitleLayout();
}

// Fetches the fixed texts again, also when first building. Widgets made per opening, such as menus
// and dialogs, take the current language by themselves and are not handled here.
void ProjectsScreen::retranslate() {
    for (auto& [b, key] : barButtons_) {
        b->setText(T::get(key));
        b->setToolTip(T::get(key));
        b->setAccessibleName(T::get(key));
    }
    updateTitleLayout();
    emptyTitle_->setText(T::get("noImportedProjects"));
    emptyHint_->setText(T::get("importFromAndroidHint"));
    emptyImport_->setText(T::get("importAndroidProject"));
    refreshHintTexts();
    model_->refreshTexts();
    // Lays the rows out again, since the changed texts may need other heights.
    list_->doItemsLayout();
}

// Shows the body for the state: spinner, empty state, or the list.
void ProjectsScreen::rebuild() {
    if (_loading) {
        // While loading, the model keeps its previous rows and merely goes out of sight, so the
        // scroll position read further down is still that of the old list.
        body_->setCurrentWidget(loadingPage_);
        return;
    }
    if (_projects.empty()) {
        body_->setCurrentWidget(emptyPage_);
        return;
    }
    // Taken before setProjects() resets the model and put back only after doItemsLayout(). Set any
    // earlier, the value could be clipped to a scroll range that does not yet match the new rows.
    const int scroll = list_->verticalScrollBar()->value();
    model_->setProjects(_projects, !_suggestions.empty(), _showArchived);
    // The reset took the old hint (deleted later); a hint row gets a new one.
    hint_ = nullptr;
    if (model_->hintRow() >= 0) {
        QWidget* hint = _archiveHint();
        // The view takes ownership of the hint widget, which is created without a parent.
        list_->setIndexWidget(model_->index(model_->hintRow()), hint);
        // Must follow _archiveHint(): the new box has no colours yet, and restyle() reaches it
        // through hint_, which that call has just set.
        restyle();
    }
    list_->doItemsLayout();
    list_->verticalScrollBar()->setValue(scroll);
    body_->setCurrentWidget(list_);
}

// Gives the card's rectangle in viewport coordinates, the same as those of the mouse events, so
// they compare directly. It moves with scrolling and must be asked for afresh. A project without a
// row gives an empty rectangle, which contains no point.
QRect ProjectsScreen::cardRect(int project) const {
    const int row = model_->rowOfProject(project);
    if (row < 0) return {};
    return ProjectCardDelegate::contentRect(list_->visualRect(model_->index(row)), row, ProjectCardDelegate::kCardHeight);
}

QRect ProjectsScreen::menuButtonRect(int project) const {
    const QRect card = cardRect(project);
    return card.isEmpty() ? QRect() : ProjectCardDelegate::menuButtonRect(card);
}

// Row of the archive header, or -1 when the list has none. Found by scanning, as its place depends
// on the rows before it.
int ProjectsScreen::headerRow() const {
    for (int i = 0; i < model_->rowCount(); ++i)
        if (model_->kind(i) == RowKind::archivedHeader) return i;
    return -1;
}

// ---------------------------------------------------------------- loading

QCoro::Task<void> ProjectsScreen::loadProjects() {
    // Reads projects, archive suggestions and unreadable files into locals and moves them into the
    // members in one go at the end. So an abandoned load leaves the shown data as it was, and the
    // list never mixes two loads.
    QPointer<ProjectsScreen> self = this;
    // Only the newest of overlapping loads is shown.
    const int generation = ++loadGeneration_;
    _loading = true;
    rebuild();
    std::vector<Project> loaded;
    bool ok = true;
    try {
        loaded = co_await StorageService::loadProjects();
    } catch (...) {
        // A failed read does not end the load: it goes on with no projects and skips the
        // suggestions, so the spinner still gives way and the check for unreadable files can still
        // report.
        ok = false;
    }
    // The pointer has to be tested first, because loadGeneration_ is a member and may not be read
    // once the screen is gone.
    if (!self || generation != loadGeneration_) co_return;
    std::vector<Project> suggestions;
    if (ok) {
        try {
            suggestions = co_await ArchiveService::candidates(loaded);
        } catch (...) {
            // Suggestions are a help, not a condition of seeing the projects.
            suggestions.clear();
        }
        if (!self || generation != loadGeneration_) co_return;
    }
    std::vector<QString> unreadable;
    try {
        unreadable = co_await StorageService::unreadableProjectFiles();
    } catch (const std::exception& e) {
        qWarning() << "checking the project files failed:" << e.what();
    }
    if (!self || generation != loadGeneration_) co_return;
    _projects = std::move(loaded);
    _suggestions = std::move(suggestions);
    // Must be cleared before rebuild(), which would otherwise show the spinner again.
    _loading = false;
    rebuild();
    // What the storage layer mended on its own (a damaged list rebuilt).
    for (const UserError& notice : StorageService::takeNotices())
        ui::showMessage(ui::failureText(std::make_exception_ptr(notice), "actionFailed"), ui::MessageKind::warning, 8000);
    // Said once per set of files, not at every reload.
    if (unreadable != unreadableShown_) {
        // Remembered even when the set is empty. If a file is repaired and later becomes
        // unreadable again, the sets differ once more and the message returns.
        unreadableShown_ = unreadable;
        if (!unreadable.empty()) {
            QStringList names(unreadable.begin(), unreadable.end());
            ui::showMessage(T::get("unreadableProjects").replace(QStringLiteral("{files}"), names.join(QStringLiteral(", "))),
                            ui::MessageKind::warning, 8000);
        }
    }
}

// ---------------------------------------------------------------- list input

bool ProjectsScreen::eventFilter(QObject* watched, QEvent* event) {
    // Returning true ends the event here; false or the call at the end lets the list handle it as
    // well. Moves are passed on, while clicks and keys that were acted upon are consumed.
    if (watched == list_->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            const QModelIndex idx = list_->indexAt(pos);
            bool hand = false;
            if (idx.isValid()) {
                const auto kind = model_->kind(idx.row());
                // The archive header reacts over its whole row, a card only inside its drawn
                // rectangle; the gap around a card keeps the arrow. The click branch below uses
                // the same areas.
                if (kind == RowKind::archivedHeader) hand = true;
                if (kind == RowKind::card || kind == RowKind::archivedCard)
                    hand = cardRect(model_->projectAt(idx.row())).contains(pos);
            }
            list_->viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
            // The repaint lets whatever the delegate draws for the pointer's position follow each
            // move.
            list_->viewport()->update();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::LeftButton) return false;
            const QPoint pos = me->position().toPoint();
            const QModelIndex idx = list_->indexAt(pos);
            if (!idx.isValid()) return false;
            const auto kind = model_->kind(idx.row());
            if (kind == RowKind::archivedHeader) {
                // Folding the archive changes only the model's rows; nothing is read from storage.
                // The flag is kept on the screen too, so that rebuild() can hand it to the model
                // after the next load.
                _showArchived = !_showArchived;
                model_->setShowArchived(_showArchived);
                return true;
            }
            if (kind == RowKind::card || kind == RowKind::archivedCard) {
                const int project = model_->projectAt(idx.row());
                // Tested before the card, because the button's rectangle is derived from the
                // card's and a point can lie in both. The other way round, a click on the button
                // would open the timeline.
                if (menuButtonRect(project).contains(pos)) {
                    _openCardMenu(project, list_->viewport()->mapToGlobal(pos));
                    return true;
                }
                if (cardRect(project).contains(pos)) {
                    _openTimeline(project);
                    return true;
                }
            }
        }
    } else if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const QModelIndex idx = list_->currentIndex();
        if (!idx.isValid()) return false;
        const auto kind = model_->kind(idx.row());
        const bool isCard = kind == RowKind::card || kind == RowKind::archivedCard;
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Space) {
            if (kind == RowKind::archivedHeader) {
                _showArchived = !_showArchived;
                model_->setShowArchived(_showArchived);
            } else if (isCard) {
                _openTimeline(model_->projectAt(idx.row()));
            }
            // The key counts as handled on any row, so on the hint row Enter and Space do nothing
            // and do not reach the view.
            return true;
        }
        if (ke->key() == Qt::Key_Menu && isCard) {
            const int project = model_->projectAt(idx.row());
            // The keyboard has no click position, so the menu opens at the lower left corner of
            // the card's menu button.
            _openCardMenu(project, list_->viewport()->mapToGlobal(menuButtonRect(project).bottomLeft()));
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

void ProjectsScreen::_openTimeline(int project) {
    // The index comes from the model's rows; one that no longer fits _projects is ignored. The
    // cast keeps the comparison signed, so that -1 is not turned into a huge number.
    if (project < 0 || project >= int(_projects.size())) return;
    const QString id = json::textOr(_projects[project], "id");
    // The list is not reloaded when the timeline closes.
    if (Screen* s = makeTimelineScreen(id)) navigator()->pushNoWait(s);
}

// ---------------------------------------------------------------- card menu

void ProjectsScreen::_openCardMenu(int project, const QPoint& globalPos) {
    if (project < 0 || project >= int(_projects.size())) return;
    // A copy, which the lambda below keeps as well: the menu stays open while a load may replace
    // _projects, and the choice must still apply to the project whose menu was opened.
    const Project p = _projects[project];
    const bool archived = StorageService::isArchived(p);
    const ui::Colors& c = ui::Theme::instance().colors();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("cardMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(menuStyle());
    // The value serves as the action's data, by which _onCardMenu() tells the entries apart, and
    // as its object name. It is not translated, so the choice works in every language.
    auto add = [&](const QString& iconName, const char* key, const QString& value, const QColor& color) {
        QAction* a = menu->addAction(ui::icon(iconName, color, 18), T::get(key));
        a->setData(value);
        a->setObjectName(value);
        return a;
    };
    const QColor ink = c.text;
    if (hasStats()) add(QStringLiteral("stats"), "statistics", QStringLiteral("stats"), ink);
    add(QStringLiteral("edit"), "edit", QStringLiteral("edit"), ink);
    if (archived) add(QStringLiteral("unarchive"), "unarchive", QStringLiteral("unarchive"), ink);
    else add(QStringLiteral("archive"), "archive", QStringLiteral("archive"), ink);
    menu->addSeparator();
    // Delete needs a widget of its own for the red text. It carries the same kind of data string
    // as the others and so goes through the same triggered() handler.
    auto* del = new QWidgetAction(menu);
    del->setText(T::get("delete"));
    del->setData(QStringLiteral("delete"));
    del->setObjectName(QStringLiteral("delete"));
    del->setDefaultWidget(new MenuRow(menu, del, ui::icon(QStringLiteral("delete"), c.error, 18), T::get("delete"), c.error));
    menu->addAction(del);
    connect(menu, &QMenu::triggered, this, [this, p](QAction* a) {
        const QString value = a->data().toString();
        // The ending "archive" fits both "archive" and "unarchive", so the two share one failure
        // message. Anything else but "delete" gets the general one.
        const char* failure = value == QLatin1String("delete")    ? "deleteFailed"
                              : value.endsWith(QLatin1String("archive")) ? "archiveFailed"
                                                                          : "actionFailed";
        ui::runAction(_onCardMenu(value, p), failure);
    });
    // popup() returns at once, unlike exec(), so the choice arrives later through the connection
    // above.
    menu->popup(globalPos);
}

// Both arguments are taken by value: the coroutine goes on after the menu and the caller's
// variables are gone. Statistics are opened without waiting, while editing waits for the form to
// close and then reloads, whatever its answer was.
QCoro::Task<void> ProjectsScreen::_onCardMenu(QString value, Project project) {
    QPointer<ProjectsScreen> self = this;
    const QString id = json::textOr(project, "id");
    const QString name = json::textOr(project, "name");
    if (value == QLatin1String("stats")) {
        if (Screen* s = makeProjectStatsScreen(id, name)) navigator()->pushNoWait(s);
    } else if (value == QLatin1String("edit")) {
        Screen* s = makeEditProjectScreen(id, name, json::textOr(project, "description"));
        if (!s) co_return;
        co_await navigator()->push(s);
        if (!self) co_return;
        co_await loadProjects();
    } else if (value == QLatin1String("archive") || value == QLatin1String("unarchive")) {
        co_await _setArchived(id, value == QLatin1String("archive"));
    } else if (value == QLatin1String("delete")) {
        co_await _deleteProject(project);
    }
}

// Stores, reloads, then reports, so the message appears over a list that already shows the change.
// If storing throws, reload and message are skipped and the error goes up to the caller's
// runAction().
QCoro::Task<void> ProjectsScreen::_setArchived(QString id, bool archived) {
    QPointer<ProjectsScreen> self = this;
    co_await StorageService::setArchived(id, archived);
    if (!self) co_return;
    co_await loadProjects();
    if (!self) co_return;
    ui::showMessage(T::get(archived ? "projectArchived" : "projectUnarchived"), ui::MessageKind::success);
}

QCoro::Task<void> ProjectsScreen::_deleteProject(Project project) {
    QPointer<ProjectsScreen> self = this;
    const QString id = json::textOr(project, "id");
    // Asked before the dialog is built, since the checkbox is offered only when there is a copy
    // and shows its date and size.
    const std::optional<BackupCopyOffer> copy = co_await _backupCopyOf(id);
    if (!self) co_return;

    const projects::CardInfo info = projects::readCard(project);
    auto* d = new ui::Dialog(this, T::get("deleteProject"));
    d->setObjectName(QStringLiteral("deleteDialog"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QLabel(ui::wrapAnywhere(T::get("deleteProjectConfirm") + QStringLiteral(" \"") +
                                             ui::shortened(info.hasName ? info.name : T::get("unnamed"), 200) +
                                             QStringLiteral("\"?")),
                            d);
    text->setWordWrap(true);
    d->body()->addWidget(text);
    // The checkbox belongs to a dialog that deletes itself on closing. The QPointer turns null
    // when that happens, and it also stays null when no copy is offered.
    QPointer<QCheckBox> alsoCopy;
    if (copy) {
        d->body()->addSpacing(12);
        alsoCopy = new ui::CheckBox(T::get("deleteAlsoBackup")
                                        .replace(QStringLiteral("{date}"), copy->dateLabel)
                                        .replace(QStringLiteral("{size}"), copy->sizeLabel),
                                    d);
        alsoCopy->setObjectName(QStringLiteral("deleteBackupCopy"));
        alsoCopy->setStyleSheet(ui::fontCss(14));
        d->body()->addWidget(alsoCopy);
    }
    QPushButton* cancel = d->addButton(T::get("cancel"), QStringLiteral("text"), QDialog::Rejected);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* del = d->addButton(T::get("delete"), QStringLiteral("filled"), QDialog::Accepted);
    del->setObjectName(QStringLiteral("actionButton"));
    del->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(ui::rgb(ui::Theme::instance().colors().error)));
    d->makeDefault(cancel);  // Enter never deletes
    const int answer = co_await d->exec_async();
    // Read directly after the dialog's answer, before any further wait gives the event loop time
    // to delete the dialog. A missing checkbox counts as not ticked.
    const bool withCopy = alsoCopy && alsoCopy->isChecked();
    if (answer != QDialog::Accepted || !self) co_return;

    // The project goes first: if this throws, the backup copy has not been touched. The screen is
    // tested only after both deletions, so a confirmed deletion is carried through even if the
    // screen closes meanwhile.
    co_await StorageService::deleteProject(id);
    if (withCopy && copy) {
        try {
            co_await _deleteBackupCopy(*copy);
        } catch (...) {
            // The copy stays in the backup folder; the project is gone all the same.
        }
    }
    if (!self) co_return;
    co_await loadProjects();
    if (!self) co_return;
    ui::showMessage(T::get("projectDeleted"), ui::MessageKind::success);
}

// ---------------------------------------------------------------- toolbar

QCoro::Task<void> ProjectsScreen::openNewProject() {
    // Reloads after the form whatever its outcome, and then shows the guide. The reload comes
    // first, so the new project is already in the list when the guide is closed.
    QPointer<ProjectsScreen> self = this;
    if (Screen* form = makeNewProjectScreen()) co_await navigator()->push(form);
    if (!self) co_return;
    co_await loadProjects();
    if (!self) co_return;
    // The quick guide follows every visit of the form.
    if (Screen* guide = makeTutorialScreen()) co_await navigator()->push(guide);
}

QCoro::Task<void> ProjectsScreen::_importAction() {
    QPointer<ProjectsScreen> self = this;
    Screen* s = makeImportScreen();
    if (!s) co_return;
    const QVariant answer = co_await navigator()->push(s);
    if (!self) co_return;
    // Reloads only when the import screen answers true. A screen closed without an answer gives an
    // empty QVariant, which reads as false.
    if (answer.toBool()) co_await loadProjects();
}

QCoro::Task<void> ProjectsScreen::_openSearch() {
    // Needs no QPointer, because nothing of this screen is used after the wait.
    if (Screen* s = makeGlobalSearchScreen()) co_await navigator()->push(s);
}

QCoro::Task<void> ProjectsScreen::_openBackup() {
    QPointer<ProjectsScreen> self = this;
    Screen* s = makeBackupScreen();
    if (!s) co_return;
    co_await navigator()->push(s);
    if (!self) co_return;
    // The answer is not looked at: the backup screen can have changed the stored projects, so the
    // list is always read again.
    co_await loadProjects();
}

void ProjectsScreen::_openSettingsMenu() {
    const ui::Colors& c = ui::Theme::instance().colors();
    const ThemeMode mode = themeController().themeMode();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("settingsMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(menuStyle());
    // The current mode stands beside the entry, where desktop menus keep such values.
    QAction* theme = menu->addAction(ui::icon(themeIconName(mode), c.text, 18),
                                     T::get("menuTheme") + QLatin1Char('\t') + T::get(themeKey(mode)));
    theme->setData(QStringLiteral("theme"));
    theme->setObjectName(QStringLiteral("theme"));
    {
        QAction* a = menu->addAction(ui::icon(QStringLiteral("language"), c.text, 18), T::get("menuLanguage"));
        a->setData(QStringLiteral("language"));
        a->setObjectName(QStringLiteral("language"));
    }
    {
        QAction* a = menu->addAction(ui::icon(QStringLiteral("alarm"), c.text, 18), T::get("myReminders"));
        a->setData(QStringLiteral("reminders"));
        a->setObjectName(QStringLiteral("reminders"));
    }
    connect(menu, &QMenu::triggered, this, [this](QAction* a) {
        const QString v = a->data().toString();
        // The theme entry has its own failure message, as choosing a mode also saves it. The data
        // string is compared, never the translated text.
        if (v == QLatin1String("theme")) ui::runAction(_chooseTheme(), "settingsSaveFailed");
        else if (v == QLatin1String("language")) ui::runAction(_openLanguage());
        else if (v == QLatin1String("reminders")) ui::runAction(_openReminders());
    });
    // Under the button, its right edge on the button's: the window's edge is near.
    menu->popup(settingsButton_->mapToGlobal(
        QPoint(settingsButton_->width() - menu->sizeHint().width(), settingsButton_->height())));
}

// Waits for the dialog and turns its result code back into a mode. The array of modes lives in the
// coroutine, so it is still there when the answer comes.
QCoro::Task<void> ProjectsScreen::_chooseTheme() {
    QPointer<ProjectsScreen> self = this;
    auto* d = new ui::Dialog(this, T::get("menuTheme"));
    d->setObjectName(QStringLiteral("themeDialog"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    const ThemeMode current = themeController().themeMode();
    const ThemeMode modes[] = {ThemeMode::system, ThemeMode::light, ThemeMode::dark};
    for (int i = 0; i < 3; ++i) {
        auto* r = new ui::RadioButton(T::get(themeKey(modes[i])), d);
        r->setObjectName(QStringLiteral("theme_") + themeModeName(modes[i]));
        // Set before the connection and paired with clicked(), which fires for the user's action
        // only, so marking the current mode does not close the dialog. Clicking the mode already
        // marked does close it.
        r->setChecked(modes[i] == current);
        r->setCursor(Qt::PointingHandCursor);
        r->setMinimumHeight(40);
        r->setStyleSheet(QStringLiteral("QRadioButton { %1 spacing: 12px; }").arg(ui::fontCss(15)));
        // Choosing closes the dialog with that mode.
        connect(r, &QRadioButton::clicked, d, [d, i] { d->done(100 + i); });
        d->body()->addWidget(r);
    }
    d->addButton(T::get("cancel"), QStringLiteral("text"), QDialog::Rejected)->setObjectName(QStringLiteral("cancelButton"));
    const int answer = co_await d->exec_async();
    // Results start at 100 to stay clear of QDialog's own codes 0 and 1. Choosing "light", the
    // second entry, gives 101 and so modes[1]; cancelling gives 0 and falls out here.
    if (!self || answer < 100 || answer > 102) co_return;
    themeController().setTheme(modes[answer - 100]);
    rebuild();
}

QCoro::Task<void> ProjectsScreen::_openLanguage() {
    QPointer<ProjectsScreen> self = this;
    Screen* s = makeLanguageScreen(true);
    if (!s) co_return;
    co_await navigator()->push(s);
    if (!self) co_return;
    // Done after the language screen closes, whether or not another language was chosen; setting
    // the same texts again does no harm.
    retranslate();
}

QCoro::Task<void> ProjectsScreen::_openReminders() {
    if (Screen* s = makeRemindersScreen()) co_await navigator()->push(s);
}

// Reports the key as handled at once, as the answer cannot wait for the coroutine. Whether the
// screen really closes is settled in _onBack().
bool ProjectsScreen::handleBack() {
    ui::runAction(_onBack());
    return true;
}

QCoro::Task<void> ProjectsScreen::_onBack() {
    QPointer<ProjectsScreen> self = this;
    // The lifecycle object gets its turn first. The screen may be gone when that wait ends, hence
    // the test before the navigator is asked.
    if (AppLifecycle* lifecycle = AppLifecycle::instance()) co_await lifecycle->leave();
    if (!self) co_return;
    // The list is the bottom screen: with nothing under it, it stays, since
    // closing it would leave an empty window.
    if (Navigator* n = navigator(); n && n->canPop()) n->popScreen(this);
}

void ProjectsScreen::onReturned() {
    // A screen above may have changed any project (its events, its last
    // change): the list never shows a stale copy.
    async::detach(loadProjects());
}

// ---------------------------------------------------------------- backup copies

QCoro::Task<std::optional<ProjectsScreen::BackupCopyOffer>> ProjectsScreen::_backupCopyOf(QString projectId) {
    // The newest copy of the project in the backup folder; none when there is
    // no folder or anything fails.
    std::optional<BackupCopy> copy;
    try {
        copy = co_await BackupService::copyOfProject(projectId);
    } catch (...) {
        // A failure reads the same as "no copy": the deletion dialog simply has no checkbox, and
        // the project can still be deleted.
        co_return std::nullopt;
    }
    if (!copy) co_return std::nullopt;
    co_return BackupCopyOffer{copy->fileName, copy->dateLabel(), copy->sizeLabel()};
}

// Only the file name is filled in, since the offer holds nothing else but display labels. Errors
// are passed on; _deleteProject() is the one that ignores them.
QCoro::Task<void> ProjectsScreen::_deleteBackupCopy(BackupCopyOffer copy) {
    std::vector<BackupCopy> copies;
    BackupCopy one;
    one.fileName = copy.fileName;
    copies.push_back(one);
    co_await BackupService::deleteCopies(std::move(copies));
}

// ---------------------------------------------------------------- archive hint

QWidget* ProjectsScreen::_archiveHint() {
    // Made without a parent; rebuild() hands it to the list view, which then owns it. Colours are
    // not set here but by the restyle() that follows in rebuild().
    auto* outer = new QWidget;
    outer->setObjectName(QStringLiteral("archiveHint"));
    auto* row = new QHBoxLayout(outer);
    // Top pad of the list, the 12-px gap below, and the cards' width.
    row->setContentsMargins(ProjectCardDelegate::kSide, ProjectCardDelegate::kTopPad, ProjectCardDelegate::kSide, 12);
    auto* box = new QFrame(outer);
    box->setObjectName(QStringLiteral("archiveHintBox"));
    box->setMaximumWidth(ProjectCardDelegate::kMaxWidth);
    row->addWidget(box, 1);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(14, 10, 8, 10);
    h->setSpacing(12);
    auto* icon = new QLabel(box);
    icon->setPixmap(ui::icon(QStringLiteral("archive"), QColor(ui::kGold), 24).pixmap(QSize(24, 24), devicePixelRatioF()));
    h->addWidget(icon, 0, Qt::AlignVCenter);
    hintText_ = new QLabel(box);
    hintText_->setObjectName(QStringLiteral("archiveHintText"));
    hintText_->setWordWrap(true);
    h->addWidget(hintText_, 1);
    hintNotNow_ = new QPushButton(box);
    hintNotNow_->setObjectName(QStringLiteral("notNow"));
    hintNotNow_->setProperty("variant", QStringLiteral("text"));
    hintNotNow_->setCursor(Qt::PointingHandCursor);
    connect(hintNotNow_, &QPushButton::clicked, this, [this] { ui::runAction(_notNow(), "saveFailed"); });
    h->addWidget(hintNotNow_, 0, Qt::AlignVCenter);
    hintReview_ = new QPushButton(box);
    hintReview_->setObjectName(QStringLiteral("reviewBtn"));
    hintReview_->setProperty("variant", QStringLiteral("text"));
    hintReview_->setCursor(Qt::PointingHandCursor);
    connect(hintReview_, &QPushButton::clicked, this, [this] { ui::runAction(_reviewSuggested(), "archiveFailed"); });
    h->addWidget(hintReview_, 0, Qt::AlignVCenter);
    // Has to be set before refreshHintTexts(), which returns without writing any text as long as
    // hint_ is null.
    hint_ = outer;
    refreshHintTexts();
    return outer;
}

void ProjectsScreen::refreshHintTexts() {
    // retranslate() comes here at build time too, when no hint exists yet, and again whenever the
    // list has no hint row.
    if (!hint_ || !hintText_ || !hintNotNow_ || !hintReview_) return;
    const int n = int(_suggestions.size());
    // A single suggestion has a sentence of its own; for others the number is put in, so three
    // suggestions turn "{n}" into "3".
    hintText_->setText(n == 1 ? T::get("archiveSuggestOne")
                              : T::get("archiveSuggest").replace(QStringLiteral("{n}"), QString::number(n)));
    hintNotNow_->setText(T::get("notNow"));
    hintReview_->setText(T::get("reviewBtn"));
}

QCoro::Task<void> ProjectsScreen::_notNow() {
    QPointer<ProjectsScreen> self = this;
    co_await ArchiveService::dismiss(_suggestions);
    if (!self) co_return;
    // Emptying the suggestions is enough to remove the row: rebuild() then tells the model there
    // is no hint. No reload is needed, and if dismiss() throws, the hint stays.
    _suggestions.clear();
    rebuild();
}

QCoro::Task<void> ProjectsScreen::_reviewSuggested() {
    QPointer<ProjectsScreen> self = this;
    // The dialog works on its own copy, because a load finishing while it is open replaces
    // _suggestions.
    const std::vector<Project> suggestions = _suggestions;
    // Shared between this coroutine and the checkbox handlers, so it lives as long as either needs
    // it. It starts with all ids, matching the boxes, which all start ticked.
    auto selected = std::make_shared<std::set<QString>>();
    for (const Project& p : suggestions) selected->insert(ArchiveService::idText(p));

    auto* d = new ui::Dialog(this, T::get("archiveSuggestTitle"));
    d->setObjectName(QStringLiteral("reviewDialog"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setMinimumWidth(420);
    // The fixed width is needed for the height worked out below: d->width() has to be the final
    // 420 before the dialog is shown.
    d->setFixedWidth(420);
    auto* msg = new QLabel(T::get("archiveSuggestMsg"), d);
    msg->setWordWrap(true);
    msg->setStyleSheet(ui::fontCss(14));
    d->body()->addWidget(msg);
    // The layout adds its own spacing as well, so only the difference is inserted to reach 8
    // pixels: with a spacing of 6 that is 2.
    d->body()->addSpacing(8 - d->body()->spacing());
    auto* scroll = new QScrollArea(d);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget(scroll);
    auto* rl = new QVBoxLayout(rows);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(6);
    QPushButton* archiveBtn = nullptr;
    const QColor grey = ui::Theme::instance().dark() ? QColor(0xFF9E9E9E) : QColor(0xFF757575);
    std::vector<QCheckBox*> boxes;
    for (const Project& p : suggestions) {
        const QString id = ArchiveService::idText(p);
        auto* cell = new QWidget(rows);
        auto* cl = new QVBoxLayout(cell);
        cl->setContentsMargins(0, 2, 0, 2);
        cl->setSpacing(0);
        auto* box = new ui::CheckBox(json::textOr(p, "name"), cell);
        box->setObjectName(QStringLiteral("review_") + id);
        box->setChecked(true);
        box->setCursor(Qt::PointingHandCursor);
        box->setStyleSheet(QStringLiteral("QCheckBox { %1 spacing: 10px; }").arg(ui::fontCss(15, QFont::DemiBold)));
        cl->addWidget(box);
        auto* when = new QLabel(T::get("lastChangeLabel") + QLatin1Char(' ') +
                                    projects::formatProjectDate(ArchiveService::lastChangeText(p)),
                                cell);
        when->setStyleSheet(QStringLiteral("color: %1; %2").arg(ui::rgb(grey), ui::fontCss(12)));
        // Indents the date by the width of the tick box and its gap, so it lines up with the
        // project's name above.
        when->setContentsMargins(box->textIndent(), 0, 0, 0);
        cl->addWidget(when);
        rl->addWidget(cell);
        boxes.push_back(box);
        connect(box, &QCheckBox::toggled, d, [selected, id, d](bool on) {
            if (on) selected->insert(id);
            else selected->erase(id);
            // Looked up by name at the time of the click, as the button is created only after
            // these rows. It is disabled while nothing is ticked, so the dialog cannot be accepted
            // with an empty choice.
            if (auto* b = d->findChild<QPushButton*>(QStringLiteral("actionButton"))) b->setEnabled(!selected->empty());
        });
    }
    rl->addStretch(1);
    scroll->setWidget(rows);
    // As tall as its rows at the dialog's width (long names wrap), scrolling
    // past a third of a typical screen.
    const QMargins margins = d->layout()->contentsMargins();
    // The height depends on the width, so the dialog's side margins are taken off first to get the
    // width the rows really have.
    const int rowsHeight = rows->heightForWidth(d->width() - margins.left() - margins.right());
    // Rows 200 pixels high give a range of 200 to 202 and no scrolling; rows 500 high fix the area
    // at 320 and the rest scrolls.
    scroll->setMinimumHeight(qMin(rowsHeight, 320));
    scroll->setMaximumHeight(qMin(rowsHeight + 2, 320));
    d->body()->addWidget(scroll);
    d->addButton(T::get("cancel"), QStringLiteral("text"), QDialog::Rejected)->setObjectName(QStringLiteral("cancelButton"));
    archiveBtn = d->addButton(T::get("archiveSelected"), QStringLiteral("filled"), QDialog::Accepted);
    archiveBtn->setObjectName(QStringLiteral("actionButton"));
    const int answer = co_await d->exec_async();
    if (answer != QDialog::Accepted || !self) co_return;

    // Accepting settles each suggestion: ticked ones are archived, unticked ones dismissed like
    // "not now". Cancelling returned above and leaves them all as they were.
    std::vector<Project> declined;
    std::vector<QString> chosen;
    for (const Project& p : suggestions) {
        const QString id = ArchiveService::idText(p);
        if (selected->count(id)) chosen.push_back(id);
        else declined.push_back(p);
    }
    co_await ArchiveService::dismiss(declined);
    // Stored one after another, each waiting for the one before. The screen is tested only after
    // the loop, so closing it does not cut the series short.
    for (const QString& id : chosen) co_await StorageService::setArchived(id, true);
    if (!self) co_return;
    co_await loadProjects();
    if (!self) co_return;
    ui::showMessage(T::get("projectsArchived").replace(QStringLiteral("{n}"), QString::number(chosen.size())),
                    ui::MessageKind::success);
}

// The screen is returned without a parent, so the caller takes charge of it. Its first load has
// already been started by the constructor.
Screen* makeProjectsScreen() { return new ProjectsScreen; }
