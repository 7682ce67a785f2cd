#pragma once

#include "platform/av/Media.h"

#include <QString>
#include <QVariantMap>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace av {
class MovieEncoder;
struct EncoderPicture;
} // namespace av
class AssetWriter;

// One track of a movie writer: its output settings, source format hint and transform.
// "Ready for more data" is a bounded queue in front of the encoder.
class AssetWriterInput {
public:
    AssetWriterInput(MediaType type, const QVariantMap &outputSettings,
                     FormatDescriptionRef sourceFormatHint);
    MediaType mediaType() const { return m_type; }
    QVariantMap outputSettings() const { return m_settings; }
    FormatDescriptionRef sourceFormatHint() const { return m_hint; }
    bool expectsMediaDataInRealTime = false;
    QTransform transform = Transforms::identity();
    bool isReadyForMoreMediaData() const;
    // Queues the buffer for encoding; false when the writer is not writing or the queue is full.
    bool appendSampleBuffer(const SampleBufferRef &buffer);

    static constexpr int kVideoQueueLimit = 8;
    static constexpr int kAudioQueueLimit = 32;

private:
    friend class AssetWriter;
    MediaType m_type;
    QVariantMap m_settings;
    FormatDescriptionRef m_hint;
    AssetWriter *m_writer = nullptr;
    std::atomic<int> m_queued{0};
};
using AssetWriterInputRef = std::shared_ptr<AssetWriterInput>;

// An MPEG-4 movie written with libavformat (in the media module): H.264 (libx264, Baseline) and AAC, encoded
// on a thread of the writer's own, the track transform stored as the display matrix.
class AssetWriter {
public:
    enum class Status { Unknown = 0, Writing = 1, Completed = 2, Failed = 3, Cancelled = 4 };

    // nullptr with an error when the file cannot be made (a bad folder, an unknown type).
    static std::shared_ptr<AssetWriter> make(const QString &path, const QString &fileType,
                                             MediaErrorRef *error);
    ~AssetWriter();

    QString path() const { return m_path; }
    bool canApplyOutputSettings(const QVariantMap &settings, MediaType type) const;
    bool canAddInput(const AssetWriterInputRef &input) const;
    void addInput(const AssetWriterInputRef &input);
    bool shouldOptimizeForNetworkUse = false;

    bool startWriting();
    void startSessionAtSourceTime(MediaTime t);
    Status status() const { return m_status.load(); }
    MediaErrorRef error() const;
    // Encodes what is queued, closes the file and calls back on the writer's thread.
    void finishWriting(std::function<void()> completion);
    void cancelWriting();

    // Buffers queued in every writer of the process (tests wait for 0).
    static int totalQueued();
    static bool waitUntilAllDrained(int timeoutMs = 10000);

    // Encoder counters (tests and benchmarks).
    int videoFramesEncoded() const { return m_videoFrames.load(); }
    int buffersDropped() const { return m_dropped.load(); }

    // Benchmarks: when each picture was appended, converted and encoded (steady-clock
    // seconds), for every writer of the process while tracing is on.
    struct PictureTrace {
        MediaTime presentationTime;
        double appended = 0, converted = 0, encoded = 0;
        bool dropped = false; // the queue was full
    };
    static void setTracing(bool on);
    static std::vector<PictureTrace> takeTrace();

private:
    AssetWriter(const QString &path);
    friend class AssetWriterInput;
    bool enqueue(AssetWriterInput *input, const SampleBufferRef &buffer);
    void convert(); // the converting thread: pictures scaled ahead of the encoder
    void run();     // the encoding thread
    void fail(const QString &why);

    QString m_path;
    std::unique_ptr<av::MovieEncoder> m_impl;
    std::vector<AssetWriterInputRef> m_inputs;
    std::atomic<Status> m_status{Status::Unknown};
    mutable std::mutex m_lock; // "asset.writer"
    std::condition_variable m_wake;
    struct Job {
        AssetWriterInput *input = nullptr;
        SampleBufferRef buffer;
        std::function<void()> finish;
        std::shared_ptr<av::EncoderPicture> picture; // converted, for the encoder
        int trace = -1;                              // index in the trace while tracing
    };
    std::deque<Job> m_jobs;    // to convert, in order
    std::deque<Job> m_encodes; // converted, to encode, in order
    std::condition_variable m_encodeWake;
    // Waits for the queue's next job and the session's start; false once stopped.
    bool takeJob(std::condition_variable &wake, std::deque<Job> &queue, Job &job, MediaTime &start);
    bool m_stop = false;
    MediaErrorRef m_error;
    MediaTime m_sessionStart;
    std::thread m_convertThread;
    std::thread m_thread;
    std::atomic<int> m_videoFrames{0};
    std::atomic<int> m_dropped{0};
};
using AssetWriterRef = std::shared_ptr<AssetWriter>;

} // namespace platform
