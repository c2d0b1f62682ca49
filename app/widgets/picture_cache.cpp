/*
 * Decodes pictures on a few worker threads and keeps the results in a cache bounded by bytes.
 * find() answers from the cache or queues a request, pump() hands requests to free workers, and
 * each worker posts its result back to the cache's own thread, which stores it, emits ready() and
 * pumps again. The bookkeeping has no lock, so find() and clear() belong on that thread. A key
 * stays in wanted_ while queued or decoding, which keeps repeated paints from asking twice.
 */
#include "widgets/picture_cache.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThreadPool>

namespace ui {

namespace {

constexpr int kWorkers = 3;
// Requests for cells scrolled far away are dropped rather than decoded late.
constexpr size_t kMaxQueued = 200;

// A path a.jpg covering 200 x 100 with radius 8 gives "a.jpg|200x100c8", so each size and shape is
// cached apart.
QString keyOf(const QString& path, QSize box, bool cover, double radius) {
    return path + QLatin1Char('|') + QString::number(box.width()) + QLatin1Char('x') + QString::number(box.height()) +
           (cover ? QLatin1String("c") : QLatin1String("f")) + QString::number(radius);
}

QImage rounded(const QImage& image, double radius) {
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(out.rect()), radius, radius);
    p.setClipPath(clip);
    p.drawImage(0, 0, image);
    return out;
}

}  // namespace

Picture decodePicture(const QString& path, QSize box, bool cover, double cornerRadius) {
    Picture out;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        out.missing = true;
        return out;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize full = reader.size();
    // The size is known before any pixel is decoded, so the limit costs nothing to check. The
    // product needs 64 bits: 50000 x 50000 is 2.5 billion, beyond an int.
    if (!full.isValid() || static_cast<qint64>(full.width()) * full.height() > kMaxPicturePixels || box.isEmpty()) {
        // No size in the header means no picture we can read either.
        out.unreadable = true;
        return out;
    }
    // The reader scales before it turns the picture upright.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    // A 4000 x 3000 photo stored on its side and shown in a 300 x 400 box must be scaled for 400 x
    // 300.
    const QSize target = turned ? box.transposed() : box;
    QSize scaled = full.scaled(target, cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // Only ever shrinks here; a small picture is read at its own size.
    if (scaled.width() < full.width() && !scaled.isEmpty()) reader.setScaledSize(scaled);
    QImage image = reader.read();
    if (image.isNull()) {
        out.unreadable = true;
        return out;
    }
    if (cover) {
        // Formats that cannot scale while decoding come back whole.
        if (image.width() < box.width() || image.height() < box.height() || image.size() != box) {
            // Covering 200 x 200 with a 4000 x 3000 photo, the reader delivers 266 x 200 and the
            // copy below takes the middle 200 columns from x = 33. A picture smaller than the box
            // is enlarged here.
            image = image.scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            image = image.copy((image.width() - box.width()) / 2, (image.height() - box.height()) / 2, box.width(),
                               box.height());
        }
    } else if (image.width() > box.width() || image.height() > box.height()) {
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (cover && cornerRadius > 0) out.image = rounded(image, cornerRadius);
    else out.image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return out;
}

PictureCache::PictureCache() : pool_(new QThreadPool(this)) {
    pool_->setMaxThreadCount(kWorkers);
    // The cost is counted in bytes: at 4 bytes a pixel, about 25 pictures of 1000 x 1000 fit.
    cache_.setMaxCost(96 * 1024 * 1024);
}

PictureCache& PictureCache::instance() {
    // Never deleted, so nothing is torn down at exit. It belongs to the thread that calls first,
    // and results are delivered there.
    static PictureCache* cache = new PictureCache;
    return *cache;
}

const Picture* PictureCache::find(const QString& path, QSize box, bool cover, double cornerRadius) {
    const QString key = keyOf(path, box, cover, cornerRadius);
    if (const Picture* p = cache_.object(key)) return p;
    if (!wanted_.contains(key)) {
        wanted_.insert(key);
        queue_.push_back({key, path, box, cover, cornerRadius});
        if (queue_.size() > kMaxQueued) {
            // The oldest request gives way; forgetting its key lets a later find() ask for it
            // again.
            wanted_.remove(queue_.front().key);
            queue_.erase(queue_.begin());
        }
        pump();
    }
    return nullptr;
}

void PictureCache::pump() {
    while (running_ < kWorkers && !queue_.empty()) {
        Request r = queue_.back();
        queue_.pop_back();
        ++running_;
        QPointer<PictureCache> self = this;
        pool_->start([self, r] {
            Picture picture = decodePicture(r.path, r.box, r.cover, r.radius);
            if (!self) return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, r, picture = std::move(picture)]() mutable {
                    if (!self) return;
                    // Lowered whether or not the result is still wanted, or the worker slot would
                    // be lost.
                    --self->running_;
                    if (self->wanted_.remove(r.key)) {
                        // Failures are cached too, at a token cost, so a missing file is not tried
                        // again at each paint.
                        const qint64 bytes = picture.ok() ? picture.image.sizeInBytes() : 64;
                        self->cache_.insert(r.key, new Picture(std::move(picture)), static_cast<int>(qMax<qint64>(1, bytes)));
                        Q_EMIT self->ready(r.path);
                    }
                    self->pump();
                },
                Qt::QueuedConnection);
        });
    }
}

void PictureCache::clear() {
    cache_.clear();
    for (const Request& r : queue_) wanted_.remove(r.key);
    queue_.clear();
    // Running decodes still land; clearing wanted_ would drop their results.
}

// Returns once the workers are done; their results are stored, and queued requests started, only
// when the event loop delivers the posted calls.
void PictureCache::waitForIdle() { pool_->waitForDone(); }

}  // namespace ui
