/*
 * Turns the session's frames and sound into movie files and still photos. The constructor adds the
 * outputs; from then on sample buffers arrive on two serial queues, refresh the stored formats
 * and, while a recording runs, go on to the current writer. A recording is moved along partly by
 * the page's calls and partly by the writer's replies, with m_lock guarding its status, URL and
 * writer. The formats have a lock of their own, and the two locks are not held together. The
 * accelerometer supplies the orientation by which movies and photos are turned.
 */
#include "media/capture/KXCaptureSessionAssetWriterCoordinator.h"

#include "platform/Locked.h"
#include "platform/Logging.h"
#include "platform/Screen.h"

#include <QDebug>
#include <cmath>

using namespace platform;

// The base constructor has already built the session, so captureSession() is usable here. The
// queues are made in the initialiser list because the outputs take them in the body.
KXCaptureSessionAssetWriterCoordinator::KXCaptureSessionAssetWriterCoordinator(QObject *parent)
    : KXCaptureSessionCoordinator(parent),
      m_videoDataOutputQueue(DispatchQueue::serial(QStringLiteral("com.mq.kx.capturesession.videodata"))),
      m_audioDataOutputQueue(DispatchQueue::serial(QStringLiteral("com.mq.kx.capturesession.audiodata")))
{
    addDataOutputsToCaptureSession(captureSession());
    addStillImageOutputToCaptureSession(captureSession());
    startUpdateAccelerometer();
}

KXCaptureSessionAssetWriterCoordinator::~KXCaptureSessionAssetWriterCoordinator()
{
    // No buffer may reach this object once it is gone.
    if (m_videoDataOutput)
        m_videoDataOutput->setSampleBufferDelegate(nullptr, nullptr);
    if (m_audioDataOutput)
        m_audioDataOutput->setSampleBufferDelegate(nullptr, nullptr);
    // A callback already under way still uses the members and locks of this object, so both queues
    // must drain before those go.
    m_videoDataOutputQueue->waitForIdle();
    m_audioDataOutputQueue->waitForIdle();
    std::shared_ptr<KXAssetWriterCoordinator> writer;
    {
        std::lock_guard<std::mutex> g(m_lock);
        writer = std::move(m_assetWriterCoordinator);
    }
    if (writer) {
        // The writer loses its delegate before it is told to finish, otherwise its closing report
        // could reach an object being destroyed.
        writer->setDelegate(nullptr, nullptr, CallbackQueue());
        writer->finishRecording();
    }
    stopUpdateAccelerometer();
}

// Order matters: the stabilization mode needs the connection that comes from joining the session,
// and setCompressionSettings asks the audio output for its settings, so that output must exist by
// then.
void KXCaptureSessionAssetWriterCoordinator::addDataOutputsToCaptureSession(CaptureSession *session)
{
    m_videoDataOutput = std::make_shared<CaptureDataOutput>(MediaType::Video);
    m_videoDataOutput->videoSettings = {};
    m_videoDataOutput->alwaysDiscardsLateVideoFrames = false;
    m_videoDataOutput->setSampleBufferDelegate(this, m_videoDataOutputQueue);
    m_audioDataOutput = std::make_shared<CaptureDataOutput>(MediaType::Audio);
    m_audioDataOutput->setSampleBufferDelegate(this, m_audioDataOutputQueue);
    addOutput(m_videoDataOutput, session);
    if (auto *c = m_videoDataOutput->connectionWithMediaType(MediaType::Video);
        c && c->isVideoStabilizationSupported())
        c->setPreferredVideoStabilizationMode(2);
    addOutput(m_audioDataOutput, session);
    setCompressionSettings();
}

bool KXCaptureSessionAssetWriterCoordinator::addStillImageOutputToCaptureSession(CaptureSession *session)
{
    m_stillImageOutput = std::make_shared<CaptureStillImageOutput>();
    return addOutput(m_stillImageOutput, session);
}

void KXCaptureSessionAssetWriterCoordinator::setCompressionSettings()
{
    const double W = Screen::width();
    const double H = Screen::height();
    // Width comes from the screen's height and height from its width: the track lies on its side
    // and the transform from videoTransformFor turns it. Both are doubled and rounded up to a
    // multiple of 16. On a 375 by 667 screen, 2 * 667 / 16 is 83.375, so the width is 84 * 16 =
    // 1344, and 2 * 375 / 16 is 46.875, so the height is 47 * 16 = 752.
    const int width = int(std::ceil(2 * H / 16) * 16);
    const int height = int(std::ceil(2 * W / 16) * 16);
    // The same screen gives 500250 * 6 = 3001500 bits per second.
    const int bitRate = int(2 * W * H) * 6;
    m_videoCompressionSettings = {
        {MediaKeys::VideoCodec, MediaKeys::VideoCodecH264},
        {MediaKeys::VideoScalingMode, MediaKeys::ScalingResizeAspectFill},
        {MediaKeys::VideoWidth, width},
        {MediaKeys::VideoHeight, height},
        {MediaKeys::VideoCompressionProperties,
         QVariantMap{{MediaKeys::AverageBitRate, bitRate},
                     {MediaKeys::ExpectedSourceFrameRate, 15},
                     {MediaKeys::MaxKeyFrameInterval, 30},
                     {MediaKeys::ProfileLevel, MediaKeys::ProfileH264BaselineAuto}}}};
    m_audioCompressionSettings = m_audioDataOutput->recommendedAudioSettingsForAssetWriter();
}

void KXCaptureSessionAssetWriterCoordinator::setupVideoPipelineWithInputFormatDescription(
    const FormatDescriptionRef &format)
{
    std::lock_guard<std::mutex> g(m_formatLock);
    m_outputVideoFormatDescription = format;
    qCInfo(lcMedia) << "outputVideoFormatDescription setup";
}

// With the format cleared, the next video buffer is used up on setting it again, and a recording
// started before then fails for want of a picture format.
void KXCaptureSessionAssetWriterCoordinator::teardownVideoPipeline()
{
    std::lock_guard<std::mutex> g(m_formatLock);
    m_outputVideoFormatDescription.reset();
}

FormatDescriptionRef KXCaptureSessionAssetWriterCoordinator::outputVideoFormatDescription() const
{
    return lockedCopy(m_formatLock, m_outputVideoFormatDescription);
}

FormatDescriptionRef KXCaptureSessionAssetWriterCoordinator::outputAudioFormatDescription() const
{
    return lockedCopy(m_formatLock, m_outputAudioFormatDescription);
}

int KXCaptureSessionAssetWriterCoordinator::recordingStatus() const
{
    return lockedCopy(m_lock, m_recordingStatus);
}

// Stays set after a recording ends, since the finish report reads it later on the callback queue.
QUrl KXCaptureSessionAssetWriterCoordinator::recordingURL() const
{
    return lockedCopy(m_lock, m_recordingURL);
}

std::shared_ptr<KXAssetWriterCoordinator>
KXCaptureSessionAssetWriterCoordinator::assetWriterCoordinator() const
{
    return lockedCopy(m_lock, m_assetWriterCoordinator);
}

// Runs on the video or the audio queue, depending on the output. A buffer counts when both its
// output and its connection match; others are dropped.
void KXCaptureSessionAssetWriterCoordinator::captureOutput(CaptureOutput *output,
                                                           const SampleBufferRef &buffer,
                                                           CaptureConnection *connection)
{
    if (output == m_videoDataOutput.get() && connection &&
        connection == m_videoDataOutput->connectionWithMediaType(MediaType::Video)) {
        if (!outputVideoFormatDescription()) {
            setupVideoPipelineWithInputFormatDescription(buffer->format); // this frame only sets the format
            return;
        }
        {
            // Later frames refresh the format too, so a recording starts with the latest one.
            std::lock_guard<std::mutex> g(m_formatLock);
            m_outputVideoFormatDescription = buffer->format;
        }
        // Appending under this lock ties it to the status: once stopRecording has changed the
        // status, no append is in progress and none can follow, so the writer can finish. Buffers
        // that come while the writer is still preparing are dropped.
        std::lock_guard<std::mutex> g(m_lock);
        if (m_recordingStatus == Recording && m_assetWriterCoordinator)
            m_assetWriterCoordinator->appendVideoSampleBuffer(buffer);
    } else if (output == m_audioDataOutput.get() && connection &&
               connection == m_audioDataOutput->connectionWithMediaType(MediaType::Audio)) {
        {
            std::lock_guard<std::mutex> g(m_formatLock);
            m_outputAudioFormatDescription = buffer->format;
        }
        std::lock_guard<std::mutex> g(m_lock);
        if (m_recordingStatus == Recording && m_assetWriterCoordinator)
            m_assetWriterCoordinator->appendAudioSampleBuffer(buffer);
    }
}

// Maps an orientation found by the accelerometer to the turn stored in the track. For the back
// camera 3 needs no turn, 4 takes a half turn, 2 three quarters, and 1 or the initial 0 one
// quarter. For the front camera 3 and 4 change places.
QTransform KXCaptureSessionAssetWriterCoordinator::videoTransformFor(CaptureDevicePosition position,
                                                                     int orientation)
{
    using namespace Transforms;
    const bool front = position == CaptureDevicePosition::Front;
    QTransform rotation;
    switch (orientation) {
    case 4:
        rotation = front ? identity() : rotatePi();
        break;
    case 3:
        rotation = front ? rotatePi() : identity();
        break;
    case 2:
        rotation = rotateThreeHalfPi();
        break;
    default:
        rotation = rotateHalfPi();
        break;
    }
    // The front camera's picture is turned first, then mirrored.
    return front ? rotation * mirror() : rotation;
}

// Returns before recording has begun: the status stays StartingRecording until the writer reports
// that it is prepared. A call in any state but Idle leaves the current recording and its URL
// alone.
void KXCaptureSessionAssetWriterCoordinator::startRecordingToOutputFileURL(const QUrl &url)
{
    std::shared_ptr<KXAssetWriterCoordinator> writer;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_recordingStatus != Idle) {
            qCWarning(lcMedia) << "already recording";
            return;
        }
        transitionToRecordingStatus(StartingRecording, nullptr);
        m_recordingURL = url;
        writer = KXAssetWriterCoordinator::initWithURL(url);
        m_assetWriterCoordinator = writer;
    }
    const auto position =
        cameraDeviceInput() ? cameraDeviceInput()->device()->position() : CaptureDevicePosition::Unspecified;
    writer->setVideoTrackTransform(videoTransformFor(position, m_startCaptureOrientation.load()));
    // The orientation has been read, so the sensor can rest; turning the phone during the
    // recording does not change the track's transform.
    stopUpdateAccelerometer();
    // Sound is optional: if no audio buffer has arrived yet, the movie gets no audio track.
    if (auto audio = outputAudioFormatDescription())
        writer->addAudioTrackWithSourceFormatDescription(audio, m_audioCompressionSettings);
    const auto video = outputVideoFormatDescription();
    if (!video) {
        // Without a picture format the movie would have sound only yet be reported as a
        // recording: fail the way the writer fails an input it cannot make.
        qCWarning(lcMedia) << "NULL format description";
        std::lock_guard<std::mutex> g(m_lock);
        // The lock was free in between, so this failure may clear its own writer but not one that
        // has taken its place.
        if (m_assetWriterCoordinator == writer) {
            m_assetWriterCoordinator.reset();
            transitionToRecordingStatus(Idle, KXAssetWriterCoordinator::cannotSetupInputError());
        }
        startUpdateAccelerometer();
        return;
    }
    writer->addVideoTrackWithSourceFormatDescription(video, m_videoCompressionSettings);
    // The delegate goes in before prepareToRecord, since the outcome of preparing is reported
    // through it.
    writer->setDelegate(this, this,
                        CallbackQueue::serial(QStringLiteral("com.mq.kx.capturesession.writercallback")));
    writer->prepareToRecord();
}

// May be called while the writer is still preparing. A second call, as when the time limit and the
// finger's release both end a recording, does nothing.
void KXCaptureSessionAssetWriterCoordinator::stopRecording()
{
    std::shared_ptr<KXAssetWriterCoordinator> writer;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_recordingStatus == Idle || m_recordingStatus == StoppingRecording)
            return;
        transitionToRecordingStatus(StoppingRecording, nullptr);
        writer = m_assetWriterCoordinator;
    }
    // The lock is released by now because the writer's replies take it.
    if (writer)
        writer->finishRecording();
    startUpdateAccelerometer();
}

// The check matters when stopRecording came first: going to Recording then would let buffers
// through to a writer already told to finish.
void KXCaptureSessionAssetWriterCoordinator::writerCoordinatorDidFinishPreparing(KXAssetWriterCoordinator *)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (m_recordingStatus == StartingRecording)
        transitionToRecordingStatus(Recording, nullptr);
}

// Accepts a failure in any state. If the status is Idle already, the transition reports nothing
// more.
void KXCaptureSessionAssetWriterCoordinator::writerCoordinatorDidFailWithError(KXAssetWriterCoordinator *,
                                                                               const MediaErrorRef &error)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_assetWriterCoordinator.reset();
    transitionToRecordingStatus(Idle, error);
}

void KXCaptureSessionAssetWriterCoordinator::writerCoordinatorDidFinishRecording(KXAssetWriterCoordinator *)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (m_recordingStatus != StoppingRecording) {
        qCWarning(lcMedia) << "Expected to be in StoppingRecording state";
        return;
    }
    m_assetWriterCoordinator.reset();
    transitionToRecordingStatus(Idle, nullptr);
}

// Works out from the old and new status whether the page must hear of the change.
// StartingRecording to Recording reports a beginning, StoppingRecording to Idle an end. A change
// to Idle with an error also reports an end, so a failed preparation ends without having begun.
// StartingRecording to StoppingRecording is silent.
void KXCaptureSessionAssetWriterCoordinator::transitionToRecordingStatus(int status,
                                                                         const MediaErrorRef &error)
{
    const int old = m_recordingStatus;
    m_recordingStatus = status;
    if (status == old)
        return;
    enum { None, Finished, Began } report = None;
    if (status == Idle && error)
        report = Finished;
    else if (old == StartingRecording && status == Recording)
        report = Began;
    else if (old == StoppingRecording && status == Idle)
        report = Finished;
    if (report == None)
        return;
    QPointer<KXCaptureSessionAssetWriterCoordinator> self(this);
    // Posted, not called: recordingURL() takes m_lock, which the caller of this method still
    // holds, so a direct call would deadlock. delegateCallbackQueue() takes m_delegateLock under
    // m_lock, so the two must not be taken the other way round.
    delegateCallbackQueue().async([self, report, error] {
        if (!self)
            return;
        auto *d = self->delegate();
        if (!d)
            return;
        if (report == Began) {
            if (d->respondsToCoordinatorDidBeginRecording())
                d->coordinatorDidBeginRecording(self);
        } else {
            d->coordinatorDidFinishRecordingToOutputFileURL(self, self->recordingURL(), error);
        }
    });
}

MotionManager *KXCaptureSessionAssetWriterCoordinator::ensureMotionManager()
{
    if (!m_motionManager)
        m_motionManager = new MotionManager(this);
    return m_motionManager;
}

void KXCaptureSessionAssetWriterCoordinator::startUpdateAccelerometer()
{
    // Every caller is on the main thread but for the data path; readings land there too.
    QPointer<KXCaptureSessionAssetWriterCoordinator> self(this);
    Dispatch::onMain([self] {
        if (!self)
            return;
        MotionManager *m = self->ensureMotionManager();
        if (!m->isAccelerometerAvailable())
            return;
        m->accelerometerUpdateInterval = 1.0;
        m->startAccelerometerUpdates([self](const Acceleration &a) {
            if (!self)
                return;
            int o;
            // The stronger axis decides. x = 0.1, y = -0.98 gives 1; x = 0.2, y = 0.5 gives 2; x =
            // -0.9, y = 0.1 gives 3; x = 0.9, y = 0.1 gives 4. A weak positive y such as 0.2 still
            // gives 1, so a phone lying almost flat does not count as upside down.
            if (std::abs(a.y) >= std::abs(a.x))
                o = a.y >= 0.3 ? 2 : 1;
            else
                o = a.x >= 0 ? 4 : 3;
            self->m_startCaptureOrientation = o;
        });
    });
}

// An active manager is stopped and dropped, and the next start makes a new one. deleteLater keeps
// it alive until control is back in the event loop.
void KXCaptureSessionAssetWriterCoordinator::stopUpdateAccelerometer()
{
    if (m_motionManager && m_motionManager->isAccelerometerActive()) {
        m_motionManager->stopAccelerometerUpdates();
        m_motionManager->deleteLater();
        m_motionManager = nullptr;
    }
}

int KXCaptureSessionAssetWriterCoordinator::currentVideoOrientation() const
{
    const int o = m_startCaptureOrientation.load();
    // Before the first reading a photo stands upright, as a movie does.
    return (o >= 1 && o <= 4) ? o : 1;
}

// Does not touch the recording status. The completion is called at once when there is no video
// connection, otherwise when the still image arrives.
void KXCaptureSessionAssetWriterCoordinator::capturePhoto(PhotoCompletion completion)
{
    CaptureConnection *connection =
        m_stillImageOutput ? m_stillImageOutput->connectionWithMediaType(MediaType::Video) : nullptr;
    if (!connection) {
        if (completion)
            completion(makeMediaError(QStringLiteral("DEDadirEzodovev"), 200,
                                      QStringLiteral("Camera session not started or Photo disabled")),
                       QImage());
        return;
    }
    connection->setVideoScaleAndCropFactor(1.0);
    if (connection->isVideoOrientationSupported())
        connection->setVideoOrientation(VideoOrientation(currentVideoOrientation()));
    const bool front =
        cameraDeviceInput() && cameraDeviceInput()->device()->position() == CaptureDevicePosition::Front;
    // Automatic mirroring goes off first so that the explicit choice holds: front-camera photos
    // are mirrored, as front-camera movies are by their transform.
    connection->setAutomaticallyAdjustsVideoMirroring(false);
    connection->setVideoMirrored(front);
    m_stillImageOutput->captureStillImageAsynchronouslyFromConnection(
        connection, [completion](SampleBufferRef buffer, MediaErrorRef error) {
            // A missing buffer without an error also ends here, so the completion may get a null
            // error with a null image; success is judged by the image.
            if (!buffer || error) {
                if (completion)
                    completion(error, QImage());
                return;
            }
            const QByteArray jpeg = CaptureStillImageOutput::jpegStillImageNSDataRepresentation(buffer);
            QImage image;
            if (!jpeg.isEmpty())
                image.loadFromData(jpeg, "JPEG");
            // Empty JPEG data and data that cannot be decoded both leave the image null.
            if (image.isNull()) {
                if (completion)
                    completion(makeMediaError(QStringLiteral("KXCaptureSessionAssetWriterCoordinator"), 200,
                                              QStringLiteral("Failed to create jpeg data")),
                               QImage());
                return;
            }
            if (completion)
                completion(nullptr, image);
        });
}
