// The photo grid of an event with 2,000 photos of 4000 x 3000 pixels.
// Prints the time from opening the screen to the grid's first paint, the time
// until the cells in view show their pictures, and the longest stall of the
// window's thread while the grid scrolls from top to bottom and back.
#include "models/timestamps.h"
#include "screens/media/photos_screen.h"
#include "services/storage_service.h"
#include "widgets/navigator.h"
#include "widgets/picture_cache.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kPhotos = 2000;
constexpr int kDistinct = 12;  // encoded once each; the others are hard links to them

// Marks the grid's first paint with something in it.
class PaintWatch : public QObject {
public:
    QElapsedTimer* clock;
    qint64 firstPaintMs = -1;
    explicit PaintWatch(QElapsedTimer* c) : clock(c) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && firstPaintMs < 0) {
            auto* grid = qobject_cast<QWidget*>(o->parent());
            auto* list = qobject_cast<QAbstractItemView*>(grid);
            if (list && list->model() && list->model()->rowCount() > 0) firstPaintMs = clock->elapsed();
        }
        return false;
    }
};

qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The longest gap between two turns of the event loop, in wall time and in
// the UI thread's own processor time (the machine's other load shows only in
// the first).
struct StallMeter {
    QElapsedTimer clock;
    qint64 last = 0, lastCpu = 0, longest = 0, longestCpu = 0;
    int over16 = 0, over16Cpu = 0;
    QTimer tick;
    StallMeter() {
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed(), cpu = threadCpuNs();
            const qint64 gap = now - last, gapCpu = cpu - lastCpu;
            last = now;
            lastCpu = cpu;
            longest = std::max(longest, gap);
            longestCpu = std::max(longestCpu, gapCpu);
            if (gap > 16'000'000) ++over16;
            if (gapCpu > 16'000'000) ++over16Cpu;
        });
    }
    void start() {
        clock.start();
        last = 0;
        lastCpu = threadCpuNs();
        longest = longestCpu = 0;
        over16 = over16Cpu = 0;
        tick.start();
    }
    void stop() { tick.stop(); }
};

void spinUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QApplication app(argc, argv);

    // The pictures: a few real 4000 x 3000 JPEG files, linked under 2,000 names.
    const QString pictures = home.path() + "/pictures";
    QDir().mkpath(pictures);
    QElapsedTimer prep;
    prep.start();
    for (int i = 0; i < kDistinct; ++i) {
        QImage img(4000, 3000, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 4000, 3000);
        g.setColorAt(0, QColor::fromHsv(i * 30, 160, 230));
        g.setColorAt(1, QColor::fromHsv((i * 30 + 60) % 360, 200, 90));
        p.fillRect(img.rect(), g);
        p.setBrush(Qt::white);
        p.drawEllipse(QPoint(800 + i * 200, 900), 400, 400);
        p.end();
        QImageWriter w(QStringLiteral("%1/source_%2.jpg").arg(pictures).arg(i), "jpeg");
        w.setQuality(85);
        w.write(img);
    }
    Json photos = Json::array();
    for (int i = 0; i < kPhotos; ++i) {
        const QString src = QStringLiteral("%1/source_%2.jpg").arg(pictures).arg(i % kDistinct);
        const QString path = QStringLiteral("%1/photo_%2.jpg").arg(pictures).arg(i);
        if (::link(src.toLocal8Bit().constData(), path.toLocal8Bit().constData()) != 0) QFile::copy(src, path);
        photos.push_back({{"id", std::to_string(1'700'000'000'000LL + i)},
                          {"path", path.toStdString()},
                          {"comment", ""},
                          {"takenAt", "2024-01-01T10:00:00.000"},
                          {"registeredAt", "2024-01-01T10:00:00.000"}});
    }
    StorageService::_resetForTesting();
    const QString projectId = ids::newProjectId();
    Json event = {{"id", "1700000000000"}, {"title", "Two thousand photos"}, {"eventDate", "2024-01-01T10:00:00.000"},
                  {"registeredAt", "2024-01-01T10:00:00.000"}, {"updatedAt", "2024-01-01T10:00:00.000"}, {"photos", photos}};
    StorageService::Blocking::saveProject(Json{{"id", projectId.toStdString()}, {"name", "Photos"}, {"description", ""},
                                               {"createdAt", "2024-01-01T10:00:00.000"}, {"updatedAt", "2024-01-01T10:00:00.000"},
                                               {"events", Json::array({event})}});
    std::printf("prepared %d photos of 4000 x 3000 (%d encoded) in %lld ms\n", kPhotos, kDistinct,
                static_cast<long long>(prep.elapsed()));

    Navigator nav;
    Navigator::setRoot(&nav);
    nav.resize(1280, 800);
    nav.show();
    QApplication::processEvents();

    // The program has shown screens before this one: fonts, icons and styles
    // are warm. An empty photo screen does that here.
    {
        Event none = Event::fromJson(Json{{"id", "1"}, {"title", "warm-up"}});
        auto* warm = new PhotosScreen(projectId, none);
        nav.pushNoWait(warm);
        spinUntil([&] { return warm->loads() > 0; }, 5000);
        spinUntil([] { return false; }, 100);
        nav.popScreen(warm);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QElapsedTimer clock;
    PaintWatch watch(&clock);
    StallMeter stalls;
    // The opener's copy of the event is made before the screen opens.
    const Event opened = Event::fromJson(event);
    stalls.start();
    clock.start();
    auto* screen = new PhotosScreen(projectId, opened);
    screen->grid()->viewport()->installEventFilter(&watch);
    nav.pushNoWait(screen);
    spinUntil([&] { return watch.firstPaintMs >= 0; }, 10000);
    const qint64 firstPaint = watch.firstPaintMs;

    // Until every cell in view shows its picture.
    auto inViewDecoded = [&] {
        media::PhotoGrid* g = screen->grid();
        const int cell = g->cellSize();
        for (int row = 0; row < screen->itemCount(); ++row) {
            const QRect r = g->visualRect(g->model()->index(row, 0));
            if (!r.intersects(g->viewport()->rect())) continue;
            const ui::Picture* p = media::PhotoCellDelegate::cellPicture(screen->items()[static_cast<size_t>(row)].path,
                                                                         QSize(cell, cell), g->devicePixelRatioF());
            if (!p || !p->ok()) return false;
        }
        return true;
    };
    spinUntil(inViewDecoded, 60000);
    const qint64 inView = clock.elapsed();
    stalls.stop();
    std::printf("first paint of the grid: %lld ms (goal: under 150 ms)\n", static_cast<long long>(firstPaint));
    std::printf("pictures in view shown: %lld ms after opening\n", static_cast<long long>(inView));
    std::printf("longest UI stall while opening: %.1f ms wall, %.1f ms of UI-thread work\n", stalls.longest / 1e6,
                stalls.longestCpu / 1e6);

    // The cost of one paint of the grid with its pictures decoded.
    {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 20; ++i) screen->grid()->viewport()->repaint();
        std::printf("one paint of the grid in view: %.2f ms\n", t.nsecsElapsed() / 20 / 1e6);
    }

    // Scroll down and back up at 60 steps a second, 240 pixels a step.
    QScrollBar* bar = screen->grid()->verticalScrollBar();
    stalls.start();
    QElapsedTimer scrolling;
    scrolling.start();
    int direction = 1;
    QTimer step;
    step.setInterval(16);
    QObject::connect(&step, &QTimer::timeout, [&] {
        bar->setValue(bar->value() + direction * 240);
        if (direction > 0 && bar->value() >= bar->maximum()) direction = -1;
        else if (direction < 0 && bar->value() <= bar->minimum()) direction = 0;
    });
    step.start();
    spinUntil([&] { return direction == 0; }, 120000);
    step.stop();
    stalls.stop();
    std::printf("scrolled %d px down and back in %lld ms\n", bar->maximum(), static_cast<long long>(scrolling.elapsed()));
    std::printf("longest UI stall while scrolling: %.1f ms wall (%d turns over 16 ms), %.1f ms of UI-thread work "
                "(%d turns over 16 ms; goal: none)\n",
                stalls.longest / 1e6, stalls.over16, stalls.longestCpu / 1e6, stalls.over16Cpu);
    std::printf("load average while measuring: %s", qPrintable(QString::fromLatin1([] {
                    QFile f(QStringLiteral("/proc/loadavg"));
                    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?\n");
                }())));
    ui::PictureCache::instance().clear();
    ui::PictureCache::instance().waitForIdle();
    return 0;
}
