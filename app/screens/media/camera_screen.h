// The in-app camera: live picture of one of the first two cameras, zoom,
// one picture taken into a file whose path the page closes with. Without a
// camera it waits (and says so) until the user goes back.
#pragma once

#include "widgets/screen.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVideoSink;

namespace ui {
class Spinner;
class TopBar;
}  // namespace ui

namespace camera {

struct Device {
    QByteArray id;
    QString description;
};

// One opened camera. Deleting it releases the camera.
class Controller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts the camera; throws when it cannot.
    virtual QCoro::Task<void> initialize() = 0;
    virtual bool initialized() const = 0;
    virtual double minZoom() const = 0;
    virtual double maxZoom() const = 0;
    virtual void setZoom(double zoom) = 0;
    // Takes one picture into a file; answers its path or throws.
    virtual QCoro::Task<QString> takePicture() = 0;

Q_SIGNALS:
    // A frame of the live picture.
    void frame(const QImage& image);
};

// The camera facility: Qt Multimedia's unless a test puts its own.
class Service {
public:
    virtual ~Service() = default;
    // Throws when the facility cannot list.
    virtual std::vector<Device> cameras() = 0;
    // The high-resolution picture, no sound.
    virtual std::unique_ptr<Controller> open(const Device& device) = 0;
};
Service& service();
// nullptr puts the real one back.
void setService(Service* s);

}  // namespace camera

class CameraScreen : public Screen {
    Q_OBJECT
public:
    explicit CameraScreen(QWidget* parent = nullptr);
    ~CameraScreen() override;

    bool ready() const { return ready_; }
    bool taking() const { return taking_; }
    int cameraIndex() const { return cameraIndex_; }
    double zoom() const { return zoom_; }
    int cameraCount() const { return static_cast<int>(cameras_.size()); }
    camera::Controller* controller() const { return controller_.get(); }
    QToolButton* switchButton() const { return switch_; }
    QToolButton* shutter() const { return shutter_; }
    QLabel* zoomLabel() const { return zoomLabel_; }
    QLabel* waitingText() const { return waiting_; }

    QCoro::Task<void> _initCamera();
    QCoro::Task<void> _setupCamera(int index);
    QCoro::Task<void> _takePhoto();
    void _switchCamera();
    void _setZoom(double zoom);
    // The application's focus: released when inactive, set up again when active.
    void _onApplicationState(Qt::ApplicationState state);

    void retranslate() override;

Q_SIGNALS:
    void stateChanged();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void release();
    void showState();

    std::vector<camera::Device> cameras_;
    std::unique_ptr<camera::Controller> controller_;
    // Each set-up gets a new number: a step awaited for an older one stops.
    int generation_ = 0;
    bool ready_ = false;
    bool taking_ = false;
    bool released_ = false;
    int cameraIndex_ = 0;
    double zoom_ = 1.0, baseZoom_ = 1.0, minZoom_ = 1.0, maxZoom_ = 1.0;
    QImage frame_;

    ui::TopBar* bar_;
    QToolButton* switch_;
    QWidget* area_;
    QLabel* zoomLabel_;
    ui::Spinner* spinner_;
    QLabel* waiting_;
    QToolButton* shutter_;
    ui::Spinner* shutterSpinner_;
};
