#pragma once

#include "platform/av/Media.h"
#include "platform/ui/View.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace platform {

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

// The least player the camera's review needs: decodes pictures with libavcodec and shows
// them on platform::Timer at the movie's rate; no sound.
class Player : public QObject {
    Q_OBJECT
public:
    enum class ActionAtItemEnd { Advance = 0, Pause = 1, None = 2 };
    explicit Player(QObject *parent = nullptr);
    explicit Player(const QString &path, QObject *parent = nullptr);
    ~Player() override;

    PlayerItem *currentItem() const { return m_item; }
    // Takes the item (it becomes the player's child); nullptr empties the player.
    void replaceCurrentItemWithPlayerItem(PlayerItem *item);
    ActionAtItemEnd actionAtItemEnd = ActionAtItemEnd::Advance;
    void play();
    void pause();
    double rate() const { return m_rate; }
    bool hasError() const { return m_error; }
    MediaTime currentTime() const;
    // Seeks (zero tolerance); the completion runs queued with whether it finished.
    // False when the player refuses the request outright (nothing to seek in).
    bool seekToTime(MediaTime t, std::function<void(bool finished)> completion = {});
    QImage currentFrame() const { return m_frame; }
    QTransform preferredTransform() const { return m_transform; }
    int framesShown() const { return m_framesShown; }

signals:
    void currentItemChanged();
    void frameChanged();

private:
    struct Decoder;
    void openItem();
    bool showNextFrame();
    void tick();

    QPointer<PlayerItem> m_item;
    std::unique_ptr<Decoder> m_decoder;
    Timer *m_timer;
    double m_rate = 0;
    bool m_error = false;
    bool m_atEnd = false;
    double m_time = 0;
    double m_frameInterval = 1.0 / 30;
    QImage m_frame;
    QTransform m_transform;
    int m_framesShown = 0;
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

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QPointer<Player> m_player;
    QMetaObject::Connection m_conn;
};

} // namespace platform
