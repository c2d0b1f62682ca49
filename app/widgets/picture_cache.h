// Pictures decoded off the UI thread at the size they are shown, with their
// EXIF orientation applied, and kept for the next paint.
#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <QSet>
#include <vector>

class QThreadPool;

namespace ui {

struct Picture {
    QImage image;
    bool missing = false;     // no file at the path
    bool unreadable = false;  // a file, but not a picture this build can show
    bool ok() const { return !image.isNull(); }
};

// Pictures larger than this are not decoded: one would take gigabytes.
inline constexpr qint64 kMaxPicturePixels = 150'000'000;

// Decodes the file for a box of device pixels: cover fills the box exactly
// (centre cropped), otherwise the picture fits inside it, never enlarged.
// A radius (cover only) rounds the corners off, so painting it is a plain copy.
// Blocking: call it off the UI thread.
Picture decodePicture(const QString& path, QSize box, bool cover, double cornerRadius = 0);

class PictureCache : public QObject {
    Q_OBJECT
public:
    static PictureCache& instance();

    // The picture for the box, or nullptr while it is being decoded (ready()
    // follows). The pointer is good until the next call.
    const Picture* find(const QString& path, QSize box, bool cover, double cornerRadius = 0);
    // Forgets everything decoded and drops the requests not yet started.
    void clear();
    // Waits for the decodes that run (tests, benchmarks).
    void waitForIdle();

Q_SIGNALS:
    void ready(const QString& path);

private:
    PictureCache();
    struct Request {
        QString key, path;
        QSize box;
        bool cover;
        double radius;
    };
    void pump();

    QCache<QString, Picture> cache_;
    QSet<QString> wanted_;          // queued or running
    std::vector<Request> queue_;    // the last asked is decoded first
    QThreadPool* pool_;
    int running_ = 0;
};

}  // namespace ui
