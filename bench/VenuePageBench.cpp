// One page of the venue list: a 20-venue "vm.basic.gym" reply parsed and mapped to venue
// records, laid out as 20 venue rows (each cell showing another venue than the round
// before, as reused rows do) and put on the map as 20 venue markers, beside a floor: the
// bare JSON parse of the same reply text. Prints "page X.XX ms" and then, as
// its last line, "venues/parse ratio X.XX": the mean page over the mean parse.
#include "PageTexts.h"
#include "model/QVMapStadiumItem.h"
#include "sdk/MapView.h"
#include "ui/list/QVStadiumListCell.h"
#include "venues/list/QVStadiumAnnotation.h"
#include "venues/list/QVStadiumAnnotationView.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

using SteadyClock = std::chrono::steady_clock;

struct Mean {
    double totalNs = 0;
    long count = 0;
    void add(SteadyClock::duration d)
    {
        totalNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
        ++count;
    }
    // Zero when nothing was added, which keeps main from dividing by an empty mean.
    double value() const { return count ? totalNs / double(count) : 0; }
};

Mean g_page, g_parse;

// Supplies the marker views when the map asks for them, taking a spare view from the map before it
// makes a new one.
class Markers : public MapViewDelegate {
public:
    MapAnnotationView *viewForAnnotation(MapView *map, const std::shared_ptr<MapAnnotation> &a) override
    {
        auto venue = std::dynamic_pointer_cast<QVStadiumAnnotation>(a);
        // Null for an annotation that is no venue: this delegate has no view for it.
        if (!venue)
            return nullptr;
        // The cast passes null through, so having no spare view and having one of another class
        // both lead to a new view.
        auto *v = qobject_cast<QVStadiumAnnotationView *>(
            map->dequeueReusableAnnotationView("QVStadiumAnnotationView"));
        if (!v)
            v = new QVStadiumAnnotationView(a, QStringLiteral("QVStadiumAnnotationView"));
        // A reused view still shows its former venue, so it is filled again in both cases.
        v->refreshAnnotationView(venue->stadiumItem());
        return v;
    }
};

void BM_Page(benchmark::State &state)
{
    // The text, the map and the cells are made once, outside the timed loop, so a round measures
    // refilling them and not building them.
    const QByteArray text = bench::venuePageText();
    MapView map;
    map.resize(375, 600);
    Markers markers;
    map.setDelegate(&markers);
    std::vector<std::unique_ptr<QVStadiumListCell>> cells;
    for (int i = 0; i < 20; ++i) {
        cells.push_back(std::make_unique<QVStadiumListCell>());
        cells.back()->resize(375, int(QVStadiumListCell::kHeight));
    }
    long round = 0;
    for (auto _ : state) {
        const auto t0 = SteadyClock::now();
        const QJsonObject reply = QJsonDocument::fromJson(text).object();
        auto venues =
            QVMapStadiumItem::jsonMapper().listFromJson(reply.value("data").toObject().value("list"));
        for (size_t i = 0; i < venues.size(); ++i) {
            // Shifts the venues by one cell a round: venue 0 goes to cell 0, then to cell 1, while
            // venue 19 wraps to cell (19 + 1) % 20 = 0. Without the shift a cell would get equal
            // content again and could skip work.
            auto &cell = cells[(i + size_t(round)) % cells.size()];
            cell->configList(venues[i], QStringLiteral("1"));
            cell->layoutSubviews();
        }
        ++round;
        // Last round's markers go first; otherwise the map would grow by 20 each round and the
        // times with it.
        map.removeAnnotations(map.annotations());
        QList<std::shared_ptr<MapAnnotation>> list;
        for (const auto &v : venues) {
            auto a = std::make_shared<QVStadiumAnnotation>();
            a->setStadiumItem(v);
            list.append(a);
        }
        map.addAnnotations(list);
        map.showAnnotations(map.annotations(), QMarginsF(20, 20, 20, 20), false);
        // The sample ends before the reply and the records are destroyed; BM_Parse likewise leaves
        // out freeing its document.
        g_page.add(SteadyClock::now() - t0);
        benchmark::DoNotOptimize(venues);
    }
    // The markers object is destroyed before the map, so the map must let go of it here.
    map.setDelegate(nullptr);
}

void BM_Parse(benchmark::State &state)
{
    const QByteArray text = bench::venuePageText();
    for (auto _ : state) {
        const auto t0 = SteadyClock::now();
        QJsonDocument doc = QJsonDocument::fromJson(text);
        benchmark::DoNotOptimize(doc);
        g_parse.add(SteadyClock::now() - t0);
    }
}

BENCHMARK(BM_Page)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Set only when the caller has not chosen a platform, and before the application object reads
    // it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("VESMAR_HOME"))
        qputenv("VESMAR_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filter on the command line can leave one side without samples; the ratio is then n/a
    // instead of a division by zero.
    if (g_parse.value() > 0 && g_page.count > 0) {
        std::printf("page %.2f ms\n", g_page.value() / 1e6);
        std::printf("venues/parse ratio %.2f\n", g_page.value() / g_parse.value());
    } else {
        std::printf("venues/parse ratio n/a\n");
    }
    return 0;
}
