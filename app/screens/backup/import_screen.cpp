/*
 * Takes a picked .omni file through reading, parsing, a same-name check and the import, and shows
 * the progress on one page. _import() drives the run and changes importing_, done_, status_ and
 * projectName_; refresh() turns those four into visible widgets and texts, so it has to follow a
 * change to them. build() must come before retranslate() and refresh(), which use the widgets it
 * creates. After each wait _import() tests whether the screen still exists, since it can be
 * destroyed in the meantime. Errors thrown during the import end in fail().
 */
#include "screens/backup/import_screen.h"

#include "screens/backup/backup_boxes.h"
#include "screens/screen_factories.h"
#include "services/async.h"
#include "services/omni_reader.h"
#include "services/platform_plugins.h"
#include "services/project_import.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/spinner.h"
#include "widgets/text_style.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"
#include "widgets/user_action.h"
#include "services/user_error.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Result codes of the duplicate dialog's buttons; _askDuplicate() turns them into words.
constexpr int kCancel = 10, kOverwrite = 11, kRename = 12;

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

}  // namespace

Screen* makeImportScreen() { return new ImportScreen; }

ImportScreen::ImportScreen(QWidget* parent) : Screen(parent), frame_(this) {
    bar_ = frame_.bar();
    build();
    retranslate();
    refresh();
    // The run's state lives in members, not in widgets, so a rebuild during an import shows the
    // same progress again once refresh() has run.
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] {
        build();
        retranslate();
        refresh();
    });
}

void ImportScreen::build() {
    const ui::Colors& c = ui::Theme::instance().colors();
    const backup_ui::Tint green = backup_ui::green();
    QVBoxLayout* col = frame_.resetColumn();
    QWidget* page = frame_.column();

    QFrame* info = backup_ui::tintedBox(page, green, QStringLiteral("importInfo"));
    auto* head = new QHBoxLayout;
    auto* infoIcon = new QLabel(info);
    infoIcon->setPixmap(ui::icon(QStringLiteral("info"), green.strong, 22).pixmap(22, 22));
    head->addWidget(infoIcon, 0, Qt::AlignTop);
    infoTitle_ = new QLabel(info);
    infoTitle_->setWordWrap(true);
    ui::setTextStyle(infoTitle_, 15, QFont::Bold, green.strong);
    head->addWidget(infoTitle_, 1);
    backup_ui::column(info)->addLayout(head);
    infoText_ = new QLabel(info);
    infoText_->setWordWrap(true);
    ui::setTextStyle(infoText_, 13, QFont::Normal, green.text);
    backup_ui::column(info)->addWidget(infoText_);
    col->addWidget(info);

    progress_ = new QWidget(page);
    auto* pl = new QVBoxLayout(progress_);
    pl->setContentsMargins(0, 8, 0, 0);
    spinner_ = new ui::Spinner(progress_);
    pl->addWidget(spinner_, 0, Qt::AlignHCenter);
    statusLabel_ = new QLabel(progress_);
    statusLabel_->setObjectName(QStringLiteral("importStatus"));
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setWordWrap(true);
    ui::setTextStyle(statusLabel_, 14, QFont::Normal, c.muted);
    pl->addWidget(statusLabel_);
    col->addWidget(progress_);

    // Built up front with the rest; refresh() shows it only when done_ is set.
    success_ = backup_ui::tintedBox(page, green, QStringLiteral("importDone"));
    auto* check = new QLabel(success_);
    check->setPixmap(ui::icon(QStringLiteral("check-circle"), c.success, 56).pixmap(56, 56));
    backup_ui::column(success_)->addWidget(check, 0, Qt::AlignHCenter);
    successTitle_ = new QLabel(success_);
    successTitle_->setAlignment(Qt::AlignCenter);
    ui::setTextStyle(successTitle_, 17, QFont::Bold, green.strong);
    backup_ui::column(success_)->addWidget(successTitle_);
    successName_ = new QLabel(success_);
    successName_->setObjectName(QStringLiteral("importedName"));
    successName_->setAlignment(Qt::AlignCenter);
    successName_->setWordWrap(true);
    ui::setTextStyle(successName_, 14, QFont::Normal, c.muted);
    backup_ui::column(success_)->addWidget(successName_);
    col->addWidget(success_);

    col->addStretch(1);

    pick_ = new QPushButton(page);
    pick_->setObjectName(QStringLiteral("pickOmni"));
    pick_->setProperty("variant", QStringLiteral("filled"));
    pick_->setIcon(ui::icon(QStringLiteral("import"), c.onPrimary, 18));
    pick_->setCursor(Qt::PointingHandCursor);
    connect(pick_, &QPushButton::clicked, this, [this] { async::detach(_import()); });
    col->addWidget(pick_);
    again_ = new QPushButton(page);
    again_->setObjectName(QStringLiteral("importAgain"));
    again_->setProperty("variant", QStringLiteral("outlined"));
    again_->setIcon(ui::icon(QStringLiteral("add"), c.primary, 18));
    again_->setCursor(Qt::PointingHandCursor);
    // The same run as pick_ starts. It clears done_ only once a suitable file is picked, so
    // cancelling the file choice leaves the success box in place.
    connect(again_, &QPushButton::clicked, this, [this] { async::detach(_import()); });
    col->addWidget(again_);
    finish_ = new QPushButton(page);
    finish_->setObjectName(QStringLiteral("importFinished"));
    finish_->setProperty("variant", QStringLiteral("filled"));
    finish_->setIcon(ui::icon(QStringLiteral("check"), c.onPrimary, 18));
    finish_->setCursor(Qt::PointingHandCursor);
    connect(finish_, &QPushButton::clicked, this, [this] {
        if (navigator()) navigator()->popScreen(this, true);
    });
    col->addWidget(finish_);
}

void ImportScreen::retranslate() {
    bar_->setTitle(T::get("importProject"));
    infoTitle_->setText(T::get("selectOmniFile"));
    infoText_->setText(T::get("importOmniDesc"));
    successTitle_->setText(T::get("importSuccess"));
    again_->setText(T::get("import"));
    finish_->setText(T::get("done"));
    refresh();
}

// Derives the page from the state alone. While importing it shows the spinner, the status and a
// disabled pick_; when done, the success box, again_ and finish_ take the place of pick_.
void ImportScreen::refresh() {
    // A status left by a failure keeps this block visible without the spinner, so the reason can
    // still be read.
    progress_->setVisible(importing_ || !status_.isEmpty());
    spinner_->setVisible(importing_);
    statusLabel_->setText(status_);
    statusLabel_->setVisible(!status_.isEmpty());
    success_->setVisible(done_);
    successName_->setText(quoted(projectName_) + QLatin1Char(' ') + T::get("importSuccess"));
    pick_->setVisible(!done_);
    pick_->setEnabled(!importing_);
    pick_->setText(T::get(importing_ ? "backingUp" : "selectOmniFile"));
    again_->setVisible(done_);
    finish_->setVisible(done_);
}

// importing_ has to be cleared: while it is set, pick_ is disabled and _import() refuses to start,
// so the user could not try again.
void ImportScreen::fail(const QString& status) {
    importing_ = false;
    status_ = status;
    refresh();
    ui::showMessage(status, ui::MessageKind::error, 5000);
}

// Waits for the user's choice and returns it as "overwrite", "rename" or "cancel". Any result
// other than the overwrite and rename codes counts as cancel, so nothing is replaced without an
// explicit choice.
QCoro::Task<QString> ImportScreen::_askDuplicate(QString name) {
    auto* d = new ui::Dialog(this, T::get("duplicateProject"));
    // The dialog deletes itself on closing, so after the wait only the returned code is used, not
    // d.
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QLabel(T::get("duplicateProjectMsg") + QLatin1Char(' ') + quoted(name), d);
    text->setWordWrap(true);
    d->body()->addWidget(text);
    d->addButton(T::get("cancel"), QStringLiteral("text"), kCancel)->setObjectName(QStringLiteral("cancelButton"));
    d->addButton(T::get("overwrite"), QStringLiteral("text"), kOverwrite)->setObjectName(QStringLiteral("overwriteButton"));
    d->addButton(T::get("rename"), QStringLiteral("filled"), kRename)->setObjectName(QStringLiteral("renameButton"));
    const int code = co_await d->exec_async();
    if (code == kOverwrite) co_return QStringLiteral("overwrite");
    if (code == kRename) co_return QStringLiteral("rename");
    co_return QStringLiteral("cancel");
}

QCoro::Task<void> ImportScreen::_import() {
    Alive<ImportScreen> self = this;
    // Two runs would write to the same members, so a second one is refused, without importEnded().
    if (importing_) co_return;
    auto* selector = PlatformPlugins::plugin<amb::plugins::FileSelector>();
    if (!selector) {
        ui::showMessage(T::get("importError"), ui::MessageKind::error);
        Q_EMIT importEnded();
        co_return;
    }
    const std::optional<amb::plugins::PickedFile> picked = selector->openFile(amb::plugins::FileKind::Any);
    if (!self) co_return;
    if (!picked || picked->path.isEmpty()) {
        Q_EMIT importEnded();
        co_return;
    }
    const QString path = picked->path;
    // Only the ending of the file name is tested here; the contents are tested when the archive is
    // read below.
    if (!path.endsWith(QStringLiteral(".omni"))) {
        ui::showMessage(T::get("importError"), ui::MessageKind::error);
        Q_EMIT importEnded();
        co_return;
    }
    // Set only after the checks, so the returns above have no state to undo. done_ is cleared
    // because again_ starts from the success page.
    importing_ = true;
    done_ = false;
    status_ = T::get("importProject");
    refresh();

    try {
        const std::optional<QString> text = co_await readOmniProjectJson(path);
        if (!self) co_return;
        // Thrown so that an archive without a project leaves by the same catch as a failing read.
        if (!text) throw UserError("omniNoProject");
        Json project = ProjectImport::parse(*text);
        projectName_ = ProjectImport::nameOf(project);
        const std::vector<Json> index = co_await StorageService::loadProjectsIndex();
        if (!self) co_return;
        std::vector<QString> overwrite;
        // Several stored projects may share the name, and overwriting hands over all the matches.
        // After a rename, overwrite stays empty.
        const std::vector<QString> same = ProjectImport::sameName(index, projectName_);
        if (!same.empty()) {
            const QString answer = co_await _askDuplicate(projectName_);
            if (!self) co_return;
            if (answer == QLatin1String("cancel")) {
                importing_ = false;
                refresh();
                Q_EMIT importEnded();
                co_return;
            }
            if (answer == QLatin1String("rename")) {
                projectName_ = ProjectImport::renamed(projectName_);
                // The project data must carry the new name too, or it would differ from the name
                // the page shows.
                project["name"] = projectName_.toStdString();
            } else {
                overwrite = same;
            }
        }
        refresh();
        // The callback holds a guarded pointer, which turns null when the screen is destroyed,
        // instead of this.
        QPointer<ImportScreen> target = this;
        auto progress = [target](int n, int total) {
            if (!target) return;
            // For the third of twelve files the translated text is followed by "3 / 12...".
            target->status_ = T::get("addingFile") + QLatin1Char(' ') + QString::number(n) + QStringLiteral(" / ") +
                              QString::number(total) + QStringLiteral("...");
            target->refresh();
        };
        // The project, the overwrite list and the callback are moved into the run and must not be
        // used after this call.
        co_await ProjectImport::run(path, std::move(project), std::move(overwrite), std::move(progress));
        if (!self) co_return;
        importing_ = false;
        done_ = true;
        status_.clear();
        refresh();
    } catch (...) {
        if (!self) co_return;
        fail(userMessage(std::current_exception(), "importError", "import failed:"));
    }
    // Reached after success and after fail(); the earlier returns emit the signal themselves,
    // except when a run is already going or the screen is gone.
    Q_EMIT importEnded();
}
