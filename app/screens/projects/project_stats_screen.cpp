/*
 * Shows a project's figures as a column of labelled values, with a spinner until they are loaded.
 * _loadStats() fetches them in a detached coroutine, stores them in figures_ and clears loading_;
 * build() then draws the whole column anew from these two. A change of theme or language also goes
 * through build() and reuses the stored figures without loading again.
 */
#include "screens/projects/project_stats_screen.h"

#include "screens/screen_factories.h"
#include "services/async.h"
#include "services/translations.h"
#include "widgets/page_frame.h"
#include "widgets/spinner.h"
#include "widgets/text_style.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"
#include "widgets/two_line_title.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* iconLabel(QWidget* parent, const QString& name, const QColor& color, int size) {
    auto* l = new QLabel(parent);
    l->setFixedSize(size, size);
    l->setPixmap(ui::icon(name, color, size).pixmap(size, size));
    return l;
}

// Photos, videos, audios and documents each appear as a count and as a size under the same
// translation key; the prefix keeps the names of their value labels apart.
QString storageKey(const char* key) { return QStringLiteral("storage:") + QLatin1String(key); }

}  // namespace

ProjectStatsScreen::ProjectStatsScreen(QString projectId, QString projectName, QWidget* parent)
    : Screen(parent), projectId_(std::move(projectId)), projectName_(std::move(projectName)) {
    // Frame and title must exist before the first build(), which uses both. The load starts last,
    // and its outcome arrives through build() and loaded().
    frame_ = std::make_unique<ui::PageFrame>(this);
    title_ = new ui::TwoLineTitle(T::get("statsTitle2"), projectName_, {}, frame_->bar());
    title_->setColor(ui::Theme::instance().colors().topBarTitle);
    frame_->bar()->setTitleWidget(title_);
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] { build(); });
    build();
    async::detach(_loadStats());
}

// Destroying the frame held by unique_ptr needs the complete PageFrame type, which is included
// here.
ProjectStatsScreen::~ProjectStatsScreen() = default;

QCoro::Task<void> ProjectStatsScreen::_loadStats() {
    Alive<ProjectStatsScreen> self = this;
    stats::Figures f = co_await stats::load(projectId_);
    // The coroutine is detached and can outlast the screen, so no member may be touched after the
    // wait until this check has passed.
    if (!self) co_return;
    figures_ = f;
    loading_ = false;
    build();
    // Emitted after build(), so a listener can already read the new figures with shownValue().
    Q_EMIT loaded();
}

void ProjectStatsScreen::retranslate() {
    title_->setSection(T::get("statsTitle2"));
    title_->setTitle(projectName_);
    build();
}

// loading_ is not set again, so after a first load the old figures stay visible, without a
// spinner, until the new ones replace them.
void ProjectStatsScreen::reloadStored() { async::detach(_loadStats()); }

// Finds a value by the object name that build() gave its label: "statsPhotos" is the number of
// photos, "storage:statsPhotos" their size and "total" the sum line. An unknown key gives an empty
// string.
QString ProjectStatsScreen::shownValue(const QString& key) const {
    const auto* value = frame_->column()->findChild<QLabel*>(QStringLiteral("value:") + key);
    return value ? value->text() : QString();
}

void ProjectStatsScreen::build() {
    const ui::Colors& c = ui::Theme::instance().colors();
    title_->setColor(c.topBarTitle);
    QVBoxLayout* col = frame_->resetColumn();
    QWidget* parent = frame_->column();
    // No value labels are made in this state; the two stretches keep the spinner in the middle.
    if (loading_) {
        col->addStretch(1);
        col->addWidget(new ui::Spinner(parent), 0, Qt::AlignCenter);
        col->addStretch(1);
        return;
    }
    const QColor grey = c.muted;
    auto section = [&](const QString& iconName, const char* key) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(iconLabel(parent, iconName, grey, 18));
        auto* t = new QLabel(T::get(key).toUpper(), parent);
        ui::setTextStyle(t, 14, QFont::Bold, grey, QStringLiteral("letter-spacing: 0.8px;"));
        row->addWidget(t, 1);
        col->addLayout(row);
    };
    // Completes a row that may already hold an icon or a margin. The label takes the spare width
    // and pushes the value to the right edge; the object name set on the value is what
    // shownValue() searches for, so renaming a key affects its callers.
    auto line = [&](QHBoxLayout* row, const QString& name, const QString& label, const QString& value, double px,
                    int labelWeight) {
        auto* l = new QLabel(label, parent);
        ui::setTextStyle(l, px, labelWeight, c.text);
        row->addWidget(l, 1);
        auto* v = new QLabel(value, parent);
        v->setObjectName(QStringLiteral("value:") + name);
        ui::setTextStyle(v, px, QFont::Bold, c.text);
        row->addWidget(v);
        col->addLayout(row);
    };
    auto stat = [&](const QString& iconName, QRgb color, const char* key, const QString& value) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(iconLabel(parent, iconName, QColor::fromRgba(color), 20));
        line(row, QLatin1String(key), T::get(key), value, 15, QFont::Normal);
    };
    auto storage = [&](const char* key, double mb) {
        auto* row = new QHBoxLayout;
        // The margin of 32 equals the icon (20) plus the spacing (12) of a stat row, so the labels
        // of both kinds line up.
        row->setContentsMargins(32, 0, 0, 0);
        line(row, storageKey(key), T::get(key) + QLatin1Char(':'), stats::formatSize(mb), 14, QFont::Normal);
    };
    auto divider = [&] {
        auto* d = new QFrame(parent);
        d->setFixedHeight(1);
        d->setStyleSheet(QStringLiteral("background: %1;").arg(ui::rgb(c.cardBorder)));
        col->addSpacing(4);
        col->addWidget(d);
        col->addSpacing(4);
    };
    const stats::Figures& f = figures_;
    auto n = [](qint64 v) { return QString::number(v); };
    section(QStringLiteral("stats"), "statsTitle2");
    stat(QStringLiteral("calendar"), 0xFF2196F3, "statsEvents", n(f.events));
    stat(QStringLiteral("photo"), 0xFF9C27B0, "statsPhotos", n(f.photos));
    stat(QStringLiteral("video"), 0xFF009688, "statsVideos", n(f.videos));
    stat(QStringLiteral("document"), 0xFFF44336, "statsDocs", n(f.documents));
    stat(QStringLiteral("audio"), 0xFFFF9800, "statsAudios", n(f.audios));
    stat(QStringLiteral("note"), 0xFFFFA000, "statsNotes", n(f.notes));
    stat(QStringLiteral("chat"), 0xFF4CAF50, "conversations", n(f.conversations));
    stat(QStringLiteral("chat"), 0xFF81C784, "messages", n(f.messages));
    divider();
    stat(QStringLiteral("chevron-left"), grey.rgba(), "statsFirstEvent", stats::formatDate(f.first));
    stat(QStringLiteral("chevron-right"), grey.rgba(), "statsLastEvent", stats::formatDate(f.last));
    stat(QStringLiteral("calendar"), grey.rgba(), "statsDuration", n(f.spanDays) + QLatin1Char(' ') + T::get("statsDays"));
    divider();
    section(QStringLiteral("save"), "statsStorage");
    storage("statsPhotos", f.photosMb);
    storage("statsVideos", f.videosMb);
    storage("statsAudios", f.audiosMb);
    storage("statsDocs", f.documentsMb);
    divider();
    auto* total = new QHBoxLayout;
    line(total, QStringLiteral("total"), T::get("total") + QLatin1Char(':'), stats::formatSize(f.totalMb()), 15,
         QFont::Bold);
    col->addStretch(1);
}

Screen* makeProjectStatsScreen(const QString& projectId, const QString& projectName) {
    return new ProjectStatsScreen(projectId, projectName);
}
