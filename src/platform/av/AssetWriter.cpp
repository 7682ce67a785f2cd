/*
 * Writes a movie through two queues with one thread each. An appended buffer becomes a job in
 * m_jobs; the convert thread prepares pictures for the encoder and moves each job on to m_encodes,
 * where the run thread encodes it. Jobs keep their order through both queues, so a finish job,
 * which has no input, follows the buffers queued before it. Inputs must be added before
 * startWriting, and buffers are encoded only under a valid session start. m_lock guards the
 * queues, the session start and the error.
 */
#include "platform/av/AssetWriter.h"

#include "platform/Locked.h"
#include "platform/av/MediaBackend.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <chrono>
#include <utility>

namespace platform {

namespace {
// Buffers of all writers together, from enqueue until they are encoded or discarded;
// waitUntilAllDrained watches it. Finish jobs are not counted.
std::atomic<int> g_totalQueued{0};

std::atomic<bool> g_tracing{false};
// enqueue takes this while it holds m_lock, so code that holds it must not go on to take a
// writer's m_lock.
std::mutex g_traceLock; // "asset.writer.trace"
std::vector<AssetWriter::PictureTrace> g_trace;

double traceNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Marks a stage of a traced picture.
void traceStage(int index, double AssetWriter::PictureTrace::*stage)
{
    // -1 stands for a job that is not traced.
    if (index < 0)
        return;
    // Read before the lock, so time spent waiting for it is not measured as part of the stage.
    const double now = traceNow();
    std::lock_guard lock(g_traceLock);
    // The list may have been emptied since the picture was queued; an index past its end is
    // ignored.
    if (index < int(g_trace.size()))
        g_trace[size_t(index)].*stage = now;
}

const QString kErrorDomain = QStringLiteral("AVFoundationErrorDomain");

// A missing key and a value that does not convert to a number both give the fallback.
int settingInt(const QVariantMap &m, const QString &key, int fallback)
{
    bool ok = false;
    const int v = m.value(key).toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

// ---- input

AssetWriterInput::AssetWriterInput(MediaType type, const QVariantMap &outputSettings,
                                   FormatDescriptionRef hint)
    : m_type(type), m_settings(outputSettings), m_hint(std::move(hint))
{
}

bool AssetWriterInput::isReadyForMoreMediaData() const
{
    if (!m_writer || m_writer->status() != AssetWriter::Status::Writing)
        return false;
    // The count goes down only after the encode step, so a buffer still being converted or encoded
    // takes up a place too.
    return m_queued.load() < (m_type == MediaType::Video ? kVideoQueueLimit : kAudioQueueLimit);
}

bool AssetWriterInput::appendSampleBuffer(const SampleBufferRef &buffer)
{
    if (!m_writer || !buffer)
        return false;
    return m_writer->enqueue(this, buffer);
}

// ---- writer

AssetWriter::AssetWriter(const QString &path) : m_path(path) {}

std::shared_ptr<AssetWriter> AssetWriter::make(const QString &path, const QString &fileType,
                                               MediaErrorRef *error)
{
    auto refuse = [&](int code, const QString &why) -> std::shared_ptr<AssetWriter> {
        if (error)
            *error = makeMediaError(kErrorDomain, code, QStringLiteral("Cannot Save"), why);
        return nullptr;
    };
    if (fileType != MediaKeys::FileTypeMPEG4)
        return refuse(-11822, QStringLiteral("The file type is not supported."));
    const QFileInfo info(path);
    if (path.isEmpty() || !info.absoluteDir().exists())
        return refuse(-11800, QStringLiteral("The folder of the movie does not exist."));
    if (info.exists())
        return refuse(-11823, QStringLiteral("A file already exists at the movie's path."));
    std::shared_ptr<AssetWriter> w(new AssetWriter(path));
    w->m_impl = av::backend().movieEncoder(path);
    if (!w->m_impl)
        return refuse(-11800, QStringLiteral("The movie container could not be made."));
    return w;
}

AssetWriter::~AssetWriter()
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_stop = true;
        // These are the jobs no thread has taken yet; a job already taken is subtracted by the
        // thread that holds it.
        for (const auto *queue : {&m_jobs, &m_encodes})
            for (const Job &j : *queue)
                g_totalQueued -= j.input ? 1 : 0;
        m_jobs.clear();
        m_encodes.clear();
    }
    m_wake.notify_all();
    m_encodeWake.notify_all();
    if (m_convertThread.joinable())
        m_convertThread.join(); // never the caller: it ends with the finish, before the completion runs
    if (m_thread.joinable()) {
        // The completion runs on this thread and may release the last reference to the writer. A
        // thread cannot join itself, so it is detached in that case.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

bool AssetWriter::canApplyOutputSettings(const QVariantMap &settings, MediaType type) const
{
    if (type == MediaType::Video) {
        // 1280 x 720 passes; 1281 x 720 fails for its odd width and 4098 x 2160 for being wider
        // than 4096.
        const int w = settingInt(settings, MediaKeys::VideoWidth, 0);
        const int h = settingInt(settings, MediaKeys::VideoHeight, 0);
        return settings.value(MediaKeys::VideoCodec).toString() == MediaKeys::VideoCodecH264 && w > 0 &&
               h > 0 && w % 2 == 0 && h % 2 == 0 && w <= 4096 && h <= 4096;
    }
    return settingInt(settings, MediaKeys::FormatID, 0) == MediaKeys::FormatMPEG4AAC;
}

bool AssetWriter::canAddInput(const AssetWriterInputRef &input) const
{
    // An input that already has a writer is refused, and so is any input once writing has begun.
    if (!input || m_status.load() != Status::Unknown || input->m_writer)
        return false;
    for (const auto &i : m_inputs)
        if (i->mediaType() == input->mediaType())
            return false;
    return canApplyOutputSettings(input->outputSettings(), input->mediaType());
}

void AssetWriter::addInput(const AssetWriterInputRef &input)
{
    if (!canAddInput(input))
        return;
    input->m_writer = this;
    m_inputs.push_back(input);
}

MediaErrorRef AssetWriter::error() const
{
    return lockedCopy(m_lock, m_error);
}

void AssetWriter::fail(const QString &why)
{
    // The first reason is kept when more failures follow. The error is set before the status, so a
    // caller who sees Failed can already read it.
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_error)
        m_error =
            makeMediaError(kErrorDomain, -11800, QStringLiteral("The operation could not be completed"), why);
    m_status = Status::Failed;
}

bool AssetWriter::startWriting()
{
    if (m_status.load() != Status::Unknown)
        return false;
    // The encoder answers with a reason, where empty text means success. A failure here leaves the
    // writer in Failed with neither thread started.
    for (const auto &input : m_inputs) {
        const QString why = input->mediaType() == MediaType::Video
                                ? m_impl->addVideo(input->outputSettings(), input->transform)
                                : m_impl->addAudio(input->outputSettings());
        if (!why.isEmpty()) {
            fail(why);
            return false;
        }
    }
    if (const QString why = m_impl->begin(m_path, shouldOptimizeForNetworkUse); !why.isEmpty()) {
        fail(why);
        return false;
    }
    // From here on enqueue accepts buffers, so the encoder has to be set up completely before
    // this.
    m_status = Status::Writing;
    m_convertThread = std::thread([this] { convert(); });
    m_thread = std::thread([this] { run(); });
    return true;
}

void AssetWriter::startSessionAtSourceTime(MediaTime t)
{
    // Each job is paired with the start that is set when a thread takes it. While that is invalid,
    // buffers pass through the queues without being encoded.
    lockedSet(m_lock, m_sessionStart, t);
}

bool AssetWriter::enqueue(AssetWriterInput *input, const SampleBufferRef &buffer)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_status.load() != Status::Writing || m_stop)
            return false;
        const int limit = input->mediaType() == MediaType::Video ? AssetWriterInput::kVideoQueueLimit
                                                                 : AssetWriterInput::kAudioQueueLimit;
        const bool traced = g_tracing && input->mediaType() == MediaType::Video;
        int trace = -1;
        if (traced) {
            std::lock_guard lock(g_traceLock);
            trace = int(g_trace.size());
            // Recorded before the limit is applied, so a refused picture shows up as well, with
            // its last field true and both later stages left at 0.
            g_trace.push_back({buffer->presentationTime, traceNow(), 0, 0, input->m_queued.load() >= limit});
        }
        // A full queue refuses the buffer instead of making the caller wait for the encoder.
        if (input->m_queued.load() >= limit) {
            ++m_dropped;
            return false;
        }
        // Both counts rise under the same lock as the push, so a cancel never finds a queued job
        // that was not counted.
        ++input->m_queued;
        ++g_totalQueued;
        Job job{input, buffer, {}};
        job.trace = trace;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

void AssetWriter::finishWriting(std::function<void()> completion)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_status.load() != Status::Writing || m_stop) {
            // Nothing to finish: answer at once, on a thread of our own as the platform does.
            std::thread([completion] {
                if (completion)
                    completion();
            }).detach();
            return;
        }
        // The missing input marks this as the finish job. It goes to the back of the queue, so
        // buffers accepted earlier are handled first.
        m_jobs.push_back(Job{nullptr, nullptr, completion ? completion : [] {}});
    }
    m_wake.notify_one();
}

void AssetWriter::cancelWriting()
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_status.load() == Status::Completed || m_status.load() == Status::Failed)
            return;
        // Changed under the lock that takeJob waits with; otherwise a thread could test the flag,
        // miss the notification and sleep on.
        m_stop = true;
        for (auto *queue : {&m_jobs, &m_encodes}) {
            for (auto &j : *queue) {
                if (j.input) {
                    --j.input->m_queued;
                    --g_totalQueued;
                }
            }
            // With the queues empty, the destructor does not subtract these jobs a second time.
            queue->clear();
        }
        // This also holds for a writer that has not begun: startWriting asks for Unknown and will
        // then refuse.
        m_status = Status::Cancelled;
    }
    m_wake.notify_all();
    m_encodeWake.notify_all();
}

// Sleeps until the queue has a job or the writer stops, and a stop wins over jobs still waiting.
// False tells the calling thread to end.
bool AssetWriter::takeJob(std::condition_variable &wake, std::deque<Job> &queue, Job &job, MediaTime &start)
{
    std::unique_lock<std::mutex> g(m_lock);
    wake.wait(g, [&] { return m_stop || !queue.empty(); });
    if (m_stop)
        return false;
    job = std::move(queue.front());
    queue.pop_front();
    start = m_sessionStart;
    return true;
}

void AssetWriter::convert()
{
    while (true) {
        Job job;
        MediaTime start;
        if (!takeJob(m_wake, m_jobs, job, start))
            return;
        const bool finish = !job.input;
        const SampleBufferRef &b = job.buffer;
        // Only pictures are converted. Audio and the finish job pass through unchanged to keep
        // their place in the order, and a picture left unconverted is skipped by run, which still
        // lowers its counts.
        if (!finish && start.isValid() && b->mediaType == MediaType::Video &&
            job.input->mediaType() == MediaType::Video && !b->image.isNull() && m_status == Status::Writing) {
            // Done without the lock, so appends can go on during the conversion.
            job.picture = m_impl->convertVideo(*b, start);
            traceStage(job.trace, &PictureTrace::converted);
        }
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (m_stop) {
                // Cancelled while this one was converting: it leaves the count with the rest.
                if (job.input) {
                    --job.input->m_queued;
                    --g_totalQueued;
                }
                return;
            }
            m_encodes.push_back(std::move(job));
        }
        m_encodeWake.notify_one();
        if (finish)
            return;
    }
}

void AssetWriter::run()
{
    av::MovieEncoder &d = *m_impl;
    // After the first failure the loop goes on taking jobs to bring the counts down, but encodes
    // no more of them.
    QString failure;
    while (true) {
        Job job;
        MediaTime start;
        if (!takeJob(m_encodeWake, m_encodes, job, start))
            break;
        if (job.input) {
            const SampleBufferRef b = job.buffer;
            // Noted before encoding, so that only the job which causes the failure reports it.
            const bool failed = !failure.isEmpty();
            if (!failed && job.picture) {
                d.encodeVideo(*job.picture, &failure);
                ++m_videoFrames;
                traceStage(job.trace, &PictureTrace::encoded);
            } else if (!failed && start.isValid() && b->mediaType == MediaType::Audio &&
                       job.input->mediaType() == MediaType::Audio) {
                d.encodeAudio(*b, start, &failure);
            }
            if (!failed && !failure.isEmpty())
                fail(failure);
            job = Job{job.input}; // the pictures go before the queue has room again
            --job.input->m_queued;
            --g_totalQueued;
            continue;
        }
        // Finish: flush the encoders and close the file.
        const QString why = d.finish(!failure.isEmpty());
        // Completed needs both an encode without failure and a finish without one; an earlier
        // encode failure has already set Failed.
        if (!why.isEmpty())
            fail(why);
        else if (failure.isEmpty())
            m_status = Status::Completed;
        // The completion may destroy the writer, so no member may be used after this call.
        if (job.finish)
            job.finish();
        return;
    }
    // Reached only when a stop breaks the loop; the finish job returns before it.
    d.close();
}

void AssetWriter::setTracing(bool on)
{
    std::lock_guard lock(g_traceLock);
    g_tracing = on;
    // Switching tracing on or off discards what was recorded so far.
    g_trace.clear();
}

std::vector<AssetWriter::PictureTrace> AssetWriter::takeTrace()
{
    std::lock_guard lock(g_traceLock);
    return std::exchange(g_trace, {});
}

int AssetWriter::totalQueued()
{
    return g_totalQueued.load();
}

bool AssetWriter::waitUntilAllDrained(int timeoutMs)
{
    // -1 waits without limit and 0 only looks once. Reaching zero means that no buffer is left,
    // not that the files are finished, since finish jobs are not in the count.
    QDeadlineTimer deadline(timeoutMs);
    while (g_totalQueued.load() > 0) {
        if (deadline.hasExpired())
            return false;
        QThread::usleep(200);
    }
    return true;
}

} // namespace platform
