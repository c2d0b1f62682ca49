/*
 * Brings the program up and provides its root widget. appMain() loads language and theme, checks
 * the storage folder and takes the single-instance lock; a start that misses the lock hands its
 * request to the running one and quits. The start that gets it builds AmbrelithApp, whose
 * navigator first shows StartupRouter: a spinner until stored state is read, then a first-run
 * screen. Files named on the command line or by a later start meet in the one pendingSharedFile()
 * slot, which AppLifecycle empties.
 */
#include "app_root.h"

#include "app_lifecycle.h"
#include "instance_relay.h"

#include "ambrelith/binding.h"
#include "services/async.h"
#include "services/platform_plugins.h"
#include "services/reminder_service.h"
#include "services/settings_services.h"
#include "services/translations.h"
#include "services/single_instance.h"
#include "services/storage_service.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/screen_trace.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPropertyAnimation>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#endif
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// Turns null by itself when the root is destroyed, so instance() gives null both before
// construction and after destruction.
QPointer<AmbrelithApp> g_app;
}

std::optional<QString> sharedFileAt(const QString& path) {
    // isFile() is false for a folder or a missing path, so both give nullopt.
    const QFileInfo info(path);
    if (info.isFile()) return info.absoluteFilePath();
    return std::nullopt;
}

std::optional<QString> sharedFileArgument(int argc, const char* const* argv) {
    // Index 0 is examined like the rest, so argv must not begin with a program path. With "-v",
    // "gone.txt" and "chat.zip", where only the last exists, the result is the absolute path of
    // chat.zip.
    for (int i = 0; i < argc && argv; ++i) {
        if (!argv[i] || !*argv[i] || argv[i][0] == '-') continue;
#ifdef _WIN32
        const QString path = QString::fromUtf8(argv[i]);
#else
        const QString path = QFile::decodeName(argv[i]);
#endif
        if (auto file = sharedFileAt(path)) return file;
    }
    return std::nullopt;
}

PendingSharedFile& pendingSharedFile() {
    // Created on first use, which may come before the root exists, and not deleted, so the
    // reference stays valid until the process ends. There is one slot: a second setValue() before
    // the first is taken replaces it.
    static auto* p = new PendingSharedFile;
    return *p;
}

// ---------------------------------------------------------------- root

AmbrelithApp::AmbrelithApp(QWidget* parent) : QWidget(parent) {
    g_app = this;
    setObjectName(QStringLiteral("ambrelithApp"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Ambrelith"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator_ = new Navigator(this);
    Navigator::setRoot(navigator_);
    traceScreens(qApp);
    layout->addWidget(navigator_);
    // Must exist before the theme is applied below, because applyTheme() raises it
    // unconditionally.
    messages_ = new ui::MessageHost(this);

    connect(&themeController(), &ThemeController::changed, this, &AmbrelithApp::_onSettingsChanged);
    connect(&languageController(), &LanguageController::changed, this, &AmbrelithApp::_onSettingsChanged);
    connect(&themeController(), &ThemeController::saveFailed, this,
            [] { ui::showMessage(T::get("settingsSaveFailed"), ui::MessageKind::error, 4000); });
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] { applyTheme(true); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        // Minimising may emit paused() here and again from eventFilter(), so listeners have to
        // tolerate repeats; AppLifecycle does by asking first whether a backup is due.
        if (s == Qt::ApplicationInactive || s == Qt::ApplicationHidden || s == Qt::ApplicationSuspended) Q_EMIT paused();
    });

    ui::Theme::instance().setMode(themeController().themeMode());
    // Recorded before the first applyTheme(), which compares it with the theme to decide on a
    // fade; the widget is not yet visible here either, so start-up does not fade.
    dark_ = ui::Theme::instance().dark();
    applyTheme(false);
    _onSettingsChanged();
    // Pushed last, so the router is built with locale and style sheet already in place.
    navigator_->pushNoWait(new StartupRouter);
}

AmbrelithApp::~AmbrelithApp() {
    // The watched window may be the host's and outlive this widget, or be gone already, in which
    // case the QPointer reads null.
    if (filtered_) filtered_->removeEventFilter(this);
}

AmbrelithApp* AmbrelithApp::instance() { return g_app.data(); }

void AmbrelithApp::bringToFront() { amb::Binding::ensureInitialized().bringToFront(this); }

namespace {
// The toolkit's own texts (standard buttons, text-field menus, file dialogs)
// in the chosen language: its translations beside the program, else the
// system's. A language it has none for keeps its English.
void installToolkitTexts(const QString& code) {
    static QTranslator* current = nullptr;
    static QString loaded;
    if (code == loaded) return;
    // Remembered before the search, so a language without a translation file is not looked up
    // again until another one has been chosen.
    loaded = code;
    // The old translator goes before the new one is found; otherwise a language with no file would
    // keep showing the previous language's texts.
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
        current = nullptr;
    }
    // Qt names its Simplified Chinese file with the region, so "zh" looks for qtbase_zh_CN while
    // "fr" looks for qtbase_fr.
    const QString name = code == QLatin1String("zh") ? QStringLiteral("zh_CN") : code;
    const QStringList folders{QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    auto* t = new QTranslator;
    for (const QString& folder : folders) {
        if (t->load(QStringLiteral("qtbase_") + name, folder)) {
            QCoreApplication::installTranslator(t);
            current = t;
            return;
        }
    }
    // Neither folder had the file; the translator has no parent, so it is freed here.
    delete t;
}
}  // namespace

void AmbrelithApp::_onSettingsChanged() {
    // Locale for the toolkit's own texts and date formats.
    const QString code = languageController().locale();
    // A code outside this list falls back to Spanish: "de" gives "es". alreadyRunningText() has
    // the same default, so a new language needs an entry in both.
    static const QStringList supported{QStringLiteral("es"), QStringLiteral("en"), QStringLiteral("fr"),
                                       QStringLiteral("hi"), QStringLiteral("zh")};
    const QString language = supported.contains(code) ? code : QStringLiteral("es");
    QLocale::setDefault(QLocale(language));
    installToolkitTexts(language);
    ui::Theme::instance().setMode(themeController().themeMode());
}

void AmbrelithApp::applyTheme(bool animate) {
    // A 200 ms cross-fade from the old look to the new one.
    if (animate && isVisible() && width() > 0 && dark_ != ui::Theme::instance().dark()) {
        auto* shot = new QLabel(this);
        // The picture has to be taken before setStyleSheet() below, while the widgets still have
        // the old look; the fading label then uncovers the new one.
        shot->setPixmap(grab());
        shot->setGeometry(rect());
        shot->show();
        shot->raise();
        auto* effect = new QGraphicsOpacityEffect(shot);
        shot->setGraphicsEffect(effect);
        auto* anim = new QPropertyAnimation(effect, "opacity", shot);
        anim->setDuration(200);
        anim->setStartValue(1.0);
        anim->setEndValue(0.0);
        // Effect and animation are children of the label, so deleting it frees all three.
        connect(anim, &QPropertyAnimation::finished, shot, &QObject::deleteLater);
        anim->start();
    }
    dark_ = ui::Theme::instance().dark();
    setStyleSheet(ui::Theme::instance().styleSheet());
    // The snapshot was raised above everything, so the messages are put back on top of it.
    messages_->raise();
}

void AmbrelithApp::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ui::Theme::instance().setWindowWidth(e->size().width());
    // The window may be this widget or the host's; follow it if it changes.
    if (filtered_ != window()) {
        if (filtered_) filtered_->removeEventFilter(this);
        filtered_ = window();
        // The filter is installed nowhere else, so the close button starts asking only after the
        // first resize event.
        filtered_->installEventFilter(this);
    }
}

bool AmbrelithApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window()) {
        if (event->type() == QEvent::Close) {
            // With no listener, or after allowClose(), the close goes through. Otherwise it is
            // swallowed, and the window stays until the exit flow that answers exitRequested()
            // closes it.
            if (!closeAllowed_ && isSignalConnected(QMetaMethod::fromSignal(&AmbrelithApp::exitRequested))) {
                event->ignore();
                Q_EMIT exitRequested();
                return true;
            }
        } else if (event->type() == QEvent::WindowStateChange && window()->isMinimized()) {
            Q_EMIT paused();
        } else if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange) {
            ui::Theme::instance().setMode(themeController().themeMode());
        }
    }
    // Everything but a refused close is passed on, so the window still handles the events seen
    // here.
    return false;
}

// ---------------------------------------------------------------- router

StartupRouter::StartupRouter(QWidget* parent) : Screen(parent) {
    setObjectName(QStringLiteral("startupRouter"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Shows the spinner, since loading starts out true; it needs the layout made above. _check()
    // calls build() again once the answers are in.
    build();
    _check();
}

StartupRouter::Choice StartupRouter::decide(bool loading, bool languageChosen, bool needsOnboarding) {
    // The order matters: until loading ends the other two flags hold only defaults. A first start
    // (false, false, true) gives language; with a language chosen (false, true, true) gives
    // onboarding; with both done, welcome.
    if (loading) return Choice::loading;
    if (!languageChosen) return Choice::language;
    if (needsOnboarding) return Choice::onboarding;
    return Choice::welcome;
}

QCoro::Task<void> StartupRouter::_check() {
    QPointer<StartupRouter> self = this;
    const QString root = co_await StorageService::getStoragePath();
    const QString marker = root + QStringLiteral("/.onboarding_done");
    const bool chosen = co_await LanguageService::hasLanguage();
    // The router may be destroyed during either wait. Up to here only locals and static calls are
    // used, so one check before the first member access is enough.
    if (!self) co_return;
    languageChosen = chosen;
    needsOnboarding = !QFileInfo::exists(marker);
    loading = false;
    build();
}

void StartupRouter::build() {
    while (QLayoutItem* item = layout()->takeAt(0)) {
        // takeAt() hands over the layout item but not its widget, so the two are freed separately.
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const Choice c = choice();
    if (c == Choice::loading) {
        auto* holder = new QWidget(this);
        auto* l = new QVBoxLayout(holder);
        l->addStretch(1);
        l->addWidget(new ui::Spinner(holder), 0, Qt::AlignHCenter);
        l->addStretch(1);
        layout()->addWidget(holder);
        return;
    }
    // The result is used unchecked, so the factory must return a screen for language, onboarding
    // and welcome alike.
    Screen* first = makeFirstRunScreen(c);
    layout()->addWidget(first);
    first->setFocus();
}

// ---------------------------------------------------------------- entry

namespace {
// Shown before any screen exists, in the stored language.
QString alreadyRunningText(const QString& code) {
    if (code == QLatin1String("en")) return QStringLiteral("Ambrelith is already running.");
    if (code == QLatin1String("fr")) return QStringLiteral("Ambrelith est déjà ouvert.");
    if (code == QLatin1String("hi")) return QStringLiteral("Ambrelith पहले से चल रहा है।");
    if (code == QLatin1String("zh")) return QStringLiteral("Ambrelith 已在运行。");
    return QStringLiteral("Ambrelith ya está abierto.");
}
}  // namespace

QCoro::Task<std::optional<QString>> storageFolderProblem() {
    try {
        co_await StorageService::getStoragePath();
        co_await StorageService::getProjectsPath();  // a folder that cannot be written fails here
        co_return std::nullopt;
    } catch (const std::exception& e) {
        qWarning() << "storage folder unusable:" << e.what();
    }
    co_return T::get("storageFolderUnusable")
        .replace(QStringLiteral("{path}"), QDir::toNativeSeparators(StorageService::Blocking::storageFolder()));
}

QCoro::Task<void> appMain() {
    amb::Binding& binding = amb::Binding::ensureInitialized();
    // Until this start owns the storage folder, nothing in it is repaired.
    StorageService::deferStartUpRepair();
    // Plug-in facilities come from the engine, looked up at each use.
    PlatformPlugins::setLookup([](const char* name) { return amb::Binding::ensureInitialized().facility(name); });
    // Date texts of every language come from the system locale data via QLocale.
    const QString code = co_await LanguageService::getLanguage();
    // Set before the storage check, whose message is a translated text.
    languageController().setLanguage(code);
    co_await themeController().load();
    const std::optional<QString> problem = co_await storageFolderProblem();
    if (problem) {
        // No screen can work without it: say where it should be, and end.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Ambrelith"), *problem, QMessageBox::Close);
        box.setObjectName(QStringLiteral("storageFolderMessage"));
        box.exec();
        binding.quit(1);
        co_return;
    }
    const QString storageRoot = co_await StorageService::getStoragePath();
    if (!acquireSingleInstance(storageRoot)) {
        // The running instance comes to the front and files what this start
        // was opened with; only when it does not answer is the user told.
        const bool handedOver = relay::handOver(storageRoot, pendingSharedFile().value());
        if (!handedOver) QMessageBox::information(nullptr, QStringLiteral("Ambrelith"), alreadyRunningText(code));
#ifdef _WIN32
        // Handed over, this start owns nothing and has nothing to save: it
        // ends now rather than through the libraries' unloading, which under
        // wine could hang once worker threads had run.
        if (handedOver) {
            // TerminateProcess() runs no exit handlers, so buffered output would be lost without
            // this flush.
            std::fflush(nullptr);
            ::TerminateProcess(::GetCurrentProcess(), 0);
        }
#endif
        binding.quit(0);
        co_return;
    }
    StorageService::startDeferredRepair();
    // Re-arms the reminders of earlier runs at once, off the UI thread; with
    // no notification server now, the next reminder call tries again.
    async::detach(ReminderService::init());
    auto* root = new AmbrelithApp;
    // Owned by root through its QObject parent. It is created before the relay listens, so that it
    // is already connected when a later start's file changes the pending slot.
    new AppLifecycle(root);
    auto* later = new relay::InstanceRelay(root);
    QObject::connect(later, &relay::InstanceRelay::requested, root, [root](const std::optional<QString>& file) {
        root->bringToFront();
        // A request without a file leaves the slot alone, so a file still waiting from the command
        // line is not erased.
        if (file) pendingSharedFile().setValue(*file);
    });
    later->listen(storageRoot);
    binding.runApp(root);
}
