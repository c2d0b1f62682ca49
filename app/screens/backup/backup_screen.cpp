/*
 * Shows the backup folder and the last backup time, and runs backups and restores as coroutines of
 * the screen. build() creates the widgets, retranslate() and refresh() fill them from the state
 * fields, and the coroutines change those fields and call refresh() again. The first show starts
 * loading the status and the version. A good backup goes on to offer old copies for deletion; a
 * restore calls back into the screen to ask about projects of the same name. The screen can go
 * away during a co_await, so Alive is tested before its members are used again.
 */
#include "screens/backup/backup_screen.h"

#include "models/timestamps.h"
#include "screens/backup/backup_boxes.h"
#include "widgets/icons.h"
#include "screens/screen_factories.h"
#include "services/async.h"
#include "services/backup_service.h"
#include "services/backup_settings.h"
#include "services/translations.h"
#include "services/version_info.h"
#include "widgets/dialogs.h"
#include "widgets/focus_ring.h"
#include "widgets/messages.h"
#include "widgets/spinner.h"
#include "widgets/text_style.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <QPointer>

#include <memory>

Screen* makeBackupScreen() { return new BackupScreen; }

namespace {

// A button whose leading icon turns into a small progress ring while busy.
QPushButton* busyButton(QWidget* parent, const QString& variant, const QIcon& icon, const QColor& fg, QWidget** iconOut,
                        QWidget** spinOut, QLabel** textOut) {
    // The button has no text or icon of its own: icon, ring and label are children in its layout,
    // handed out so that refresh() can swap and recolour them. QPushButton takes its size hint
    // from its own text, not from a layout, hence the explicit minimum height.
    auto* b = new QPushButton(parent);
    b->setProperty("variant", variant);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(44);
    auto* l = new QHBoxLayout(b);
    l->setContentsMargins(12, 0, 12, 0);
    l->setSpacing(8);
    l->addStretch(1);
    auto* i = new QLabel(b);
    i->setPixmap(icon.pixmap(18, 18));
    l->addWidget(i);
    auto* s = new ui::Spinner(b, 16);
    l->addWidget(s);
    auto* t = new QLabel(b);
    ui::setTextStyle(t, 14, QFont::DemiBold, fg);
    l->addWidget(t);
    l->addStretch(1);
    *iconOut = i;
    *spinOut = s;
    *textOut = t;
    return b;
}

// A dialog of tick rows whose action is enabled while a row is ticked.
struct TickDialog {
    ui::Dialog* dialog;
    // In the order of the rows passed in: boxes[i] belongs to rows[i], which is how callers map
    // ticks back to their data.
    std::vector<QCheckBox*> boxes;
    QPushButton* action;
};

// Fills the dialog but does not run it; the caller awaits it and then reads the boxes. ticked must
// have an entry for each row, as it is indexed without a check.
TickDialog tickDialog(const QString& message,
                      const std::vector<std::pair<QString, QString>>& rows, const std::vector<bool>& ticked,
                      const QString& keepText, const QString& actionText, const QColor& actionColor, ui::Dialog* dialog) {
    TickDialog t{dialog, {}, nullptr};
    auto* text = new QLabel(message, dialog);
    text->setWordWrap(true);
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(text);
    const ui::Colors& c = ui::Theme::instance().colors();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* row = new QWidget(content);
        auto* rl = new QVBoxLayout(row);
        rl->setContentsMargins(0, 4, 0, 4);
        rl->setSpacing(2);
        auto* box = new ui::CheckBox(rows[i].first, row);
        box->setChecked(ticked[i]);
        ui::setTextStyle(box, 15, QFont::DemiBold);
        rl->addWidget(box);
        auto* sub = new QLabel(rows[i].second, row);
        sub->setWordWrap(true);
        ui::setTextStyle(sub, 13, QFont::Normal, c.muted);
        // Starts the second line under the tick box's text instead of under its square.
        sub->setContentsMargins(box->textIndent(), 0, 0, 0);
        rl->addWidget(sub);
        cl->addWidget(row);
        t.boxes.push_back(box);
    }
    cl->addStretch(1);
    scroll->setWidget(content);
    // Grows with the rows up to a limit, then the area scrolls: two rows ask for 90 + 112 = 202
    // pixels, five would ask for 370 and get 360.
    scroll->setMinimumHeight(qMin(360, 90 + 56 * static_cast<int>(rows.size())));
    dialog->body()->addWidget(scroll);
    dialog->addButton(keepText, QStringLiteral("text"), QDialog::Rejected)->setObjectName(QStringLiteral("keepButton"));
    t.action = dialog->addButton(actionText, QStringLiteral("text"), QDialog::Accepted);
    t.action->setObjectName(QStringLiteral("actionButton"));
    // The disabled state needs its own rule, or the action colour would stay on a button that
    // cannot be pressed.
    t.action->setStyleSheet(QStringLiteral("QPushButton { color: %1; } QPushButton:disabled { color: %2; }")
                                .arg(ui::rgb(actionColor), ui::rgb(c.muted)));
    // Captures copies of the pointers, because the local t is gone by the time a box is toggled.
    auto update = [boxes = t.boxes, action = t.action] {
        bool any = false;
        for (QCheckBox* b : boxes) any = any || b->isChecked();
        action->setEnabled(any);
    };
    for (QCheckBox* b : t.boxes) QObject::connect(b, &QCheckBox::toggled, dialog, update);
    // The boxes were ticked before the signals were connected, so the first state has to be worked
    // out by hand; with nothing ticked the action starts disabled.
    update();
    return t;
}

// Taps outside (Esc on the desktop) do not close it.
class StickyDialog : public ui::Dialog {
public:
    using ui::Dialog::Dialog;
    // QDialog routes Esc and closing the window through reject(), so an empty override leaves the
    // dialog open.
    void reject() override {}
};

const QColor kOrange(0xEF, 0x6C, 0x00);

// Shown without waiting for its answer.
QCoro::Task<void> showOnly(ui::Dialog* d) { co_await d->exec_async(); }

// The restore's same-name question, asked only while the screen still exists.
QCoro::Task<std::set<QString>> askSameNameOf(QPointer<BackupScreen> screen, std::vector<RestoreConflict> conflicts) {
    // An empty set is also the answer when no row is ticked, so a vanished screen means that no
    // project is chosen for replacement.
    if (!screen) co_return std::set<QString>{};
    co_return co_await screen->_askSameName(std::move(conflicts));
}

}  // namespace

BackupScreen::BackupScreen(QWidget* parent) : Screen(parent), frame_(this) {
    bar_ = frame_.bar();
    // build() has to come first: retranslate() and the refresh() it calls write into the widgets
    // made there.
    build();
    retranslate();
    // Colours are fixed in pixmaps and style sheets when the widgets are made, so a theme change
    // makes them anew. Progress and loaded values live in fields, and retranslate() ends in
    // refresh(), which puts them back on the new widgets.
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] {
        build();
        retranslate();
    });
}

// Turns 1.4.2+37 into 1.4.2 (37) and leaves 1.4.2 as it is. The split is at the first plus, so
// later ones stay in the build part; with nothing before the plus the result is empty and
// refresh() hides the line.
QString BackupScreen::versionLine(const QString& productVersion) {
    const QString version = productVersion.section(QLatin1Char('+'), 0, 0);
    const QString build = productVersion.contains(QLatin1Char('+')) ? productVersion.section(QLatin1Char('+'), 1) : QString();
    if (version.isEmpty()) return {};
    return build.isEmpty() ? version : version + QStringLiteral(" (") + build + QLatin1Char(')');
}

void BackupScreen::showEvent(QShowEvent* e) {
    Screen::showEvent(e);
    // A show event comes again whenever the screen is shown after being hidden; the initial load
    // runs once.
    if (started_) return;
    started_ = true;
    async::detach(_loadStatus());
    _loadAppVersion();
}

// Also runs on theme changes, so it may be called with a backup or restore under way. It replaces
// the widget pointers and leaves the state fields alone; the caller must follow with
// retranslate(), as the labels are still empty here.
void BackupScreen::build() {
    const ui::Colors& c = ui::Theme::instance().colors();
    QVBoxLayout* page = frame_.resetColumn();
    body_ = new QStackedWidget(frame_.column());
    page->addWidget(body_, 1);
    // The order of adding matters: this page gets index 0 and the content added at the end gets
    // index 1, the numbers refresh() switches between.
    body_->addWidget(ui::loadingPage(body_));

    auto* content = new QWidget(body_);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    section_ = new QLabel(content);
    ui::setTextStyle(section_, 13, QFont::Bold, c.primary, QStringLiteral("letter-spacing: 0.8px;"));
    col->addWidget(section_);

    QFrame* card = backup_ui::card(content);
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(10);
    auto* folderIcon = new QLabel(card);
    folderIcon->setPixmap(ui::icon(QStringLiteral("folder"), c.primary, 22).pixmap(22, 22));
    folderRow->addWidget(folderIcon, 0, Qt::AlignTop);
    folder_ = new QLabel(card);
    folder_->setObjectName(QStringLiteral("backupFolderLabel"));
    folder_->setWordWrap(true);
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui::setTextStyle(folder_, 15);
    // Room for two lines of text plus 4 pixels: at a line spacing of 20 that is 44. A longer path
    // is cut off at that height.
    folder_->setMaximumHeight(2 * QFontMetrics(ui::Theme::instance().font(15)).lineSpacing() + 4);
    folderRow->addWidget(folder_, 1);
    backup_ui::column(card)->addLayout(folderRow);

    // A widget of its own rather than a bare layout, so that the clock and the text can be hidden
    // together.
    lastRow_ = new QWidget(card);
    auto* lr = new QHBoxLayout(lastRow_);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->setSpacing(10);
    auto* clock = new QLabel(lastRow_);
    clock->setPixmap(ui::icon(QStringLiteral("clock"), c.muted, 20).pixmap(20, 20));
    lr->addWidget(clock);
    last_ = new QLabel(lastRow_);
    last_->setObjectName(QStringLiteral("lastBackupLabel"));
    ui::setTextStyle(last_, 14, QFont::Normal, c.muted);
    lr->addWidget(last_, 1);
    backup_ui::column(card)->addWidget(lastRow_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    backup_ = busyButton(card, QStringLiteral("filled"), ui::icon(QStringLiteral("backup"), c.onPrimary, 18), c.onPrimary,
                         &backupIcon_, &backupSpin_, &backupText_);
    backup_->setObjectName(QStringLiteral("backupNow"));
    // A slot cannot await, so the coroutine is detached; _doBackup itself turns away a click
    // during a run.
    connect(backup_, &QPushButton::clicked, this, [this] { async::detach(_doBackup()); });
    restore_ = busyButton(card, QStringLiteral("outlined"), ui::icon(QStringLiteral("refresh"), c.primary, 18), c.primary,
                          &restoreIcon_, &restoreSpin_, &restoreText_);
    restore_->setObjectName(QStringLiteral("restoreBackup"));
    connect(restore_, &QPushButton::clicked, this, [this] { async::detach(_doRestore()); });
    buttons->addWidget(backup_, 1);
    buttons->addWidget(restore_, 1);
    backup_ui::column(card)->addLayout(buttons);
    col->addWidget(card);

    versionLabel_ = new QLabel(content);
    versionLabel_->setObjectName(QStringLiteral("versionLine"));
    versionLabel_->setAlignment(Qt::AlignCenter);
    ui::setTextStyle(versionLabel_, 13, QFont::Normal, c.muted);
    col->addWidget(versionLabel_);
    col->addStretch(1);
    body_->addWidget(content);
}

void BackupScreen::retranslate() {
    bar_->setTitle(T::get("backupSection"));
    section_->setText(T::get("backupSection").toUpper());
    refresh();
}

// Brings the widgets in line with the state fields and loads nothing itself, so it can be called
// after any change of state once build() has run.
void BackupScreen::refresh() {
    body_->setCurrentIndex(loading_ ? 0 : 1);
    folder_->setText(folderLabel_.isEmpty() ? T::get("noBackupFolder") : folderLabel_);
    lastRow_->setVisible(lastBackupAt_.has_value());
    if (lastBackupAt_) last_->setText(T::get("lastBackup") + QLatin1Char(' ') + timestamps::displayDateTime(*lastBackupAt_));
    backupIcon_->setVisible(!backingUp_);
    backupSpin_->setVisible(backingUp_);
    backupText_->setText(T::get(backingUp_ ? "backingUp" : "backupNow"));
    // A disabled button greys out; its own label follows.
    const ui::Colors& c = ui::Theme::instance().colors();
    ui::setTextStyle(backupText_, 14, QFont::DemiBold, backingUp_ ? c.muted : c.onPrimary);
    ui::setTextStyle(restoreText_, 14, QFont::DemiBold, restoring_ ? c.muted : c.primary);
    // During a run the focus waits on the screen, not on Restore.
    ui::setEnabledKeepingFocus(backup_, !backingUp_, this);
    restoreIcon_->setVisible(!restoring_);
    restoreSpin_->setVisible(restoring_);
    restoreText_->setText(T::get("restoreBtn"));
    restore_->setEnabled(!restoring_);
    versionLabel_->setVisible(!version_.isEmpty());
    versionLabel_->setText(T::get("version") + QLatin1Char(' ') + version_);
}

// Reads the folder and the last backup time, at the first show and again after a backup or a
// folder choice. Results are held in locals until the screen is known to be still there.
QCoro::Task<void> BackupScreen::_loadStatus() {
    Alive<BackupScreen> self = this;
    QString label;
    std::optional<QDateTime> last;
    try {
        // A failure is swallowed so that the loading page still gives way to the content. If this
        // call throws, both values stay empty; if only the next one does, the folder is kept and
        // the last backup row is hidden.
        label = co_await BackupService::folderLabel();
        last = co_await BackupSettings::getLastBackupAt();
    } catch (...) {
    }
    if (!self) co_return;
    folderLabel_ = label;
    needsFolderPick_ = false;  // the desktop reaches every folder without a grant
    lastBackupAt_ = last;
    loading_ = false;
    refresh();
    // Sent after refresh(), so a listener finds the loaded values already on the screen.
    Q_EMIT statusLoaded();
}

void BackupScreen::_loadAppVersion() {
    try {
        version_ = versionLine(VersionInfo::current().productVersion);
    } catch (...) {
        // Without a version the line is hidden by refresh(); the rest of the screen works as
        // usual.
        version_.clear();
    }
    refresh();
}

// Runs one backup from click to message: pick a folder if needed, back up, reload the status,
// report, then offer the old copies.
QCoro::Task<void> BackupScreen::_doBackup() {
    Alive<BackupScreen> self = this;
    if (backingUp_) co_return;
    if (needsFolderPick_) {
        const bool chosen = co_await _chooseFolder(QStringLiteral("backupChooseFolderInfo"));
        if (!self || !chosen) co_return;
    }
    backingUp_ = true;
    refresh();
    const BackupResult r = co_await BackupService::performBackup();
    if (!self) co_return;
    backingUp_ = false;
    refresh();
    // Disabling the button moved its focus to the screen. It goes back only if it is still there,
    // so a user who has moved on to another widget is not pulled away.
    if (hasFocus()) backup_->setFocus(Qt::OtherFocusReason);
    // Awaited before the message, so that the new last backup time is visible when the result is
    // announced.
    co_await _loadStatus();
    if (!self) co_return;
    // Failure outranks a warning: a result that is not ok shows as an error even if its warning
    // flag is set.
    const ui::MessageKind kind = !r.ok ? ui::MessageKind::error : r.warning ? ui::MessageKind::warning : ui::MessageKind::success;
    ui::showMessage(r.message, kind, kind == ui::MessageKind::success ? 3000 : 6000);
    if (r.ok) co_await _askOldCopies();
    // Comes after the old copies question has been answered, and for failed backups too.
    if (self) Q_EMIT backupEnded();
}

QCoro::Task<void> BackupScreen::_askOldCopies() {
    Alive<BackupScreen> self = this;
    const std::vector<BackupCopy> copies = co_await BackupService::oldCopies();
    if (!self || copies.empty()) co_return;
    std::vector<std::pair<QString, QString>> rows;
    for (const BackupCopy& c : copies) rows.emplace_back(c.projectName, c.dateLabel() + QStringLiteral(" · ") + c.sizeLabel());
    // Not deleted on close, unlike the confirmation dialogs: the ticks are read after it has
    // closed, and deleteLater() follows.
    auto* d = new ui::Dialog(this, T::get("oldCopiesTitle"));
    d->setObjectName(QStringLiteral("appDialog"));
    const TickDialog t = tickDialog(T::get("oldCopiesMsg"), rows,
                                    std::vector<bool>(copies.size(), true), T::get("keepBtn"), T::get("deleteSelected"),
                                    ui::Theme::instance().colors().error, d);
    const int code = co_await d->exec_async();
    std::vector<BackupCopy> chosen;
    for (std::size_t i = 0; i < copies.size(); ++i)
        if (t.boxes[i]->isChecked()) chosen.push_back(copies[i]);
    d->deleteLater();
    if (code != QDialog::Accepted || chosen.empty()) co_return;
    // Counted before chosen is moved into the call, after which its size can no longer be relied
    // on.
    const int n = static_cast<int>(chosen.size());
    const std::optional<BackupService::PruneReport> report = co_await BackupService::deleteCopiesReporting(std::move(chosen));
    if (!self) co_return;
    // No report at all means the deletion failed; a report that is not clean still counts as done,
    // but is shown as a warning for longer.
    if (!report) {
        ui::showMessage(T::get("oldCopiesError"), ui::MessageKind::error);
        co_return;
    }
    // What the media clean-up left alone (a copy it could not read, a linked folder) is named.
    const QString text =
        T::get("oldCopiesDeleted").replace(QStringLiteral("{n}"), QString::number(n)) + BackupService::_pruneMessage(*report);
    const bool clean = report->clean();
    ui::showMessage(text, clean ? ui::MessageKind::success : ui::MessageKind::warning, clean ? 3000 : 6000);
}

// Returns the backup ids of the projects to replace. The restore awaits this through its callback;
// projects left out of the set are the ones to keep both of.
QCoro::Task<std::set<QString>> BackupScreen::_askSameName(std::vector<RestoreConflict> conflicts) {
    Alive<BackupScreen> self = this;
    if (!self) co_return std::set<QString>{};
    std::vector<std::pair<QString, QString>> rows;
    std::vector<bool> ticked;
    for (const RestoreConflict& c : conflicts) {
        rows.emplace_back(c.name, T::get("inBackup") + QStringLiteral(": ") + RestoreConflict::dateLabel(c.backupUpdatedAt) +
                                      QStringLiteral(" · ") + T::get("inApp") + QStringLiteral(": ") +
                                      RestoreConflict::dateLabel(c.localUpdatedAt));
        // Suggests replacing when the backup is at least as new: a backup from 5 March against a
        // local project from 3 March starts ticked, as do equal times, while a newer local project
        // starts unticked.
        ticked.push_back(c.backupUpdatedAt >= c.localUpdatedAt);
    }
    auto* d = new StickyDialog(this, T::get("restoreSameNameTitle"));
    const TickDialog t = tickDialog(T::get("restoreSameNameMsg"), rows, ticked,
                                    T::get("keepBoth"), T::get("replaceSelected"), kOrange, d);
    const int code = co_await d->exec_async();
    std::set<QString> chosen;
    // Ticks count only together with the replace button; keeping both returns an empty set
    // whatever is ticked.
    if (code == QDialog::Accepted)
        for (std::size_t i = 0; i < conflicts.size(); ++i)
            if (t.boxes[i]->isChecked()) chosen.insert(conflicts[i].backupId);
    d->deleteLater();
    co_return chosen;
}

// Asks for confirmation before anything else, then for a folder if one is needed, and only then
// starts the restore.
QCoro::Task<void> BackupScreen::_doRestore() {
    Alive<BackupScreen> self = this;
    if (restoring_) co_return;
    auto* d = new ui::Dialog(this, T::get("restoreBtn"));
    // Can delete itself on closing, because only the answer code is used afterwards.
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QLabel(T::get("restoreConfirm"), d);
    text->setWordWrap(true);
    d->body()->addWidget(text);
    d->addButton(T::get("cancel"), QStringLiteral("text"), QDialog::Rejected)->setObjectName(QStringLiteral("cancelButton"));
    auto* go = d->addButton(T::get("continueBtn"), QStringLiteral("text"), QDialog::Accepted);
    go->setObjectName(QStringLiteral("actionButton"));
    go->setStyleSheet(QStringLiteral("color: %1;").arg(ui::rgb(kOrange)));
    const int answer = co_await d->exec_async();
    if (!self || answer != QDialog::Accepted) co_return;
    if (needsFolderPick_) {
        const bool chosen = co_await _chooseFolder(QStringLiteral("backupChooseToRestore"));
        if (!self || !chosen) co_return;
    }
    restoring_ = true;
    refresh();
    QPointer<BackupScreen> target = this;
    // The restore may ask after the screen has gone, so the lambda holds a QPointer, which turns
    // null by itself. It is not a coroutine itself: captures live in the lambda object, while
    // askSameNameOf keeps its own copies in its frame across suspensions.
    BackupService::SameNameCallback ask = [target](std::vector<RestoreConflict> conflicts) {
        return askSameNameOf(target, std::move(conflicts));
    };
    const BackupResult r = co_await BackupService::restoreBackup(std::move(ask));
    if (!self) co_return;
    restoring_ = false;
    refresh();
    auto* done = new ui::Dialog(this, T::get(r.ok ? "saved" : "errorTitle"));
    done->setObjectName(QStringLiteral("appDialog"));
    done->setAttribute(Qt::WA_DeleteOnClose);
    auto* message = new QLabel(r.message, done);
    message->setObjectName(QStringLiteral("restoreResult"));
    message->setWordWrap(true);
    done->body()->addWidget(message);
    done->addButton(T::get("done"), QStringLiteral("filled"), QDialog::Accepted)->setObjectName(QStringLiteral("doneButton"));
    // Not awaited, so restoreEnded is sent while the result dialog is still open.
    async::detach(showOnly(done));
    Q_EMIT restoreEnded();
}

// Explains why a folder is needed, then opens the chooser; false means cancelled at either step.
// key is taken by value so that the coroutine's frame owns it.
QCoro::Task<bool> BackupScreen::_chooseFolder(QString key) {
    Alive<BackupScreen> self = this;
    auto* d = new ui::Dialog(this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(d);
    icon->setPixmap(ui::icon(QStringLiteral("folder"), ui::Theme::instance().colors().success, 24).pixmap(24, 24));
    head->addWidget(icon);
    auto* title = new QLabel(T::get("backupChooseFolder"), d);
    title->setObjectName(QStringLiteral("dialogTitle"));
    head->addWidget(title, 1);
    d->body()->addLayout(head);
    auto* text = new QLabel(T::get(key.toUtf8().constData()), d);
    text->setWordWrap(true);
    d->body()->addWidget(text);
    d->addButton(T::get("cancel"), QStringLiteral("text"), QDialog::Rejected);
    d->addButton(T::get("continueBtn"), QStringLiteral("filled"), QDialog::Accepted);
    const int answer = co_await d->exec_async();
    if (!self || answer != QDialog::Accepted) co_return false;
    const bool chosen = co_await BackupService::chooseFolder();
    // Reloaded even when no folder was chosen. The result is returned even if the screen has gone,
    // so callers test their own Alive before going on.
    if (self) co_await _loadStatus();
    co_return chosen;
}
