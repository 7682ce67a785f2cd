#pragma once

#include "platform/ui/ViewController.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

namespace sdk {

// The platform's camera permission, with its numbers.
enum class AVAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
inline const QString AVMediaTypeVideo = QStringLiteral("vide");

class CaptureDevice {
public:
    static AVAuthorizationStatus authorizationStatusForMediaType(const QString &mediaType);
    // The user's answer in the system settings (and tests).
    static void setAuthorizationStatus(AVAuthorizationStatus status);
};

inline const QString kUTTypeImage = QStringLiteral("public.image");
inline const QString kUTTypeMovie = QStringLiteral("public.movie");

// What the camera hands back.
struct ImagePickerMediaInfo {
    QString mediaType;    // kUTTypeImage for a picture
    QImage originalImage; // the captured picture
};

class ImagePickerController;

// The device's camera as the picker shows it: the app installs its own camera page here.
// Without one the picker falls back to asking the outside camera app.
class ImagePickerCamera {
public:
    virtual ~ImagePickerCamera() = default;
    virtual bool isAvailable() const = 0;
    virtual AVAuthorizationStatus authorizationStatus() const = 0;
    virtual void setAuthorizationStatus(AVAuthorizationStatus status) = 0;
    // Asks the user; the answer may arrive on any thread.
    virtual void requestAccess(std::function<void(bool granted)> answer) = 0;
    // A full-screen page that takes one still: shot(image) when the user confirms one,
    // closed() each time the page has gone from the screen.
    virtual platform::ViewController *makeStillPage(std::function<void(const QImage &)> shot,
                                                    std::function<void()> closed) = 0;
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController *picker,
                                                                    const ImagePickerMediaInfo &info) = 0;
    // The default closes the picker.
    virtual void imagePickerControllerDidCancel(ImagePickerController *picker);
};

// The platform's camera picker. With an installed camera (setCamera) it shows that camera's
// page once on screen: a confirmed still is handed back, leaving the page cancels, and a
// permission not yet asked is asked first (a refusal cancels). Without one the camera is an
// outside app ("camera") that a test scripts or, in the running app, the outside app's sheet
// answers: "shoot" hands back a generated picture, "cancel" cancels; there a permission not
// yet asked is allowed on first use.
class ImagePickerController : public platform::ViewController {
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
    static inline const QString kAppId = QStringLiteral("camera");
    static inline const QString kOutcomeShoot = QStringLiteral("shoot");
    static inline const QString kOutcomeCancel = QStringLiteral("cancel");

    explicit ImagePickerController(QObject *parent = nullptr);

    // Whether the device has that source; the camera follows setCameraAvailable (default
    // on; VESMAR_NO_CAMERA=1 turns it off in the running app).
    static bool isSourceTypeAvailable(SourceType type);
    static void setCameraAvailable(bool available);
    // The camera the picker shows (nullptr: the outside camera app).
    static void setCamera(std::shared_ptr<ImagePickerCamera> camera);
    static std::shared_ptr<ImagePickerCamera> camera();

    SourceType sourceType() const { return m_sourceType; }
    void setSourceType(SourceType t) { m_sourceType = t; }
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool on) { m_allowsEditing = on; }
    // Held weakly through the QObject it is (the picker never outlives a gone delegate).
    void setDelegate(ImagePickerControllerDelegate *delegate, QObject *delegateObject);

    // The picture the simulated camera takes: a gradient with the shot's time.
    static QImage generatedPicture();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    platform::ModalPresentationStyle modalPresentationStyle() const override
    {
        return platform::ModalPresentationStyle::FullScreen;
    }
    // The installed camera's page while it is up.
    platform::ViewController *cameraPage() const { return m_cameraPage; }

private:
    void finish(const QString &outcome);
    void launchOutsideCamera();
    void showCameraPage();
    void finishWithCamera(bool granted);

    SourceType m_sourceType = SourceType::PhotoLibrary;
    bool m_allowsEditing = false;
    ImagePickerControllerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_launched = false;
    bool m_finished = false;
    QPointer<platform::ViewController> m_cameraPage;
    QImage m_shot;
};

} // namespace sdk
