/*
 * Records live video and audio buffers into a movie file through a small state machine. Tracks are
 * added while idle; prepareToRecord then builds the writer in the background, the append methods
 * pass buffers on through m_writingQueue, and finishRecording closes the file behind the buffers
 * already queued. transitionToStatus is the one place where m_status changes, and it also queues
 * the clean-up and the delegate's callback. m_lock guards the shared state and is not recursive,
 * so queued blocks take it themselves. Each block holds a shared pointer that keeps the
 * coordinator alive until it has run.
 */
#include "media/capture/KXAssetWriterCoordinator.h"
#include "platform/Locked.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

using namespace platform;

namespace {
const QString kInputErrorDomain = QStringLiteral("com.mq.kx.assetwriter.input");

// Texts of the application's string table, with themselves as the fallback.
QString localized(const char *text)
{
    return QCoreApplication::translate("KXAssetWriterCoordinator", text);
}
} // namespace

std::shared_ptr<KXAssetWriterCoordinator> KXAssetWriterCoordinator::initWithURL(const QUrl &url)
{
    // Uses new because make_shared cannot reach the private constructor.
    return std::shared_ptr<KXAssetWriterCoordinator>(new KXAssetWriterCoordinator(url));
}

KXAssetWriterCoordinator::KXAssetWriterCoordinator(const QUrl &url)
    : m_writingQueue(std::make_shared<DispatchQueue>(QStringLiteral("com.mq.kx.assetwriter.writing"), true)),
      m_url(url)
{
}

KXAssetWriterCoordinator::~KXAssetWriterCoordinator()
{
    // The last reference may go on the writing queue itself, which cannot wait for itself.
    if (m_writingQueue)
        Dispatch::toMain([q = std::move(m_writingQueue)] {});
}

int KXAssetWriterCoordinator::status() const
{
    return lockedCopy(m_lock, m_status);
}

AssetWriterRef KXAssetWriterCoordinator::assetWriter() const
{
    return lockedCopy(m_lock, m_assetWriter);
}

// The members go to addTrack as references and are first read there, under m_lock.
void KXAssetWriterCoordinator::addVideoTrackWithSourceFormatDescription(const FormatDescriptionRef &format,
                                                                        const QVariantMap &settings)
{
    addTrack(format, settings, m_videoFormat, m_videoSettings, m_videoSettingsGiven,
             "Cannot add more than one video track");
}

void KXAssetWriterCoordinator::addAudioTrackWithSourceFormatDescription(const FormatDescriptionRef &format,
                                                                        const QVariantMap &settings)
{
    addTrack(format, settings, m_audioFormat, m_audioSettings, m_audioSettingsGiven,
             "Cannot add more than one audio track");
}

void KXAssetWriterCoordinator::addTrack(const FormatDescriptionRef &format, const QVariantMap &settings,
                                        FormatDescriptionRef &trackFormat, QVariantMap &trackSettings,
                                        bool &settingsGiven, const char *secondTrackWarning)
{
    if (!format) {
        qCWarning(lcMedia) << "NULL format description";
        return;
    }
    std::lock_guard<std::mutex> g(m_lock);
    if (m_status != Idle) {
        qCWarning(lcMedia) << "Cannot add tracks while not idle";
        return;
    }
    // The first track wins; a second of the same kind is refused and changes nothing.
    if (trackFormat) {
        qCWarning(lcMedia) << secondTrackWarning;
        return;
    }
    trackFormat = format;
    trackSettings = settings;
    // Empty settings count as not given, which makes the set-up methods choose their defaults.
    settingsGiven = !settings.isEmpty();
}

void KXAssetWriterCoordinator::setVideoTrackTransform(const QTransform &t)
{
    lockedSet(m_lock, m_videoTrackTransform, t);
}

QTransform KXAssetWriterCoordinator::videoTrackTransform() const
{
    return lockedCopy(m_lock, m_videoTrackTransform);
}

void KXAssetWriterCoordinator::setDelegate(KXAssetWriterCoordinatorDelegate *delegate, QObject *guard,
                                           const CallbackQueue &queue)
{
    // A delegate without a queue is refused whole: the one set before stays in place.
    if (delegate && !queue.isSet()) {
        qCWarning(lcMedia) << "Caller must provide a delegateCallbackQueue";
        return;
    }
    std::lock_guard<std::mutex> g(m_lock);
    m_delegate = delegate;
    m_delegateGuard = guard;
    // Clearing the delegate clears its queue as well. A callback already queued still goes to the
    // old delegate, if its guard is alive.
    m_delegateQueue = delegate ? queue : CallbackQueue();
}

void KXAssetWriterCoordinator::prepareToRecord()
{
    std::lock_guard<std::mutex> g(m_lock);
    if (m_status != Idle) {
        qCWarning(lcMedia) << "Already prepared, cannot prepare again";
        return;
    }
    // The status changes under the lock before the work is queued, so a second call already finds
    // it not idle and is refused.
    transitionToStatus(Preparing, nullptr);
    auto self = shared_from_this();
    DispatchQueue::concurrent(QStringLiteral("global.low"))->async([self] { self->prepare(); });
}

// Runs on the background queue. It copies the tracks under the lock and sets the writer up outside
// it, so status() and the append methods need not wait for the set-up.
void KXAssetWriterCoordinator::prepare()
{
    MediaErrorRef error;
    auto writer = AssetWriter::make(m_url.toLocalFile(), MediaKeys::FileTypeMPEG4, &error);
    FormatDescriptionRef videoFormat, audioFormat;
    QVariantMap videoSettings, audioSettings;
    QTransform transform;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_assetWriter = writer;
        if (m_status == Failed)
            return; // abandoned while the writer was being made
        videoFormat = m_videoFormat;
        audioFormat = m_audioFormat;
        videoSettings = m_videoSettingsGiven ? m_videoSettings : QVariantMap();
        audioSettings = m_audioSettingsGiven ? m_audioSettings : QVariantMap();
        transform = m_videoTrackTransform;
    }
    // Each step is skipped once an error is set, so the first error is the one reported, and the
    // writer is not used if it could not be made.
    if (!error && videoFormat)
        setupAssetWriterVideoInput(videoFormat, transform, videoSettings, &error);
    if (!error && audioFormat)
        setupAssetWriterAudioInput(audioFormat, audioSettings, &error);
    if (!error && !writer->startWriting())
        error = writer->error();
    // The set-up ran without the lock, so finishRecording may have failed the recording meanwhile;
    // Failed must not turn back into Recording.
    std::lock_guard<std::mutex> g(m_lock);
    if (error)
        transitionToStatus(Failed, error);
    else if (m_status != Failed)
        transitionToStatus(Recording, nullptr);
}

bool KXAssetWriterCoordinator::setupAssetWriterVideoInput(const FormatDescriptionRef &format,
                                                          const QTransform &transform,
                                                          const QVariantMap &given, MediaErrorRef *error)
{
    const QVariantMap settings =
        given.isEmpty() ? fallbackVideoSettingsForSourceFormatDescription(format) : given;
    return setupInput(MediaType::Video, format, transform, settings, m_videoInput, error);
}

bool KXAssetWriterCoordinator::setupAssetWriterAudioInput(const FormatDescriptionRef &format,
                                                          const QVariantMap &given, MediaErrorRef *error)
{
    // Without settings only the AAC format is named; channels and sample rate are not set here.
    const QVariantMap settings =
        given.isEmpty() ? QVariantMap{{MediaKeys::FormatID, MediaKeys::FormatMPEG4AAC}} : given;
    return setupInput(MediaType::Audio, format, Transforms::identity(), settings, m_audioInput, error);
}

// Makes the input and adds it to the writer. Refused settings and a refused input end in the same
// error, which prepare checks in place of the returned bool.
bool KXAssetWriterCoordinator::setupInput(MediaType type, const FormatDescriptionRef &format,
                                          const QTransform &transform, const QVariantMap &settings,
                                          AssetWriterInputRef &input, MediaErrorRef *error)
{
    if (m_assetWriter->canApplyOutputSettings(settings, type)) {
        input = std::make_shared<AssetWriterInput>(type, settings, format);
        // The buffers come live, so the input has to keep pace with the source.
        input->expectsMediaDataInRealTime = true;
        input->transform = transform;
        if (m_assetWriter->canAddInput(input)) {
            m_assetWriter->addInput(input);
            return true;
        }
    }
    *error = cannotSetupInputError();
    return false;
}

// Keeps the size of the source and derives the bit rate from its area. A null format gives size 0
// and bit rate 0.
QVariantMap
KXAssetWriterCoordinator::fallbackVideoSettingsForSourceFormatDescription(const FormatDescriptionRef &format)
{
    qCInfo(lcMedia) << "No video settings provided, using default settings";
    const int w = format ? format->width : 0;
    const int h = format ? format->height : 0;
    const int pixels = w * h;
    // Smaller pictures get fewer bits per pixel. 480 x 360 is 172800 pixels, times 4.05 gives
    // 699840; 640 x 480 is 307200, not below the limit, so times 10.1 gives 3102720.
    const float bitsPerPixel = pixels < 640 * 480 ? 4.05f : 10.1f;
    const int bitRate = int(bitsPerPixel * float(pixels));
    return {{MediaKeys::VideoCodec, MediaKeys::VideoCodecH264},
            {MediaKeys::VideoWidth, w},
            {MediaKeys::VideoHeight, h},
            {MediaKeys::VideoCompressionProperties, QVariantMap{{MediaKeys::AverageBitRate, bitRate},
                                                                {MediaKeys::ExpectedSourceFrameRate, 30},
                                                                {MediaKeys::MaxKeyFrameInterval, 30}}}};
}

MediaErrorRef KXAssetWriterCoordinator::cannotSetupInputError()
{
    return makeMediaError(kInputErrorDomain, 0, localized("Recording cannot be started"),
                          localized("Cannot setup asset writer input."));
}

void KXAssetWriterCoordinator::appendVideoSampleBuffer(const SampleBufferRef &buffer)
{
    appendSampleBuffer(buffer, MediaType::Video);
}

void KXAssetWriterCoordinator::appendAudioSampleBuffer(const SampleBufferRef &buffer)
{
    appendSampleBuffer(buffer, MediaType::Audio);
}

// Checks the state twice: here, to refuse buffers that come too early, and again in the block, as
// the state may change while the buffer waits in the queue.
void KXAssetWriterCoordinator::appendSampleBuffer(const SampleBufferRef &buffer, MediaType type)
{
    if (!buffer) {
        qCWarning(lcMedia) << "NULL sample buffer";
        return;
    }
    std::lock_guard<std::mutex> g(m_lock);
    // Only the states before Recording are refused here. Buffers that come during or after the
    // finish pass without a warning and are dropped in the block.
    if (m_status < Recording) {
        qCWarning(lcMedia) << "Not ready to record yet";
        return;
    }
    auto self = shared_from_this();
    m_writingQueue->async([self, buffer, type] {
        AssetWriterInputRef input;
        AssetWriterRef writer;
        {
            std::lock_guard<std::mutex> g(self->m_lock);
            // FinishingDraining lies below this limit on purpose: buffers queued before
            // finishRecording still get into the file.
            if (self->m_status >= FinishingClosing)
                return;
            writer = self->m_assetWriter;
            input = type == MediaType::Video ? self->m_videoInput : self->m_audioInput;
        }
        if (!writer)
            return;
        // m_haveStartedSession is used only in these blocks on the writing queue, never under
        // m_lock.
        if (!self->m_haveStartedSession) {
            if (type != MediaType::Video)
                return; // the movie's timeline begins at its first picture
            // The session starts at this buffer's time even if one of the checks below then drops
            // the buffer.
            writer->startSessionAtSourceTime(buffer->presentationTime);
            self->m_haveStartedSession = true;
        }
        if (!input)
            return;
        // A live source does not wait, so the buffer is dropped instead of holding up those queued
        // behind it.
        if (!input->isReadyForMoreMediaData()) {
            qCWarning(lcMedia).noquote()
                << QStringLiteral("%1 input not ready for more media data, dropping buffer")
                       .arg(mediaTypeName(type));
            return;
        }
        if (writer->status() != AssetWriter::Status::Writing) {
            qCWarning(lcMedia) << "The asset writer is not ready to write, dropping buffer";
            return;
        }
        // The append runs without the lock, which is taken only to record the failure. If the
        // writer names no error, a general one is made so that the delegate still gets one.
        if (!input->appendSampleBuffer(buffer)) {
            std::lock_guard<std::mutex> g(self->m_lock);
            self->transitionToStatus(
                Failed, writer->error()
                            ? writer->error()
                            : makeMediaError(QStringLiteral("AVFoundationErrorDomain"), -11800,
                                             QStringLiteral("The operation could not be completed"),
                                             QStringLiteral("The buffer could not be appended.")));
        }
    });
}

// Ends the recording in two steps: FinishingDraining while the queued buffers are written,
// FinishingClosing once the file is being closed. The result reaches the delegate later.
void KXAssetWriterCoordinator::finishRecording()
{
    std::lock_guard<std::mutex> g(m_lock);
    switch (m_status) {
    case Recording: {
        transitionToStatus(FinishingDraining, nullptr);
        auto self = shared_from_this();
        // Queued behind the buffers appended so far, so they come before the close.
        m_writingQueue->async([self] {
            AssetWriterRef writer;
            {
                std::lock_guard<std::mutex> g(self->m_lock);
                // An append that failed while draining has already moved the status to Failed;
                // there is then nothing left to close.
                if (self->m_status != FinishingDraining)
                    return;
                self->transitionToStatus(FinishingClosing, nullptr);
                writer = self->m_assetWriter;
            }
            // Called after the lock is released because the completion takes it too. The
            // completion holds the writer itself to read its result, since m_assetWriter may be
            // reset.
            writer->finishWriting([self, writer] {
                std::lock_guard<std::mutex> g(self->m_lock);
                if (writer->status() == AssetWriter::Status::Completed)
                    self->transitionToStatus(Finished, nullptr);
                else
                    self->transitionToStatus(Failed, writer->error());
            });
        });
        break;
    }
    // A finish before recording has begun counts as a failure: the delegate gets "Not recording",
    // and a file at the target path is removed, even if prepareToRecord was never called.
    case Idle:
    case Preparing: {
        // Null while idle, and during preparation until the writer has been made.
        if (m_assetWriter)
            m_assetWriter->cancelWriting();
        transitionToStatus(Failed, makeMediaError(QStringLiteral("com.mq.kx.assetwriter"), 0,
                                                  localized("Recording finish abnormal"),
                                                  localized("Not recording")));
        break;
    }
    case Failed:
        qCWarning(lcMedia) << "Recording has failed, nothing to do";
        break;
    default:
        // A finish already under way or done: the file is left alone.
        qCWarning(lcMedia) << "Recording is already finishing, nothing to do";
        break;
    }
}

// The caller must hold m_lock. Everything that needs the lock again, or calls out to the delegate,
// is therefore queued instead of done here.
void KXAssetWriterCoordinator::transitionToStatus(int status, const MediaErrorRef &error)
{
    // A repeated status does nothing, so a second failure causes no second clean-up or callback.
    if (status == m_status)
        return;
    if (status == Finished || status == Failed) {
        const bool deleteFile = status == Failed;
        auto self = shared_from_this();
        // Both end states drop the writer and its inputs; only Failed deletes the file as well,
        // after the coordinator has let go of the writer.
        m_writingQueue->async([self, deleteFile] {
            {
                std::lock_guard<std::mutex> g(self->m_lock);
                self->m_assetWriter.reset();
                self->m_videoInput.reset();
                self->m_audioInput.reset();
            }
            if (deleteFile)
                QFile::remove(self->m_url.toLocalFile());
        });
    }
    m_status = status;
    // Preparing and the two finishing states are internal steps the delegate does not hear of.
    if (status != Recording && status != Finished && status != Failed)
        return;
    // Comes after the status change and the clean-up, which happen with or without a delegate.
    if (!m_delegate || !m_delegateGuard)
        return;
    // Copied while the lock is held, because the block runs later, when setDelegate may have
    // changed the members.
    KXAssetWriterCoordinatorDelegate *delegate = m_delegate;
    QPointer<QObject> guard = m_delegateGuard;
    auto self = shared_from_this();
    m_delegateQueue.async([self, delegate, guard, status, error] {
        // Checked just before the call: the delegate may have gone while the callback waited.
        if (!guard)
            return;
        if (status == Recording)
            delegate->writerCoordinatorDidFinishPreparing(self.get());
        else if (status == Finished)
            delegate->writerCoordinatorDidFinishRecording(self.get());
        else
            delegate->writerCoordinatorDidFailWithError(self.get(), error);
    });
}
