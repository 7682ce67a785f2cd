#include "platform/av/Player.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Timer.h"

#include <QPainter>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

namespace platform {

struct Player::Decoder {
    AVFormatContext *fmt = nullptr;
    AVCodecContext *codec = nullptr;
    AVPacket *pkt = nullptr;
    AVFrame *frame = nullptr;
    SwsContext *sws = nullptr;
    int stream = -1;
    bool drained = false;

    ~Decoder()
    {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&pkt);
        avcodec_free_context(&codec);
        if (fmt)
            avformat_close_input(&fmt);
    }
    bool open(const QString &path)
    {
        if (avformat_open_input(&fmt, path.toUtf8().constData(), nullptr, nullptr) < 0)
            return false;
        if (avformat_find_stream_info(fmt, nullptr) < 0)
            return false;
        stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream < 0)
            return false;
        const AVCodec *dec = avcodec_find_decoder(fmt->streams[stream]->codecpar->codec_id);
        if (!dec)
            return false;
        codec = avcodec_alloc_context3(dec);
        avcodec_parameters_to_context(codec, fmt->streams[stream]->codecpar);
        if (avcodec_open2(codec, dec, nullptr) < 0)
            return false;
        pkt = av_packet_alloc();
        frame = av_frame_alloc();
        return true;
    }
    bool rewind()
    {
        drained = false;
        avcodec_flush_buffers(codec);
        return av_seek_frame(fmt, stream, 0, AVSEEK_FLAG_BACKWARD) >= 0;
    }
    // The next picture, or a null image at the end.
    QImage next(double *seconds)
    {
        while (true) {
            if (avcodec_receive_frame(codec, frame) == 0) {
                QImage img(frame->width, frame->height, QImage::Format_RGB32);
                sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format),
                                           frame->width, frame->height, AV_PIX_FMT_RGB32, SWS_BILINEAR,
                                           nullptr, nullptr, nullptr);
                uint8_t *dst[1] = {img.bits()};
                int stride[1] = {int(img.bytesPerLine())};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
                const int64_t ts = frame->best_effort_timestamp;
                *seconds = ts == AV_NOPTS_VALUE ? 0 : ts * av_q2d(fmt->streams[stream]->time_base);
                av_frame_unref(frame);
                return img;
            }
            if (drained)
                return {};
            if (av_read_frame(fmt, pkt) < 0) {
                drained = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (pkt->stream_index == stream)
                avcodec_send_packet(codec, pkt);
            av_packet_unref(pkt);
        }
    }
};

Player::Player(QObject *parent) : QObject(parent), m_timer(new Timer(this)) {}

Player::Player(const QString &path, QObject *parent) : Player(parent)
{
    replaceCurrentItemWithPlayerItem(new PlayerItem(path));
}

Player::~Player() = default;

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

void Player::openItem()
{
    m_decoder.reset();
    m_error = false;
    m_atEnd = false;
    m_time = 0;
    m_frame = QImage();
    m_transform = Transforms::identity();
    if (!m_item)
        return;
    auto d = std::make_unique<Decoder>();
    if (!d->open(m_item->path())) {
        m_error = true;
        return;
    }
    const AVStream *st = d->fmt->streams[d->stream];
    const AVRational fr = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    m_frameInterval = fr.num > 0 ? double(fr.den) / fr.num : 1.0 / 30;
    size_t size = 0;
    if (const auto *m =
            reinterpret_cast<const int32_t *>(av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &size));
        m && size >= 36)
        m_transform = QTransform(m[0] / 65536.0, m[1] / 65536.0, m[3] / 65536.0, m[4] / 65536.0, 0, 0);
    m_decoder = std::move(d);
    showNextFrame(); // the first picture shows before playback, as a poster
}

bool Player::showNextFrame()
{
    if (!m_decoder)
        return false;
    double t = 0;
    QImage img = m_decoder->next(&t);
    if (img.isNull())
        return false;
    m_frame = img;
    m_time = t;
    ++m_framesShown;
    emit frameChanged();
    return true;
}

void Player::play()
{
    m_rate = 1.0;
    if (!m_timer->isActive())
        m_timer->start(m_frameInterval, true, [this] { tick(); });
}

void Player::pause()
{
    m_rate = 0;
    m_timer->stop();
}

void Player::tick()
{
    if (m_rate <= 0 || m_atEnd)
        return;
    if (showNextFrame())
        return;
    m_atEnd = true;
    if (actionAtItemEnd == ActionAtItemEnd::Pause)
        pause();
    NotificationCenter::defaultCenter().post(AVPlayerItemDidPlayToEndTimeNotification,
                                             QVariant::fromValue<QObject *>(m_item.data()));
}

MediaTime Player::currentTime() const
{
    return MediaTime::fromSeconds(m_time, 600);
}

bool Player::seekToTime(MediaTime t, std::function<void(bool)> completion)
{
    if (!m_decoder)
        return false;
    m_decoder->rewind();
    m_atEnd = false;
    const double target = t.seconds();
    double at = 0;
    QImage img;
    while (true) {
        QImage next = m_decoder->next(&at);
        if (next.isNull())
            break;
        img = next;
        if (at + 1e-6 >= target)
            break;
    }
    if (!img.isNull()) {
        m_frame = img;
        m_time = at;
        emit frameChanged();
    }
    QPointer<Player> self(this);
    Dispatch::toMain(this, [completion] {
        if (completion)
            completion(true);
    });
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

void PlayerLayer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_player || m_player->currentFrame().isNull())
        return;
    const QTransform t = m_player->preferredTransform();
    QImage img = m_player->currentFrame();
    if (!Transforms::same(t, Transforms::identity()))
        img = img.transformed(t);
    QSizeF s = img.size();
    QRectF target = rect();
    if (videoGravity != VideoGravity::Resize) {
        s.scale(size(), videoGravity == VideoGravity::ResizeAspectFill ? Qt::KeepAspectRatioByExpanding
                                                                       : Qt::KeepAspectRatio);
        target = QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, img);
}

} // namespace platform
