// bench_record: 300 frames of the camera's 1920 x 1080 picture recorded through the
// capture engine's video data output and the asset writer (scaled and encoded to the
// movie's 1632 x 752 H.264), handed over at the camera's pace (30 a second on the real
// clock), against a floor measured in the same run: libavcodec alone scaling and encoding
// the same frames with the same encoder settings, one after another.
// The ratio is a picture's median time in the writer (from its append to its packet: the
// queue, the converter, the encoder) over the floor's time a picture; a dropped picture
// only makes the pictures around it wait longer, never the ratio better. A trace of every
// stage is printed before it. The last line names the dropped pictures; any fails the run.

#include "media/capture/KXCaptureSessionAssetWriterCoordinator.h"
#include "platform/Clock.h"
#include "platform/Sandbox.h"
#include "platform/av/Asset.h"
#include "platform/av/AssetWriter.h"
#include "platform/av/CaptureSession.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

using namespace platform;

namespace {

constexpr int kFrames = 300;
constexpr int kDistinct = 30;

std::vector<SampleBufferRef> makeFrames()
{
    auto camera = CaptureDevice::defaultDevice(MediaType::Video);
    auto format = std::make_shared<FormatDescription>(
        FormatDescription{MediaType::Video, CaptureSession::kFrameWidth, CaptureSession::kFrameHeight, 0, 0});
    std::vector<QImage> pictures;
    for (int i = 0; i < kDistinct; ++i)
        pictures.push_back(CaptureSession::renderFrame(*camera, i));
    std::vector<SampleBufferRef> out;
    for (int i = 0; i < kFrames + 1; ++i) {
        auto b = std::make_shared<SampleBuffer>();
        b->mediaType = MediaType::Video;
        b->presentationTime = MediaTime::make(i * 20, 600);
        b->duration = MediaTime::make(20, 600);
        b->format = format;
        b->image = pictures[i % kDistinct];
        out.push_back(b);
    }
    return out;
}

// The floor: crop to the movie's shape, scale, encode; nothing else.
double encodeFloor(const std::vector<SampleBufferRef> &frames, int w, int h, int bitRate)
{
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    AVCodecContext *c = avcodec_alloc_context3(codec);
    c->width = w;
    c->height = h;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, 600};
    c->framerate = AVRational{15, 1};
    c->gop_size = 30;
    c->bit_rate = bitRate;
    c->max_b_frames = 0;
    c->thread_count = 4;
    av_opt_set(c->priv_data, "profile", "baseline", 0);
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
    av_opt_set(c->priv_data, "tune", "zerolatency", 0);
    avcodec_open2(c, codec, nullptr);
    AVFrame *f = av_frame_alloc();
    f->format = c->pix_fmt;
    f->width = w;
    f->height = h;
    av_frame_get_buffer(f, 0);
    AVPacket *pkt = av_packet_alloc();
    const QImage &first = frames[0]->image;
    const int ch = int(std::lround(first.width() / (double(w) / h))) & ~1;
    const int y0 = (first.height() - ch) / 2;
    SwsContext *sws = sws_getContext(first.width(), ch, AV_PIX_FMT_RGB32, w, h, AV_PIX_FMT_YUV420P,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= kFrames; ++i) {
        const QImage &img = frames[i]->image;
        av_frame_make_writable(f);
        const uint8_t *src[1] = {img.constBits() + y0 * img.bytesPerLine()};
        const int stride[1] = {int(img.bytesPerLine())};
        sws_scale(sws, src, stride, 0, ch, f->data, f->linesize);
        f->pts = i * 20;
        avcodec_send_frame(c, f);
        while (avcodec_receive_packet(c, pkt) == 0)
            av_packet_unref(pkt);
    }
    avcodec_send_frame(c, nullptr);
    while (avcodec_receive_packet(c, pkt) == 0)
        av_packet_unref(pkt);
    const double ms = t.nsecsElapsed() / 1e6;
    sws_freeContext(sws);
    av_packet_free(&pkt);
    av_frame_free(&f);
    avcodec_free_context(&c);
    return ms;
}

class Reports : public QObject, public KXCaptureSessionCoordinatorDelegate {
public:
    bool began = false, finished = false;
    void coordinatorDidBeginRecording(KXCaptureSessionCoordinator *) override { began = true; }
    bool respondsToCoordinatorDidBeginRecording() const override { return true; }
    void coordinatorDidFinishRecordingToOutputFileURL(KXCaptureSessionCoordinator *, const QUrl &,
                                                      const MediaErrorRef &e) override
    {
        finished = true;
        if (e)
            std::fprintf(stderr, "bench_record: recording failed: %s\n", qPrintable(e->failureReason));
    }
};

bool pumpUntil(const std::function<bool()> &cond, int ms = 60000)
{
    QDeadlineTimer deadline(ms);
    while (!cond() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return cond();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    Sandbox::setHome(home.path());
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(msg));
    });

    const auto frames = makeFrames();
    Reports reports;
    KXCaptureSessionAssetWriterCoordinator engine;
    engine.setDelegate(&reports, &reports, CallbackQueue::main());
    const QVariantMap settings = engine.videoCompressionSettings();
    const int w = settings.value(MediaKeys::VideoWidth).toInt();
    const int h = settings.value(MediaKeys::VideoHeight).toInt();
    const int bitRate = settings.value(MediaKeys::VideoCompressionProperties)
                            .toMap()
                            .value(MediaKeys::AverageBitRate)
                            .toInt();

    av_log_set_level(AV_LOG_ERROR); // as the writer does: no encoder banners
    const double floorMs = encodeFloor(frames, w, h, bitRate);

    // The first frame through the output only sets the format, as from the camera.
    auto output = engine.videoDataOutput();
    output->deliver(frames[0]);
    engine.videoDataOutputQueue()->waitForIdle();
    const QString path = home.path() + QStringLiteral("/bench.mp4");
    engine.startRecordingToOutputFileURL(QUrl::fromLocalFile(path));
    if (!pumpUntil([&] { return reports.began || reports.finished; }) || !reports.began) {
        std::fprintf(stderr, "bench_record: the recording did not start\n");
        return 1;
    }
    // The camera's pace on the real clock: a frame each 1/30 s, whatever the writer does.
    using Steady = std::chrono::steady_clock;
    std::vector<double> delivered(kFrames + 1, 0);
    AssetWriter::setTracing(true);
    const Steady::time_point t0 = Steady::now();
    for (int i = 1; i <= kFrames; ++i) {
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(i * 1000000LL / 30));
        delivered[size_t(i)] = std::chrono::duration<double>(Steady::now().time_since_epoch()).count();
        output->deliver(frames[i]);
    }
    engine.videoDataOutputQueue()->waitForIdle(); // the last frame has reached the writer
    engine.stopRecording();
    if (!pumpUntil([&] { return reports.finished; })) {
        std::fprintf(stderr, "bench_record: the recording did not finish\n");
        return 1;
    }
    const double recordMs = std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
    const auto trace = AssetWriter::takeTrace();
    AssetWriter::setTracing(false);
    const Asset asset(path);
    const auto tracks = asset.tracksWithMediaType(MediaType::Video);
    const int64_t written = tracks.isEmpty() ? 0 : tracks.first().frameCount;

    // Per stage, in milliseconds: capture (deliver to the writer's append: the data output's
    // queue and the writing queue), the writer's queue and converter, the encoder.
    std::vector<double> capture, converting, encoding, inWriter;
    int full = 0;
    for (const auto &p : trace) {
        const int index = int(p.presentationTime.value / 20);
        if (index >= 1 && index <= kFrames)
            capture.push_back((p.appended - delivered[size_t(index)]) * 1e3);
        if (p.dropped) {
            ++full;
            continue;
        }
        if (p.converted > 0)
            converting.push_back((p.converted - p.appended) * 1e3);
        if (p.encoded > 0 && p.converted > 0)
            encoding.push_back((p.encoded - p.converted) * 1e3);
        if (p.encoded > 0)
            inWriter.push_back((p.encoded - p.appended) * 1e3);
    }
    auto pct = [](std::vector<double> v, double q) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
    };
    auto stage = [&](const char *name, const std::vector<double> &v) {
        std::printf("  %-40s median %6.1f  p99 %6.1f  max %6.1f ms\n", name, pct(v, 0.5), pct(v, 0.99),
                    pct(v, 1.0));
    };
    const double floorPerFrame = floorMs / kFrames;
    const double writerMedian = pct(inWriter, 0.5);
    const long long dropped = static_cast<long long>(kFrames - written);
    std::printf("floor: libavcodec %d frames %dx%d in %.1f ms (%.2f ms a frame)\n", kFrames, w, h, floorMs,
                floorPerFrame);
    std::printf("record: %lld of %d frames in %.1f ms at 30 a second\n", static_cast<long long>(written),
                kFrames, recordMs);
    std::printf("stages of a picture (%zu traced, %d refused by a full writer queue):\n", trace.size(), full);
    stage("capture (deliver -> writer append)", capture);
    stage("writer queue + converter (-> converted)", converting);
    stage("encoder queue + encoder (-> encoded)", encoding);
    stage("in the writer (append -> encoded)", inWriter);
    std::printf("record/encoder ratio %.2f (%.2f ms a picture in the writer, %.2f for the encoder alone; "
                "dropped %lld)\n",
                writerMedian / floorPerFrame, writerMedian, floorPerFrame, dropped);
    return dropped > 0 ? 1 : 0;
}
