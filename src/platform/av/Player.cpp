#include "platform/av/Player.h"

#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Timer.h"
#include "platform/av/Decoding.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QPainter>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace platform {

namespace {
constexpr size_t kFramesAhead = 6; // decoded pictures kept ahead of the playback time
constexpr double kSoundLead = 0.1; // seconds of sound handed out ahead of the time
constexpr double kEpsilon = 1e-6;
} // namespace

// Demuxes and decodes on its own thread, a few pictures ahead of what the main thread
// has taken. Everything it shares is under `mutex`.
class Player::Worker {
public:
    struct Frame {
        QImage image;
        double seconds = 0;
    };
    struct Sound {
        std::vector<int16_t> samples;
        double seconds = 0;
    };
    struct SeekRequest {
        quint64 generation = 0;
        double seconds = 0, before = 0, after = 0;
    };

    explicit Worker(const QString &path) : m_in(av::openMovie(path))
    {
        if (!m_in)
            return;
        m_video = av_find_best_stream(m_in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_video < 0)
            return;
        m_vdec = std::make_unique<av::StreamDecoder>(m_in.get(), m_video);
        if (!m_vdec->isOpen())
            return;
        const int audio = av_find_best_stream(m_in.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (audio >= 0) {
            auto a = std::make_unique<av::StreamDecoder>(m_in.get(), audio);
            if (a->isOpen()) {
                m_adec = std::move(a);
                m_audio = audio;
            }
        }
        const AVStream *st = m_in->streams[m_video];
        const AVRational fr = st->r_frame_rate.num > 0 ? st->r_frame_rate : st->avg_frame_rate;
        frameInterval = fr.num > 0 ? double(fr.den) / fr.num : 1.0 / 30;
        duration = m_in->duration > 0 ? double(m_in->duration) / AV_TIME_BASE
                                      : (st->duration > 0 ? st->duration * av_q2d(st->time_base) : 0);
        transform = av::displayTransform(st);
        m_pkt = av_packet_alloc();
        ok = true;
    }
    ~Worker()
    {
        {
            std::lock_guard lock(mutex);
            m_stop = true;
        }
        cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        av_packet_free(&m_pkt);
    }

    void start(std::function<void()> news)
    {
        m_news = std::move(news);
        m_thread = std::thread([this] { run(); });
    }
    void requestSeek(const SeekRequest &r)
    {
        {
            std::lock_guard lock(mutex);
            m_seek = r;
            m_seekPending = true;
        }
        cv.notify_all();
    }
    // Main thread: clears the "news posted" mark before reading.
    void newsTaken() { m_newsPosted = false; }

    bool ok = false;
    double duration = 0;
    double frameInterval = 1.0 / 30;
    QTransform transform;

    std::mutex mutex;
    std::condition_variable cv;
    // Guarded by mutex:
    std::deque<Frame> frames;
    std::deque<Sound> sounds;
    bool eof = false;
    quint64 generation = 0;                             // of the frames queued
    std::optional<std::pair<quint64, double>> seekDone; // generation, time shown

private:
    void post()
    {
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
            cv.wait(lock, [&] { return m_stop || m_seekPending || frames.size() < kFramesAhead; });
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
        const double end = s.seconds + double(s.samples.size() / Player::kAudioChannels) / Player::kAudioRate;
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
            s.seconds = ts == AV_NOPTS_VALUE ? m_nextSoundAt : av::streamSeconds(st, ts);
            m_sound.convert(f, &s.samples);
            m_nextSoundAt =
                s.seconds + double(s.samples.size() / Player::kAudioChannels) / Player::kAudioRate;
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
                Frame out{m_converter.toImage(f), av::streamSeconds(st, ts)};
                if (!out.image.isNull() && !picture(std::move(out)))
                    return false;
            }
            return true;
        };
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
        const double lower = r.seconds - r.before, upper = r.seconds + r.after;
        const std::optional<double> key =
            (r.before > 0 || r.after > 0) ? av::nearestKeyFrame(st, r.seconds, lower, upper) : std::nullopt;
        const double target = key ? *key : r.seconds;
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        m_vdec->flush();
        if (m_adec)
            m_adec->flush();
        m_drained = false;
        av_seek_frame(m_in.get(), m_video, start + int64_t(target / av_q2d(st->time_base) + kEpsilon),
                      AVSEEK_FLAG_BACKWARD);
        // The picture covering the time (or the key frame), then the ones after it.
        std::optional<Frame> prev;
        bool found = false;
        double shown = target;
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
        if (!found && prev)
            pushFrame(std::move(*prev));
        {
            std::lock_guard lock(mutex);
            if (m_seekPending || m_stop)
                return;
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
                const SeekRequest r = m_seek;
                m_seekPending = false;
                frames.clear();
                sounds.clear();
                eof = false;
                generation = r.generation;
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
                    if (!m_seekPending)
                        eof = true;
                }
                cv.notify_all();
                post();
            }
        }
    }

    av::InputPtr m_in;
    int m_video = -1, m_audio = -1;
    std::unique_ptr<av::StreamDecoder> m_vdec, m_adec;
    av::PictureConverter m_converter;
    av::SoundConverter m_sound{Player::kAudioRate, Player::kAudioChannels};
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

Player::Player(QObject *parent) : QObject(parent), m_timer(new Timer(this)) {}

Player::Player(const QString &path, QObject *parent) : Player(parent)
{
    replaceCurrentItemWithPlayerItem(new PlayerItem(path));
}

Player::~Player()
{
    m_worker.reset(); // joins the thread before anything it posts to goes
}

void Player::replaceCurrentItemWithPlayerItem(PlayerItem *item)
{
    if (item == m_item)
        return;
    if (m_item)
        m_item->deleteLater();
    m_item = item;
    if (item)
        item->setParent(this);
    openItem();
    emit currentItemChanged();
}

Player::Status Player::status() const
{
    if (!m_item)
        return Status::Unknown;
    return m_worker ? Status::ReadyToPlay : Status::Failed;
}

void Player::openItem()
{
    m_worker.reset();
    ++m_generation;
    if (auto done = std::move(m_seekCompletion)) {
        m_seekCompletion = {};
        done(false);
    }
    m_seeking = false;
    m_atEnd = false;
    m_anchorTime = 0;
    m_anchorClock = Clock::now();
    m_shownTime = 0;
    m_duration = 0;
    m_frame = QImage();
    m_transform = Transforms::identity();
    if (!m_item)
        return;
    auto w = std::make_shared<Worker>(m_item->path());
    if (!w->ok)
        return;
    m_duration = w->duration;
    m_frameInterval = w->frameInterval;
    m_transform = w->transform;
    m_worker = w;
    w->generation = m_generation; // before its thread starts
    Worker *raw = w.get();
    // The worker is joined before the player goes, so `this` is alive whenever it posts.
    w->start([this, raw] {
        Dispatch::toMain(this, [this, raw] {
            if (m_worker.get() == raw)
                onWorkerNews();
        });
    });
    if (Clock::isTestClock())
        present(); // the poster, at once
}

// Under the test clock time moves only when a test moves it, so the main thread waits for
// the worker instead of letting the clock outrun the decoding: what is due at `now` is
// there before it is shown. Bounded in real time in case the worker is stuck.
void Player::awaitDecoded(double now)
{
    if (!Clock::isTestClock() || !m_worker)
        return;
    std::unique_lock lock(m_worker->mutex);
    auto &q = m_worker->frames;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (true) {
        // Pictures already passed make room for the worker.
        while (q.size() >= 2 && q[1].seconds <= now + kEpsilon)
            q.pop_front();
        const bool poster = m_frame.isNull() && !q.empty();
        if (poster || m_worker->eof || (!q.empty() && q.back().seconds > now + kEpsilon))
            return;
        m_worker->cv.notify_all();
        if (m_worker->cv.wait_until(lock, deadline) == std::cv_status::timeout)
            return;
    }
}

double Player::playbackSeconds() const
{
    if (m_rate <= 0 || m_seeking || m_atEnd)
        return m_anchorTime;
    const double t = m_anchorTime + (Clock::now() - m_anchorClock) * m_rate;
    return m_duration > 0 ? std::min(t, m_duration) : t;
}

void Player::anchor(double seconds)
{
    m_anchorTime = seconds;
    m_anchorClock = Clock::now();
}

void Player::setRate(double rate)
{
    rate = std::max(0.0, rate);
    if (rate == m_rate)
        return;
    anchor(playbackSeconds());
    m_rate = rate;
    if (rate > 0) {
        m_timer->start(m_frameInterval, true, [this] { present(); });
        if (!m_sink)
            startSink();
    } else {
        m_timer->stop();
    }
    if (auto *sink = qobject_cast<QAudioSink *>(m_sink)) {
        if (rate > 0)
            sink->resume();
        else
            sink->suspend();
    }
    emit rateChanged();
    present();
}

void Player::startSink()
{
    // Sound cannot follow the test clock; tests count the samples instead.
    if (Clock::isTestClock())
        return;
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    QAudioFormat format;
    format.setSampleRate(kAudioRate);
    format.setChannelCount(kAudioChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    auto *sink = new QAudioSink(QMediaDevices::defaultAudioOutput(), format, this);
    m_sinkDevice = sink->start();
    if (!m_sinkDevice) {
        delete sink;
        return;
    }
    m_sink = sink;
}

void Player::onWorkerNews()
{
    if (!m_worker)
        return;
    m_worker->newsTaken();
    std::optional<std::pair<quint64, double>> done;
    {
        std::lock_guard lock(m_worker->mutex);
        if (m_worker->seekDone && m_worker->seekDone->first == m_generation)
            done = m_worker->seekDone;
        m_worker->seekDone.reset();
    }
    if (done && m_seeking) {
        m_seeking = false;
        anchor(done->second);
        if (auto completion = std::move(m_seekCompletion)) {
            m_seekCompletion = {};
            present();
            completion(true);
            return;
        }
    }
    present();
}

void Player::feedSound(double upTo)
{
    std::deque<Worker::Sound> out;
    {
        std::lock_guard lock(m_worker->mutex);
        while (!m_worker->sounds.empty() && m_worker->sounds.front().seconds <= upTo) {
            out.push_back(std::move(m_worker->sounds.front()));
            m_worker->sounds.pop_front();
        }
    }
    for (const auto &s : out) {
        m_audioFramesPlayed += qint64(s.samples.size() / kAudioChannels);
        for (int16_t v : s.samples)
            m_audioPeak = std::max(m_audioPeak, std::abs(int(v)));
        if (m_sinkDevice && m_rate == 1.0)
            m_sinkDevice->write(reinterpret_cast<const char *>(s.samples.data()),
                                qint64(s.samples.size() * sizeof(int16_t)));
    }
}

void Player::present()
{
    if (!m_worker || m_seeking)
        return;
    const double now = playbackSeconds();
    if (m_rate > 0 || m_frame.isNull())
        awaitDecoded(now);
    std::optional<Worker::Frame> show;
    bool ended = false;
    {
        std::lock_guard lock(m_worker->mutex);
        if (m_worker->generation != m_generation)
            return;
        auto &q = m_worker->frames;
        // Pictures whose time has passed give way to the latest due one; the first picture
        // of an item shows at once, as its poster.
        while (!q.empty() && (q.front().seconds <= now + kEpsilon || m_frame.isNull())) {
            show = std::move(q.front());
            q.pop_front();
            if (m_frame.isNull())
                break;
        }
        ended = m_worker->eof && q.empty();
    }
    m_worker->cv.notify_all();
    if (show) {
        m_frame = show->image;
        m_shownTime = show->seconds;
        ++m_framesShown;
        emit frameChanged();
    }
    if (m_rate > 0)
        feedSound(now + kSoundLead);
    const double end = m_duration > 0 ? m_duration : m_shownTime + m_frameInterval;
    if (ended && m_rate > 0 && !m_atEnd && now + kEpsilon >= std::min(end, m_shownTime + m_frameInterval)) {
        anchor(std::max(now, m_shownTime));
        m_atEnd = true;
        if (actionAtItemEnd == ActionAtItemEnd::Pause)
            pause();
        NotificationCenter::defaultCenter().post(AVPlayerItemDidPlayToEndTimeNotification,
                                                 QVariant::fromValue<QObject *>(m_item.data()));
    }
}

MediaTime Player::currentTime() const
{
    return MediaTime::fromSeconds(playbackSeconds(), 600);
}

Player::TimeControlStatus Player::timeControlStatus() const
{
    if (m_rate <= 0 || !m_worker)
        return TimeControlStatus::Paused;
    if (m_seeking)
        return TimeControlStatus::WaitingToPlayAtSpecifiedRate;
    if (m_atEnd)
        return TimeControlStatus::Playing;
    const double now = playbackSeconds();
    std::lock_guard lock(m_worker->mutex);
    const auto &q = m_worker->frames;
    const bool due = q.empty() ? (!m_worker->eof && m_shownTime + m_frameInterval <= now + kEpsilon)
                               : q.front().seconds <= now + kEpsilon;
    return due ? TimeControlStatus::WaitingToPlayAtSpecifiedRate : TimeControlStatus::Playing;
}

MediaTime Player::duration() const
{
    return m_worker ? MediaTime::fromSeconds(m_duration, 600) : MediaTime();
}

bool Player::seekToTime(MediaTime t, std::function<void(bool)> completion)
{
    return seekToTime(t, MediaTime::make(0, 1), MediaTime::make(0, 1), std::move(completion));
}

bool Player::seekToTime(MediaTime t, MediaTime before, MediaTime after, std::function<void(bool)> completion)
{
    if (!m_worker || !t.isValid())
        return false;
    if (auto superseded = std::move(m_seekCompletion)) {
        m_seekCompletion = {};
        Dispatch::toMain(this, [superseded] { superseded(false); });
    }
    const double target = std::max(0.0, m_duration > 0 ? std::min(t.seconds(), m_duration) : t.seconds());
    auto tolerance = [](MediaTime m) { return m.isValid() ? std::max(0.0, m.seconds()) : 1e9; };
    ++m_generation;
    m_seeking = true;
    m_atEnd = false;
    m_seekCompletion = std::move(completion);
    anchor(target);
    m_worker->requestSeek({m_generation, target, tolerance(before), tolerance(after)});
    if (Clock::isTestClock()) {
        // The picture at the time is there before the clock moves on; the completion still
        // comes queued, as it does on the real clock.
        std::optional<double> shownAt;
        {
            std::unique_lock lock(m_worker->mutex);
            m_worker->cv.wait_for(lock, std::chrono::seconds(5), [&] {
                return m_worker->seekDone && m_worker->seekDone->first == m_generation;
            });
            if (m_worker->seekDone && m_worker->seekDone->first == m_generation) {
                shownAt = m_worker->seekDone->second;
                m_worker->seekDone.reset();
            }
        }
        if (shownAt) {
            m_seeking = false;
            anchor(*shownAt);
            const quint64 generation = m_generation;
            present();
            Dispatch::toMain(this, [this, generation] {
                if (generation != m_generation || m_seeking)
                    return;
                if (auto completion = std::move(m_seekCompletion)) {
                    m_seekCompletion = {};
                    completion(true);
                }
            });
        }
    }
    return true;
}

PlayerLayer::PlayerLayer(QWidget *parent) : View(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PlayerLayer::setPlayer(Player *player)
{
    if (m_player == player)
        return;
    disconnect(m_conn);
    m_player = player;
    if (player)
        m_conn = connect(player, &Player::frameChanged, this, [this] { update(); });
    update();
}

QRectF PlayerLayer::videoRect() const
{
    if (!m_player || m_player->currentFrame().isNull())
        return {};
    QSizeF s =
        m_player->preferredTransform().mapRect(QRectF(QPointF(), m_player->currentFrame().size())).size();
    if (videoGravity == VideoGravity::Resize)
        return rect();
    s.scale(size(), videoGravity == VideoGravity::ResizeAspectFill ? Qt::KeepAspectRatioByExpanding
                                                                   : Qt::KeepAspectRatio);
    return QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

void PlayerLayer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_player || m_player->currentFrame().isNull())
        return;
    const QTransform t = m_player->preferredTransform();
    QImage img = m_player->currentFrame();
    if (!Transforms::same(t, Transforms::identity()))
        img = img.transformed(QTransform(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (videoGravity == VideoGravity::ResizeAspectFill)
        p.setClipRect(rect());
    p.drawImage(videoRect(), img);
}

} // namespace platform
