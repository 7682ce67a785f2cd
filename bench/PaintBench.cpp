// A 200-point pencil stroke on a 375 x 567 canvas at scale 3, step by step as the canvas
// runs it (the brush's path, its redraw rectangle, the redisplay of that rectangle), beside
// a floor: the same curve segments stroked one by one straight into a bare image of the
// same size. The last line is "paint/floor ratio X.XX (step Y.YY ms)": the mean canvas
// stroke over the mean floor stroke, and the mean canvas step. A step should fit in a
// quarter of a 60 Hz frame (4.2 ms).
#include "media/paint/KXBaseBrust.h"
#include "media/paint/KXPaintLayer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kPoints = 200;
constexpr double kScale = 3;
const QRectF kCanvas(0, 0, 375, 567);
const QColor kRed = QColor::fromRgbF(227 / 255.0f, 0, 0);

struct Mean {
    double totalNs = 0;
    long count = 0;
    void add(SteadyClock::duration d)
    {
        totalNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
        ++count;
    }
    double value() const { return count ? totalNs / double(count) : 0; }
};

Mean g_canvas;
Mean g_floor;

// A wave across the canvas, a few points between neighbours, as a finger gives them.
std::vector<QPointF> strokePoints()
{
    std::vector<QPointF> pts;
    for (int i = 0; i < kPoints; ++i) {
        const double t = double(i) / (kPoints - 1);
        pts.emplace_back(20 + 335 * t, 283 + 180 * std::sin(t * 6 * M_PI));
    }
    return pts;
}

void BM_CanvasStroke(benchmark::State &state)
{
    const auto pts = strokePoints();
    KXPaintLayer layer;
    layer.setContentsScale(kScale);
    layer.setFrame(kCanvas);
    layer.displayIfNeeded();
    auto pencil = KXBaseBrust::brushWithType(0);
    pencil->setLineWidth(6);
    pencil->setLineColor(kRed);
    layer.setPaintBrush(pencil);
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        layer.strokeStep(KXPaintLayer::Step::Began, pts[0]);
        layer.displayIfNeeded();
        for (int i = 1; i < kPoints; ++i) {
            layer.strokeStep(KXPaintLayer::Step::Changed, pts[size_t(i)]);
            layer.displayIfNeeded();
        }
        g_canvas.add(SteadyClock::now() - start);
        benchmark::DoNotOptimize(layer.backingStore().constBits());
    }
}

void BM_FloorStroke(benchmark::State &state)
{
    const auto pts = strokePoints();
    QImage image(QSize(int(kCanvas.width() * kScale), int(kCanvas.height() * kScale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    QPen pen(kRed, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        const auto start = SteadyClock::now();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(pen);
        QPointF last = pts[0], middle = pts[0];
        for (int i = 1; i < kPoints; ++i) {
            const QPointF next((last + pts[size_t(i)]) / 2);
            QPainterPath segment(middle);
            segment.quadTo(last, next);
            p.strokePath(segment, pen);
            middle = next;
            last = pts[size_t(i)];
        }
        p.end();
        g_floor.add(SteadyClock::now() - start);
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_CanvasStroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorStroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_canvas.value() > 0 && g_floor.value() > 0)
        std::printf("paint/floor ratio %.2f (step %.2f ms)\n", g_canvas.value() / g_floor.value(),
                    g_canvas.value() / kPoints / 1e6);
    else
        std::printf("paint/floor ratio n/a\n");
    return 0;
}
