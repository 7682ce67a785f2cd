/*
 * Adds movie recording and still photos to the session coordinator it derives from. The page
 * starts and stops recordings, sample buffers arrive through the capture delegate, and the writer
 * answers through a delegate of its own; all three meet in the recording status. Status, URL and
 * writer belong to m_lock, the two formats to m_formatLock, and the orientation is atomic, because
 * the capture queues, the writer's callback queue and the page's thread share them.
 */
#pragma once

#include "media/capture/KXAssetWriterCoordinator.h"
#include "media/capture/KXCaptureSessionCoordinator.h"
#include "platform/av/Motion.h"

#include <QImage>
#include <atomic>
#include <functional>

// The camera page's capture engine: data and still outputs on the session, one asset
// writer per recording, and the accelerometer for upright movies and photos.
class KXCaptureSessionAssetWriterCoordinator : public KXCaptureSessionCoordinator,
                                               public platform::CaptureSampleBufferDelegate,
                                               public KXAssetWriterCoordinatorDelegate {
    Q_OBJECT
public:
    // A recording normally walks through these in order and back to Idle; stopping during
    // preparation skips Recording, and a failure leads straight to Idle.
    enum RecordingStatus { Idle = 0, StartingRecording = 1, Recording = 2, StoppingRecording = 3 };

    explicit KXCaptureSessionAssetWriterCoordinator(QObject *parent = nullptr);
    ~KXCaptureSessionAssetWriterCoordinator() override;

    void startRecordingToOutputFileURL(const QUrl &url) override;
    void stopRecording() override;
    using PhotoCompletion = std::function<void(const platform::MediaErrorRef &error, const QImage &image)>;
    // On failure the image is null, while the error may be null too, so test the image.
    void capturePhoto(PhotoCompletion completion);
    int currentVideoOrientation() const;

    void addDataOutputsToCaptureSession(platform::CaptureSession *session);
    bool addStillImageOutputToCaptureSession(platform::CaptureSession *session);
    void setCompressionSettings();
    void setupVideoPipelineWithInputFormatDescription(const platform::FormatDescriptionRef &format);
    void teardownVideoPipeline();
    void startUpdateAccelerometer();
    void stopUpdateAccelerometer();

    // The transform of a recording's video track for a camera position and orientation.
    static QTransform videoTransformFor(platform::CaptureDevicePosition position, int orientation);

    // CaptureSampleBufferDelegate
    void captureOutput(platform::CaptureOutput *output, const platform::SampleBufferRef &buffer,
                       platform::CaptureConnection *connection) override;
    // KXAssetWriterCoordinatorDelegate
    void writerCoordinatorDidFinishPreparing(KXAssetWriterCoordinator *coordinator) override;
    void writerCoordinatorDidFailWithError(KXAssetWriterCoordinator *coordinator,
                                           const platform::MediaErrorRef &error) override;
    void writerCoordinatorDidFinishRecording(KXAssetWriterCoordinator *coordinator) override;

    int recordingStatus() const;
    QUrl recordingURL() const;
    // 0 until the first accelerometer reading, then 1 to 4; currentVideoOrientation turns the 0
    // into 1.
    int startCaptureOrientation() const { return m_startCaptureOrientation.load(); }
    QVariantMap videoCompressionSettings() const { return m_videoCompressionSettings; }
    QVariantMap audioCompressionSettings() const { return m_audioCompressionSettings; }
    platform::FormatDescriptionRef outputVideoFormatDescription() const;
    platform::FormatDescriptionRef outputAudioFormatDescription() const;
    std::shared_ptr<KXAssetWriterCoordinator> assetWriterCoordinator() const;
    std::shared_ptr<platform::DispatchQueue> videoDataOutputQueue() const { return m_videoDataOutputQueue; }
    std::shared_ptr<platform::DispatchQueue> audioDataOutputQueue() const { return m_audioDataOutputQueue; }
    std::shared_ptr<platform::CaptureDataOutput> videoDataOutput() const { return m_videoDataOutput; }
    std::shared_ptr<platform::CaptureStillImageOutput> stillImageOutput() const { return m_stillImageOutput; }
    // Null until the accelerometer is first started, and again after an active one has been
    // stopped.
    platform::MotionManager *motionManager() const { return m_motionManager; }

private:
    // The mutex is not recursive, so nothing called directly from here may take m_lock.
    void transitionToRecordingStatus(int status, const platform::MediaErrorRef &error); // lock held
    platform::MotionManager *ensureMotionManager();

    mutable std::mutex m_lock; // "the coordinator": recording status and what goes to the writer
    int m_recordingStatus = Idle;
    QUrl m_recordingURL;
    // Set when a recording starts, and null again once it has finished or failed.
    std::shared_ptr<KXAssetWriterCoordinator> m_assetWriterCoordinator;
    // Picture and sound have a serial queue each, so they wait for each other only at the locks.
    std::shared_ptr<platform::DispatchQueue> m_videoDataOutputQueue;
    std::shared_ptr<platform::DispatchQueue> m_audioDataOutputQueue;
    std::shared_ptr<platform::CaptureDataOutput> m_videoDataOutput;
    std::shared_ptr<platform::CaptureDataOutput> m_audioDataOutput;
    std::shared_ptr<platform::CaptureStillImageOutput> m_stillImageOutput;
    // Both maps are written by setCompressionSettings without a lock, so it must not run while a
    // recording is being started.
    QVariantMap m_videoCompressionSettings;
    QVariantMap m_audioCompressionSettings;
    mutable std::mutex m_formatLock; // "format descriptions": each read and replaced whole
    // Null until the first video frame. A recording cannot start without it, whereas a null audio
    // format just means a movie without sound.
    platform::FormatDescriptionRef m_outputVideoFormatDescription;
    platform::FormatDescriptionRef m_outputAudioFormatDescription;
    std::atomic<int> m_startCaptureOrientation{0};
    QPointer<platform::MotionManager> m_motionManager;
};
