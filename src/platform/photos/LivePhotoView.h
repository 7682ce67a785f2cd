#pragma once

#include "platform/av/Player.h"
#include "platform/photos/ImageManager.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <functional>

namespace platform::photos {

enum class LivePhotoViewPlaybackStyle { Undefined = 0, Full = 1, Hint = 2 };

// Shows a live photo's still, filling its bounds keeping the aspect ratio, and plays the
// paired clip over it on request: the full style plays all of it, the hint style its first
// second. At the end (or on stopPlayback while playing) the still comes back and the
// end callback runs once.
class LivePhotoView : public View {
    Q_OBJECT
public:
    explicit LivePhotoView(QWidget *parent = nullptr);
    ~LivePhotoView() override;
    LivePhotoPtr livePhoto() const { return m_livePhoto; }
    void setLivePhoto(const LivePhotoPtr &livePhoto);
    void startPlaybackWithStyle(LivePhotoViewPlaybackStyle style);
    void stopPlayback();
    bool isPlaying() const { return m_player != nullptr; }
    LivePhotoViewPlaybackStyle playingStyle() const { return m_style; }
    int playbacksStarted() const { return m_playbacks; }
    platform::Player *player() const { return m_player; }

    std::function<void(LivePhotoView *, LivePhotoViewPlaybackStyle)> willBeginPlaybackWithStyle;
    std::function<void(LivePhotoView *, LivePhotoViewPlaybackStyle)> didEndPlaybackWithStyle;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void finish();

    LivePhotoPtr m_livePhoto;
    QPointer<platform::Player> m_player;
    LivePhotoViewPlaybackStyle m_style = LivePhotoViewPlaybackStyle::Undefined;
    int m_playbacks = 0;
};

} // namespace platform::photos
