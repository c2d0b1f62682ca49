// The videos of one event, one card at a time; a video plays in the
// desktop's default application.
#pragma once

#include "models/items.h"
#include "screens/media/media_list_screen.h"

const media::Kind& videoKind();

class VideosScreen : public PagedMediaScreen<Video> {
    Q_OBJECT
public:
    VideosScreen(QString projectId, Event event, QWidget* parent = nullptr);
    void retranslate() override;
    QCoro::Task<void> _editVideo(Video video);

protected:
    Screen* makeAddScreen() override;
    QWidget* buildCard(const Video& video, QWidget* parent) override;
    QString pagerLabel() const override { return QStringLiteral("Video "); }
    QString nameOf(const Video& video) const override { return video.name; }
};
