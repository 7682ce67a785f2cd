#pragma once

#include "platform/ui/ViewController.h"

#include <QImage>
#include <QPointer>
#include <QString>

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

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController *picker,
                                                                    const ImagePickerMediaInfo &info) = 0;
    // The default closes the picker.
    virtual void imagePickerControllerDidCancel(ImagePickerController *picker);
};

// The platform's camera picker. The camera is an outside app ("camera"): once the picker is
// on screen it asks that app for a shot, which a test scripts or, in the running app, the
// outside app's sheet answers: "shoot" hands back a generated picture, "cancel" cancels.
// A camera whose permission was not yet asked is allowed on first use (the system asks and
// the user agrees).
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

private:
    void finish(const QString &outcome);

    SourceType m_sourceType = SourceType::PhotoLibrary;
    bool m_allowsEditing = false;
    ImagePickerControllerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_launched = false;
};

} // namespace sdk
