/*
 * Shows a player's picture in a layer and starts the movie again when it ends. A new URL first
 * fixes the movie's displayed size from its video track and then replaces the player's item; the
 * item change sets up the notification observers. Layout turns the stored size into the layer's
 * frame, and the application's notifications drive the pause and the later resume.
 */
#include "media/capture/KXVideoPreviewView.h"

#include "platform/Application.h"
#include "platform/NotificationCenter.h"
#include "platform/av/Asset.h"

#include <cmath>

using namespace platform;

KXVideoPreviewView::KXVideoPreviewView(QWidget *parent) : View(parent)
{
    commonSetup(nullptr);
}

KXVideoPreviewView::KXVideoPreviewView(Player *player, QWidget *parent) : View(parent)
{
    commonSetup(player);
}

KXVideoPreviewView *KXVideoPreviewView::initWithVideoURL(const QUrl &url, QWidget *parent)
{
    // The new player has no parent yet, so commonSetup makes the view its owner.
    return new KXVideoPreviewView(new Player(url.toLocalFile()), parent);
}

KXVideoPreviewView::~KXVideoPreviewView()
{
    // Cut before the base destructors delete the children, so that a player owned by this view
    // can't call back into a half-destroyed one.
    disconnect(m_itemConnection);
    NotificationCenter::defaultCenter().removeObserver(this);
}

void KXVideoPreviewView::commonSetup(Player *player)
{
    setObjectName(QStringLiteral("videoPreviewView"));
    setBackgroundColor(Qt::black);
    m_playerLayer = new PlayerLayer(this);
    m_playerLayer->setObjectName(QStringLiteral("playerLayer"));
    m_playerLayer->videoGravity = VideoGravity::ResizeAspectFill;
    // Puts the picture at the bottom of the stack, so sibling widgets show over it.
    m_playerLayer->lower();
    if (!player)
        player = new Player();
    // Only a player without a parent is adopted; any other stays with its owner.
    if (!player->parent())
        player->setParent(this);
    m_player = player;
    // Leaves the end of the movie to playReachedEnd, which rewinds and plays on.
    m_player->actionAtItemEnd = Player::ActionAtItemEnd::None;
    m_playerLayer->setPlayer(m_player);
    setClipsToBounds(true);
    setNeedsLayout();
    // Until a movie's size is known, the view's own size gives the layer its shape.
    m_currentAssetResolution = QSizeF(size());
    // Only later changes of the item are seen, as with a key-path observation of new values.
    m_itemConnection = connect(m_player, &Player::currentItemChanged, this, [this] { currentItemChanged(); });
}

void KXVideoPreviewView::setPlayer(Player *player)
{
    if (player == m_player)
        return;
    m_player = player;
    m_playerLayer->setPlayer(player);
}

void KXVideoPreviewView::setVideoURL(const QUrl &url)
{
    const QString path = url.toLocalFile();
    auto *item = new PlayerItem(path);
    fixVideoGravityForAsset(path);
    m_player->replaceCurrentItemWithPlayerItem(item);
}

void KXVideoPreviewView::startPlay()
{
    m_player->play();
}

void KXVideoPreviewView::stopPlay()
{
    m_player->pause();
}

void KXVideoPreviewView::fixVideoGravityForAsset(const QString &path)
{
    const Asset asset(path);
    const auto tracks = asset.tracksWithMediaType(MediaType::Video);
    QSizeF resolution = QSizeF(size());
    if (!tracks.isEmpty()) {
        const QTransform t = tracks.first().preferredTransform;
        const QSizeF n = tracks.first().naturalSize;
        m_isUpsideDown = Transforms::same(t, QTransform(0, -1, 1, 0, 0, 0));
        // Unturned and half-turned movies keep their sides; any other transform counts as a
        // quarter turn and swaps them, so 1920 x 1080 becomes 1080 x 1920.
        if (Transforms::same(t, Transforms::identity()) || Transforms::same(t, Transforms::rotatePi()))
            resolution = n;
        else
            resolution = QSizeF(n.height(), n.width());
    }
    m_currentAssetResolution = resolution;
    setNeedsLayout();
    m_playerLayer->setPlayer(m_player);
}

void KXVideoPreviewView::layoutSubviews()
{
    View::layoutSubviews();
    const double W = width(), H = height();
    const double rw = m_currentAssetResolution.width(), rh = m_currentAssetResolution.height();
    // A zero width would be a divisor below; the layer keeps its last frame instead.
    if (rw == 0)
        return;
    // The width is rounded up and the height down to multiples of 16. In a 375 x 667 view a 1080 x
    // 1920 movie gets 384 wide, then 682.67 is cut to 672 high.
    const double w = std::ceil(W / 16) * 16;
    const double h = std::floor(w * rh / rw / 16) * 16;
    const double x = m_isUpsideDown ? W - w : 0;
    // Centres the layer: 667 - 672 gives -2.5, which the widget floors to -3.
    const double y = (H - h) / 2;
    // A widget's geometry is whole points; layerFrame keeps the exact one.
    m_playerLayer->setGeometry(QRect(int(std::floor(x)), int(std::floor(y)), int(w), int(h)));
    m_layerFrame = QRectF(x, y, w, h);
}

void KXVideoPreviewView::currentItemChanged()
{
    auto &center = NotificationCenter::defaultCenter();
    if (m_observedItem)
        center.removeObserver(this, AVPlayerItemDidPlayToEndTimeNotification);
    m_observedItem = nullptr;
    PlayerItem *item = m_player ? m_player->currentItem() : nullptr;
    if (!item)
        return;
    // Held weakly, so a new object at a deleted item's address can't pass for it.
    QPointer<PlayerItem> watched(item);
    center.addObserver(this, AVPlayerItemDidPlayToEndTimeNotification,
                       [this, watched](const Notification &n) {
                           // The observer hears the end of any item, so others must be filtered
                           // out by identity.
                           if (watched && n.object.value<QObject *>() == watched.data())
                               playReachedEnd();
                       });
    center.addObserver(this, UIApplicationDidBecomeActiveNotification,
                       [this](const Notification &) { appBecomeActive(); });
    center.addObserver(this, UIApplicationWillResignActiveNotification,
                       [this](const Notification &) { appWillResignActive(); });
    m_observedItem = item;
}

void KXVideoPreviewView::playReachedEnd()
{
    QPointer<Player> p(m_player);
    m_player->seekToTime(MediaTime::make(0, 600));
    m_player->play();
}

void KXVideoPreviewView::appWillResignActive()
{
    // A movie that was already paused is not marked, so coming back doesn't start it.
    if (m_player && m_player->rate() > 0 && !m_player->hasError()) {
        m_player->pause();
        m_lastPlayTime = m_player->currentTime();
        m_isPlayingBeforResignActive = true;
    }
}

void KXVideoPreviewView::appBecomeActive()
{
    if (!m_isPlayingBeforResignActive)
        return;
    // Cleared before the seek, so a second activation notice doesn't resume again.
    m_isPlayingBeforResignActive = false;
    QPointer<Player> p(m_player);
    // Playing waits until the seek has finished. If the seek is refused, play() follows at once;
    // if it is accepted but broken off, this callback starts nothing.
    const bool accepted = m_player->seekToTime(m_lastPlayTime, [p](bool finished) {
        if (p && finished)
            p->play();
    });
    if (!accepted)
        m_player->play();
}
