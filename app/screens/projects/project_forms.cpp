/*
 * Two forms, one that creates a project and one that edits an existing one, built on the same
 * scrolling page layout and text styles. In both, the button and Enter in the name field start one
 * coroutine that trims the input, refuses an empty name, stores through StorageService and then
 * pops the screen. A flag set before the wait blocks a second save and also silences
 * hasUnsavedChanges(). After the wait each coroutine checks that its screen still exists before
 * touching it. A failed save leaves the form open with its text.
 */
#include "screens/projects/project_forms.h"

#include "screens/projects/project_icons.h"
#include "screens/screen_factories.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/spinner.h"
#include "widgets/text_style.h"
#include "widgets/theme.h"
#include "widgets/page_frame.h"
#include "widgets/user_action.h"
#include "widgets/top_bar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A scrolling body whose column fills narrow windows and stays readable in
// wide ones.
ui::PageOptions formPage() {
    ui::PageOptions o;
    o.column.maxWidth = 640;
    o.column.margins = QMargins(20, 24, 20, 20);
    o.column.spacing = 0;
    o.column.alignTop = true;
    return o;
}

QPlainTextEdit* fourLineField(QWidget* parent) {
    auto* e = new QPlainTextEdit(parent);
    // Tab moves on to the next control instead of typing a tab character, so the form can be
    // walked through by keyboard.
    e->setTabChangesFocus(true);
    const int line = e->fontMetrics().lineSpacing();
    // Room for four lines plus 24 pixels, counting a line as at least 18 pixels: a spacing of 20
    // gives 104, while 15 is raised to 18 and gives 96.
    e->setFixedHeight(4 * qMax(line, 18) + 24);
    return e;
}

// These style helpers are handed to ui::keepStyled as functions, not as finished strings.
// captionStyle() reads the theme's muted colour on each call, so a result stored once would keep
// the old colour after a theme change.
QString headingStyle() { return ui::fontCss(18, QFont::Bold); }
QString captionStyle() {
    return ui::fontCss(13, QFont::DemiBold) + QStringLiteral(" color: %1;").arg(ui::rgb(ui::Theme::instance().colors().muted));
}
QString bigButtonStyle() { return ui::fontCss(18); }

}  // namespace

// ---------------------------------------------------------------- new

NewProjectScreen::NewProjectScreen(QWidget* parent) : Screen(parent) {
    setProperty("screenName", QStringLiteral("newProject"));
    ui::PageFrame frame(this, formPage());
    // The frame is local to the constructor; the bar is kept because retranslate() sets its title.
    bar_ = frame.bar();
    QVBoxLayout* col = frame.columnLayout();

    nameHeading_ = new QLabel(this);
    ui::keepStyled(nameHeading_, headingStyle);
    col->addWidget(nameHeading_);
    col->addSpacing(10);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("projectName"));
    col->addWidget(name_);
    col->addSpacing(30);
    descHeading_ = new QLabel(this);
    ui::keepStyled(descHeading_, headingStyle);
    col->addWidget(descHeading_);
    col->addSpacing(10);
    description_ = fourLineField(this);
    description_->setObjectName(QStringLiteral("projectDescription"));
    col->addWidget(description_);
    col->addSpacing(32);
    create_ = new QPushButton(this);
    create_->setObjectName(QStringLiteral("createProject"));
    create_->setProperty("variant", QStringLiteral("filled"));
    create_->setFixedHeight(55);
    create_->setCursor(Qt::PointingHandCursor);
    ui::keepStyled(create_, bigButtonStyle);
    // Click and Enter share one path. createProject() reports storage errors itself and guards
    // against running twice, so neither connection needs its own check.
    connect(create_, &QPushButton::clicked, this, [this] { ui::runAction(createProject(), "saveFailed"); });
    connect(name_, &QLineEdit::returnPressed, this, [this] { ui::runAction(createProject(), "saveFailed"); });
    col->addWidget(create_);
    col->addSpacing(20);
    col->addStretch(1);
    retranslate();
    // The navigator focuses the screen it shows: the first field takes it.
    setFocusProxy(name_);
    name_->setFocus();
}

bool NewProjectScreen::hasUnsavedChanges() const {
    // The form starts empty, so any typed character counts, even a lone space that createProject()
    // would trim away. After a successful save saving_ stays true, so the form reports nothing
    // unsaved while it is being popped.
    return !saving_ && (!name_->text().isEmpty() || !description_->toPlainText().isEmpty());
}

void NewProjectScreen::retranslate() {
    bar_->setTitle(T::get("newProjectTitle"));
    nameHeading_->setText(T::get("projectName"));
    descHeading_->setText(T::get("projectDescription"));
    name_->setPlaceholderText(T::get("enterProjectName"));
    description_->setPlaceholderText(T::get("enterDescription"));
    create_->setText(T::get("createProject"));
}

QCoro::Task<void> NewProjectScreen::createProject() {
    // A QPointer becomes null when the widget is destroyed, which can happen while the coroutine
    // waits for storage.
    QPointer<NewProjectScreen> self = this;
    // One project per form: a second press or Enter while saving does nothing.
    if (saving_) co_return;
    // Trimmed before the test, so a name of spaces only is refused like an empty one, and "
    // Garden " is stored as "Garden".
    const QString name = name_->text().trimmed();
    const QString description = description_->toPlainText().trimmed();
    if (name.isEmpty()) {
        ui::showMessage(T::get("projectName"), ui::MessageKind::warning);
        co_return;
    }
    // Has to be set before the co_await: the event loop may run during the wait, and Enter in the
    // name field still works while the button is disabled.
    saving_ = true;
    create_->setEnabled(false);
    bool stored = true;
    try {
        co_await StorageService::saveProject(name, description);
    } catch (...) {
        // Nothing was stored: the form stays open with what was typed.
        ui::showFailure(std::current_exception(), "saveFailed");
        // The result is carried out of the handler so that one check below covers both outcomes
        // before any member is used. The failure message itself needs no screen and is shown
        // either way.
        stored = false;
    }
    if (!self) co_return;
    if (!stored) {
        saving_ = false;
        create_->setEnabled(true);
        co_return;
    }
    if (Navigator* n = navigator()) n->popScreen(this);
}

// ---------------------------------------------------------------- edit

EditProjectScreen::EditProjectScreen(QString projectId, QString name, QString description, QWidget* parent)
    : Screen(parent), projectId_(std::move(projectId)) {
    setProperty("screenName", QStringLiteral("editProject"));
    const ui::Colors& c = ui::Theme::instance().colors();
    ui::PageFrame frame(this, formPage());
    bar_ = frame.bar();
    barSpinner_ = new ui::Spinner(bar_, 20);
    barSpinner_->setEnabled(false);
    barSpinner_->hide();
    bar_->layout()->addWidget(barSpinner_);
    saveAction_ = bar_->addAction(QStringLiteral("check"), T::get("save"), QStringLiteral("saveAction"));
    // Replaces the icon just given to addAction(). The colour comes from the light palette
    // whichever theme is active.
    saveAction_->setIcon(ui::icon(QStringLiteral("save"), ui::Theme::lightColors().topBarForeground, 22));
    connect(saveAction_, &QToolButton::clicked, this, [this] { ui::runAction(saveChanges(), "saveFailed"); });
    QVBoxLayout* col = frame.columnLayout();

    nameCaption_ = new QLabel(this);
    ui::keepStyled(nameCaption_, captionStyle);
    col->addWidget(nameCaption_);
    col->addSpacing(6);
    name_ = new QLineEdit(name, this);
    name_->setObjectName(QStringLiteral("projectName"));
    name_->addAction(ui::icon(QStringLiteral("folder"), c.muted, 20), QLineEdit::LeadingPosition);
    connect(name_, &QLineEdit::returnPressed, this, [this] { ui::runAction(saveChanges(), "saveFailed"); });
    col->addWidget(name_);
    col->addSpacing(16);
    descCaption_ = new QLabel(this);
    ui::keepStyled(descCaption_, captionStyle);
    col->addWidget(descCaption_);
    col->addSpacing(6);
    description_ = fourLineField(this);
    description_->setObjectName(QStringLiteral("projectDescription"));
    description_->setPlainText(description);
    col->addWidget(description_);
    col->addSpacing(24);

    save_ = new QPushButton(this);
    save_->setObjectName(QStringLiteral("saveButton"));
    save_->setProperty("variant", QStringLiteral("filled"));
    save_->setFixedHeight(55);
    save_->setCursor(Qt::PointingHandCursor);
    ui::keepStyled(save_, bigButtonStyle);
    save_->setIconSize(QSize(20, 20));
    save_->setIcon(ui::icon(QStringLiteral("save"), c.onPrimary, 20));
    // A child of the button but in no layout, so showSaving() has to place it by hand.
    buttonSpinner_ = new ui::Spinner(save_, 18);
    buttonSpinner_->hide();
    connect(save_, &QPushButton::clicked, this, [this] { ui::runAction(saveChanges(), "saveFailed"); });
    col->addWidget(save_);
    col->addStretch(1);
    retranslate();
    // The baseline is read back from the fields rather than taken from the arguments, because a
    // widget may normalise its text: QPlainTextEdit returns "\r\n" as "\n". Comparing with the raw
    // argument would then report a change nobody made.
    cleanName_ = name_->text();
    cleanDescription_ = description_->toPlainText();
    setFocusProxy(name_);
    name_->setFocus();
}

bool EditProjectScreen::hasUnsavedChanges() const {
    // Compares the exact text, untrimmed. Typing something and then restoring the original text
    // counts as unchanged again.
    return !_saving && (name_->text() != cleanName_ || description_->toPlainText() != cleanDescription_);
}

void EditProjectScreen::retranslate() {
    bar_->setTitle(T::get("editProjectTitle"));
    saveAction_->setToolTip(T::get("save"));
    nameCaption_->setText(T::get("projectName"));
    descCaption_->setText(T::get("projectDescription"));
    name_->setPlaceholderText(T::get("projectName"));
    description_->setPlaceholderText(T::get("projectDescription"));
    // The save button's label depends on the language and on whether a save is running, so it is
    // set in showSaving() and not here.
    showSaving();
}

// Derives the look of both save controls from _saving alone. Call it after each change of the
// flag, or the controls and the flag drift apart.
void EditProjectScreen::showSaving() {
    saveAction_->setVisible(!_saving);
    barSpinner_->setVisible(_saving);
    save_->setEnabled(!_saving);
    // While saving the button shows a small ring before its text.
    save_->setText(_saving ? QStringLiteral("      ") + T::get("backingUp") : T::get("save"));
    save_->setIcon(_saving ? QIcon() : ui::icon(QStringLiteral("save"), ui::Theme::instance().colors().onPrimary, 20));
    buttonSpinner_->setVisible(_saving);
    if (_saving) {
        const int textWidth = save_->fontMetrics().horizontalAdvance(save_->text());
        // Centred text starts at half the free width, and the ring sits 4 pixels to the left of
        // that. A 400 pixel button with 120 pixels of text puts it at (400 - 120) / 2 - 4 = 136.
        // The label must be set first, since its width is what gets measured.
        buttonSpinner_->move((save_->width() - textWidth) / 2 - 4, (save_->height() - buttonSpinner_->height()) / 2);
    }
}

QCoro::Task<void> EditProjectScreen::saveChanges() {
    QPointer<EditProjectScreen> self = this;
    if (_saving) co_return;
    const QString name = name_->text().trimmed();
    // Checked before _saving is set, so a refused name leaves the controls as they were.
    if (name.isEmpty()) {
        ui::showMessage(T::get("projectRequired"), ui::MessageKind::warning);
        co_return;
    }
    _saving = true;
    showSaving();
    try {
        co_await StorageService::updateProject(projectId_, name, description_->toPlainText().trimmed());
    } catch (...) {
        // Nothing changed on disk; let the user try again.
        ui::showFailure(std::current_exception(), "saveFailed");
        if (!self) co_return;
        _saving = false;
        showSaving();
        co_return;
    }
    if (!self) co_return;
    _saving = false;
    showSaving();
    if (Navigator* n = navigator()) n->popScreen(this);
}

// Both factories return a screen without a parent, and the caller has to take ownership.
Screen* makeNewProjectScreen() { return new NewProjectScreen; }
Screen* makeEditProjectScreen(const QString& projectId, const QString& name, const QString& description) {
    return new EditProjectScreen(projectId, name, description);
}
