/*
 * Shows an event's videos as cards, each with buttons to play, edit and delete. The paging base
 * class calls buildCard for a video, and the card's buttons start coroutines that are detached, so
 * a click returns at once. Playing goes to an outside application, while editing and deleting go
 * through the base class.
 */
#include "screens/media/videos_screen.h"

#include "screens/media/add_video_screen.h"
#include "screens/media/media_card.h"
#include "screens/media/media_looks.h"
#include "screens/screen_factories.h"
#include "services/translations.h"
#include "widgets/open_externally.h"
#include "widgets/top_bar.h"

#include <QPushButton>
#include <QToolButton>

const media::Kind& videoKind() {
    // Built on the first call and shared from then on, so the reference stays valid for the rest
    // of the run. The values are matched to the fields by position, and neighbouring strings have
    // the same type: swapping two would still compile.
    static const media::Kind kind{"videos",       QColor(0xFF00897B), QColor(0xFFE0F2F1), "video-call",   "addVideo",
                                  11,             "videocam-off",     "noVideosYet",      "addVideoHint", "deleteVideo",
                                  true,           "selectVideoFirst"};
    return kind;
}

VideosScreen::VideosScreen(QString projectId, Event event, QWidget* parent)
    : PagedMediaScreen<Video>(std::move(projectId), std::move(event), videoKind(), parent) {
    frame().bar()->setTitle(T::get("videos"));
}

void VideosScreen::retranslate() {
    frame().bar()->setTitle(T::get("videos"));
    PagedMediaScreen<Video>::retranslate();
}

Screen* VideosScreen::makeAddScreen() { return new AddVideoScreen; }

// Builds the card for one video. Empty texts get no line at all, so a video without comment and
// description shows just its name and extension. What is returned is the result of centred(), not
// the card itself.
QWidget* VideosScreen::buildCard(const Video& video, QWidget* parent) {
    const media::Kind& k = videoKind();
    auto* card = new media::ItemCard(parent);
    card->setBadge(QLatin1String(media::videoIcon(video.name)), k.tint, media::softFill(k.tint, k.lightTint));
    card->addLine(QStringLiteral("name"), video.name, 18, QFont::Bold, {});
    card->addLine(QStringLiteral("extension"), QLatin1Char('.') + media::extensionOf(video.name).toUpper(), 12,
                  QFont::Bold, k.tint, false, 1);
    if (!video.comment.isEmpty())
        card->addLine(QStringLiteral("comment"), video.comment, 13, QFont::Normal, media::ItemCard::grey(), true);
    if (!video.description.isEmpty())
        card->addLine(QStringLiteral("description"), video.description, 13, QFont::Normal, media::ItemCard::grey(),
                      false, 4);
    card->addActions(QStringLiteral("play"), T::get("play"), k.tint);
    // The handlers run long after this call, when the video reference may no longer be valid, so
    // they capture copies.
    const QString path = video.path;
    const QString name = video.name;
    connect(card->mainButton(), &QPushButton::clicked, this,
            [this, path, name] { async::detach(ui::openExternally(this, path, name)); });
    connect(card->editButton(), &QToolButton::clicked, this, [this, video] { async::detach(_editVideo(video)); });
    connect(card->deleteButton(), &QToolButton::clicked, this, [this, video] { async::detach(_deleteItem(video)); });
    return card->centred();
}

// The video is taken by value because the coroutine outlives the click that started it, and with
// it the handler's own copy.
QCoro::Task<void> VideosScreen::_editVideo(Video video) {
    std::vector<media::EditField> fields{{T::get("videoName"), video.name, 1},
                                         {T::get("videoComment"), video.comment, 1},
                                         {T::get("videoDescription"), video.description, 4}};
    // The positions 0, 1 and 2 follow the order of fields above, so both must change together.
    // Starting from a copy of the old video keeps what the dialog does not offer, such as the
    // path.
    std::function<Video(const Video&, const QStringList&)> apply = [](const Video& old, const QStringList& typed) {
        Video v = old;
        v.name = media::editedName(typed.value(0), old.name);
        v.comment = typed.value(1).trimmed();
        v.description = typed.value(2).trimmed();
        return v;
    };
    co_await _editItem(video, T::get("editVideo"), fields, apply);
}

Screen* makeVideosScreen(const QString& projectId, const Event& event) { return new VideosScreen(projectId, event); }
