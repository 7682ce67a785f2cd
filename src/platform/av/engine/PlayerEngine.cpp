/*
 * Feeds a player with decoded pictures and sound, and opens the audio device that plays the
 * samples. A feed's thread loops between two jobs: carrying out the latest seek, and decoding
 * packets until enough pictures are queued. Pictures and sounds go into queues shared with the
 * consumer under one mutex, and the condition variable wakes the thread when there is room, a seek
 * or a stop. A seek empties the queues and stamps them with its generation. The feed must have
 * opened successfully before it is started.
 */
#include "platform/av/MediaBackend.h"
#include "platform/av/engine/Decoding.h"
#include "platform/av/engine/Engine.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <atomic>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace platform::av::engine {

namespace {
constexpr size_t kFramesAhead = 6; // decoded pictures kept ahead of the playback time
// Slack in seconds, one microsecond, for comparing times that went through floating-point
// division.
constexpr double kEpsilon = 1e-6;
constexpr int kAudioRate = 44100;
constexpr int kAudioChannels = 2;

// Demuxes and decodes on its own thread, a few pictures ahead of what the main thread
// has taken. Everything it shares is under `mutex`.
class Feed final : public PlayerFeed {
public:
    // Each early return leaves ok unset, so ok tells that the file has a video stream with an open
    // decoder.
    explicit Feed(const QString &path) : m_in(openMovie(path))
    {
        if (!m_in)
            return;
        m_video = av_find_best_stream(m_in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_video < 0)
            return;
        m_vdec = std::make_unique<StreamDecoder>(m_in.get(), m_video);
        if (!m_vdec->isOpen())
            return;
        const int audio = av_find_best_stream(m_in.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (audio >= 0) {
            auto a = std::make_unique<StreamDecoder>(m_in.get(), audio);
            // Sound is optional: if its decoder does not open, m_adec stays null and the movie
            // plays without sound.
            if (a->isOpen()) {
                m_adec = std::move(a);
                m_audio = audio;
            }
        }
        const AVStream *st = m_in->streams[m_video];
        const AVRational fr = st->r_frame_rate.num > 0 ? st->r_frame_rate : st->avg_frame_rate;
        // The interval is the inverted rate: 30000/1001 pictures a second gives 1001/30000, about
        // 0.0334 s. With no known rate, 30 a second is assumed.
        frameInterval = fr.num > 0 ? double(fr.den) / fr.num : 1.0 / 30;
        // An unknown duration is AV_NOPTS_VALUE, which is negative, so the test for a positive
        // number also leads it to the stream's own duration, counted in the stream's time base.
        duration = m_in->duration > 0 ? double(m_in->duration) / AV_TIME_BASE
                                      : (st->duration > 0 ? st->duration * av_q2d(st->time_base) : 0);
        transform = displayTransform(st);
        m_pkt = av_packet_alloc();
        ok = true;
    }
    ~Feed() override
    {
        {
            // The flag is set under the mutex so that the thread cannot miss it between testing
            // its wait condition and falling asleep.
            std::lock_guard lock(mutex);
            m_stop = true;
        }
        cv.notify_all();
        // The thread uses m_pkt and the decoders, so it has to end before they are freed. A feed
        // that was never started has nothing to join.
        if (m_thread.joinable())
            m_thread.join();
        av_packet_free(&m_pkt);
    }

    void start(std::function<void()> news) override
    {
        // Stored before the thread exists, which lets the thread read m_news without a lock.
        m_news = std::move(news);
        m_thread = std::thread([this] { run(); });
    }
    void requestSeek(const SeekRequest &r) override
    {
        {
            std::lock_guard lock(mutex);
            // Only the newest request is kept; one that has not been picked up yet is overwritten.
            // The notification also wakes a pushFrame that waits for room.
            m_seek = r;
            m_seekPending = true;
        }
        cv.notify_all();
    }
    // Main thread: clears the "news posted" mark before reading.
    void newsTaken() override { m_newsPosted = false; }

private:
    void post()
    {
        // Runs on the feed's thread. However many pictures arrive, m_news is called once until
        // newsTaken clears the mark.
        if (!m_newsPosted.exchange(true) && m_news)
            m_news();
    }
    bool stale()
    {
        std::lock_guard lock(mutex);
        return m_stop || m_seekPending;
    }
    void pushFrame(Frame f)
    {
        {
            std::unique_lock lock(mutex);
            // Blocks while six pictures are queued, which paces the whole decoding. Whoever takes
            // pictures must notify cv, or the thread sleeps on.
            cv.wait(lock, [&] { return m_stop || m_seekPending || frames.size() < kFramesAhead; });
            // A picture decoded before a pending seek belongs to the old position and is dropped.
            if (m_stop || m_seekPending)
                return;
            frames.push_back(std::move(f));
        }
        cv.notify_all();
        post();
    }
    void pushSound(Sound s, double notBefore)
    {
        if (s.samples.empty())
            return;
        // Samples are interleaved, so 2048 of them are 1024 per channel, about 0.023 s. With
        // notBefore at 5.0, a chunk starting at 4.97 ends at 4.993 and is dropped, while one
        // starting at 4.99 ends at 5.013 and is kept whole.
        const double end = s.seconds + double(s.samples.size() / kAudioChannels) / kAudioRate;
        if (end <= notBefore + kEpsilon)
            return;
        std::lock_guard lock(mutex);
        if (!m_seekPending && !m_stop)
            sounds.push_back(std::move(s));
    }
    void decodeSound(const AVPacket *pkt, double notBefore)
    {
        if (!m_adec || !m_adec->send(pkt))
            return;
        const AVStream *st = m_in->streams[m_audio];
        while (AVFrame *f = m_adec->receive()) {
            Sound s;
            const int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
            // A chunk without a timestamp continues where the previous one ended. m_nextSoundAt
            // therefore advances for dropped chunks too.
            s.seconds = ts == AV_NOPTS_VALUE ? m_nextSoundAt : streamSeconds(st, ts);
            m_sound.convert(f, &s.samples);
            m_nextSoundAt = s.seconds + double(s.samples.size() / kAudioChannels) / kAudioRate;
            pushSound(std::move(s), notBefore);
        }
    }
    // Reads one packet and decodes it; pictures go to `picture`. False at the end.
    template <typename F> bool step(F &&picture, double soundNotBefore)
    {
        const AVStream *st = m_in->streams[m_video];
        auto pictures = [&] {
            while (AVFrame *f = m_vdec->receive()) {
                const int64_t ts =
                    f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
                Frame out{m_converter.toImage(f), streamSeconds(st, ts)};
                if (!out.image.isNull() && !picture(std::move(out)))
                    return false;
            }
            return true;
        };
        // A drained decoder takes no more packets until it is flushed, so reading stays off until
        // doSeek clears the mark.
        if (m_drained)
            return false;
        if (av_read_frame(m_in.get(), m_pkt) < 0) {
            m_drained = true;
            m_vdec->send(nullptr);
            pictures();
            decodeSound(nullptr, soundNotBefore);
            return false;
        }
        if (m_pkt->stream_index == m_video) {
            m_vdec->send(m_pkt);
            av_packet_unref(m_pkt);
            return pictures();
        }
        if (m_pkt->stream_index == m_audio)
            decodeSound(m_pkt, soundNotBefore);
        av_packet_unref(m_pkt);
        return true;
    }

    void doSeek(const SeekRequest &r)
    {
        const AVStream *st = m_in->streams[m_video];
        // With seconds 10, before 2 and after 1, a key frame between 8 and 11 may stand in for the
        // exact time. With both tolerances zero the seek is exact.
        const double lower = r.seconds - r.before, upper = r.seconds + r.after;
        const std::optional<double> key =
            (r.before > 0 || r.after > 0) ? nearestKeyFrame(st, r.seconds, lower, upper) : std::nullopt;
        const double target = key ? *key : r.seconds;
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        m_vdec->flush();
        if (m_adec)
            m_adec->flush();
        m_drained = false;
        // The stream's start time is added because target counts from the start of the stream. The
        // slack keeps a quotient such as 1499.9999999 from being cut to 1499 instead of 1500.
        av_seek_frame(m_in.get(), m_video, start + int64_t(target / av_q2d(st->time_base) + kEpsilon),
                      AVSEEK_FLAG_BACKWARD);
        // The picture covering the time (or the key frame), then the ones after it.
        std::optional<Frame> prev;
        bool found = false;
        double shown = target;
        // An exact seek lands on an earlier key frame and decodes forward. For target 10.0,
        // pictures up to 10.0 replace each other in prev; the first later one, say 10.03, proves
        // that prev covers the target, and both are queued. With a key frame, the first picture is
        // taken at once.
        auto take = [&](Frame f) {
            if (found) {
                pushFrame(std::move(f));
                return false;
            }
            if (f.seconds <= target + kEpsilon && !key) {
                prev = std::move(f);
                return true;
            }
            found = true;
            if (prev && !(key && f.seconds <= target + kEpsilon)) {
                pushFrame(std::move(*prev));
                pushFrame(std::move(f));
            } else {
                shown = f.seconds;
                pushFrame(std::move(f));
            }
            return false;
        };
        while (!found && !stale()) {
            if (!step(take, target))
                break;
        }
        // The file ended before a later picture came, so the last one seen covers the target.
        if (!found && prev)
            pushFrame(std::move(*prev));
        {
            std::lock_guard lock(mutex);
            if (m_seekPending || m_stop)
                return;
            // A tolerant seek reports the time of the picture actually shown, an exact one the
            // time asked for. A newer request suppresses the report.
            seekDone = std::make_pair(r.generation, key ? shown : r.seconds);
            if (m_drained)
                eof = true;
        }
        cv.notify_all();
        post();
    }

    void run()
    {
        while (true) {
            std::unique_lock lock(mutex);
            cv.wait(lock, [&] { return m_stop || m_seekPending || (!eof && frames.size() < kFramesAhead); });
            if (m_stop)
                return;
            if (m_seekPending) {
                // Copied under the lock because requestSeek may overwrite m_seek while this one is
                // carried out. Clearing the queues and setting the generation in the same locked
                // section keeps old pictures from appearing under the new generation.
                const SeekRequest r = m_seek;
                m_seekPending = false;
                frames.clear();
                sounds.clear();
                eof = false;
                generation = r.generation;
                // doSeek and step take the mutex themselves, so it must be released before either
                // is called.
                lock.unlock();
                doSeek(r);
                continue;
            }
            lock.unlock();
            const bool more = step(
                [this](Frame f) {
                    pushFrame(std::move(f));
                    return true;
                },
                -1);
            if (!more) {
                {
                    std::lock_guard l(mutex);
                    // A seek that arrived meanwhile will restart the reading, so the end must not
                    // be announced.
                    if (!m_seekPending)
                        eof = true;
                }
                cv.notify_all();
                post();
            }
        }
    }

    InputPtr m_in;
    int m_video = -1, m_audio = -1;
    std::unique_ptr<StreamDecoder> m_vdec, m_adec;
    PictureConverter m_converter;
    SoundConverter m_sound{kAudioRate, kAudioChannels};
    AVPacket *m_pkt = nullptr;
    bool m_drained = false;
    double m_nextSoundAt = 0;
    bool m_stop = false;        // guarded
    bool m_seekPending = false; // guarded
    SeekRequest m_seek;         // guarded
    std::function<void()> m_news;
    std::atomic<bool> m_newsPosted{false};
    std::thread m_thread;
};

class Speaker final : public SoundOutput {
public:
    Speaker(QAudioSink *sink, QIODevice *device) : m_sink(sink), m_device(device) {}
    void write(const int16_t *samples, size_t count) override
    {
        // count is in samples over all channels, not in sample pairs: 2048 samples are 4096 bytes.
        m_device->write(reinterpret_cast<const char *>(samples), qint64(count * sizeof(int16_t)));
    }
    void setRunning(bool running) override
    {
        if (running)
            m_sink->resume();
        else
            m_sink->suspend();
    }

private:
    std::unique_ptr<QAudioSink> m_sink;
    // Belongs to the sink and dies with it.
    QIODevice *m_device;
};

} // namespace

std::shared_ptr<PlayerFeed> playerFeed(const QString &path)
{
    return std::make_shared<Feed>(path);
}

// Null means that there is no output device or that the sink did not start.
std::unique_ptr<SoundOutput> soundOutput(int rate, int channels)
{
    if (QMediaDevices::audioOutputs().isEmpty())
        return nullptr;
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    auto sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
    QIODevice *device = sink->start();
    if (!device)
        return nullptr;
    return std::make_unique<Speaker>(sink.release(), device);
}

} // namespace platform::av::engine
