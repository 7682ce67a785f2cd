// The court chart of the booking page with a 16-court × 30-row grid: loading it
// (configure, lay out, paint) and scrolling one column step by step (the time column and
// the columns in view follow, then a repaint), beside a floor: one plain widget painting
// as many rounded cells with their price text. The last line is
// "chart/floor ratio X.XX (scroll step Y.YY ms)": the mean load over the mean floor paint,
// and the mean time of one scroll step.
#include "booking/grid/QVCourtSelectChartView.h"
#include "booking/model/QVCourtPlaceItem.h"
#include "booking/model/QVCourtSelectConfig.h"
#include "booking/model/QVCourtSelectItem.h"
#include "booking/model/QVCourtTimeItem.h"
#include "platform/Sandbox.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kCourts = 16;
constexpr int kRows = 30;
// The chart, the floor widget and the target image all take this size, so both sides of the ratio
// cover the same number of pixels.
constexpr QSize kChartSize(359, 520);
constexpr double kStep = 4; // points per scroll step

// Running mean of clocked durations, kept in nanoseconds. With nothing added, value() gives 0
// instead of dividing by zero, and main() uses that to tell that a benchmark did not run.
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

// Filled by the benchmark functions and read by main() once they have all run. The library may
// call a function several times while it settles on an iteration count, and the samples of every
// call add up here.
Mean g_load, g_floor, g_step;

struct Grid {
    std::vector<std::vector<std::shared_ptr<QVCourtSelectItem>>> columns;
    std::vector<std::shared_ptr<QVCourtTimeItem>> times;
    std::vector<std::shared_ptr<QVCourtPlaceItem>> courts;
};

Grid makeGrid()
{
    Grid g;
    for (int c = 0; c < kCourts; ++c) {
        std::vector<std::shared_ptr<QVCourtSelectItem>> column;
        for (int r = 0; r < kRows; ++r) {
            auto s = std::make_shared<QVCourtSelectItem>();
            s->setCount(1);
            // The first test wins. Column 0, row 0 meets both conditions and gets 1; column 0, row
            // 13 fails the first (13 % 6 is 1) but meets the second and gets 3; column 0, row 1
            // meets neither and gets 2. The mix is the same on every run.
            s->setStatus((c + r) % 6 == 0 ? 1 : (c * 2 + r) % 13 == 0 ? 3 : 2);
            s->setPrice(QStringLiteral("40.00"));
            column.push_back(s);
        }
        g.columns.push_back(column);
        auto p = std::make_shared<QVCourtPlaceItem>();
        p->setTitle(QStringLiteral("%1号场").arg(c + 1));
        g.courts.push_back(p);
    }
    // One time more than there are rows, since the labels mark the edges of half-hour rows: r = 0
    // gives 06:00, r = 1 gives 06:30 and r = 30 gives 21:00.
    for (int r = 0; r <= kRows; ++r) {
        auto t = std::make_shared<QVCourtTimeItem>();
        t->setTitle(QStringLiteral("%1:%2")
                        .arg(6 + r / 2, 2, 10, QLatin1Char('0'))
                        .arg(r % 2 ? 30 : 0, 2, 10, QLatin1Char('0')));
        g.times.push_back(t);
    }
    return g;
}

// render() draws the widget and its children at once into the image, so the widgets here never
// need to be shown and the paint falls inside the caller's clock.
void paint(QWidget &w, QImage &target)
{
    QPainter p(&target);
    w.render(&p);
}

// As many rounded cells with their text as the chart shows, painted by one widget.
class Floor : public QWidget {
public:
    explicit Floor(const std::shared_ptr<QVCourtSelectConfig> &config) : m_config(config) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(platform::Font::systemFont(m_config->font()));
        const double pitchX = m_config->itemWidth() + m_config->itemSpace();
        const double pitchY = m_config->itemHeight() + m_config->itemMargin();
        for (int c = 0; c < kCourts; ++c)
            for (int r = 0; r < kRows; ++r) {
                const QRectF cell(m_config->leftWidth() + c * pitchX, m_config->headHeight() + r * pitchY,
                                  m_config->itemWidth(), m_config->itemHeight());
                // Cells outside the widget are skipped, so the floor pays only for those that can
                // be seen, not for all 16 × 30.
                if (!cell.intersects(QRectF(rect())))
                    continue;
                p.setPen(Qt::NoPen);
                p.setBrush(Theme::textGreenColor());
                p.drawRoundedRect(cell, 2, 2);
                p.setPen(Qt::white);
                p.drawText(cell, Qt::AlignCenter, QStringLiteral("¥40.00"));
            }
    }

private:
    std::shared_ptr<QVCourtSelectConfig> m_config;
};

void BM_ChartLoad(benchmark::State &state)
{
    const Grid grid = makeGrid();
    auto config = std::make_shared<QVCourtSelectConfig>();
    QImage target(kChartSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        // A new chart each round makes construction part of the load. It is destroyed after the
        // clock is read, so its teardown is missing from g_load, though the library's own timing
        // includes it.
        QVCourtSelectChartView chart(config);
        chart.resize(kChartSize);
        chart.configChartViewWithDataList(grid.columns, grid.times, grid.courts);
        chart.reloadData();
        paint(chart, target);
        g_load.add(SteadyClock::now() - start);
    }
}

void BM_ChartScrollStep(benchmark::State &state)
{
    const Grid grid = makeGrid();
    auto config = std::make_shared<QVCourtSelectConfig>();
    QVCourtSelectChartView chart(config);
    chart.resize(kChartSize);
    chart.configChartViewWithDataList(grid.columns, grid.times, grid.courts);
    QCoreApplication::processEvents();
    QImage target(kChartSize, QImage::Format_ARGB32_Premultiplied);
    // The cast is unchecked: it relies on the cells of this collection view being
    // QVCourtSingleListCell. A null result ends the benchmark before its loop, leaving g_step
    // without samples.
    auto *column = static_cast<QVCourtSingleListCell *>(chart.itemCollectionView()->cellForItem({1, 0}));
    if (!column) {
        state.SkipWithError("no column on screen");
        return;
    }
    platform::CollectionView *list = column->mCollectionView();
    const double maxY = std::max(0.0, list->contentSize().height() - list->height());
    double y = 0, dir = 1;
    for (auto _ : state) {
        y += dir * kStep;
        // Turns round at either end, so any number of iterations keeps scrolling. The offset can
        // pass maxY by less than one step: with maxY = 10, y runs 4, 8, 12, then 8, 4, 0 and up
        // again.
        if (y >= maxY || y <= 0)
            dir = -dir;
        const auto start = SteadyClock::now();
        list->setContentOffset(QPointF(0, y));
        paint(chart, target);
        g_step.add(SteadyClock::now() - start);
    }
}

void BM_Floor(benchmark::State &state)
{
    auto config = std::make_shared<QVCourtSelectConfig>();
    QImage target(kChartSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        // Built anew each round, as the chart is in BM_ChartLoad, so both means include
        // construction.
        Floor floor(config);
        floor.resize(kChartSize);
        paint(floor, target);
        g_floor.add(SteadyClock::now() - start);
    }
}

BENCHMARK(BM_ChartLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin.
    // A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application object, so the directory is removed only after that object
    // is gone.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("VESMAR_HOME"))
        qputenv("VESMAR_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter can leave out either side of the ratio; without both means there is
    // nothing to divide, and n/a is printed.
    if (g_floor.value() > 0 && g_load.count > 0)
        std::printf("chart/floor ratio %.2f (scroll step %.2f ms)\n", g_load.value() / g_floor.value(),
                    g_step.value() / 1e6);
    else
        std::printf("chart/floor ratio n/a\n");
    return 0;
}
