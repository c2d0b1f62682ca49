/*
 * Lays out a one-column form that takes a chat file through choosing, reading and saving. The
 * handlers change filePath_, result_, status_, busy_ and saving_ and then call refresh(), which
 * derives from them what is shown, enabled and written. _processFile() and _save() are coroutines
 * that suspend while chatimport works, so after each wait they check through a QPointer that the
 * screen still exists. generation_ tells a finished read whether another file was chosen
 * meanwhile. A completed save pops the screen with true, which tells the screen below to reload.
 */
#include "screens/conversations/add_conversation_screen.h"

#include "models/timestamps.h"
#include "services/platform_plugins.h"
#include "services/translations.h"
#include "services/user_error.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/page_frame.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"
#include "widgets/two_line_title.h"
#include "widgets/user_action.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace {

QLabel* wrapped(QWidget* parent, const QString& objectName) {
    auto* l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setWordWrap(true);
    // Some of these labels show text that comes from the chat file, such as participant names.
    // Automatic format detection could take a name with angle brackets for rich text, so plain
    // text is forced.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Leaves the button without a text: retranslate() or refresh() sets it, so a language change
// reaches it too. The variant is stored as a dynamic property, which a style sheet can select on.
QPushButton* button(QWidget* parent, const QString& objectName, const char* variant) {
    auto* b = new QPushButton(parent);
    b->setObjectName(objectName);
    b->setProperty("variant", variant);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(44);
    return b;
}

// Works on a copy, so the palette colour keeps its own alpha. The alpha runs from 0 to 255; the 36
// used for the status box is about 14 % opacity.
QString tint(const QColor& c, int alpha) {
    QColor t = c;
    t.setAlpha(alpha);
    return ui::rgb(t);
}

// Runs inside the constructor's initializer list, while the screen's members are still being
// built, so it must not depend on the screen.
ui::PageOptions pageOptions() {
    ui::PageOptions o;
    o.column.maxWidth = 720;
    o.column.spacing = 12;
    return o;
}

}  // namespace

// Creates each widget once, in the order it appears on screen. Nothing is added or removed later:
// parts that don't apply yet are hidden by refresh(), which the closing retranslate() runs for the
// first time.
AddConversationScreen::AddConversationScreen(Event event, QString projectId, std::optional<QString> initialFilePath,
                                             QWidget* parent)
    : Screen(parent), frame_(this, pageOptions()), event_(std::move(event)), projectId_(std::move(projectId)),
      initialFilePath_(std::move(initialFilePath)) {
    bar_ = frame_.bar();
    QWidget* inner = frame_.column();
    QVBoxLayout* column = frame_.columnLayout();

    auto* help = new QFrame(inner);
    help->setObjectName(QStringLiteral("helpBox"));
    help->setProperty("card", true);
    auto* helpLayout = new QVBoxLayout(help);
    helpLayout->setContentsMargins(14, 12, 14, 12);
    auto* helpTop = new QHBoxLayout;
    helpIcon_ = new QLabel(help);
    helpHeading_ = wrapped(help, QStringLiteral("helpHeading"));
    helpTop->addWidget(helpIcon_, 0, Qt::AlignTop);
    helpTop->addWidget(helpHeading_, 1);
    helpLayout->addLayout(helpTop);
    helpWhatsApp_ = wrapped(help, QStringLiteral("helpWhatsApp"));
    helpSms_ = wrapped(help, QStringLiteral("helpSms"));
    helpLayout->addWidget(helpWhatsApp_);
    helpLayout->addWidget(helpSms_);
    column->addWidget(help);

    fileRow_ = new QWidget(inner);
    auto* fileLayout = new QHBoxLayout(fileRow_);
    fileLayout->setContentsMargins(4, 0, 4, 0);
    fileIcon_ = new QLabel(fileRow_);
    fileLabel_ = new ui::ElidedLabel(fileRow_);
    fileLabel_->setObjectName(QStringLiteral("fileName"));
    fileLayout->addWidget(fileIcon_);
    fileLayout->addWidget(fileLabel_, 1);
    column->addWidget(fileRow_);

    fileButton_ = button(inner, QStringLiteral("fileButton"), "outlined");
    connect(fileButton_, &QPushButton::clicked, this, [this] { _pickFile(); });
    column->addWidget(fileButton_);

    processButton_ = button(inner, QStringLiteral("processButton"), "filled");
    // A layout inside the button puts the spinner 14 pixels from its left edge, while the button
    // goes on painting its own text. The stretch after it keeps the spinner from drifting to the
    // middle.
    auto* spinLayout = new QHBoxLayout(processButton_);
    spinLayout->setContentsMargins(14, 0, 0, 0);
    processSpinner_ = new ui::Spinner(processButton_, 16);
    processSpinner_->hide();
    spinLayout->addWidget(processSpinner_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    spinLayout->addStretch(1);
    connect(processButton_, &QPushButton::clicked, this, [this] { ui::runAction(_processFile(), "loadFailed"); });
    column->addWidget(processButton_);

    statusBox_ = wrapped(inner, QStringLiteral("statusBox"));
    statusBox_->setContentsMargins(12, 10, 12, 10);
    column->addWidget(statusBox_);

    contactBox_ = new QFrame(inner);
    contactBox_->setObjectName(QStringLiteral("contactBox"));
    contactBox_->setProperty("card", true);
    auto* contactLayout = new QVBoxLayout(contactBox_);
    contactLayout->setContentsMargins(14, 10, 14, 10);
    contactHeading_ = wrapped(contactBox_, QStringLiteral("contactHeading"));
    contactText_ = wrapped(contactBox_, QStringLiteral("contactText"));
    contactLayout->addWidget(contactHeading_);
    contactLayout->addWidget(contactText_);
    column->addWidget(contactBox_);

    nameLabel_ = new QLabel(inner);
    column->addWidget(nameLabel_);
    name_ = new QLineEdit(inner);
    name_->setObjectName(QStringLiteral("conversationName"));
    name_->setMinimumHeight(40);
    // Reserves the leading icon with an empty one; refresh() later finds this action as the first
    // of the field's actions and gives it an icon in the theme's colour.
    name_->addAction(QIcon(), QLineEdit::LeadingPosition);
    column->addWidget(name_);

    includeRow_ = new QWidget(inner);
    auto* includeLayout = new QVBoxLayout(includeRow_);
    includeLayout->setContentsMargins(0, 0, 0, 0);
    includeLayout->setSpacing(2);
    // The local pointer keeps the concrete type because textIndent(), used below to line the
    // subtitle up with the box's text, is called on ui::CheckBox, while the member is a plain
    // QCheckBox.
    auto* include = new ui::CheckBox(QString(), includeRow_);
    include_ = include;
    include_->setObjectName(QStringLiteral("includeFiles"));
    // Set before toggled is connected, so the handler does not run here. The tick and the initial
    // value of includeFiles_ must therefore agree; both are true.
    include_->setChecked(true);
    connect(include_, &QCheckBox::toggled, this, [this](bool on) { includeFiles_ = on; });
    includeSubtitle_ = wrapped(includeRow_, QStringLiteral("includeSubtitle"));
    includeSubtitle_->setContentsMargins(include->textIndent(), 0, 0, 0);
    includeLayout->addWidget(include_);
    includeLayout->addWidget(includeSubtitle_);
    column->addWidget(includeRow_);

    saveButton_ = button(inner, QStringLiteral("saveButton"), "filled");
    connect(saveButton_, &QPushButton::clicked, this, [this] { ui::runAction(_save(), "saveFailed"); });
    column->addWidget(saveButton_);
    column->addStretch(1);

    // Has to come before retranslate() below, whose refresh() reads filePath_ and fileName_ to
    // show the file row and the process button.
    if (initialFilePath_) {
        filePath_ = initialFilePath_;
        const qsizetype slash = initialFilePath_->lastIndexOf(QLatin1Char('/'));
        // The shown name is what follows the last slash: for "/tmp/chat.txt" the slash is at 4 and
        // mid(5) gives "chat.txt". With no slash the index is -1 and the whole path serves as the
        // name.
        fileName_ = slash < 0 ? *initialFilePath_ : initialFilePath_->mid(slash + 1);
    }
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] { refresh(); });
    retranslate();
}

// A widget gets a show event each time it becomes visible again, so started_ limits the automatic
// read to the first one. The timer has this screen as its context and does not fire once the
// screen is destroyed.
void AddConversationScreen::showEvent(QShowEvent* e) {
    Screen::showEvent(e);
    if (started_) return;
    started_ = true;
    // After the first frame, so the screen shows its busy state at once.
    if (filePath_)
        QTimer::singleShot(0, this, [this] { ui::runAction(_processFile(), "loadFailed"); });
}

// Sets the texts that depend on the language alone. Those that also depend on state, such as the
// file button, the status and the attachment counts, are left to refresh(), which therefore has to
// follow.
void AddConversationScreen::retranslate() {
    bar_->setTitle(T::get("importConversation"));
    helpHeading_->setText(T::get("howToExportConversation"));
    helpWhatsApp_->setText(QStringLiteral("WhatsApp: ") + T::get("whatsappExportSteps"));
    helpSms_->setText(QStringLiteral("SMS: ") + T::get("smsExportSteps"));
    processButton_->setText(T::get("processFile"));
    contactHeading_->setText(T::get("contact"));
    nameLabel_->setText(T::get("conversationName"));
    name_->setPlaceholderText(T::get("conversationNameHint"));
    include_->setText(T::get("shareIncludeFiles"));
    saveButton_->setText(T::get("saveConversation"));
    refresh();
}

// Brings every widget in line with the current fields and theme. It can be called at any time and
// as often as needed, since it changes only widgets, never the state it reads.
void AddConversationScreen::refresh() {
    const ui::Colors& c = ui::Theme::instance().colors();
    helpIcon_->setPixmap(ui::icon(QStringLiteral("info"), c.secondary, 20).pixmap(20, 20));
    helpHeading_->setStyleSheet(QStringLiteral("font-weight: 600;"));
    fileIcon_->setPixmap(ui::icon(QStringLiteral("document"), c.secondary, 20).pixmap(20, 20));
    fileRow_->setVisible(filePath_.has_value());
    fileLabel_->setText(fileName_.value_or(QString()));
    fileLabel_->setColor(c.text);
    fileButton_->setText(T::get(filePath_ ? "changeFile" : "selectConversationFile"));
    processButton_->setVisible(filePath_.has_value());
    processButton_->setEnabled(!busy_);
    // The search icon gives way to the spinner on the next line, as both sit at the left of the
    // same button.
    processButton_->setIcon(busy_ ? QIcon() : ui::icon(QStringLiteral("search"), c.onPrimary, 18));
    processSpinner_->setVisible(busy_);

    // status_ is a function rather than a string, so this call builds the text anew and a message
    // already on screen follows a change of language.
    const QString status = this->status();
    statusBox_->setVisible(!status.isEmpty());
    statusBox_->setText(status);
    // The tone follows result_, not the wording: without a result, progress, errors and an empty
    // chat all use the warning colour.
    const QColor tone = result_ ? c.success : c.warning;
    // The selector names the box by its object name, so renaming statusBox in the constructor
    // would drop this style. %2 is used for both text and border.
    statusBox_->setStyleSheet(QStringLiteral("QLabel#statusBox { background: %1; color: %2; border: 1px solid %2; "
                                             "border-radius: 10px; }")
                                  .arg(tint(tone, 36), ui::rgb(tone)));

    const bool shown = result_.has_value();
    // The test of shown comes first so that result_ is not dereferenced while it is empty. A
    // result without participants hides the box but still offers the name field and the save
    // button.
    contactBox_->setVisible(shown && !result_->result.participants.isEmpty());
    if (shown) contactText_->setText(result_->result.participants.join(QStringLiteral(", ")));
    contactHeading_->setStyleSheet(QStringLiteral("font-weight: 600;"));
    nameLabel_->setVisible(shown);
    name_->setVisible(shown);
    if (!name_->actions().isEmpty()) name_->actions().first()->setIcon(ui::icon(QStringLiteral("chat"), c.secondary, 18));

    const bool files = shown && !result_->attachments.empty();
    includeRow_->setVisible(files);
    if (files) {
        QStringList parts;
        // Each kind doubles as the translation key for its word. Counts of 3 and 1 in two kinds
        // give "3", the first word, a middle dot, "1" and the second word.
        for (const auto& [kind, n] : chatimport::attachmentCounts(result_->attachments))
            parts << QString::number(n) + QLatin1Char(' ') + T::get(kind.toStdString());
        includeSubtitle_->setText(parts.join(QStringLiteral(" \u00B7 ")));
    }
    includeSubtitle_->setStyleSheet(QStringLiteral("color: %1;").arg(ui::rgb(c.muted)));
    saveButton_->setVisible(shown);
    saveButton_->setEnabled(!busy_ && !saving_);
}

// Hands a picked file to choose() and does not start reading it; that waits for the process
// button. A closed dialog or an empty path leaves the present file and result untouched.
void AddConversationScreen::_pickFile() {
    auto* dialogs = PlatformPlugins::plugin<amb::plugins::FileSelector>();
    if (!dialogs) {
        ui::showMessage(T::get("actionFailed"), ui::MessageKind::error);
        return;
    }
    const std::optional<amb::plugins::PickedFile> picked = dialogs->openFile(amb::plugins::FileKind::Any);
    if (!picked || picked->path.isEmpty()) return;
    choose(picked->path, picked->name);
}

// Replaces the file and drops everything learned from the previous one, so a result can't be saved
// under another file's path. The new generation makes a running read discard its outcome.
void AddConversationScreen::choose(const QString& path, const QString& name) {
    ++generation_;  // a read still running belongs to the previous file
    filePath_ = path;
    fileName_ = name;
    result_.reset();
    status_ = nullptr;
    // Clears the busy state of an abandoned read, which will return without doing so itself. The
    // new file can then be read at once, unless a save is running.
    busy_ = saving_;  // a save under way keeps the screen busy
    refresh();
}

// Reads filePath_ and turns the outcome into result_ and status_. The flags are checked and busy_
// is set before the first suspension, so a second click during the read returns at the guard.
QCoro::Task<void> AddConversationScreen::_processFile() {
    if (!filePath_ || busy_ || saving_) co_return;
    QPointer<AddConversationScreen> self = this;
    const int generation = ++generation_;
    busy_ = true;
    status_ = [] { return T::get("processingChat"); };
    refresh();
    std::optional<ChatFile> file;
    std::exception_ptr failure;
    try {
        // The path is copied out before the wait, because choose() may replace filePath_ while the
        // read is running.
        QString path = *filePath_;
        file = co_await chatimport::read(std::move(path));
    } catch (const std::exception& e) {
        qWarning() << "reading the chat file failed:" << e.what();
        // The exception is kept rather than turned into text here, so that the status function can
        // word it in whatever language is current when it is called.
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    // self is tested first because generation_ lives in the screen. Example: a read starts as 1,
    // choose() raises the counter to 2, and the read returns holding 1; it leaves without touching
    // busy_, which may already belong to a newer read.
    if (!self || generation != generation_) co_return;  // left, or another file since
    busy_ = false;
    if (!file) {
        status_ = [failure] { return userMessage(failure, "importError"); };
    } else if (file->result.messages.empty()) {
        // Nothing to keep: no empty conversation is offered for saving.
        result_.reset();
        status_ = [] { return T::get("chatNothingFound"); };
    } else {
        // The count is captured by value, since file is moved into result_ a few lines below while
        // this function lives on in status_.
        status_ = [n = file->result.messages.size()] {
            return QString::number(n) + QLatin1Char(' ') + T::get("messages") + QLatin1Char(' ') + T::get("found");
        };
        // The participants serve only as a suggestion for an empty field, so a name the user has
        // typed is kept. This must run before file is moved from.
        if (name_->text().isEmpty() && !file->result.participantsText.isEmpty())
            name_->setText(file->result.participantsText);
        result_ = std::move(file);
    }
    refresh();
    // Sent after the widgets are up to date, for a result, an empty chat and an error alike. A
    // read that was superseded or outlived its screen sends nothing.
    Q_EMIT processed();
}

// Builds a ChatImport from the result and the form, then waits for it to be stored. The import
// holds its own copies, so choosing another file during the save doesn't alter what is written.
QCoro::Task<void> AddConversationScreen::_save() {
    if (!result_ || busy_ || saving_) co_return;
    // Trimming comes before the check, so a name of blanks counts as empty and is refused, and "
    // Anna " is stored as "Anna".
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        ui::showMessage(T::get("enterName"), ui::MessageKind::warning);
        co_return;
    }
    QPointer<AddConversationScreen> self = this;
    // Refers into result_, which choose() can reset during the wait below, so r must not be used
    // after the co_await.
    const ParseResult& r = result_->result;
    ChatImport import;
    import.projectId = projectId_;
    import.eventId = event_.id;
    Conversation& conv = import.conversation;
    conv.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    conv.name = name;
    conv.contact = r.participantsText;
    conv.source = r.source;
    conv.importedAt = timestamps::nowText();
    // Takes the first and last entries as they stand, without sorting, so the range is right only
    // if the messages are in time order. With no messages both texts stay empty.
    conv.firstMessageAt = r.messages.empty() ? QString() : r.messages.front().dateTime;
    conv.lastMessageAt = r.messages.empty() ? QString() : r.messages.back().dateTime;
    conv.messageCount = static_cast<qint64>(r.messages.size());
    import.messages = r.messages;  // made into stored messages by the save, off this thread
    // When the box is unticked or there are no attachments, archivePath, attachments and comment
    // keep their defaults and only the conversation is handed over. A WhatsApp chat named Anna
    // gets the comment "WhatsApp: Anna".
    if (includeFiles_ && !result_->attachments.empty()) {
        import.archivePath = *filePath_;
        import.attachments = result_->attachments;
        import.comment = (r.source == QLatin1String("whatsapp") ? QStringLiteral("WhatsApp") : T::get("conversations")) +
                         QStringLiteral(": ") + name;
        status_ = [] { return T::get("shareSavingFiles"); };
    }
    saving_ = true;
    busy_ = true;
    refresh();
    // Counted before import is moved into the save, after which its attachments can't be relied
    // on.
    const int files = static_cast<int>(import.attachments.size());
    // Reports progress through the QPointer, as the save may outlive the screen. It calls
    // refresh(), which touches widgets, so it has to run on the UI thread. With n = 3 and 12 files
    // the status ends in " 3/12".
    auto onFile = [self, files](int n) {
        if (!self) return;
        self->status_ = [n, files] { return T::get("shareSavingFiles") + QStringLiteral(" %1/%2").arg(n).arg(files); };
        self->refresh();
    };
    ChatSaved saved;
    try {
        saved = co_await chatimport::save(std::move(import), std::move(onFile));
    } catch (...) {
        // Unlocks the form if it still exists, keeping result_ so the user can try again. The
        // rethrow passes the failure on to the runAction() call that started the save.
        if (self) {
            saving_ = false;
            busy_ = false;
            refresh();
        }
        throw;
    }
    if (!self) co_return;
    saving_ = false;
    busy_ = false;
    // Nothing was stored, so the screen stays open instead of reporting success to the one below.
    if (!saved.stored) {
        refresh();
        ui::showMessage(T::get("chatEventGone"), ui::MessageKind::error);
        co_return;
    }
    if (saved.skipped > 0)
        ui::showMessage(T::get("chatFilesSkipped").replace(QStringLiteral("{n}"), QString::number(saved.skipped)),
                        ui::MessageKind::warning);
    // The true reaches ConversationsScreen::_import() as the result of its push and makes it
    // reload the event.
    if (Navigator* nav = navigator()) nav->popScreen(this, true);
}
