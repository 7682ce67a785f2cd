/*
 * Reads sizes, durations and pictures out of movie files through FFmpeg and out of HEIF files
 * through libheif. The movie functions open their own input with openMovie, while the two HEIF
 * decoders load a context and then share one helper that decodes its primary image. Nothing is
 * kept between calls. Failure shows only in the result: a null QImage, an invalid QSize, or a
 * VideoInfo without ok.
 */
#include "platform/av/MediaBackend.h"
#include "platform/av/engine/Decoding.h"
#include "platform/av/engine/Engine.h"

#include <QFile>
#include <libheif/heif.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace platform::av::engine {

VideoInfo probeVideo(const QString &path)
{
    VideoInfo info;
    // Same safe open as the player's: file protocol and the mov/mp4 demuxer only.
    const InputPtr in = openMovie(path);
    if (!in)
        return info;
    AVFormatContext *ctx = in.get();
    const int vs = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vs >= 0) {
        info.width = ctx->streams[vs]->codecpar->width;
        info.height = ctx->streams[vs]->codecpar->height;
    }
    // The container counts its length in units of AV_TIME_BASE, a millionth of a second, so
    // 2500000 becomes 2.5. An unknown or zero length leaves the field at its default.
    if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0)
        info.duration = double(ctx->duration) / AV_TIME_BASE;
    info.ok = vs >= 0;
    return info;
}

QImage videoFirstFrame(const QString &path)
{
    const InputPtr in = openMovie(path);
    if (!in)
        return {};
    AVFormatContext *ctx = in.get();
    QImage out;
    const AVCodec *codec = nullptr;
    const int vs = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext *dec = nullptr;
    if (vs >= 0 && codec) {
        dec = avcodec_alloc_context3(codec);
        if (dec && avcodec_parameters_to_context(dec, ctx->streams[vs]->codecpar) >= 0 &&
            avcodec_open2(dec, codec, nullptr) >= 0) {
            AVPacket *pkt = av_packet_alloc();
            AVFrame *frame = av_frame_alloc();
            bool got = false;
            // The limit counts packets of every stream, sound included, so a file whose video
            // never decodes costs at most 500 reads. A decoder may want several packets before its
            // first picture; until then avcodec_receive_frame returns a negative code and the loop
            // goes on.
            for (int guard = 0; !got && guard < 500 && av_read_frame(ctx, pkt) >= 0; ++guard) {
                if (pkt->stream_index == vs && avcodec_send_packet(dec, pkt) >= 0)
                    got = avcodec_receive_frame(dec, frame) >= 0;
                av_packet_unref(pkt);
            }
            // A null packet drains the decoder, which yields the picture of a clip so short that
            // the file ends while the decoder still holds it back.
            if (!got && avcodec_send_packet(dec, nullptr) >= 0)
                got = avcodec_receive_frame(dec, frame) >= 0;
            if (got && frame->width > 0 && frame->height > 0) {
                out = QImage(frame->width, frame->height, QImage::Format_RGB888);
                SwsContext *sws =
                    sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                   frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
                if (sws) {
                    uint8_t *dst[1] = {out.bits()};
                    // QImage pads each row to a multiple of four bytes, so the stride has to come
                    // from the image: 5 pixels fill 15 bytes, but the row is 16 long.
                    int stride[1] = {int(out.bytesPerLine())};
                    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
                    sws_freeContext(sws);
                } else {
                    // Without a converter the pixels were never filled in, so a null image reports
                    // the failure.
                    out = QImage();
                }
            }
            av_frame_free(&frame);
            av_packet_free(&pkt);
        }
    }
    avcodec_free_context(&dec);
    return out;
}

namespace {

// The caller keeps ownership of ctx; the handle and the decoded image are released here.
QImage decodeHeifContext(heif_context *ctx)
{
    heif_image_handle *handle = nullptr;
    if (heif_context_get_primary_image_handle(ctx, &handle).code != heif_error_Ok)
        return {};
    heif_image *img = nullptr;
    QImage out;
    if (heif_decode_image(handle, &img, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code ==
        heif_error_Ok) {
        int stride = 0;
        const uint8_t *data = heif_image_get_plane_readonly(img, heif_channel_interleaved, &stride);
        const int w = heif_image_get_width(img, heif_channel_interleaved);
        const int h = heif_image_get_height(img, heif_channel_interleaved);
        // This QImage only wraps libheif's plane, so copy() must give it pixels of its own before
        // heif_image_release frees them.
        if (data && w > 0 && h > 0)
            out = QImage(data, w, h, stride, QImage::Format_RGBA8888).copy();
        heif_image_release(img);
    }
    heif_image_handle_release(handle);
    return out;
}

} // namespace

QSize heifSize(const QString &path)
{
    heif_context *ctx = heif_context_alloc();
    QSize size;
    if (heif_context_read_from_file(ctx, QFile::encodeName(path).constData(), nullptr).code ==
        heif_error_Ok) {
        heif_image_handle *handle = nullptr;
        if (heif_context_get_primary_image_handle(ctx, &handle).code == heif_error_Ok) {
            // The size comes from the handle, without heif_decode_image.
            size = QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
            heif_image_handle_release(handle);
        }
    }
    heif_context_free(ctx);
    return size;
}

QImage decodeHeif(const QString &path)
{
    heif_context *ctx = heif_context_alloc();
    QImage out;
    if (heif_context_read_from_file(ctx, QFile::encodeName(path).constData(), nullptr).code == heif_error_Ok)
        out = decodeHeifContext(ctx);
    heif_context_free(ctx);
    return out;
}

QImage decodeHeif(const QByteArray &data)
{
    heif_context *ctx = heif_context_alloc();
    QImage out;
    // libheif reads straight from the caller's buffer, so data has to stay alive and unchanged
    // until heif_context_free below.
    if (heif_context_read_from_memory_without_copy(ctx, data.constData(), size_t(data.size()), nullptr)
            .code == heif_error_Ok)
        out = decodeHeifContext(ctx);
    heif_context_free(ctx);
    return out;
}

} // namespace platform::av::engine
