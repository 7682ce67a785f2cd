/*
 * Plays a movie by the clock from pictures and sounds that a feed decodes ahead on its own thread.
 * openItem() starts the feed; its news reaches onWorkerNews() on the main thread, and both that
 * and the frame timer lead to present(), which shows what is due, hands on sound and detects the
 * end. Time is computed from an anchor and the rate, so rate changes, seeks and the end set a new
 * anchor. m_generation ties queued pictures and seek answers to the latest seek or item.
 * PlayerLayer paints the current picture.
 */
#include "platform/av/Player.h"

#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Timer.h"
#include "platform/av/MediaBackend.h"

#include <QPainter>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

namespace {
constexpr double kSoundLead = 0.1; // seconds of sound handed out ahead of the time
// Slack for comparing times, so a picture due exactly now is not held back by rounding.
constexpr double kEpsilon = 1e-6;
} // namespace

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
    // The player owns its item: the old one is deleted from the event loop, the new one becomes a
    // child.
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
    // openItem() keeps a feed only if its movie can be played, so having one means ready.
    return m_worker ? Status::ReadyToPlay : Status::Failed;
}

void Player::openItem()
{
    m_worker.reset();
    ++m_generation;
    // A seek still pending on the old item is answered with false. The feed is already gone here,
    // so a new seek made from the completion is refused.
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
    auto w = av::backend().playerFeed(m_item->path());
    if (!w || !w->ok)
        return;
    m_duration = w->duration;
    m_frameInterval = w->frameInterval;
    m_transform = w->transform;
    m_worker = w;
    w->generation = m_generation; // before its thread starts
    // Used only to compare, so news still queued from an earlier feed is ignored. Capturing the
    // shared pointer instead would let queued news keep the feed alive.
    av::PlayerFeed *raw = w.get();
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
    // One deadline for the whole loop, not five seconds for each wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (true) {
        // Pictures already passed make room for the worker.
        while (q.size() >= 2 && q[1].seconds <= now + kEpsilon)
            q.pop_front();
        const bool poster = m_frame.isNull() && !q.empty();
        // A last picture later than `now` proves that everything due is decoded. At 1.00 with 0.90
        // and 0.95 queued, 0.90 is dropped and the wait goes on until, say, 1.03 arrives.
        if (poster || m_worker->eof || (!q.empty() && q.back().seconds > now + kEpsilon))
            return;
        // Wakes the feed in case the pictures dropped above made room; the wait below releases the
        // mutex so that it can queue more.
        m_worker->cv.notify_all();
        if (m_worker->cv.wait_until(lock, deadline) == std::cv_status::timeout)
            return;
    }
}

double Player::playbackSeconds() const
{
    if (m_rate <= 0 || m_seeking || m_atEnd)
        return m_anchorTime;
    // Anchored at 2.0 with rate 1.5, four clock seconds later the time is 8.0, or the duration if
    // that is shorter.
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
    // Must come before m_rate changes, or the time already elapsed would be counted at the new
    // rate: after 10 s at rate 1, switching to 2 would jump to 20.
    anchor(playbackSeconds());
    m_rate = rate;
    if (rate > 0) {
        m_timer->start(m_frameInterval, true, [this] { present(); });
        // The output is opened on first play and kept; pausing only stops it running.
        if (!m_sink)
            startSink();
    } else {
        m_timer->stop();
    }
    if (m_sink)
        m_sink->setRunning(rate > 0);
    emit rateChanged();
    present();
}

void Player::startSink()
{
    // Sound cannot follow the test clock; tests count the samples instead.
    if (Clock::isTestClock())
        return;
    m_sink = av::backend().soundOutput(kAudioRate, kAudioChannels);
}

void Player::onWorkerNews()
{
    if (!m_worker)
        return;
    // Clears the mark before the queues are read, so anything queued during the read is announced
    // again instead of being missed.
    m_worker->newsTaken();
    std::optional<std::pair<quint64, double>> done;
    {
        std::lock_guard lock(m_worker->mutex);
        if (m_worker->seekDone && m_worker->seekDone->first == m_generation)
            done = m_worker->seekDone;
        // Dropped even when it belongs to an older seek, whose completion has already been dealt
        // with.
        m_worker->seekDone.reset();
    }
    if (done && m_seeking) {
        m_seeking = false;
        // Anchors at the time actually shown, which the tolerances allow to differ from the
        // target. The clock restarts here too, so the wait does not count as playing.
        anchor(done->second);
        if (auto completion = std::move(m_seekCompletion)) {
            m_seekCompletion = {};
            // Shown before the completion runs, so that it can find the new picture. Nothing
            // follows the completion, as it may have changed the item or started another seek.
            present();
            completion(true);
            return;
        }
    }
    present();
}

void Player::feedSound(double upTo)
{
    // Sounds are moved out under the mutex and handled after it is released, so writing them does
    // not hold up the feed.
    std::deque<av::PlayerFeed::Sound> out;
    {
        std::lock_guard lock(m_worker->mutex);
        while (!m_worker->sounds.empty() && m_worker->sounds.front().seconds <= upTo) {
            out.push_back(std::move(m_worker->sounds.front()));
            m_worker->sounds.pop_front();
        }
    }
    for (const auto &s : out) {
        m_audioFramesPlayed += qint64(s.samples.size() / kAudioChannels);
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        for (int16_t v : s.samples)
            m_audioPeak = std::max(m_audioPeak, std::abs(int(v)));
        // At other rates the sound is still taken and counted, but not written.
        if (m_sink && m_rate == 1.0)
            m_sink->write(s.samples.data(), s.samples.size());
    }
}

void Player::present()
{
    if (!m_worker || m_seeking)
        return;
    const double now = playbackSeconds();
    if (m_rate > 0 || m_frame.isNull())
        awaitDecoded(now);
    std::optional<av::PlayerFeed::Frame> show;
    bool ended = false;
    {
        std::lock_guard lock(m_worker->mutex);
        // After a seek the queue can still hold pictures from before it; they are left alone until
        // the feed has moved to the new generation.
        if (m_worker->generation != m_generation)
            return;
        auto &q = m_worker->frames;
        // Pictures whose time has passed give way to the latest due one; the first picture
        // of an item shows at once, as its poster.
        while (!q.empty() && (q.front().seconds <= now + kEpsilon || m_frame.isNull())) {
            // With 0.90, 0.95 and 1.05 queued at 1.00, this ends up with 0.95 and leaves 1.05 for
            // later.
            show = std::move(q.front());
            q.pop_front();
            if (m_frame.isNull())
                break;
        }
        ended = m_worker->eof && q.empty();
    }
    // Pictures and sounds may have left the queues, so the feed can decode further.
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
    // The last picture gets its full interval unless the duration ends first. With duration 10 and
    // interval 0.04, a last picture at 9.90 ends at 9.94; one at 9.98 ends at 10, since the
    // playback time is capped there.
    if (ended && m_rate > 0 && !m_atEnd && now + kEpsilon >= std::min(end, m_shownTime + m_frameInterval)) {
        anchor(std::max(now, m_shownTime));
        // Set before pausing and posting, so a present() caused by either does not report the end
        // twice. A seek or a new item clears it.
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
    // With an empty queue, playback is waiting once the next picture should have come: shown 1.00,
    // interval 0.04, now 1.05. After the end of the file nothing more is expected.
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
    // Zero tolerance on both sides asks for the exact time.
    return seekToTime(t, MediaTime::make(0, 1), MediaTime::make(0, 1), std::move(completion));
}

// True means the seek was accepted, not that it is finished; on false the completion is not
// called.
bool Player::seekToTime(MediaTime t, MediaTime before, MediaTime after, std::function<void(bool)> completion)
{
    if (!m_worker || !t.isValid())
        return false;
    if (auto superseded = std::move(m_seekCompletion)) {
        m_seekCompletion = {};
        // Queued rather than called here, so the old completion cannot interfere while the new
        // seek is being set up.
        Dispatch::toMain(this, [superseded] { superseded(false); });
    }
    const double target = std::max(0.0, m_duration > 0 ? std::min(t.seconds(), m_duration) : t.seconds());
    // An invalid tolerance stands for practically no limit, a negative one for zero.
    auto tolerance = [](MediaTime m) { return m.isValid() ? std::max(0.0, m.seconds()) : 1e9; };
    // Raised before the request, so present() rejects the pictures queued for the old position.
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
            // If this times out, m_seeking stays set and onWorkerNews() finishes the seek when the
            // answer comes.
            m_worker->cv.wait_for(lock, std::chrono::seconds(5), [&] {
                return m_worker->seekDone && m_worker->seekDone->first == m_generation;
            });
            if (m_worker->seekDone && m_worker->seekDone->first == m_generation) {
                shownAt = m_worker->seekDone->second;
                // Taken here so that onWorkerNews() does not handle the same answer again.
                m_worker->seekDone.reset();
            }
        }
        if (shownAt) {
            m_seeking = false;
            anchor(*shownAt);
            const quint64 generation = m_generation;
            present();
            Dispatch::toMain(this, [this, generation] {
                // A newer seek or item has already answered this completion with false or queued
                // that answer.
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
    // Otherwise the former player's pictures would go on repainting this layer.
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
    // Measured after the transform, so a 1920 x 1080 picture turned by 90 degrees counts as 1080 x
    // 1920.
    QSizeF s =
        m_player->preferredTransform().mapRect(QRectF(QPointF(), m_player->currentFrame().size())).size();
    if (videoGravity == VideoGravity::Resize)
        return rect();
    s.scale(size(), videoGravity == VideoGravity::ResizeAspectFill ? Qt::KeepAspectRatioByExpanding
                                                                   : Qt::KeepAspectRatio);
    // Centred. That upright picture in a 300 x 300 layer fits as 168.75 x 300 at x 65.6; filling
    // makes it 300 x 533.3 at y -116.7, beyond the layer's edges.
    return QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

void PlayerLayer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_player || m_player->currentFrame().isNull())
        return;
    const QTransform t = m_player->preferredTransform();
    QImage img = m_player->currentFrame();
    // The translation is left out because videoRect() decides the position; an identity transform
    // skips the extra image.
    if (!Transforms::same(t, Transforms::identity()))
        img = img.transformed(QTransform(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (videoGravity == VideoGravity::ResizeAspectFill)
        p.setClipRect(rect());
    p.drawImage(videoRect(), img);
}

} // namespace platform
