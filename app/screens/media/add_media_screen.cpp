/*
 * Holds what the forms for new media share: picking a file, keeping the choice, and saving it. A
 * derived form adds its widgets with addTextBox() and addSaveButton() and passes its picked file
 * to choose(). _save() copies the chosen file to storage, has the derived form build the item, and
 * closes the screen with it as the result.
 */
#include "screens/media/add_media_screen.h"

#include "services/platform_plugins.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "widgets/navigator.h"
#include "widgets/spinner.h"
#include "widgets/text_style.h"

#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddMediaScreen::AddMediaScreen(const media::Kind& kind, QWidget* parent)
    : Screen(parent), frame_(this), kind_(kind) {}

// An empty path is ignored without a signal, so the previous choice stays.
void AddMediaScreen::choose(amb::plugins::PickedFile file) {
    if (file.path.isEmpty()) return;
    chosen_ = std::move(file);
    Q_EMIT chosenChanged();
}

// A missing dialog, a cancelled one, an empty path and a standard exception all give an empty
// result, so callers need a single test. Failures go to the log only.
std::optional<amb::plugins::PickedFile> AddMediaScreen::pickFile(amb::plugins::FileKind kind) {
    auto* selector = PlatformPlugins::plugin<amb::plugins::FileSelector>();
    if (!selector) {
        qWarning() << "no file dialog to pick from";
        return std::nullopt;
    }
    try {
        auto picked = selector->openFile(kind);
        if (picked && picked->path.isEmpty()) return std::nullopt;
        return picked;
    } catch (const std::exception& e) {
        qWarning() << "the file dialog failed:" << e.what();
    }
    return std::nullopt;
}

// Sets save_ and spinner_, which _save() uses without a test. The stretch pushes the button to the
// bottom, so a form calls this after adding its other widgets.
void AddMediaScreen::addSaveButton(const char* textKey) {
    QVBoxLayout* col = frame_.columnLayout();
    col->addStretch(1);
    save_ = new QPushButton(T::get(textKey), frame_.column());
    save_->setObjectName(QStringLiteral("saveItem"));
    save_->setProperty("variant", "filled");
    save_->setCursor(Qt::PointingHandCursor);
    save_->setMinimumHeight(52);
    ui::setTextStyle(save_, 18, QFont::DemiBold);
    // The layout inside the button places the spinner at its left edge; the button draws its own
    // text.
    auto* spin = new QHBoxLayout(save_);
    spin->setContentsMargins(16, 0, 0, 0);
    spinner_ = new ui::Spinner(save_, 18);
    spinner_->hide();
    spin->addWidget(spinner_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    spin->addStretch(1);
    connect(save_, &QPushButton::clicked, this, [this] { async::detach(_save()); });
    col->addSpacing(8);
    col->addWidget(save_);
}

QPlainTextEdit* AddMediaScreen::addTextBox(const QString& caption, const QString& hint, int lines) {
    auto* label = new QLabel(caption, frame_.column());
    label->setObjectName(QStringLiteral("caption"));
    ui::setTextStyle(label, 15, QFont::Bold);
    frame_.columnLayout()->addWidget(label);
    auto* box = new QPlainTextEdit(frame_.column());
    box->setPlaceholderText(hint);
    box->setTabChangesFocus(true);
    // Three lines at a spacing of 20 give 3 * 20 + 24 = 84 pixels. A smaller spacing than 18
    // counts as 18, so three lines take at least 78.
    box->setFixedHeight(lines * qMax(box->fontMetrics().lineSpacing(), 18) + 24);
    frame_.columnLayout()->addWidget(box);
    return box;
}

QCoro::Task<void> AddMediaScreen::_save() {
    if (saving_) co_return;
    if (!hasChoice()) {
        ui::PageFrame::message(T::get(kind_.selectFirstKey), ui::MessageKind::warning);
        co_return;
    }
    Alive<AddMediaScreen> self = this;
    // The item's id and dates are those of the moment of saving, before the copy.
    const media::Stamp stamp = media::Stamp::now();
    saving_ = true;
    save_->setEnabled(false);
    spinner_->show();
    QString newPath;
    // After an exception newPath stays empty, so a throw and an empty answer end in the same
    // message below.
    try {
        newPath = co_await StorageService::copyFileToVault(chosen_.path, QString::fromLatin1(kind_.key));
    } catch (const std::exception& e) {
        qWarning() << "copying the chosen file failed:" << e.what();
    }
    // The form may have been closed during the copy; its widgets and members are used only after
    // this check.
    if (!self) co_return;
    saving_ = false;
    save_->setEnabled(true);
    spinner_->hide();
    if (newPath.isEmpty()) {
        // The form stays open with its choice: the user may try again.
        ui::PageFrame::message(T::get("fileCopyFailed"), ui::MessageKind::error);
        co_return;
    }
    const QVariant result = buildResult(stamp, newPath);
    if (Navigator* nav = navigator()) nav->popScreen(this, result);
}
