/*
 * Runs the camera page: it shows the live picture, turns button actions into photos and
 * recordings, and offers the result for review. A finished shot becomes a media item, which is
 * held until the user confirms it, when it goes to sendHandler, or revokes it, when its movie file
 * is deleted. The slow steps after a recording run on a background queue and return to the main
 * thread through guarded pointers, because the page may have closed meanwhile. viewDidLoad must
 * run before the rest, since it creates the capture engine.
 */
#include "media/capture/KXShortVideoController.h"

#include "core/util/Hash.h"
#include "core/util/QVFileManagerHelper.h"
#include "model/QVPhotoPickerHelper.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Logging.h"
#include "platform/NotificationCenter.h"
#include "platform/av/Asset.h"
#include "platform/av/Motion.h"
#include "platform/ui/Animator.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace platform;

namespace {
// Encodes into memory just to count the bytes; the JPEG itself is thrown away.
quint64 jpegLength(const QImage &image)
{
    QByteArray data;
    QBuffer io(&data);
    io.open(QIODevice::WriteOnly);
    image.save(&io, "JPEG", 80);
    return quint64(data.size());
}

KXCaptureMediaItemRef photoItem(const QImage &image)
{
    auto item = std::make_shared<KXCaptureMediaItem>();
    item->type = 0;
    // The clock counts seconds with a fraction while the date wants milliseconds: 12.345 becomes
    // 12345.
    item->createDate = QDateTime::fromMSecsSinceEpoch(qint64(Clock::now() * 1000));
    item->fileSize = jpegLength(image);
    item->resolution = QSizeF(image.size());
    item->duration = 0; // a still picture has no animation
    item->captureImage = image;
    return item;
}

QString newRecordingPath()
{
    const QString folder = QVFileManagerHelper::videoDirectoryPathOfCurrentUser();
    return QDir(folder).filePath(KXShortVideoController::qv_createHashName(QStringLiteral("out.mp4")));
}

// The destructor waits on the queue it gets from here, so the page's background work must be
// queued through this function too.
std::shared_ptr<DispatchQueue> highPriorityQueue()
{
    return DispatchQueue::concurrent(QStringLiteral("global.high"));
}
} // namespace

KXShortVideoController::KXShortVideoController(QObject *parent) : ViewController(parent) {}

KXShortVideoController::~KXShortVideoController()
{
    removeDeviceRotateObserver();
    // Background steps hold only a guarded pointer; let them finish before the engine goes.
    highPriorityQueue()->waitForIdle();
}

QString KXShortVideoController::qv_createHashName(const QString &name)
{
    const QString folder = QVFileManagerHelper::videoDirectoryPathOfCurrentUser();
    const QString first = QVPhotoPickerHelper::createHashName(name);
    if (!QFileInfo::exists(QDir(folder).filePath(first)))
        return first;
    // The clock has not moved since the name was last made (a recording and its
    // re-encoding in the same microsecond): seed again a microsecond on, so the second
    // file never lands on the first.
    const QStringList parts = name.split(QLatin1Char('.'));
    // %f prints six decimals, so each n moves the last digit and with it the hash. For out.mp4 the
    // seed is out plus the time, and the name is the first 12 characters of the hash plus .mp4.
    // After 999 taken names the first one is returned although it exists.
    for (int n = 1; n < 1000; ++n) {
        const QString time = QString::asprintf("%f", Clock::now() + n * 1e-6);
        const QString candidate = Hash::Hash(parts.first() + time).left(12) + QLatin1Char('.') + parts.last();
        if (!QFileInfo::exists(QDir(folder).filePath(candidate)))
            return candidate;
    }
    return first;
}

KXShortVideoView *KXShortVideoController::shortVideoView()
{
    if (!m_shortVideoView) {
        m_shortVideoView = new KXShortVideoView(view());
        m_shortVideoView->setBackgroundColor(Qt::transparent);
        m_shortVideoView->setDelegate(this, this);
    }
    return m_shortVideoView;
}

KXVideoPreviewView *KXShortVideoController::videoPreviewView()
{
    if (!m_videoPreviewView) {
        m_videoPreviewView = new KXVideoPreviewView(view());
        m_videoPreviewView->setFrame(view()->bounds());
        m_videoPreviewView->setHidden(true);
        // Above the camera picture but below the controls, so confirm and revoke stay within reach
        // during review.
        m_videoPreviewView->stackUnder(shortVideoView());
    }
    return m_videoPreviewView;
}

ImageView *KXShortVideoController::previewImageView()
{
    if (!m_previewImageView) {
        m_previewImageView = new ImageView(view());
        m_previewImageView->setObjectName(QStringLiteral("previewImageView"));
        m_previewImageView->setBackgroundColor(Qt::black);
        m_previewImageView->setContentMode(ContentMode::ScaleAspectFit);
        m_previewImageView->setFrame(view()->bounds());
        m_previewImageView->setHidden(true);
        m_previewImageView->stackUnder(shortVideoView());
    }
    return m_previewImageView;
}

void KXShortVideoController::viewDidLoad()
{
    ViewController::viewDidLoad();
    View *root = view();
    root->setObjectName(QStringLiteral("KXShortVideoController"));
    root->setBackgroundColor(Qt::black);
    m_captureCoordinator = new KXCaptureSessionAssetWriterCoordinator(this);
    // Reports are asked for on the main thread, so the delegate methods below can touch views
    // directly.
    m_captureCoordinator->setDelegate(this, this, CallbackQueue::main());
    CaptureVideoPreviewLayer *preview = m_captureCoordinator->previewLayer();
    preview->setParent(root);
    preview->setObjectName(QStringLiteral("previewLayer"));
    preview->videoGravity = VideoGravity::ResizeAspectFill;
    preview->setFrame(root->bounds());
    // setParent hides a QWidget, so it has to be shown again.
    preview->show();
    preview->lower();
    m_maskLayer = new View(root);
    m_maskLayer->setObjectName(QStringLiteral("maskLayer"));
    m_maskLayer->setBackgroundColor(Qt::black);
    m_maskLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_maskLayer->setAlpha(1.0);
    m_maskLayer->stackUnder(shortVideoView());
    m_maskLayer->raise();
    shortVideoView()->setOnlyTakePhoto(onlyTakePhoto);
    // The last raise decides: from back to front the order is camera picture, cover, controls.
    shortVideoView()->raise();
    QPointer<KXShortVideoController> self(this);
    root->setLayoutHandler([self](View *v) {
        if (!self)
            return;
        const QRect b = v->bounds();
        // The review views are read from their fields, not through their getters, so that a layout
        // pass does not create them.
        for (QWidget *w : {static_cast<QWidget *>(self->m_captureCoordinator->previewLayer()),
                           static_cast<QWidget *>(self->m_maskLayer),
                           static_cast<QWidget *>(self->m_shortVideoView.data()),
                           static_cast<QWidget *>(self->m_videoPreviewView.data()),
                           static_cast<QWidget *>(self->m_previewImageView.data())})
            if (w)
                w->setGeometry(b);
    });
    addDeviceRotateObserver();
}

void KXShortVideoController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_captureCoordinator->startRunning();
    // The camera picture fades in from behind the black cover.
    m_maskLayer->setAlpha(1.0);
    QPointer<View> mask(m_maskLayer);
    // The fade starts after 0.65 seconds and lasts one second; alpha is 1 - t, so t = 0.25 leaves
    // 0.75.
    Dispatch::after(0.65, m_maskLayer,
                    [mask] { Animator::animate(1.0, mask, [mask](double t) { mask->setAlpha(1.0 - t); }); });
}

void KXShortVideoController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    shortVideoView()->showFocusImageAtPoint(QRectF(view()->bounds()).center());
    shortVideoView()->tipLabelAnimation();
}

void KXShortVideoController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    m_captureCoordinator->stopRunning();
    // An invalidated link does not count again; startRecording makes a new one if the page comes
    // back.
    if (m_displayLink)
        m_displayLink->invalidate();
}

void KXShortVideoController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (didDisappear)
        didDisappear();
}

void KXShortVideoController::shortVideoViewAction(KXShortVideoView *, int action)
{
    switch (action) {
    case KXShortVideoView::Back:
        dismissViewController(true);
        break;
    case KXShortVideoView::Swap:
        m_captureCoordinator->swapFrontAndBackCameras();
        break;
    case KXShortVideoView::TakePhoto:
        captureImage();
        // Blocks tap-to-focus until the shot has been revoked or has failed.
        m_endCapturing = true;
        break;
    case KXShortVideoView::StartRecording:
        if (!onlyTakePhoto)
            startRecording();
        break;
    case KXShortVideoView::StopRecording:
        // Progress stops with the finger, not when the writer is done. If the time limit ended the
        // recording before, the stopRecording call below does nothing.
        if (m_displayLink)
            m_displayLink->setPaused(true);
        m_captureCoordinator->stopRecording();
        m_endCapturing = true;
        if (m_failedWhileHolding) {
            // The recording failed before the finger came up: the release must not hide
            // the record button with nothing left to wait for.
            m_failedWhileHolding = false;
            QPointer<KXShortVideoController> self(this);
            Dispatch::toMain(this,
                             [self] { self->returnToReady(false); }); // after the view's own release step
        }
        break;
    case KXShortVideoView::Revoke:
        revoke();
        break;
    case KXShortVideoView::Confirm:
        if (m_videoPreviewView)
            m_videoPreviewView->stopPlay();
        // The movie file is left on disk, since the item handed over points to it.
        if (sendHandler)
            sendHandler(m_currentCaptureItem);
        dismissViewController(true);
        break;
    default:
        break;
    }
}

void KXShortVideoController::shortVideoViewZoomLens(KXShortVideoView *, double zoom)
{
    qCInfo(lcMedia).noquote() << QString::asprintf("scale>>>>%f", zoom);
    m_captureCoordinator->setScaleFactor(zoom);
}

void KXShortVideoController::shortVideoViewFocusAtPoint(KXShortVideoView *, const QPointF &point)
{
    if (m_endCapturing)
        return;
    // The tap is in view coordinates; the preview layer converts it, as it knows how the picture
    // is scaled and cropped in the view.
    const QPointF device = m_captureCoordinator->previewLayer()->captureDevicePointOfInterestForPoint(point);
    m_captureCoordinator->setFocusPoint(device);
    shortVideoView()->showFocusImageAtPoint(point);
}

void KXShortVideoController::makeDisplayLink()
{
    // A link of its own for every recording: one invalidated when the page went away
    // would never count again, and the limit would not hold on a later appearance.
    if (m_displayLink) {
        m_displayLink->invalidate();
        m_displayLink->deleteLater();
    }
    m_displayLink = new DisplayLink(
        this, [this](DisplayLink *l) { displayDidRefresh(l); }, this);
    m_displayLink->preferredFramesPerSecond = 60;
    // Paused until coordinatorDidBeginRecording, so the time the writer takes to prepare does not
    // count towards the limit.
    m_displayLink->setPaused(true);
    m_displayLink->addToRunLoop();
}

void KXShortVideoController::startRecording()
{
    const QString path = newRecordingPath();
    m_currentRecordFrameCount = 0;
    makeDisplayLink();
    m_captureCoordinator->startRecordingToOutputFileURL(QUrl::fromLocalFile(path));
}

void KXShortVideoController::coordinatorDidBeginRecording(KXCaptureSessionCoordinator *)
{
    // The link is invalid if the page began to disappear while the writer was preparing.
    if (m_displayLink && m_displayLink->isValid())
        m_displayLink->setPaused(false);
}

void KXShortVideoController::displayDidRefresh(DisplayLink *link)
{
    // A replaced link may deliver once more before it is deleted; it must not advance the new
    // recording's count.
    if (link != m_displayLink)
        return;
    ++m_currentRecordFrameCount;
    // The limit is a number of refreshes, not a measured time; at half of kMaxRecordRefreshes the
    // progress is 0.5. The cast keeps the fraction.
    shortVideoView()->setCurrentProgress(m_currentRecordFrameCount / double(kMaxRecordRefreshes));
    if (m_currentRecordFrameCount >= kMaxRecordRefreshes) {
        qCInfo(lcMedia) << "录制最大时间到";
        link->setPaused(true);
        m_captureCoordinator->stopRecording();
        m_endCapturing = true;
    }
}

// Callers pass true after a failed photo or frame grab, and false after a failed recording, which
// leaves the session running.
void KXShortVideoController::returnToReady(bool restartEngine)
{
    shortVideoView()->showConfirmView(false);
    if (restartEngine)
        m_captureCoordinator->startRunning();
    m_isCapturingImage = false;
    // The ready controls are back, so is tap-to-focus.
    m_endCapturing = false;
}

void KXShortVideoController::coordinatorDidFinishRecordingToOutputFileURL(KXCaptureSessionCoordinator *,
                                                                          const QUrl &url,
                                                                          const MediaErrorRef &error)
{
    if (error) {
        qCWarning(lcMedia) << "文件录制失败" << error->description << error->failureReason;
        // If the finger is still down, its release sends StopRecording later; the flag makes that
        // branch bring the ready controls back once more.
        m_failedWhileHolding = shortVideoView()->controlView()->holdRecognizer()->isHolding();
        returnToReady(false);
        return;
    }
    handleFinishedRecording(url);
}

// Sorts a finished movie by length: one of less than a whole second becomes a photo, a longer one
// is offered as a video and is re-encoded first if the file is large.
void KXShortVideoController::handleFinishedRecording(const QUrl &url)
{
    const Asset asset(url.toLocalFile());
    const MediaTime d = asset.duration();
    // Whole seconds, rounded down: 500 / 600 gives 0, 1500 / 600 gives 2. The timescale test
    // prevents a division by zero, and an unreadable file counts as 0 too.
    const int64_t s = (asset.isReadable() && d.timescale != 0) ? d.value / d.timescale : 0;
    QPointer<KXShortVideoController> self(this);
    KXCaptureSessionAssetWriterCoordinator *engine = m_captureCoordinator;
    // Goes up once per finished recording and down again in the main-thread step that ends each
    // path below, so a new early exit would have to lower it too.
    ++m_pendingWork;
    if (s <= 0) {
        highPriorityQueue()->async([self, url, s] {
            // For a readable movie s is 0 on this path, so the frame at time zero is asked for.
            const QImage frame = captureLastFrameFromVideoURL(url, double(s));
            // Nobody receives a short recording: it goes whether or not a frame came out.
            QFile::remove(url.toLocalFile());
            // The JPEG size is worked out here, on the background queue, to keep the encoding off
            // the main thread.
            KXCaptureMediaItemRef item = frame.isNull() ? nullptr : photoItem(frame);
            Dispatch::toMain([self, frame, item] {
                if (!self)
                    return;
                --self->m_pendingWork;
                if (!item) {
                    self->returnToReady(true);
                    return;
                }
                self->m_takeImage = frame;
                self->m_currentCaptureItem = item;
                self->shortVideoView()->showConfirmView(true);
                self->previewImageView()->setImage(QPixmap::fromImage(frame));
                self->previewImageView()->setHidden(false);
            });
        });
        return;
    }
    QPointer<KXCaptureSessionAssetWriterCoordinator> engineGuard(engine);
    highPriorityQueue()->async([self, engineGuard, url, s] {
        const QString path = url.toLocalFile();
        const quint64 size = quint64(QFileInfo(path).size());
        auto item = std::make_shared<KXCaptureMediaItem>();
        item->type = 1;
        item->createDate = QDateTime::fromMSecsSinceEpoch(qint64(Clock::now() * 1000));
        item->filePath = url;
        item->fileSize = size;
        item->duration = double(s);
        const Asset asset(path);
        const auto tracks = asset.tracksWithMediaType(MediaType::Video);
        if (!tracks.isEmpty()) {
            const QTransform t = tracks.first().preferredTransform;
            QSizeF r = tracks.first().naturalSize;
            // A track turned by a quarter is stored lying down, so its sides are swapped: 1344 by
            // 752 is reported as 752 by 1344.
            if (!Transforms::same(t, Transforms::identity()) && !Transforms::same(t, Transforms::rotatePi()))
                r = QSizeF(r.height(), r.width());
            item->resolution = r;
        }
        // Both ways out, direct and after an export, go through this step, so the counter drops
        // once and the player starts when the file is final.
        auto show = [self](const KXCaptureMediaItemRef &item) {
            Dispatch::toMain([self, item] {
                if (!self)
                    return;
                --self->m_pendingWork;
                self->m_currentCaptureItem = item;
                self->shortVideoView()->showConfirmView(true);
                if (!item->filePath.isEmpty()) {
                    self->videoPreviewView()->setVideoURL(item->filePath);
                    self->videoPreviewView()->startPlay();
                    self->videoPreviewView()->setHidden(false);
                }
            });
        };
        if (size <= kReencodeAboveBytes) {
            show(item);
        } else {
            // The original still exists at this point, so qv_createHashName steers the copy away
            // from its name.
            const QString out = newRecordingPath();
            auto exporter = std::make_shared<AssetExportSession>(path, AssetExportPresetHighestQuality);
            exporter->outputPath = out;
            exporter->outputFileType = MediaKeys::FileTypeMPEG4;
            exporter->shouldOptimizeForNetworkUse = true;
            exporter->exportAsynchronously([exporter, item, path, out, show] {
                // The item switches to the new file before the original is removed. If the export
                // does not complete, the item keeps pointing to the original, which stays.
                if (exporter->status() == AssetExportSession::Status::Completed) {
                    item->filePath = QUrl::fromLocalFile(out);
                    item->fileSize = quint64(QFileInfo(out).size());
                    QFile::remove(path);
                }
                show(item);
            });
        }
        // The zoom goes back to 1.0 without waiting for an export.
        Dispatch::onMain([engineGuard] {
            if (engineGuard)
                engineGuard->setScaleFactor(1.0);
        });
    });
}

void KXShortVideoController::captureImage()
{
    // Further presses are ignored until the photo has been on show for 0.4 seconds, has failed or
    // has been revoked.
    if (m_isCapturingImage)
        return;
    m_isCapturingImage = true;
    QPointer<KXShortVideoController> self(this);
    QPointer<KXCaptureSessionAssetWriterCoordinator> engine(m_captureCoordinator);
    ++m_pendingWork;
    m_captureCoordinator->capturePhoto([self, engine](const MediaErrorRef &, const QImage &image) {
        // The error is not consulted: a failed capture may come with a null one, but its image is
        // null in every case.
        if (image.isNull()) {
            Dispatch::toMain([self] {
                if (!self)
                    return;
                --self->m_pendingWork;
                self->returnToReady(true);
            });
            return;
        }
        if (engine)
            engine->stopRunning(); // the picture freezes behind the review
        auto item = photoItem(image);
        Dispatch::toMain([self, item, image] {
            if (!self)
                return;
            --self->m_pendingWork;
            self->m_currentCaptureItem = item;
            self->m_takeImage = image;
            self->shortVideoView()->showConfirmView(true);
            self->previewImageView()->setHidden(false);
            self->previewImageView()->setImage(QPixmap::fromImage(image));
            Dispatch::after(0.4, self, [self] { self->m_isCapturingImage = false; });
        });
    });
}

void KXShortVideoController::revoke()
{
    m_isCapturingImage = false;
    // A photo has no path, so only a video's file is removed. The path is read before the item is
    // reset.
    if (m_currentCaptureItem && !m_currentCaptureItem->filePath.isEmpty())
        QFile::remove(m_currentCaptureItem->filePath.toLocalFile());
    m_currentCaptureItem.reset();
    // Taking a photo stopped the session, so the live picture has to be started again.
    m_captureCoordinator->startRunning();
    if (m_videoPreviewView)
        m_videoPreviewView->stopPlay();
    QPointer<KXShortVideoController> self(this);
    // The review views are hidden during the animation and the confirm controls when it ends, so
    // the live picture is uncovered first.
    Animator::animate(
        0.1, this,
        [self](double) {
            if (self->m_videoPreviewView)
                self->m_videoPreviewView->setHidden(true);
            if (self->m_previewImageView)
                self->m_previewImageView->setHidden(true);
        },
        [self] {
            if (self)
                self->shortVideoView()->showConfirmView(false);
        });
    m_endCapturing = false;
}

QImage KXShortVideoController::captureLastFrameFromVideoURL(const QUrl &url, double videoDuration)
{
    AssetImageGenerator generator(url.toLocalFile());
    generator.appliesPreferredTrackTransform = true;
    // Zero tolerance asks for the exact time; otherwise the generator may return a nearby frame
    // that is quicker to decode.
    generator.requestedTimeToleranceBefore = MediaTime::make(0, 600);
    generator.requestedTimeToleranceAfter = MediaTime::make(0, 600);
    MediaTime actual;
    MediaErrorRef error;
    const QImage image =
        generator.copyCGImageAtTime(MediaTime::fromSeconds(videoDuration, 600), &actual, &error);
    // The error only serves the log; callers tell a failure by the null image.
    if (error)
        qCWarning(lcMedia).noquote() << QStringLiteral("截取视频图片失败:%1").arg(error->failureReason);
    qCInfo(lcMedia) << "frame time" << actual.seconds();
    qCInfo(lcMedia) << (image.isNull() ? "视频截取失败" : "视频截取成功");
    return image;
}

void KXShortVideoController::addDeviceRotateObserver()
{
    // The flag pairs each begin with one end, and lets the destructor call the removal even if
    // viewDidLoad did not run.
    if (m_observingRotation)
        return;
    m_observingRotation = true;
    DeviceOrientation::beginGeneratingDeviceOrientationNotifications();
    NotificationCenter::defaultCenter().addObserver(
        this, UIDeviceOrientationDidChangeNotification,
        [this](const Notification &) { handleDeviceOrientationChange(); });
}

void KXShortVideoController::removeDeviceRotateObserver()
{
    if (!m_observingRotation)
        return;
    m_observingRotation = false;
    DeviceOrientation::endGeneratingDeviceOrientationNotifications();
    NotificationCenter::defaultCenter().removeObserver(this, UIDeviceOrientationDidChangeNotification);
}

void KXShortVideoController::handleDeviceOrientationChange()
{
    const int o = DeviceOrientation::orientation();
    switch (o) {
    case 0:
        qCInfo(lcMedia) << "未知方向";
        break;
    case 1:
    case 2:
    case 3:
    case 4:
        // The other values are just logged, so a phone laid flat leaves the controls turned as
        // they were.
        shortVideoView()->cameraImageRotateToOrientation(o);
        break;
    case 5:
        qCInfo(lcMedia) << "屏幕朝上平躺";
        break;
    case 6:
        qCInfo(lcMedia) << "屏幕朝下平躺";
        break;
    default:
        qCInfo(lcMedia) << "无法辨识";
        break;
    }
}
