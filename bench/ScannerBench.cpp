// The scanner's decoding path against its floor, measured in the same run.
#include "platform/Dispatch.h"
#include "platform/av/CaptureSession.h"
#include "platform/av/CodeScene.h"
#include "platform/av/MetadataOutput.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <atomic>
#include <cstdio>

using namespace platform;

namespace {

// Compares what the output reports with the expected text. The callback runs while the bench's
// queue works and main reads the total afterwards, hence the atomic counter.
struct Counter : CaptureMetadataOutputObjectsDelegate {
    void captureOutput(CaptureOutput *, const QList<MetadataObjectRef> &objects, CaptureConnection *) override
    {
        // Only the first object is looked at and its whole text must match, so a frame adds at
        // most one and a misread code adds nothing.
        if (!objects.isEmpty() && objects.first()->stringValue == expected)
            ++found;
    }
    QString expected;
    std::atomic<int> found{0};
};

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen while the application object is built, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    constexpr int kFrames = 60;
    const QString text = QStringLiteral("VESMAR 场地 07 · bench");
    // Three placements of the card inside the frame, as a hand would move it.
    const QList<QImage> scenes = {
        CodeScene::frameWithCard(CodeScene::qrCard(text, 6), {0.5, 0.5}, 0.5, 0),
        CodeScene::frameWithCard(CodeScene::qrCard(text, 6), {0.46, 0.53}, 0.45, 9),
        CodeScene::frameWithCard(CodeScene::qrCard(text, 6), {0.54, 0.48}, 0.55, -7),
    };
    // The 扫一扫 frame (40 points in on a 375 x 812 screen) in the sensor's axes.
    const double W = 375, H = 812, side = W - 80;
    // A 1080 x 1920 picture filling the height of 812 points is Q = 456.75 points wide, so pad =
    // 40.875 points hang over each side of the 375 point screen.
    const double Q = H * 1080.0 / 1920.0, pad = (Q - W) / 2;
    // The axes are swapped because the sensor lies on its side. The side of 295 points becomes 295
    // / 812 of 1920 and 295 / 456.75 of 1080, about 697.5 pixels both ways, so the region stays
    // square.
    const QRectF roi(((H - side) / 2) / H, (40 + pad) / Q, side / H, side / Q);
    const QStringList types = CaptureMetadataOutput::allCodeTypes();

    // Floor: the crop already in luminance, straight into ZXing-cpp.
    const QRect crop = CaptureMetadataOutput::cropFor(scenes.first().size(), roi);
    QList<QImage> lums;
    // Cropping and conversion happen before the clock starts, which leaves decoding alone in the
    // floor.
    for (const auto &s : scenes)
        lums.append(s.copy(crop).convertToFormat(QImage::Format_Grayscale8));
    int floorFound = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kFrames; ++i) {
        const QImage &l = lums[i % lums.size()];
        // The stride is passed apart from the width because QImage pads its rows to 4 bytes: a row
        // of 697 gray pixels takes 700.
        const auto r = CaptureMetadataOutput::decodeLuminance(l.constBits(), l.width(), l.height(),
                                                              int(l.bytesPerLine()), types);
        floorFound += (!r.isEmpty() && r.first()->stringValue == text);
    }
    const double floorMs = t.nsecsElapsed() / 1e6;

    // The metadata output in a session, decoding on its queue.
    CaptureSession session;
    auto output = std::make_shared<CaptureMetadataOutput>();
    session.addOutput(output);
    output->setMetadataObjectTypes(output->availableMetadataObjectTypes());
    output->setRectOfInterest(roi);
    Counter counter;
    counter.expected = text;
    auto queue = std::make_shared<DispatchQueue>(QStringLiteral("bench.scanner.metadata"), true);
    output->setMetadataObjectsDelegate(&counter, queue);
    QList<SampleBufferRef> frames;
    for (const auto &s : scenes) {
        auto b = std::make_shared<SampleBuffer>();
        b->image = s;
        frames.append(b);
    }
    t.restart();
    for (int i = 0; i < kFrames; ++i) {
        output->deliver(frames[i % frames.size()]);
        // Each frame is finished before the next is delivered, so the time holds every frame's
        // full trip.
        queue->waitForIdle();
    }
    const double scanMs = t.nsecsElapsed() / 1e6;
    // The output holds a plain pointer to counter, which is destroyed before it, so the delegate
    // is taken off first.
    output->setMetadataObjectsDelegate(nullptr, nullptr);

    std::printf("floor: ZXing-cpp on %d luminance crops %dx%d in %.1f ms, %d decoded\n", kFrames,
                crop.width(), crop.height(), floorMs, floorFound);
    std::printf("scan: %d frames 1920x1080 through the metadata output in %.1f ms, %d decoded\n", kFrames,
                scanMs, counter.found.load());
    // A missed frame would make the two times cover unequal work, so no ratio is printed then.
    if (floorFound != kFrames || counter.found.load() != kFrames) {
        std::fprintf(stderr, "bench_scanner: not every frame decoded\n");
        return 1;
    }
    std::printf("scan/decode ratio %.2f (%.2f ms a frame)\n", scanMs / floorMs, scanMs / kFrames);
    return 0;
}
