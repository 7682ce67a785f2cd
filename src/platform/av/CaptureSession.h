#pragma once

#include "platform/av/CaptureDevice.h"
#include "platform/av/Media.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

class DispatchQueue;
class Timer;
class CaptureOutput;

enum class VideoOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

// The link of an output to the session's input of one media type.
class CaptureConnection {
public:
    explicit CaptureConnection(MediaType t) : m_type(t) {}
    MediaType mediaType() const { return m_type; }
    bool isVideoOrientationSupported() const { return m_type == MediaType::Video; }
    VideoOrientation videoOrientation() const { return m_orientation; }
    void setVideoOrientation(VideoOrientation o) { m_orientation = o; }
    bool isVideoMirroringSupported() const { return m_type == MediaType::Video; }
    bool automaticallyAdjustsVideoMirroring() const { return m_autoMirror; }
    void setAutomaticallyAdjustsVideoMirroring(bool on) { m_autoMirror = on; }
    bool isVideoMirrored() const { return m_mirrored; }
    // Manual mirroring is accepted only while the automatic adjustment is off.
    void setVideoMirrored(bool on)
    {
        if (!m_autoMirror)
            m_mirrored = on;
    }
    double videoScaleAndCropFactor() const { return m_scaleAndCrop; }
    void setVideoScaleAndCropFactor(double f) { m_scaleAndCrop = f; }
    bool isVideoStabilizationSupported() const { return m_type == MediaType::Video; }
    int preferredVideoStabilizationMode() const { return m_stabilization; }
    void setPreferredVideoStabilizationMode(int m) { m_stabilization = m; }

private:
    MediaType m_type;
    VideoOrientation m_orientation = VideoOrientation::LandscapeRight;
    bool m_autoMirror = true;
    bool m_mirrored = false;
    double m_scaleAndCrop = 1.0;
    int m_stabilization = 0;
};

// Receives the buffers of a data output on the output's queue.
class CaptureSampleBufferDelegate {
public:
    virtual ~CaptureSampleBufferDelegate() = default;
    virtual void captureOutput(CaptureOutput *output, const SampleBufferRef &buffer,
                               CaptureConnection *connection) = 0;
};

class CaptureOutput {
public:
    virtual ~CaptureOutput() = default;
    virtual MediaType mediaType() const = 0;
    // The connection of the given type once the output is in a session, else nullptr.
    CaptureConnection *connectionWithMediaType(MediaType t) const
    {
        return (m_connection && m_connection->mediaType() == t) ? m_connection.get() : nullptr;
    }

private:
    friend class CaptureSession;
    std::unique_ptr<CaptureConnection> m_connection;
};
using CaptureOutputRef = std::shared_ptr<CaptureOutput>;

// Video or audio data output: each buffer goes to its delegate on its queue.
class CaptureDataOutput : public CaptureOutput, public std::enable_shared_from_this<CaptureDataOutput> {
public:
    explicit CaptureDataOutput(MediaType t) : m_type(t) {}
    MediaType mediaType() const override { return m_type; }
    void setSampleBufferDelegate(CaptureSampleBufferDelegate *delegate, std::shared_ptr<DispatchQueue> queue);
    std::shared_ptr<DispatchQueue> sampleBufferCallbackQueue() const;
    bool alwaysDiscardsLateVideoFrames = true;
    QVariantMap videoSettings;
    // The audio settings for writing an MPEG-4 file from this output.
    QVariantMap recommendedAudioSettingsForAssetWriter() const;
    void deliver(const SampleBufferRef &buffer);
    // Buffers queued but not yet handed to the delegate.
    int pendingDeliveries() const { return m_pending.load(); }

private:
    MediaType m_type;
    mutable std::mutex m_lock; // "capture.dataoutput"
    CaptureSampleBufferDelegate *m_delegate = nullptr;
    std::shared_ptr<DispatchQueue> m_queue;
    std::atomic<int> m_pending{0};
};

// Still pictures of the current frame.
class CaptureStillImageOutput : public CaptureOutput {
public:
    MediaType mediaType() const override { return MediaType::Video; }
    using StillHandler = std::function<void(SampleBufferRef buffer, MediaErrorRef error)>;
    // Answers on a thread of the capture system: the frame turned for the connection's
    // orientation (mirrored when asked), or an error when the session shows nothing.
    void captureStillImageAsynchronouslyFromConnection(CaptureConnection *connection, StillHandler handler);
    static QByteArray jpegStillImageNSDataRepresentation(const SampleBufferRef &buffer);

private:
    friend class CaptureSession;
    std::function<SampleBufferRef()> m_latestFrame;
};

inline const QString CaptureSessionPresetHigh = QStringLiteral("AVCaptureSessionPresetHigh");

// The running session: 30 landscape 1920 x 1080 frames a second from the camera input and
// 48 kHz tone buffers from the microphone, on platform::Timer (the test clock in tests).
class CaptureSession : public QObject {
    Q_OBJECT
public:
    explicit CaptureSession(QObject *parent = nullptr);
    ~CaptureSession() override;

    static constexpr int kFrameWidth = 1920;
    static constexpr int kFrameHeight = 1080;
    static constexpr int kFramesPerSecond = 30;
    static constexpr int kAudioSampleRate = 48000;

    bool canAddInput(const CaptureDeviceInputRef &input) const;
    void addInput(const CaptureDeviceInputRef &input);
    void removeInput(const CaptureDeviceInputRef &input);
    QList<CaptureDeviceInputRef> inputs() const;
    bool canAddOutput(const CaptureOutputRef &output) const;
    void addOutput(const CaptureOutputRef &output);
    QList<CaptureOutputRef> outputs() const;
    bool canSetSessionPreset(const QString &preset) const { return preset == CaptureSessionPresetHigh; }
    void setSessionPreset(const QString &preset) { m_preset = preset; }
    QString sessionPreset() const { return m_preset; }
    void beginConfiguration();
    void commitConfiguration();
    int configurationCommits() const { return m_commits; }

    // Safe from any thread; the delivery itself runs on the main thread.
    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_running.load(); }

    // The camera in use (the session's video input), or nullptr.
    CaptureDeviceRef currentCamera() const;
    // The latest frame, for previews and stills.
    SampleBufferRef latestVideoFrame() const;
    int framesDelivered() const { return m_frameIndex; }
    // Previews register here (main thread).
    void addFrameObserver(QObject *owner, std::function<void(const SampleBufferRef &)> fn);

    // Draws the camera's picture for frame n: the scene a test set, else a pattern that
    // moves and differs between the cameras.
    static QImage renderFrame(const CaptureDevice &camera, int64_t n);
    // The exif brightness a frame reports: mean luminance mapped to about -4 ... 10.
    static double brightnessOf(const QImage &frame);

private:
    void tick();
    void applyRunning(bool run);

    mutable std::mutex m_lock; // "capture.session"
    QList<CaptureDeviceInputRef> m_inputs;
    QList<CaptureOutputRef> m_outputs;
    QString m_preset;
    int m_configDepth = 0;
    int m_commits = 0;
    std::atomic<bool> m_running{false};
    Timer *m_timer = nullptr;
    int64_t m_frameIndex = 0;
    SampleBufferRef m_latest;
    std::vector<std::pair<QPointer<QObject>, std::function<void(const SampleBufferRef &)>>> m_observers;
    FormatDescriptionRef m_videoFormat;
    FormatDescriptionRef m_audioFormat;
};

} // namespace platform
