/*
 * Defines the states of one movie recording, the interface that reports them and the coordinator
 * that moves through them. The calls follow a fixed order: add tracks and set the delegate,
 * prepareToRecord, append buffers once preparation is reported, then finishRecording. Preparation
 * and finishing return at once, and their outcome comes through the delegate. A coordinator does
 * not go back to Idle, so each recording needs a new one.
 */
#pragma once

#include "platform/av/AssetWriter.h"
#include "platform/av/CallbackQueue.h"
#include "platform/av/Media.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>
#include <mutex>

class KXAssetWriterCoordinator;

// Called on the queue given to setDelegate. A failure can come instead of the end of preparation
// or after it; a finished recording has always been prepared first.
class KXAssetWriterCoordinatorDelegate {
public:
    virtual ~KXAssetWriterCoordinatorDelegate() = default;
    virtual void writerCoordinatorDidFinishPreparing(KXAssetWriterCoordinator *coordinator) = 0;
    virtual void writerCoordinatorDidFailWithError(KXAssetWriterCoordinator *coordinator,
                                                   const platform::MediaErrorRef &error) = 0;
    virtual void writerCoordinatorDidFinishRecording(KXAssetWriterCoordinator *coordinator) = 0;
};

// Writes one MPEG-4 movie from live sample buffers; made for one recording, then dropped.
class KXAssetWriterCoordinator : public std::enable_shared_from_this<KXAssetWriterCoordinator> {
public:
    // The order of the values matters: the append code compares them with < Recording and >=
    // FinishingClosing, so a new state must be put where those tests stay right.
    enum Status {
        Idle = 0,
        Preparing = 1,
        Recording = 2,
        FinishingDraining = 3,
        FinishingClosing = 4,
        Finished = 5,
        Failed = 6
    };

    // The only way to make one: the queued blocks use shared_from_this, which needs an owning
    // shared pointer.
    static std::shared_ptr<KXAssetWriterCoordinator> initWithURL(const QUrl &url);
    ~KXAssetWriterCoordinator();

    // Empty settings mean H.264 at the source's size, with a bit rate worked out from it.
    void addVideoTrackWithSourceFormatDescription(const platform::FormatDescriptionRef &format,
                                                  const QVariantMap &settings);
    void addAudioTrackWithSourceFormatDescription(const platform::FormatDescriptionRef &format,
                                                  const QVariantMap &settings);
    // Read once during preparation; a later change does not affect the movie.
    void setVideoTrackTransform(const QTransform &t);
    QTransform videoTrackTransform() const;
    // The delegate is held weakly through its QObject guard.
    void setDelegate(KXAssetWriterCoordinatorDelegate *delegate, QObject *guard,
                     const platform::CallbackQueue &queue);
    void prepareToRecord();
    // A buffer may be dropped without the caller being told: too early, too late, or while the
    // input is busy.
    void appendVideoSampleBuffer(const platform::SampleBufferRef &buffer);
    void appendAudioSampleBuffer(const platform::SampleBufferRef &buffer);
    void finishRecording();

    int status() const;
    // Needs no lock, since m_url is set only in the constructor.
    QUrl URL() const { return m_url; }
    std::shared_ptr<platform::DispatchQueue> writingQueue() const { return m_writingQueue; }
    platform::AssetWriterRef assetWriter() const;

    static QVariantMap
    fallbackVideoSettingsForSourceFormatDescription(const platform::FormatDescriptionRef &format);
    static platform::MediaErrorRef cannotSetupInputError();

private:
    explicit KXAssetWriterCoordinator(const QUrl &url);
    void appendSampleBuffer(const platform::SampleBufferRef &buffer, platform::MediaType type);
    void transitionToStatus(int status, const platform::MediaErrorRef &error); // lock held
    void prepare();
    bool setupAssetWriterVideoInput(const platform::FormatDescriptionRef &format, const QTransform &transform,
                                    const QVariantMap &settings, platform::MediaErrorRef *error);
    bool setupAssetWriterAudioInput(const platform::FormatDescriptionRef &format, const QVariantMap &settings,
                                    platform::MediaErrorRef *error);
    // The first track of its kind only, and only while idle.
    void addTrack(const platform::FormatDescriptionRef &format, const QVariantMap &settings,
                  platform::FormatDescriptionRef &trackFormat, QVariantMap &trackSettings,
                  bool &settingsGiven, const char *secondTrackWarning);
    // The writer's input is kept in `input` even when the writer refuses it.
    bool setupInput(platform::MediaType type, const platform::FormatDescriptionRef &format,
                    const QTransform &transform, const QVariantMap &settings,
                    platform::AssetWriterInputRef &input, platform::MediaErrorRef *error);

    mutable std::mutex m_lock; // "the coordinator": status, tracks, delegate
    int m_status = Idle;
    // Runs the appends, the close and the clean-up, so that the file is closed behind the buffers
    // queued before it.
    std::shared_ptr<platform::DispatchQueue> m_writingQueue;
    platform::CallbackQueue m_delegateQueue;
    KXAssetWriterCoordinatorDelegate *m_delegate = nullptr;
    // The delegate interface is no QObject, so this one stands for its lifetime; with a null guard
    // no callback is sent.
    QPointer<QObject> m_delegateGuard;
    QUrl m_url;
    platform::AssetWriterRef m_assetWriter;
    // Set at the first video buffer; audio that comes earlier is dropped.
    bool m_haveStartedSession = false;
    platform::FormatDescriptionRef m_audioFormat;
    QVariantMap m_audioSettings;
    bool m_audioSettingsGiven = false;
    platform::AssetWriterInputRef m_audioInput;
    platform::FormatDescriptionRef m_videoFormat;
    QVariantMap m_videoSettings;
    bool m_videoSettingsGiven = false;
    platform::AssetWriterInputRef m_videoInput;
    // A quarter turn unless setVideoTrackTransform gives another; audio gets the identity.
    QTransform m_videoTrackTransform = platform::Transforms::rotateHalfPi();
};
