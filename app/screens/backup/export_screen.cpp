/*
 * Draws one project's name and an explanation of the .omni format above a button that only shows a
 * warning. build() creates the widgets without their translated texts and retranslate() fills
 * those in, so the two run in that order, both at construction and on a theme change. A click
 * starts _export() as a detached coroutine, which writes no file.
 */
#include "screens/backup/export_screen.h"

#include "screens/backup/backup_boxes.h"
#include "widgets/icons.h"
#include "screens/screen_factories.h"
#include "services/async.h"
#include "services/translations.h"
#include "widgets/messages.h"
#include "widgets/text_style.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Screen* makeExportScreen(const QString& projectName) { return new ExportScreen(projectName); }

ExportScreen::ExportScreen(QString projectName, QWidget* parent)
    : Screen(parent), projectName_(std::move(projectName)), frame_(this) {
    bar_ = frame_.bar();
    build();
    retranslate();
    // build() puts the theme's colours into style sheets and pixmaps, so a new theme needs new
    // widgets, and those lack their texts until retranslate() has run. Passing this as the context
    // ends the connection when the screen is destroyed.
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] {
        build();
        retranslate();
    });
}

// Starts from a reset column and reassigns the label and button members, so their old values must
// not be kept across a theme change. bar_ is set once in the constructor and is not rebuilt.
void ExportScreen::build() {
    const ui::Colors& c = ui::Theme::instance().colors();
    QVBoxLayout* col = frame_.resetColumn();
    QWidget* page = frame_.column();

    QFrame* card = backup_ui::card(page);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    auto* tile = new QLabel(card);
    tile->setFixedSize(52, 52);
    tile->setAlignment(Qt::AlignCenter);
    QColor tint = c.primary;
    // 40 of 255 is about 16 percent opacity, a pale ground under the full-strength icon.
    tint.setAlpha(40);
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(ui::rgb(tint)));
    tile->setPixmap(ui::icon(QStringLiteral("folder"), c.primary, 28).pixmap(28, 28));
    row->addWidget(tile);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    name_ = new QLabel(card);
    name_->setObjectName(QStringLiteral("exportName"));
    name_->setWordWrap(true);
    ui::setTextStyle(name_, 16, QFont::Bold);
    texts->addWidget(name_);
    asOmni_ = new QLabel(card);
    ui::setTextStyle(asOmni_, 13, QFont::Normal, c.muted);
    texts->addWidget(asOmni_);
    row->addLayout(texts, 1);
    backup_ui::column(card)->addLayout(row);
    col->addWidget(card);

    const backup_ui::Tint blue = backup_ui::blue();
    QFrame* info = backup_ui::tintedBox(page, blue, QStringLiteral("exportInfo"));
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(info);
    icon->setPixmap(ui::icon(QStringLiteral("info"), blue.strong, 22).pixmap(22, 22));
    head->addWidget(icon);
    // This text does not go through T::get, so the label needs no member and retranslate() leaves
    // it alone.
    auto* format = new QLabel(QStringLiteral(".omni format"), info);
    ui::setTextStyle(format, 15, QFont::Bold, blue.strong);
    head->addWidget(format, 1);
    backup_ui::column(info)->addLayout(head);
    formatText_ = new QLabel(info);
    formatText_->setWordWrap(true);
    ui::setTextStyle(formatText_, 13, QFont::Normal, blue.text);
    backup_ui::column(info)->addWidget(formatText_);
    col->addWidget(info);

    col->addStretch(1);
    export_ = new QPushButton(page);
    export_->setObjectName(QStringLiteral("exportButton"));
    export_->setProperty("variant", QStringLiteral("filled"));
    export_->setIcon(ui::icon(QStringLiteral("arrow-up"), c.onPrimary, 18));
    export_->setCursor(Qt::PointingHandCursor);
    connect(export_, &QPushButton::clicked, this, [this] { async::detach(_export()); });
    col->addWidget(export_);
}

void ExportScreen::retranslate() {
    bar_->setTitle(T::get("exportProject"));
    name_->setText(projectName_);
    asOmni_->setText(T::get("exportedAsOmni"));
    formatText_->setText(T::get("omniFormat"));
    export_->setText(T::get(exporting_ ? "exporting" : "exportAsOmni"));
    export_->setEnabled(!exporting_);
}

QCoro::Task<void> ExportScreen::_export() {
    // Only backups take projects out of the desktop app.
    ui::showMessage(T::get("exportAndroidOnly"), ui::MessageKind::warning);
    // Nothing is awaited, so this statement is what makes the body a coroutine.
    co_return;
}
