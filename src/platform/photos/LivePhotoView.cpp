/*
 * Paints a still picture and, on request, plays the paired movie over it through a child Player. A
 * non-null m_player is what "playing" means here: startPlaybackWithStyle sets it, and finish
 * clears it and runs the end callback. A hint ends from the frameChanged handler by the player's
 * time, a full playback from the end-of-item notification. A new photo or a restart drops the
 * running player without the end callback.
 */
#include "platform/photos/LivePhotoView.h"

#include "platform/NotificationCenter.h"
#include "platform/Timer.h"
#include "platform/av/Player.h"

#include <QPainter>

namespace platform::photos {

namespace {
constexpr double kHintSeconds = 1.0;

// The content keeps its ratio, covers the bounds and is centred, so the longer side hangs over
// equally at both ends. A 400x300 picture in 100x100 bounds becomes about 133x100 with its left
// edge near -17; the clip in paintEvent trims the rest.
QRectF aspectFill(QSizeF content, const QRectF &bounds)
{
    if (content.isEmpty())
        return bounds;
    content.scale(bounds.size(), Qt::KeepAspectRatioByExpanding);
    return QRectF(bounds.center().x() - content.width() / 2, bounds.center().y() - content.height() / 2,
                  content.width(), content.height());
}
} // namespace

LivePhotoView::LivePhotoView(QWidget *parent) : View(parent)
{
    setObjectName(QStringLiteral("livePhotoView"));
}

LivePhotoView::~LivePhotoView()
{
    // The centre holds a handler registered under this pointer, so it must go before the view
    // does.
    NotificationCenter::defaultCenter().removeObserver(this, AVPlayerItemDidPlayToEndTimeNotification);
}

void LivePhotoView::setLivePhoto(const LivePhotoPtr &livePhoto)
{
    if (m_player) {
        // A new photo ends the old one's playback without telling anyone.
        NotificationCenter::defaultCenter().removeObserver(this, AVPlayerItemDidPlayToEndTimeNotification);
        m_player->deleteLater();
        m_player = nullptr;
    }
    m_livePhoto = livePhoto;
    update();
}

void LivePhotoView::startPlaybackWithStyle(LivePhotoViewPlaybackStyle style)
{
    // Returning this early leaves a playback that is already running untouched.
    if (!m_livePhoto || m_livePhoto->moviePath.isEmpty() || style == LivePhotoViewPlaybackStyle::Undefined)
        return;
    if (m_player) {
        NotificationCenter::defaultCenter().removeObserver(this, AVPlayerItemDidPlayToEndTimeNotification);
        m_player->deleteLater();
        m_player = nullptr;
    }
    auto *player = new platform::Player(m_livePhoto->moviePath, this);
    // Nothing is connected to the player yet, so it can be deleted at once; no begin callback runs
    // and the count stays.
    if (player->hasError()) {
        delete player;
        return;
    }
    player->actionAtItemEnd = platform::Player::ActionAtItemEnd::Pause;
    m_player = player;
    m_style = style;
    ++m_playbacks;
    connect(player, &platform::Player::frameChanged, this, [this] {
        update();
        // This may call finish from inside the player's own signal, which is why finish uses
        // deleteLater and not delete.
        if (m_style == LivePhotoViewPlaybackStyle::Hint && m_player &&
            m_player->currentTime().seconds() >= kHintSeconds)
            finish();
    });
    QPointer<LivePhotoView> self(this);
    NotificationCenter::defaultCenter().addObserver(
        this, AVPlayerItemDidPlayToEndTimeNotification, [self](const Notification &n) {
            // Other players post the same notification, so the item is compared with ours.
            if (self && self->m_player && n.object.value<QObject *>() == self->m_player->currentItem())
                self->finish();
        });
    // Runs with isPlaying() already true and before play().
    if (willBeginPlaybackWithStyle)
        willBeginPlaybackWithStyle(this, style);
    player->play();
}

void LivePhotoView::stopPlayback()
{
    if (m_player)
        finish();
}

void LivePhotoView::finish()
{
    if (!m_player)
        return;
    NotificationCenter::defaultCenter().removeObserver(this, AVPlayerItemDidPlayToEndTimeNotification);
    m_player->pause();
    m_player->deleteLater();
    m_player = nullptr;
    // The state is cleared before the callback, so the handler sees a stopped view and may start a
    // new playback; the old style is kept aside for it.
    const LivePhotoViewPlaybackStyle style = m_style;
    m_style = LivePhotoViewPlaybackStyle::Undefined;
    update();
    if (didEndPlaybackWithStyle)
        didEndPlaybackWithStyle(this, style);
}

void LivePhotoView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setClipRect(rect());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Until the first frame is decoded the still is drawn, which avoids a blank gap.
    if (m_player && !m_player->currentFrame().isNull()) {
        QImage frame = m_player->currentFrame();
        const QTransform t = m_player->preferredTransform();
        // The translation is dropped because QImage::transformed works out its own offset. A
        // quarter turn makes a 1920x1080 frame 1080x1920, and the fill uses that turned size.
        if (!Transforms::same(t, Transforms::identity()))
            frame = frame.transformed(QTransform(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0));
        p.drawImage(aspectFill(QSizeF(frame.size()), rect()), frame);
        return;
    }
    if (m_livePhoto && !m_livePhoto->still.isNull())
        p.drawImage(aspectFill(QSizeF(m_livePhoto->still.size()), rect()), m_livePhoto->still);
}

} // namespace platform::photos
