/*
 * Wraps a player and its layer in one view and keeps the movie's displayed size and turn as state
 * for the layout. setVideoURL loads a movie, startPlay and stopPlay run and pause it, and the
 * notification handlers work on the same player.
 */
#pragma once

#include "platform/av/Player.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <QUrl>

// Plays a recorded movie in an endless loop in a black view, sized to the movie's shape;
// pauses and resumes itself with the application.
class KXVideoPreviewView : public platform::View {
    Q_OBJECT
public:
    explicit KXVideoPreviewView(QWidget *parent = nullptr);
    explicit KXVideoPreviewView(platform::Player *player, QWidget *parent = nullptr);
    // Returns a new view; without a parent the caller has to delete it.
    static KXVideoPreviewView *initWithVideoURL(const QUrl &url, QWidget *parent = nullptr);
    ~KXVideoPreviewView() override;

    void setVideoURL(const QUrl &url);
    void startPlay();
    void stopPlay();
    platform::Player *player() const { return m_player; }
    void setPlayer(platform::Player *player);
    platform::PlayerLayer *playerLayer() const { return m_playerLayer; }
    QSizeF currentAssetResolution() const { return m_currentAssetResolution; }
    bool isUpsideDown() const { return m_isUpsideDown; }
    bool isPlayingBeforResignActive() const { return m_isPlayingBeforResignActive; }
    void fixVideoGravityForAsset(const QString &path);

    void playReachedEnd();
    void appWillResignActive();
    void appBecomeActive();

    // The layer's frame in points (half points kept).
    QRectF layerFrame() const { return m_layerFrame; }
    void layoutSubviews() override;

private:
    QRectF m_layerFrame;
    void commonSetup(platform::Player *player);
    void currentItemChanged();

    platform::PlayerLayer *m_playerLayer = nullptr;
    // Weak, since the player may belong to someone else; it turns null when the player is deleted.
    QPointer<platform::Player> m_player;
    QPointer<platform::PlayerItem> m_observedItem;
    QMetaObject::Connection m_itemConnection;
    // Has meaning only while the flag below is set; both are written when the application goes
    // inactive.
    platform::MediaTime m_lastPlayTime;
    bool m_isPlayingBeforResignActive = false;
    // The size as shown, with sides already swapped for a quarter turn. Layout uses only its
    // ratio.
    QSizeF m_currentAssetResolution;
    bool m_isUpsideDown = false;
};
