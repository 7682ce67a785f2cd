/*
 * Gets one picture for a delegate, through one of two routes chosen when the view first appears.
 * With a camera installed and the camera as source, it checks access and presents the camera's own
 * page; otherwise it launches an outside app and makes the picture itself. Both routes end in a
 * picture or a cancel for the delegate, or in a plain dismissal when there is none. The installed
 * camera, its availability and the fallback access status are shared by the whole process.
 */
#include "sdk/ImagePickerController.h"

#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "sdk/OutsideApps.h"

#include <QDateTime>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

namespace sdk {

namespace {
// Read only while no camera is installed; an installed camera answers for itself.
AVAuthorizationStatus &cameraStatus()
{
    static AVAuthorizationStatus status = AVAuthorizationStatus::NotDetermined;
    return status;
}
bool &cameraAvailable()
{
    // The environment is read once, on first use; after that only setCameraAvailable() changes the
    // value.
    static bool available = qEnvironmentVariable("VESMAR_NO_CAMERA") != QStringLiteral("1");
    return available;
}
std::shared_ptr<ImagePickerCamera> &installedCamera()
{
    static std::shared_ptr<ImagePickerCamera> camera;
    return camera;
}
void registerCamera()
{
    OutsideApps &apps = OutsideApps::shared();
    // An app already registered under this id is kept.
    if (!apps.app(ImagePickerController::kAppId))
        apps.registerApp({ImagePickerController::kAppId,
                          QStringLiteral("相机"),
                          QStringLiteral("vesmar.outside.camera"),
                          {},
                          true});
}
} // namespace

AVAuthorizationStatus CaptureDevice::authorizationStatusForMediaType(const QString &)
{
    if (const auto &camera = installedCamera())
        return camera->authorizationStatus();
    return cameraStatus();
}

void CaptureDevice::setAuthorizationStatus(AVAuthorizationStatus status)
{
    if (const auto &camera = installedCamera())
        camera->setAuthorizationStatus(status);
    // Stored here too, so the status still holds after the camera is removed.
    cameraStatus() = status;
}

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController *picker)
{
    // A delegate that overrides this takes over closing the picker.
    picker->dismissViewController(true);
}

ImagePickerController::ImagePickerController(QObject *parent) : platform::ViewController(parent) {}

bool ImagePickerController::isSourceTypeAvailable(SourceType type)
{
    if (type != SourceType::Camera)
        return true;
    const auto &camera = installedCamera();
    // The flag can switch off even an installed camera; with none installed, the flag alone
    // decides.
    return cameraAvailable() && (!camera || camera->isAvailable());
}

void ImagePickerController::setCamera(std::shared_ptr<ImagePickerCamera> camera)
{
    installedCamera() = std::move(camera);
}

std::shared_ptr<ImagePickerCamera> ImagePickerController::camera()
{
    return installedCamera();
}

void ImagePickerController::setCameraAvailable(bool available)
{
    cameraAvailable() = available;
}

void ImagePickerController::setDelegate(ImagePickerControllerDelegate *delegate, QObject *delegateObject)
{
    // Both are tested before an answer. If either is null, the picker just dismisses itself.
    m_delegate = delegate;
    m_delegateObject = delegateObject;
}

QImage ImagePickerController::generatedPicture()
{
    QImage image(1200, 900, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1200, 900);
    g.setColorAt(0, QColor(0x3A, 0x7B, 0xD5));
    g.setColorAt(1, QColor(0x00, 0xD2, 0xFF));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    // Pixels rather than points, so the text keeps its size on the 1200 by 900 image whatever the
    // screen's resolution.
    f.setPixelSize(64);
    p.setFont(f);
    const QString when = QDateTime::fromSecsSinceEpoch(qint64(platform::Clock::now()))
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    p.drawText(image.rect(), Qt::AlignCenter, when);
    return image;
}

void ImagePickerController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::black);
    setObjectName(QStringLiteral("imagePickerController"));
}

void ImagePickerController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    // The view can appear more than once, but a picker starts only one capture.
    if (m_launched)
        return;
    m_launched = true;
    // A copy of the shared pointer, so the camera lives through this call even if setCamera()
    // replaces it.
    const auto camera = installedCamera();
    if (m_sourceType != SourceType::Camera || !camera) {
        launchOutsideCamera();
        return;
    }
    switch (camera->authorizationStatus()) {
    case AVAuthorizationStatus::Authorized:
        showCameraPage();
        break;
    case AVAuthorizationStatus::NotDetermined: {
        // The system asks; its answer comes on a thread of its own.
        QPointer<ImagePickerController> self(this);
        // The picker may be gone when the answer comes, so the guarded pointer is tested inside
        // the main-thread call, not on the answering thread.
        camera->requestAccess([self](bool granted) {
            platform::Dispatch::toMain([self, granted] {
                if (!self)
                    return;
                if (granted)
                    self->showCameraPage();
                else
                    self->finishWithCamera(false);
            });
        });
        break;
    }
    // Any other status ends as a cancel, without asking again.
    default:
        finishWithCamera(false);
        break;
    }
}

void ImagePickerController::launchOutsideCamera()
{
    // Launching counts as consent when nothing was decided yet; other statuses stay as they are.
    if (m_sourceType == SourceType::Camera && cameraStatus() == AVAuthorizationStatus::NotDetermined)
        cameraStatus() = AVAuthorizationStatus::Authorized;
    registerCamera();
    OutsideAppRequest r;
    r.appId = kAppId;
    r.kind = QStringLiteral("capture");
    r.title = QStringLiteral("相机");
    r.detail = QStringLiteral("拍一张照片");
    r.choices = {{kOutcomeShoot, QStringLiteral("拍照")}, {kOutcomeCancel, QStringLiteral("取消")}};
    QPointer<ImagePickerController> self(this);
    OutsideApps::shared().launch(r, [self](const QString &outcome) {
        if (self)
            self->finish(outcome);
    });
}

void ImagePickerController::showCameraPage()
{
    const auto camera = installedCamera();
    // The camera may have been removed while the access question was open, which ends as a cancel.
    // A page already shown, or an answer already given, makes this call do nothing.
    if (!camera || m_cameraPage || m_finished) {
        if (!camera)
            finishWithCamera(false);
        return;
    }
    QPointer<ImagePickerController> self(this);
    // The first callback only stores the shot; the second, run on closing, gives the answer.
    // Closing without a shot therefore leaves m_shot null and becomes a cancel.
    platform::ViewController *page = camera->makeStillPage(
        [self](const QImage &image) {
            if (self)
                self->m_shot = image;
        },
        [self] {
            // Answer once the page's dismissal is over, so the delegate may close the picker.
            platform::Dispatch::toMain(self, [self] {
                if (self)
                    self->finishWithCamera(true);
            });
        });
    if (!page) {
        finishWithCamera(false);
        return;
    }
    m_cameraPage = page;
    presentViewController(page, false);
}

void ImagePickerController::finishWithCamera(bool granted)
{
    if (m_finished)
        return;
    // Set before the delegate is called, so a second call from there or from a late callback does
    // nothing.
    m_finished = true;
    if (!m_delegate || !m_delegateObject) {
        dismissViewController(true);
        return;
    }
    // Access alone is not enough: granted with a null shot is still a cancel. Nothing touches the
    // picker after the delegate call, which may close it.
    if (granted && !m_shot.isNull())
        m_delegate->imagePickerControllerDidFinishPickingMediaWithInfo(this, {kUTTypeImage, m_shot});
    else
        m_delegate->imagePickerControllerDidCancel(this);
}

void ImagePickerController::finish(const QString &outcome)
{
    if (!m_delegate || !m_delegateObject) {
        dismissViewController(true);
        return;
    }
    // The outside app returns only an outcome id, so the picture is made here. Any id other than
    // kOutcomeShoot counts as a cancel.
    if (outcome == kOutcomeShoot)
        m_delegate->imagePickerControllerDidFinishPickingMediaWithInfo(this,
                                                                       {kUTTypeImage, generatedPicture()});
    else
        m_delegate->imagePickerControllerDidCancel(this);
}

} // namespace sdk
