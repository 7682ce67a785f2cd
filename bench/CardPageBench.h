#pragma once

// The loop the list-page benchmarks share: one page of reply text parsed, mapped into
// records, each record configured on its own card and the card laid out, beside a floor of
// the same text parsed into a JSON document only. Ten warm-up rounds are left out. Prints
// "rows N" and then "<name>/parse ratio X.XX (page Y.YY ms)".

#include <QApplication>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace bench {

// map turns the reply's "data.list" into records; fit sizes a configured card for its record.
template <typename Cell, typename Map, typename Fit>
int runCardPage(int argc, char **argv, const char *name, QByteArray (*pageText)(), Map map, Fit fit)
{
    using SteadyClock = std::chrono::steady_clock;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray text = pageText();
    std::vector<std::unique_ptr<Cell>> cells;
    for (int i = 0; i < 20; ++i)
        cells.push_back(std::make_unique<Cell>());
    constexpr int kRounds = 200;
    double pageNs = 0, floorNs = 0;
    long sink = 0;
    for (int round = 0; round < kRounds + 10; ++round) {
        const auto a = SteadyClock::now();
        const QJsonDocument doc = QJsonDocument::fromJson(text);
        const auto items = map(QJsonValue(doc.object()["data"].toObject()["list"]));
        for (size_t i = 0; i < items.size(); ++i) {
            Cell &cell = *cells[i];
            cell.configList(items[i]);
            fit(cell, items[i]);
            cell.layoutSubviews();
        }
        const auto b = SteadyClock::now();
        const QJsonDocument raw = QJsonDocument::fromJson(text);
        sink += raw.object()["data"].toObject()["list"].toArray().size();
        const auto c = SteadyClock::now();
        if (round >= 10) { // warm-up rounds left out
            pageNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count());
            floorNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(c - b).count());
        }
    }
    std::printf("rows %ld\n", sink / (kRounds + 10));
    std::printf("%s/parse ratio %.2f (page %.2f ms)\n", name, pageNs / floorNs, pageNs / kRounds / 1e6);
    return 0;
}

} // namespace bench
