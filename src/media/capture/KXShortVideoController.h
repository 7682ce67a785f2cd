/*
 * Links the camera controls to the recording coordinator by being the delegate of both. Touches
 * arrive from the view as an action number, a zoom factor or a focus point, while the coordinator
 * reports the start of a recording and later its file or an error. One set of fields holds the
 * state of the current shot, and const accessors show part of it to the host. Background work on a
 * shot is counted in an atomic, so the count can be read on a different thread from the one
 * changing it.
 */
#pragma once

#include "media/capture/KXCaptureMediaItem.h"
#include "media/capture/KXCaptureSessionAssetWriterCoordinator.h"
#include "media/capture/KXShortVideoView.h"
#include "media/capture/KXVideoPreviewView.h"
#include "platform/av/DisplayLink.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <atomic>
#include <functional>

// The camera page: tap for a photo, hold for a short video of at most 600 display
// refreshes, review, then revoke or confirm; the presenter gets one KXCaptureMediaItem.
class KXShortVideoController : public platform::ViewController,
                               public KXShortVideoViewDelegate,
                               public KXCaptureSessionCoordinatorDelegate {
    Q_OBJECT
public:
    explicit KXShortVideoController(QObject *parent = nullptr);
    ~KXShortVideoController() override;

    // Counted in refreshes, not seconds, so the time allowed depends on the rate of the display
    // link: 600 is ten seconds at 60 per second and five at 120.
    static constexpr int kMaxRecordRefreshes = 600;
    // 3 * 1024 * 1024, that is 3 MiB.
    static constexpr quint64 kReencodeAboveBytes = 3145728;

    // Inputs.
    bool onlyTakePhoto = false;
    // Both handlers start out empty, and calling an empty std::function throws, so each must be
    // tested before it is called.
    std::function<void(const KXCaptureMediaItemRef &)> sendHandler;
    std::function<void()> didDisappear;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    platform::ModalPresentationStyle modalPresentationStyle() const override
    {
        return platform::ModalPresentationStyle::FullScreen;
    }

    // KXShortVideoViewDelegate
    void shortVideoViewAction(KXShortVideoView *view, int action) override;
    // The view clamps zoom to between 1 and 8 before it calls.
    void shortVideoViewZoomLens(KXShortVideoView *view, double zoom) override;
    // The point is measured in the gesture area, which starts at the view's top left corner, so
    // the same numbers hold in the view itself.
    void shortVideoViewFocusAtPoint(KXShortVideoView *view, const QPointF &point) override;
    // KXCaptureSessionCoordinatorDelegate
    void coordinatorDidBeginRecording(KXCaptureSessionCoordinator *coordinator) override;
    bool respondsToCoordinatorDidBeginRecording() const override { return true; }
    void coordinatorDidFinishRecordingToOutputFileURL(KXCaptureSessionCoordinator *coordinator,
                                                      const QUrl &url,
                                                      const platform::MediaErrorRef &error) override;

    void captureImage();
    static QImage captureLastFrameFromVideoURL(const QUrl &url, double videoDuration);
    void displayDidRefresh(platform::DisplayLink *link);
    void addDeviceRotateObserver();
    void removeDeviceRotateObserver();
    void handleDeviceOrientationChange();
    static QString qv_createHashName(const QString &name);

    // Parts, for the host's tests and screenshots.
    KXCaptureSessionAssetWriterCoordinator *captureCoordinator() const { return m_captureCoordinator; }
    KXShortVideoView *shortVideoView();
    KXVideoPreviewView *videoPreviewView();
    platform::ImageView *previewImageView();
    platform::View *maskLayer() const { return m_maskLayer; }
    platform::DisplayLink *displayLink() const { return m_displayLink; }
    int currentRecordFrameCount() const { return m_currentRecordFrameCount; }
    KXCaptureMediaItemRef currentCaptureItem() const { return m_currentCaptureItem; }
    bool isCapturingImage() const { return m_isCapturingImage; }
    bool endCapturing() const { return m_endCapturing; }
    // Background steps of a finished recording or photo still under way.
    int pendingWork() const { return m_pendingWork.load(); }

private:
    void startRecording();
    void revoke();
    void makeDisplayLink();
    void showPhotoReview(const QImage &image);
    void showVideoReview(const QUrl &url);
    void handleFinishedRecording(const QUrl &url);
    void returnToReady(bool restartEngine);

    KXCaptureSessionAssetWriterCoordinator *m_captureCoordinator = nullptr;
    // A QPointer turns null by itself when its object is destroyed, for instance along with a
    // parent widget. The raw pointers beside these do not, so they must not be used after their
    // object has gone.
    QPointer<KXShortVideoView> m_shortVideoView;
    QPointer<KXVideoPreviewView> m_videoPreviewView;
    QPointer<platform::ImageView> m_previewImageView;
    platform::View *m_maskLayer = nullptr;
    QPointer<platform::DisplayLink> m_displayLink;
    int m_currentRecordFrameCount = 0;
    KXCaptureMediaItemRef m_currentCaptureItem;
    QImage m_takeImage;
    bool m_isCapturingImage = false;
    bool m_endCapturing = false;
    bool m_observingRotation = false;
    bool m_failedWhileHolding = false;
    std::atomic<int> m_pendingWork{0};
};
