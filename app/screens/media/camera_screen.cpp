/*
 * Runs the camera page: it opens a device, paints its frames, zooms, and closes with the path of
 * the picture taken. The upper half wraps Qt Multimedia behind the Controller and Service
 * interfaces, which the page reaches through camera::service(). In the page, _initCamera() lists
 * the devices and _setupCamera() opens one. Since both opening and capturing wait, release()
 * raises generation_, and a coroutine that resumes with an older number discards its result.
 * showState() derives the widgets' visibility from the state and must follow each change of it.
 */
#include "screens/media/camera_screen.h"

#include "services/async.h"
#include "services/translations.h"
#include "widgets/navigator.h"
#include "widgets/page_frame.h"
#include "widgets/spinner.h"
#include "widgets/top_bar.h"

#include <QCamera>
#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QDir>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace camera {

namespace {

// Qt Multimedia's camera. Each wait has an end, so a camera that never
// answers cannot hold the page.
class QtController : public Controller {
public:
    // Joins camera, still capture and frame sink in one session; each valid video frame is
    // converted to an image and passed on through frame().
    explicit QtController(const QCameraDevice& device) : camera_(device), capture_(), sink_() {
        session_.setCamera(&camera_);
        session_.setImageCapture(&capture_);
        session_.setVideoSink(&sink_);
        // The largest still resolution the camera offers.
        QSize best;
        for (const QSize& s : device.photoResolutions())
            if (s.width() * s.height() > best.width() * best.height()) best = s;
        // Without any listed resolution best stays invalid and the capture keeps its own default.
        if (best.isValid()) capture_.setResolution(best);
        connect(&sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
            if (f.isValid()) Q_EMIT frame(f.toImage());
        });
    }
    ~QtController() override { camera_.stop(); }

    // Starts the camera and returns once it is active; otherwise it throws with the camera's error
    // text or a general one.
    QCoro::Task<void> initialize() override {
        QPointer<QtController> self = this;
        QString error;
        // The handler writes into a local of this coroutine, so it must be disconnected before the
        // coroutine ends. If the controller itself is gone, the connection went with it.
        auto onError = connect(&camera_, &QCamera::errorOccurred, this,
                               [&error](QCamera::Error, const QString& text) { error = text.isEmpty() ? QStringLiteral("camera error") : text; });
        camera_.start();
        const std::chrono::milliseconds limit(8000);
        // A camera that is active already, or has failed already, is not waited for: its signal is
        // past and the full 8 seconds would run out.
        if (!camera_.isActive() && error.isEmpty()) co_await qCoro(&camera_, &QCamera::activeChanged, limit);
        // The page can drop the controller during the wait; after that no member may be used, so
        // this leaves by exception.
        if (!self) throw std::runtime_error("released");
        disconnect(onError);
        if (!camera_.isActive()) throw std::runtime_error(error.isEmpty() ? "the camera did not start" : error.toStdString());
    }
    bool initialized() const override { return camera_.isActive(); }
    double minZoom() const override { return camera_.minimumZoomFactor(); }
    double maxZoom() const override { return camera_.maximumZoomFactor(); }
    void setZoom(double zoom) override { camera_.setZoomFactor(static_cast<float>(zoom)); }

    // Saves one still into the temporary folder and returns its path. Throws when the capture
    // fails, nothing is saved within 10 seconds or the controller goes away.
    QCoro::Task<QString> takePicture() override {
        QPointer<QtController> self = this;
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        // The time in milliseconds in the name keeps successive pictures apart.
        const QString file = QDir(folder).filePath(QStringLiteral("ambrelith_camera_%1.jpg").arg(QDateTime::currentMSecsSinceEpoch()));
        QString saved, error;
        auto onSaved = connect(&capture_, &QImageCapture::imageSaved, this, [&saved](int, const QString& f) { saved = f; });
        auto onError = connect(&capture_, &QImageCapture::errorOccurred, this,
                               [&error](int, QImageCapture::Error, const QString& text) { error = text.isEmpty() ? QStringLiteral("capture error") : text; });
        capture_.captureToFile(file);
        QTimer timeout;
        timeout.setSingleShot(true);
        timeout.start(10000);
        const std::chrono::milliseconds step(200);
        // The wait can listen to one signal only, while a failure arrives through another. It
        // therefore wakes at least every 200 ms to look at both results: an error after 1050 ms is
        // noticed by about 1250 ms instead of at the 10-second limit.
        while (self && saved.isEmpty() && error.isEmpty() && timeout.isActive())
            co_await qCoro(&capture_, &QImageCapture::imageSaved, step);
        if (!self) throw std::runtime_error("released");
        disconnect(onSaved);
        disconnect(onError);
        if (saved.isEmpty()) throw std::runtime_error(error.isEmpty() ? "no picture was saved" : error.toStdString());
        co_return saved;
    }

private:
    // Members are destroyed in reverse order, so the session declared last goes first, before the
    // camera, capture and sink it refers to.
    QCamera camera_;
    QImageCapture capture_;
    QVideoSink sink_;
    QMediaCaptureSession session_;
};

class QtService : public Service {
public:
    std::vector<Device> cameras() override {
        std::vector<Device> out;
        for (const QCameraDevice& d : QMediaDevices::videoInputs()) out.push_back({d.id(), d.description()});
        return out;
    }
    // Looks the device up again by its id, since it may have been unplugged after cameras() listed
    // it. The exception ends up in _setupCamera(), which logs it.
    std::unique_ptr<Controller> open(const Device& device) override {
        for (const QCameraDevice& d : QMediaDevices::videoInputs())
            if (d.id() == device.id) return std::make_unique<QtController>(d);
        throw std::runtime_error("the camera is gone");
    }
};

Service* g_service = nullptr;

}  // namespace

Service& service() {
    static QtService real;
    return g_service ? *g_service : real;
}

// Replaces the real service, or restores it with null. Just the pointer is kept: the caller owns
// the object and must keep it alive while it is set.
void setService(Service* s) { g_service = s; }

}  // namespace camera

// ---------------------------------------------------------------- page

namespace {

// The live picture, clipped to the area (cropped to fill it).
class PreviewArea : public QWidget {
public:
    // Frame and readiness are read through pointers to the screen's own members, so the area needs
    // no copy but must not outlive the screen as a painted widget.
    PreviewArea(QWidget* parent, const QImage* frame, const bool* ready) : QWidget(parent), frame_(frame), ready_(ready) {
        setObjectName(QStringLiteral("cameraPreview"));
        // Promises Qt that each paint covers the whole widget; the black fill in paintEvent()
        // keeps that promise.
        setAttribute(Qt::WA_OpaquePaintEvent);
        grabGesture(Qt::PinchGesture);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (!*ready_ || frame_->isNull()) return;
        // Scales until the area is filled and centres the result: a 1600 x 900 frame in a 400 x
        // 450 area becomes 800 x 450 and starts at x = -200, so 200 pixels are cropped on each
        // side.
        const QSize s = frame_->size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRect((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()), *frame_);
    }

private:
    const QImage* frame_;
    const bool* ready_;
};

}  // namespace

CameraScreen::CameraScreen(QWidget* parent) : Screen(parent) {
    setProperty("screenName", QStringLiteral("camera"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("CameraScreen { background: black; }"));
    ui::PageOptions barOnly;
    barOnly.scroll = false;
    ui::PageFrame frame(this, barOnly);
    QVBoxLayout* layout = frame.layout();
    bar_ = frame.bar();
    bar_->addStyleRules(QStringLiteral("QWidget#topBar { background: black; } QLabel#topBarTitle { color: white; }"));
    bar_->backButton()->setIcon(ui::icon(QStringLiteral("back"), Qt::white));
    // The page's title is the same word in every language.
    bar_->setTitle(QStringLiteral("Cámara"));
    switch_ = bar_->addAction(QStringLiteral("flip-camera"), QString(), QStringLiteral("switchCamera"));
    switch_->setIcon(ui::icon(QStringLiteral("flip-camera"), Qt::white));
    switch_->hide();
    connect(switch_, &QToolButton::clicked, this, &CameraScreen::_switchCamera);

    area_ = new PreviewArea(this, &frame_, &ready_);
    // The area grabs the pinch gesture, but the screen handles it, together with the wheel, in
    // eventFilter().
    area_->installEventFilter(this);
    auto* areaLayout = new QVBoxLayout(area_);
    areaLayout->addStretch(1);
    spinner_ = new ui::Spinner(area_, 40);
    spinner_->setColor(Qt::white);
    areaLayout->addWidget(spinner_, 0, Qt::AlignHCenter);
    waiting_ = new QLabel(T::get("cameraUnavailable"), area_);
    waiting_->setObjectName(QStringLiteral("cameraWaiting"));
    waiting_->setAlignment(Qt::AlignCenter);
    waiting_->setWordWrap(true);
    waiting_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,200); font-size: 14px;"));
    waiting_->hide();
    areaLayout->addWidget(waiting_);
    areaLayout->addStretch(1);
    zoomLabel_ = new QLabel(area_);
    zoomLabel_->setObjectName(QStringLiteral("zoomLabel"));
    zoomLabel_->setStyleSheet(QStringLiteral("color: white; background: rgba(0,0,0,140); border-radius: 12px; padding: 4px 12px;"
                                             " font-size: 14px;"));
    areaLayout->addWidget(zoomLabel_, 0, Qt::AlignHCenter);
    areaLayout->addSpacing(12);
    layout->addWidget(area_, 1);

    auto* band = new QWidget(this);
    band->setStyleSheet(QStringLiteral("background: black;"));
    band->setFixedHeight(120);
    auto* bandLayout = new QHBoxLayout(band);
    shutter_ = new QToolButton(band);
    shutter_->setObjectName(QStringLiteral("shutter"));
    shutter_->setFixedSize(72, 72);
    shutter_->setCursor(Qt::PointingHandCursor);
    shutter_->setStyleSheet(QStringLiteral("QToolButton { border: 4px solid white; border-radius: 36px; background: black; }"
                                           "QToolButton:pressed { background: #333; }"));
    auto* disc = new QLabel(shutter_);
    disc->setObjectName(QStringLiteral("shutterDisc"));
    disc->setGeometry(10, 10, 52, 52);
    disc->setStyleSheet(QStringLiteral("background: white; border-radius: 26px;"));
    // The disc covers the middle of the button and would otherwise take the clicks meant for it.
    disc->setAttribute(Qt::WA_TransparentForMouseEvents);
    shutterSpinner_ = new ui::Spinner(shutter_, 36);
    shutterSpinner_->setColor(Qt::white);
    shutterSpinner_->setGeometry(18, 18, 36, 36);
    shutterSpinner_->hide();
    connect(shutter_, &QToolButton::clicked, this, [this] { async::detach(_takePhoto()); });
    bandLayout->addStretch(1);
    bandLayout->addWidget(shutter_);
    bandLayout->addStretch(1);
    layout->addWidget(band);

    connect(qApp, &QGuiApplication::applicationStateChanged, this, &CameraScreen::_onApplicationState);
    showState();
    // Comes last: even without a camera it calls showState(), which touches all the widgets built
    // above.
    async::detach(_initCamera());
}

CameraScreen::~CameraScreen() { release(); }

void CameraScreen::retranslate() { waiting_->setText(T::get("cameraUnavailable")); }

// Closes the camera and outdates whatever still waits on it. The last frame is dropped too, so the
// next camera does not begin with an old picture.
void CameraScreen::release() {
    ++generation_;
    ready_ = false;
    controller_.reset();
    frame_ = QImage();
}

void CameraScreen::showState() {
    spinner_->setVisible(!ready_);
    // Without any camera the message appears and the spinner stays with it, since ready_ never
    // becomes true.
    waiting_->setVisible(!ready_ && cameras_.empty());
    switch_->setVisible(cameras_.size() > 1);
    // A camera whose largest zoom is 1.0 cannot zoom, so the label is left out.
    zoomLabel_->setVisible(ready_ && maxZoom_ > 1.0);
    zoomLabel_->setText(QString::number(zoom_, 'f', 1) + QLatin1Char('x'));
    shutterSpinner_->setVisible(taking_);
    shutter_->findChild<QLabel*>(QStringLiteral("shutterDisc"))->setVisible(!taking_);
    area_->update();
    Q_EMIT stateChanged();
}

// Lists the cameras afresh and opens the current one. Also run when the application becomes active
// again, as the devices may have changed meanwhile.
QCoro::Task<void> CameraScreen::_initCamera() {
    Alive<CameraScreen> self = this;
    try {
        cameras_ = camera::service().cameras();
    } catch (const std::exception& e) {
        qDebug().noquote() << "Error init camara: " << e.what();
        cameras_.clear();
    }
    if (cameras_.empty()) {
        qDebug().noquote() << "Error init camara: no camera found";
        showState();
        co_return;
    }
    // With fewer cameras than before the index may point past the end; the first camera is used
    // then.
    if (cameraIndex_ >= static_cast<int>(cameras_.size())) cameraIndex_ = 0;
    co_await _setupCamera(cameraIndex_);
}

QCoro::Task<void> CameraScreen::_setupCamera(int index) {
    if (cameras_.empty() || index < 0 || index >= static_cast<int>(cameras_.size())) co_return;
    Alive<CameraScreen> self = this;
    // The camera in use goes before the next one opens.
    release();
    // Read after release(), which has just raised it. If a second switch arrives during the wait,
    // the number goes from, say, 4 to 5 and this setup no longer counts.
    const int mine = generation_;
    try {
        controller_ = camera::service().open(cameras_[static_cast<size_t>(index)]);
        camera::Controller* c = controller_.get();
        connect(c, &camera::Controller::frame, this, [this](const QImage& f) {
            frame_ = f;
            area_->update();
        });
        co_await c->initialize();
        // The order matters: a newer setup has destroyed the controller behind c, so c may be used
        // only while the generation is unchanged.
        if (!self || generation_ != mine) co_return;
        minZoom_ = c->minZoom();
        // Keeps the range ordered even if the camera reports a maximum below its minimum;
        // std::clamp in _setZoom() requires that.
        maxZoom_ = qMax(minZoom_, c->maxZoom());
        zoom_ = minZoom_;
        ready_ = true;
        released_ = false;
    } catch (const std::exception& e) {
        // On failure ready_ is still false, so the page keeps its spinner and the shutter does
        // nothing.
        if (!self) co_return;
        qDebug().noquote() << "Error setup camara: " << e.what();
    }
    if (self) showState();
}

void CameraScreen::_switchCamera() {
    if (cameras_.size() <= 1) return;
    // Only the first two cameras take turns.
    cameraIndex_ = cameraIndex_ == 0 ? 1 : 0;
    // Cleared before the new setup begins, so the spinner shows at once and zoom or shutter input
    // is ignored.
    ready_ = false;
    showState();
    async::detach(_setupCamera(cameraIndex_));
}

// All zoom input ends here and is held within the camera's range; before the camera is ready it
// has no effect.
void CameraScreen::_setZoom(double z) {
    if (!controller_ || !ready_ || !controller_->initialized()) return;
    z = std::clamp(z, minZoom_, maxZoom_);
    controller_->setZoom(z);
    zoom_ = z;
    showState();
}

// Takes one picture and closes the page with its path. A second press while one is being taken is
// ignored through taking_.
QCoro::Task<void> CameraScreen::_takePhoto() {
    if (!controller_ || !ready_ || !controller_->initialized() || taking_) co_return;
    Alive<CameraScreen> self = this;
    const int mine = generation_;
    taking_ = true;
    showState();
    QString path;
    try {
        path = co_await controller_->takePicture();
    } catch (const std::exception& e) {
        if (self) qDebug().noquote() << "Error tomando foto: " << e.what();
    }
    if (!self) co_return;
    taking_ = false;
    // A picture from a camera released in the meantime is not used; neither is an empty path after
    // a failure. In both cases the page stays open.
    if (!path.isEmpty() && generation_ == mine) {
        if (Navigator* nav = navigator()) {
            // The path becomes the answer awaited by whoever pushed this page. The coroutine ends
            // right here without touching the screen again.
            nav->popScreen(this, path);
            co_return;
        }
    }
    showState();
}

// Gives the camera up when the application loses focus and takes it back on return. released_
// marks that this happened, so an activation without a release before it does not open the camera
// twice.
void CameraScreen::_onApplicationState(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
        if (!released_) return;
        released_ = false;
        async::detach(_initCamera());
        return;
    }
    if (state == Qt::ApplicationInactive && controller_ && ready_) {
        release();
        released_ = true;
        // The capture under way belongs to the released controller; clearing this now lets the
        // shutter work again after the return.
        taking_ = false;
        showState();
    }
}

bool CameraScreen::eventFilter(QObject* o, QEvent* e) {
    if (o != area_) return Screen::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::Gesture: {
        auto* g = static_cast<QGestureEvent*>(e);
        if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
            if (pinch->state() == Qt::GestureStarted) baseZoom_ = zoom_;
            // totalScaleFactor() counts from the start of the pinch, so it is applied to the zoom
            // held then: from 2.0, a factor of 1.5 gives 3.0. Multiplying the current zoom would
            // compound it with each event.
            _setZoom(baseZoom_ * pinch->totalScaleFactor());
            return true;
        }
        break;
    }
    case QEvent::NativeGesture: {
        auto* n = static_cast<QNativeGestureEvent*>(e);
        if (n->gestureType() == Qt::BeginNativeGesture) baseZoom_ = zoom_;
        // The native value is the change since the last event, so this one does build on the
        // current zoom.
        if (n->gestureType() == Qt::ZoomNativeGesture) _setZoom(zoom_ * (1.0 + n->value()));
        return true;
    }
    case QEvent::Wheel: {
        // A mouse wheel is the desktop's pinch.
        const int steps = static_cast<QWheelEvent*>(e)->angleDelta().y();
        // One wheel notch is 120 units and changes the zoom by a factor of 1.1: two notches up
        // take 2.0 to 2.42, and the same notches down lead back.
        if (steps != 0) _setZoom(zoom_ * std::pow(1.1, steps / 120.0));
        return true;
    }
    default: break;
    }
    return Screen::eventFilter(o, e);
}
