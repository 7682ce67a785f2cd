// Every long list on the phone-sized window, each frame timed: the list scrolled 16 pt,
// the events of the frame handled (a page reply among them) and the list repainted. The
// list screens are the app's own, against the in-process local server, whose list methods
// answer 20 rows a page from the network thread; five pages arrive while the list scrolls.
// The court chart gets five new grids, the picker's grid (10,000 photos) its album five
// times. Per list: the 99th-percentile scroll frame and the slowest page-arrival frame.
// Last line: "frame/budget ratio X.XX (worst p99 Y.YY ms, worst page Z.ZZ ms)": the worst
// 99th percentile over the 8.33 ms of a 120 Hz frame.
#include "BenchSupport.h"
#include "PageTexts.h"
#include "booking/grid/QVCourtSelectChartView.h"
#include "booking/model/QVCourtPlaceItem.h"
#include "booking/model/QVCourtSelectConfig.h"
#include "booking/model/QVCourtSelectItem.h"
#include "booking/model/QVCourtTimeItem.h"
#include "core/account/QVAccountManager.h"
#include "core/link/QVUdpConfig.h"
#include "core/services/QVLocationManager.h"
#include "core/util/QVCurrentUser.h"
#include "devserver/lib/DevServer.h"
#include "orders/list/QVCourtOrderListController.h"
#include "photopicker/QVPhotoPickerConfig.h"
#include "photopicker/QVPhotoPickerPicListVC.h"
#include "platform/Animations.h"
#include "platform/Sandbox.h"
#include "platform/photos/ImageManager.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "sdk/ConfigApi.h"
#include "sdk/PayProviderNotify.h"
#include "sdk/QVFileTransfer.h"
#include "teams/join/QVTeamMakeController.h"
#include "teams/organize/QVTeamManagerListController.h"
#include "teams/organize/QVTeamOrderListController.h"
#include "venues/list/QVHomePageStadiumController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kStep = 16;       // points a frame
constexpr double kBudgetMs = 8.33; // a 120 Hz frame
constexpr int kArrivals = 5;       // pages that land while a list scrolls
constexpr int kMaxFrames = 4000;   // a list that stops getting pages ends here
constexpr int kPictures = 10000;
constexpr int kGridFrames = 600;

struct Frames {
    std::vector<double> scroll;
    std::vector<double> arrival;
};

double percentile99(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = size_t(std::ceil(0.99 * double(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

using bench::pumpUntil;

// One frame: what moved, the frame's events (a reply among them) and then what those
// posted, the window's update among them: what is dirty is painted once, as on screen.
double frame(const std::function<void()> &move)
{
    QElapsedTimer t;
    t.start();
    if (move)
        move();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

// Scrolls down 16 pt a frame until kArrivals more pages have landed. A frame at the end,
// waiting for its page, moves nothing: only the one in which the page lands counts.
Frames scrollThroughPages(platform::ScrollView *list, const std::function<size_t()> &rows)
{
    Frames f;
    size_t seen = rows();
    for (int i = 0; i < kMaxFrames && int(f.arrival.size()) < kArrivals; ++i) {
        const double y = list->contentOffset().y();
        const double next = std::min(y + kStep, list->maximumContentOffset().y());
        const bool moves = next > y;
        const double ms = frame([&] {
            if (moves)
                list->setContentOffset(QPointF(0, next));
        });
        const size_t now = rows();
        if (now != seen)
            f.arrival.push_back(ms);
        else if (moves)
            f.scroll.push_back(ms);
        else
            QThread::usleep(500);
        seen = now;
    }
    return f;
}

// The list methods answer 20 rows a page, made from the page benchmarks' text, with ids
// of their own page.
void answerPages(devserver::DevServer &server, const QString &method, const QByteArray &text,
                 const QString &idKey)
{
    const QJsonObject data = QJsonDocument::fromJson(text).object().value("data").toObject();
    server.setNetworkThreadHandler(method, [data, idKey](const devserver::Request &request) {
        const int page = std::max(1, request.param(QStringLiteral("page")).toInt());
        QJsonArray list = data.value("list").toArray();
        for (int i = 0; i < list.size(); ++i) {
            QJsonObject row = list[i].toObject();
            row[idKey] = QString::number(page * 1000 + i + 1);
            list[i] = row;
        }
        QJsonObject reply = data;
        reply["list"] = list;
        return devserver::Reply::ok(reply);
    });
}

struct Report {
    const char *name;
    Frames frames;
};

void print(const Report &r)
{
    const double worstPage =
        r.frames.arrival.empty() ? 0 : *std::max_element(r.frames.arrival.begin(), r.frames.arrival.end());
    std::printf("%-16s frames %4zu  p99 %6.2f ms  pages %zu, slowest page %6.2f ms\n", r.name,
                r.frames.scroll.size(), percentile99(r.frames.scroll), r.frames.arrival.size(), worstPage);
    std::fflush(stdout);
}

// A table screen: opened on the stack, its first page awaited, then scrolled.
template <class Page> Frames runTable(platform::NavigationController *nav, Page *page)
{
    QPointer<Page> p(page);
    auto table = [p]() -> platform::TableView * { return p ? p->listTableView() : nullptr; };
    auto rows = [p]() -> size_t { return p ? p->dataList().size() : 0; };
    nav->pushViewController(page, false);
    if (!pumpUntil([&] { return table() && rows() > 0; })) {
        std::fprintf(stderr, "bench_frames: the first page did not arrive\n");
        std::exit(1);
    }
    pumpUntil([] { return false; }, 200); // settle
    Frames f = scrollThroughPages(table(), rows);
    nav->popToRootViewController(false);
    pumpUntil([] { return false; }, 100);
    return f;
}

template <class Page> Page *withListType(Page *page)
{
    page->setListType(0);
    return page;
}

// The booking grid's chart, 16 courts × 30 rows: one column scrolled down and up, and a
// new grid configured five times (another day's answer).
Frames runChart(platform::Window &window)
{
    constexpr int kCourts = 16, kRows = 30;
    auto makeGrid = [&](int day, std::vector<std::vector<std::shared_ptr<QVCourtSelectItem>>> &columns,
                        std::vector<std::shared_ptr<QVCourtTimeItem>> &times,
                        std::vector<std::shared_ptr<QVCourtPlaceItem>> &courts) {
        columns.clear();
        times.clear();
        courts.clear();
        for (int c = 0; c < kCourts; ++c) {
            std::vector<std::shared_ptr<QVCourtSelectItem>> column;
            for (int r = 0; r < kRows; ++r) {
                auto s = std::make_shared<QVCourtSelectItem>();
                s->setCount(1);
                s->setStatus((c + r + day) % 6 == 0 ? 1 : (c * 2 + r) % 13 == 0 ? 3 : 2);
                s->setPrice(QStringLiteral("%1.00").arg(40 + day));
                column.push_back(s);
            }
            columns.push_back(column);
            auto p = std::make_shared<QVCourtPlaceItem>();
            p->setTitle(QStringLiteral("%1号场").arg(c + 1));
            courts.push_back(p);
        }
        for (int r = 0; r <= kRows; ++r) {
            auto t = std::make_shared<QVCourtTimeItem>();
            t->setTitle(QStringLiteral("%1:%2")
                            .arg(6 + r / 2, 2, 10, QLatin1Char('0'))
                            .arg(r % 2 ? 30 : 0, 2, 10, QLatin1Char('0')));
            times.push_back(t);
        }
    };
    auto config = std::make_shared<QVCourtSelectConfig>();
    auto *chart = new QVCourtSelectChartView(config, &window);
    chart->setGeometry(8, 200, 359, 520);
    chart->show();
    std::vector<std::vector<std::shared_ptr<QVCourtSelectItem>>> columns;
    std::vector<std::shared_ptr<QVCourtTimeItem>> times;
    std::vector<std::shared_ptr<QVCourtPlaceItem>> courts;
    makeGrid(0, columns, times, courts);
    chart->configChartViewWithDataList(columns, times, courts);
    chart->reloadData();
    pumpUntil([] { return false; }, 200);
    Frames f;
    for (int day = 1; day <= kArrivals; ++day) {
        auto *column = static_cast<QVCourtSingleListCell *>(chart->itemCollectionView()->cellForItem({1, 0}));
        if (!column) {
            std::fprintf(stderr, "bench_frames: no chart column on screen\n");
            std::exit(1);
        }
        platform::CollectionView *list = column->mCollectionView();
        const double maxY = std::max(0.0, list->maximumContentOffset().y());
        for (double y = kStep; y <= maxY; y += kStep)
            f.scroll.push_back(frame([&] { list->setContentOffset(QPointF(0, y)); }));
        for (double y = maxY - kStep; y >= 0; y -= kStep)
            f.scroll.push_back(frame([&] { list->setContentOffset(QPointF(0, y)); }));
        makeGrid(day, columns, times, courts);
        f.arrival.push_back(frame([&] {
            chart->configChartViewWithDataList(columns, times, courts);
            chart->reloadData();
        }));
    }
    delete chart;
    return f;
}

QString libraryDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/FramesLibrary");
}

// 10,000 small camera-like JPEGs, written once into the build tree.
void ensureLibrary()
{
    bench::ensurePictures(libraryDir(), kPictures, 240);
}

// The picker's grid over the 10,000 photos scrolled; the album delivered again five times.
Frames runGrid(platform::NavigationController *nav)
{
    ensureLibrary();
    platform::photos::PhotoLibrary::shared().setRoot(libraryDir());
    auto config = std::make_shared<QVPhotoPickerConfig>();
    config->setType(0);
    config->setMaxNum(9);
    config->setVideoMaxNum(0);
    auto *grid = new QVPhotoPickerPicListVC;
    grid->setConfig(config);
    nav->pushViewController(grid, false);
    if (!pumpUntil([&] { return grid->allArray().size() == kPictures; }, 60000)) {
        std::fprintf(stderr, "bench_frames: the album did not load\n");
        std::exit(1);
    }
    pumpUntil([] { return false; }, 300);
    auto *cv = grid->photoListView();
    Frames f;
    const int perPage = kGridFrames / kArrivals;
    double direction = 1; // the album opens at its newest photos, at the end
    for (int a = 0; a < kArrivals; ++a) {
        for (int i = 0; i < perPage; ++i) {
            double y = cv->contentOffset().y() + direction * kStep;
            if (y > cv->maximumContentOffset().y() || y < 0) {
                direction = -direction;
                y = cv->contentOffset().y() + direction * kStep;
            }
            f.scroll.push_back(frame([&] { cv->setContentOffset(QPointF(0, y)); }));
        }
        const auto before = grid->allArray().constData();
        grid->getPhotoList();
        double ms = 0;
        pumpUntil(
            [&] {
                ms = frame({});
                return grid->allArray().constData() != before;
            },
            60000);
        f.arrival.push_back(ms);
    }
    nav->popToRootViewController(false);
    pumpUntil([] { return false; }, 100);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("VESMAR_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    platform::Sandbox::setHome(home.path());
    platform::Animations::setEnabled(false);

    devserver::DevServer server;
    if (!server.start()) {
        std::fprintf(stderr, "bench_frames: the local server did not start\n");
        return 1;
    }
    ConfigApi::setServerOverride(server.reqAddress(), server.imAddress());
    QVFileTransfer::setServerOverride(server.uploadAddress());
    sdk::PayProviderNotify::setNotifyUrl(QUrl(server.httpBaseUrl() + QStringLiteral("/pay/notify")));
    QVUdpConfig::configApp(8, 0);
    constexpr qint64 kUser = 10001;
    const QString session = server.createSession(kUser);
    QVUdpConfig::setupCookie(QStringLiteral("session_id=") + session);
    QVUdpConfig::setupUid(uint(kUser));
    QVCurrentUser::setUid(int(kUser));
    auto account = std::make_shared<QVAccount>();
    account->uid = qint32(kUser);
    account->sessionId = session;
    QVAccountManager::sharedAccountManager().setAccount(account);
    QVAccountManager::setupHomePageData(server.fixture(QStringLiteral("vm.basic.getIndexData")).toObject());
    QVLocationManager::shared().cacheUserLocationInfo(QStringLiteral("安徽省"), QStringLiteral("合肥市"),
                                                      QStringLiteral("天鹅湖"), 31.8206, 117.2272);

    answerPages(server, QStringLiteral("vm.basic.gym"), bench::venuePageText(), QStringLiteral("gym_id"));
    answerPages(server, QStringLiteral("vm.team.list"), bench::teamPageText(), QStringLiteral("team_id"));
    answerPages(server, QVCourtOrderListController::kListMethod, bench::orderPageText(),
                QStringLiteral("order_id"));
    answerPages(server, QVTeamOrderListController::kListMethod, bench::teamOrderPageText(),
                QStringLiteral("tm_id"));
    answerPages(server, QVTeamManagerListController::kListMethod, bench::teamManagePageText(),
                QStringLiteral("team_id"));

    platform::Window window;
    auto *root = new platform::ViewController;
    auto *nav = new platform::NavigationController(root);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    pumpUntil([] { return false; }, 100);

    // One list's name as the argument runs that list alone (for a profile).
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    auto wanted = [&](const char *name) { return only.isEmpty() || only == QLatin1String(name); };
    std::vector<Report> reports;
    auto run = [&](const char *name, const std::function<Frames()> &list) {
        if (!wanted(name))
            return;
        reports.push_back({name, list()});
        print(reports.back());
    };
    run("venues", [&] {
        auto *page = new QVHomePageStadiumController;
        auto ball = std::make_shared<QVBaseBallItem>();
        ball->setBallId(QStringLiteral("1"));
        ball->setBallName(QStringLiteral("羽毛球"));
        page->setCurrentBallItem(ball);
        return runTable(nav, page);
    });
    run("teams", [&] { return runTable(nav, new QVTeamMakeController); });
    run("court orders", [&] { return runTable(nav, withListType(new QVCourtOrderListController)); });
    run("team orders", [&] { return runTable(nav, withListType(new QVTeamOrderListController)); });
    run("team management", [&] { return runTable(nav, withListType(new QVTeamManagerListController)); });
    run("court chart", [&] { return runChart(window); });
    run("picker grid", [&] { return runGrid(nav); });

    double worstP99 = 0, worstPage = 0;
    bool allPages = true;
    for (const Report &r : reports) {
        worstP99 = std::max(worstP99, percentile99(r.frames.scroll));
        for (double ms : r.frames.arrival)
            worstPage = std::max(worstPage, ms);
        allPages = allPages && int(r.frames.arrival.size()) == kArrivals;
    }
    platform::photos::ImageManager::defaultManager().waitForPool();
    if (!allPages)
        std::printf("some list got fewer than %d pages\n", kArrivals);
    std::printf("frame/budget ratio %.2f (worst p99 %.2f ms, worst page %.2f ms)\n", worstP99 / kBudgetMs,
                worstP99, worstPage);
    return 0;
}
