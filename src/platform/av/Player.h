#pragma once

#include "platform/av/Media.h"
#include "platform/ui/View.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace platform {

namespace av {
class PlayerFeed;
class SoundOutput;
} // namespace av
class Timer;

inline const QString AVPlayerItemDidPlayToEndTimeNotification =
    QStringLiteral("AVPlayerItemDidPlayToEndTimeNotification");

// A movie file to play; posted as the object of the end-of-playback notification.
class PlayerItem : public QObject {
    Q_OBJECT
public:
    explicit PlayerItem(const QString &path, QObject *parent = nullptr) : QObject(parent), m_path(path) {}
    QString path() const { return m_path; }

private:
    QString m_path;
};

// Plays a movie file: a worker thread (the media module's) demuxes and decodes pictures (libavcodec,
// libswscale) and sound (libswresample to 16-bit stereo at 44.1 kHz) a little ahead; the main thread shows
// each picture once the playback time, which follows platform::Clock, reaches it (checked on platform::Timer
// and whenever a picture arrives). Sound goes to the machine's audio output on the real clock when there is
// one, and nowhere otherwise; either way it is counted as played at its time.
class Player : public QObject {
    Q_OBJECT
public:
    // With one item, Advance and None keep the rate at the end (a loop seeks back and plays
    // on); Pause sets it to 0.
    enum class ActionAtItemEnd { Advance = 0, Pause = 1, None = 2 };
    enum class Status { Unknown = 0, ReadyToPlay = 1, Failed = 2 };
    enum class TimeControlStatus { Paused = 0, WaitingToPlayAtSpecifiedRate = 1, Playing = 2 };
    explicit Player(QObject *parent = nullptr);
    explicit Player(const QString &path, QObject *parent = nullptr);
    ~Player() override;

    PlayerItem *currentItem() const { return m_item; }
    // Takes the item (it becomes the player's child); nullptr empties the player.
    void replaceCurrentItemWithPlayerItem(PlayerItem *item);
    ActionAtItemEnd actionAtItemEnd = ActionAtItemEnd::Advance;
    void play() { setRate(1.0); }
    void pause() { setRate(0); }
    double rate() const { return m_rate; }
    // 0 pauses; negative rates are not supported and pause.
    void setRate(double rate);
    Status status() const;
    bool hasError() const { return status() == Status::Failed; }
    MediaTime currentTime() const;
    MediaTime duration() const;
    // Waiting while a seek runs or the picture due now has not been decoded yet.
    TimeControlStatus timeControlStatus() const;
    // Seeks with zero tolerance. The completion runs on the main thread with true once the
    // picture at the time is shown, or false when a later seek or item replaced it.
    // False when the player refuses the request outright (nothing to seek in).
    bool seekToTime(MediaTime t, std::function<void(bool finished)> completion = {});
    // Tolerances allow the nearest key frame inside [t - before, t + after].
    bool seekToTime(MediaTime t, MediaTime toleranceBefore, MediaTime toleranceAfter,
                    std::function<void(bool finished)> completion = {});
    QImage currentFrame() const { return m_frame; }
    QTransform preferredTransform() const { return m_transform; }
    int framesShown() const { return m_framesShown; }
    bool isAtEnd() const { return m_atEnd; }

    // Sound handed out so far (sample frames at 44.1 kHz stereo) and its loudest sample.
    qint64 audioFramesPlayed() const { return m_audioFramesPlayed; }
    int audioPeak() const { return m_audioPeak; }
    bool isOutputtingSound() const { return m_sink != nullptr; }
    static constexpr int kAudioRate = 44100;
    static constexpr int kAudioChannels = 2;

signals:
    void currentItemChanged();
    void frameChanged();
    void rateChanged();

private:
    struct Pending;
    void openItem();
    void present();
    void awaitDecoded(double now);
    double playbackSeconds() const;
    void anchor(double seconds);
    void onWorkerNews();
    void feedSound(double upTo);
    void startSink();

    QPointer<PlayerItem> m_item;
    std::shared_ptr<av::PlayerFeed> m_worker;
    Timer *m_timer;
    double m_rate = 0;
    double m_anchorTime = 0;  // playback seconds at m_anchorClock
    double m_anchorClock = 0; // Clock::now() then
    double m_duration = 0;
    double m_frameInterval = 1.0 / 30;
    double m_shownTime = 0;
    bool m_atEnd = false;
    bool m_seeking = false;
    quint64 m_generation = 0;
    std::function<void(bool)> m_seekCompletion;
    QImage m_frame;
    QTransform m_transform;
    int m_framesShown = 0;
    qint64 m_audioFramesPlayed = 0;
    int m_audioPeak = 0;
    std::unique_ptr<av::SoundOutput> m_sink;
};

enum class VideoGravity { ResizeAspect, ResizeAspectFill, Resize };

// Shows a player's pictures, turned by the track transform, in its gravity.
class PlayerLayer : public View {
    Q_OBJECT
public:
    explicit PlayerLayer(QWidget *parent = nullptr);
    Player *player() const { return m_player; }
    void setPlayer(Player *player);
    VideoGravity videoGravity = VideoGravity::ResizeAspect;
    // Where the picture lands in the layer, for its gravity.
    QRectF videoRect() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QPointer<Player> m_player;
    QMetaObject::Connection m_conn;
};

} // namespace platform
