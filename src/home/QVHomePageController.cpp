/*
 * Builds the home page and keeps it in step with the user's place, sign-in state and next booking.
 * viewDidLoad() creates the views, shows the cached data, subscribes to notifications and sends
 * two independent requests, one for the home data and one for today's bookings. Replies end in
 * showHomeData() and showToday(), which redraw their part of the page. Place changes, whether
 * located or picked, go through the shared location manager, and the title and the next request
 * then read them back from there. Each request keeps its id so that a newer one can cancel it.
 */
#include "home/QVHomePageController.h"

#include "core/account/QVAccountManager.h"
#include "core/account/QVNotificationNames.h"
#include "home/QVHomePagePreBeginCell.h"
#include "home/QVLocationChoiceController.h"
#include "model/QVBaseBallItem.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "teams/organize/QVTeamBuildController.h"
#include "ui/UIColorTheme.h"
#include "ui/shell/SignedInPush.h"
#include "venues/list/QVHomePageStadiumController.h"
#include "venues/picker/QVLocationSearchController.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <optional>

QVHomePageController::QVHomePageController(QObject *parent) : platform::ViewController(parent)
{
    setTitle(QStringLiteral("首页"));
}

QVHomePageController::~QVHomePageController()
{
    // The manager has a single delegate slot, so it is cleared only while it still points here;
    // another object may have taken it since.
    if (QVLocationManager::shared().delegate() == this)
        QVLocationManager::shared().setDelegate(nullptr);
}

bool QVHomePageController::guideAndConsentDone() const
{
    auto &d = platform::UserDefaults::standard();
    return d.boolForKey(QVUserDefaultsOfLaunchGuideDisplayed) &&
           d.boolForKey(QVUserDefaultsOfPrivacyGuideAgree);
}

void QVHomePageController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    platform::View *v = view();
    v->setObjectName(QStringLiteral("homePageView"));
    v->setBackgroundColor(Theme::commonBackgroundColor());

    m_cityButton = new platform::Button;
    m_cityButton->setObjectName(QStringLiteral("homeCityButton"));
    m_cityButton->resize(120, 44);
    m_cityButton->setTitleColor(Theme::textBlackColor());
    m_cityButton->setTitleFont(platform::Font::boldSystemFont(16));
    m_cityButton->setContentHorizontalAlignment(Qt::AlignLeft);
    // The bar keeps 4 points at the screen's edge; the name lines up with the page's 16.
    m_cityButton->setContentEdgeInsets(QMarginsF(12, 0, 0, 0));
    m_cityButton->setClickedHandler([this] { pushLocationSearch(); });
    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(m_cityButton, navigationItem()));
    // The team form, for a signed-in organiser.
    auto *teamBuild = new platform::Button;
    teamBuild->setObjectName(QStringLiteral("homeTeamBuildBtn"));
    teamBuild->resize(80, 44);
    teamBuild->setTitle(QStringLiteral("发起组队"));
    teamBuild->setTitleColor(Theme::textGreenColor());
    teamBuild->setTitleFont(platform::Font::systemFont(15));
    teamBuild->setClickedHandler([this] { openTeamBuild(); });
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(teamBuild, navigationItem()));

    m_sportsTitle = new platform::Label(QStringLiteral("热门运动"), v);
    m_sportsTitle->setFont(platform::Font::boldSystemFont(17));
    m_sportsTitle->setTextColor(Theme::textBlackColor());
    m_sports = new platform::View(v);
    m_sports->setObjectName(QStringLiteral("homeSportsView"));
    m_sports->setBackgroundColor(Qt::white);
    m_sports->setCornerRadius(8);
    m_todayTitle = new platform::Label(QStringLiteral("今日待开始"), v);
    m_todayTitle->setFont(platform::Font::boldSystemFont(17));
    m_todayTitle->setTextColor(Theme::textBlackColor());
    m_preBegin = new QVHomePagePreBeginCell(QStringLiteral("QVHomePagePreBeginCell"), v);
    m_preBegin->setObjectName(QStringLiteral("homePreBeginCell"));
    m_preBegin->setBackgroundColor(Qt::white);
    m_preBegin->setCornerRadius(8);
    // When the countdown runs out, both requests go out again. If the same booking comes back, its
    // start is no longer ahead, so showToday() passes zero or less and the countdown hides instead
    // of restarting.
    m_preBegin->timeCountFinishBlock = [this] { refreshData(); };
    // Set after the views above exist, because layout() uses all of them without null checks.
    v->setLayoutHandler([this](platform::View *) { layout(); });

    // Registered once m_cityButton exists, since the delegate callback sets its title. The title
    // set next shows whatever place the manager already knows.
    QVLocationManager::shared().setDelegate(this);
    m_cityButton->setTitle(addressTitle());

    // An invalid variant means nothing is stored yet; the sports box then stays empty until the
    // first reply.
    const QVariant cached = platform::UserDefaults::standard().objectForKey(QVUserDefaultsOfHomePageDataInfo);
    if (cached.isValid())
        showHomeData(QJsonObject::fromVariantMap(cached.toMap()));

    auto &c = platform::NotificationCenter::defaultCenter();
    c.addObserver(this, QVUserDidLoginSuccessNotification,
                  [this](const platform::Notification &) { refreshData(); });
    c.addObserver(this, QVUserDidUDPExistSuccessNotification,
                  [this](const platform::Notification &) { refreshData(); });
    // Locating is tried first, then the manual choice; both check the guide and consent flags
    // themselves, so this is harmless when only one of them is set.
    c.addObserver(this, QVUserGuideOperatedFreshNotification, [this](const platform::Notification &) {
        locationCurrentUser();
        pushManualLocationChoiceIfNeeded();
    });
    // Does nothing before the guide and the consent are done; the observer above tries again
    // later. The home data does not wait for a location: a later update sends the request again
    // and cancels this one if it is still open.
    locationCurrentUser();
    reqForIndexData();
    reqForTodayRelevant();
}

void QVHomePageController::layout()
{
    const int W = view()->width();
    m_sportsTitle->setGeometry(16, 16, W - 32, 24);
    // Rounds up to rows of four and keeps at least one: 5 sports give (5 + 3) / 4 = 2 rows and a
    // height of 184, none give 1 row and 100.
    const int rows = std::max(1, int((m_sports->children().size() + 3) / 4));
    m_sports->setGeometry(16, 48, W - 32, rows * 84 + 16);
    int i = 0;
    const int cellW = (W - 32) / 4;
    for (QObject *o : m_sports->children())
        if (auto *w = qobject_cast<QWidget *>(o)) {
            // Index i fills left to right, then down. With W = 375, cellW is 85, so i = 5 lands in
            // column 1 of row 1, at x = 85 and y = 92.
            w->setGeometry((i % 4) * cellW, 8 + (i / 4) * 84, cellW, 84);
            ++i;
        }
    // QRect::bottom() is top + height - 1, so one row of sports gives 48 + 100 - 1 + 20 = 167. The
    // title and the booking row below move down as rows are added.
    const int todayTop = m_sports->geometry().bottom() + 20;
    m_todayTitle->setGeometry(16, todayTop, W - 32, 24);
    m_preBegin->setGeometry(16, todayTop + 32, W - 32, 64);
}

// Swaps in a whole new sports box rather than refilling the old one. deleteLater() frees the old
// cells only back in the event loop, so in a reused box layout() would still count and place them
// beside the new ones. Data without a "ball" array leaves an empty box.
void QVHomePageController::showHomeData(const QJsonObject &data)
{
    for (QObject *o : m_sports->children())
        o->deleteLater();
    m_sports->setParent(nullptr);
    m_sports->deleteLater();
    m_sports = new platform::View(view());
    m_sports->setObjectName(QStringLiteral("homeSportsView"));
    m_sports->setBackgroundColor(Qt::white);
    m_sports->setCornerRadius(8);
    for (const QJsonValue &v : data.value(QLatin1String("ball")).toArray()) {
        const QJsonObject ball = v.toObject();
        auto *cell = new platform::View(m_sports);
        auto *icon = new platform::ImageView(cell);
        icon->setImageWithURL(QUrl(ball.value(QLatin1String("icon")).toString()));
        auto *name = new platform::Label(ball.value(QLatin1String("ball_name")).toString(), cell);
        cell->setObjectName(QStringLiteral("homeSportCell"));
        std::shared_ptr<QVBaseBallItem> item = QVBaseBallItem::jsonMapper().fromJson(ball);
        // The tap handler holds the page weakly and shares ownership of the ball item, so the item
        // lives as long as the handler does. A null item is turned away in openStadiumList().
        QPointer<QVHomePageController> self(this);
        new platform::TapGestureRecognizer(cell, [self, item](platform::GestureRecognizer *) {
            if (self)
                self->openStadiumList(item);
        });
        name->setObjectName(QStringLiteral("homeSportName"));
        name->setFont(platform::Font::systemFont(13));
        name->setTextColor(Theme::textBlackColor());
        name->setTextAlignment(Qt::AlignCenter);
        cell->setLayoutHandler([icon, name](platform::View *c) {
            icon->setGeometry(c->width() / 2 - 22, 6, 44, 44);
            name->setGeometry(0, 54, c->width(), 20);
        });
    }
    // Qt keeps a child hidden when it is added to a parent that is already visible, so the new box
    // has to be shown explicitly. layout() then gives it and its cells their geometry, and moves
    // the booking row if the number of rows changed.
    m_sports->show();
    layout();
}

void QVHomePageController::qvLocationManagerDidUpdateLocation(const std::optional<sdk::Location> &,
                                                              const std::optional<sdk::MapLocationError> &)
{
    // Both arguments are ignored: title and request read the place from the shared manager, so
    // this also runs unchanged when an error comes along.
    m_cityButton->setTitle(addressTitle());
    reqForIndexData();
}

void QVHomePageController::qvLocationManagerDidFailWithAccessDisable(bool accessDisable)
{
    // Any other failure leaves the page as it is.
    if (accessDisable)
        pushManualLocationChoiceIfNeeded();
}

bool QVHomePageController::pushManualLocationChoiceIfNeeded()
{
    QVLocationManager &location = QVLocationManager::shared();
    // Asks only after guide and consent, with a non-zero location status and no address set yet,
    // so a user who has picked a place is not asked again.
    if (!guideAndConsentDone() || location.currentLocationStatus() == 0 || location.userAddressSetted())
        return false;
    // One choice screen at a time: a failed locate and the guide's notification may both ask.
    if (navigationController() &&
        qobject_cast<QVLocationSearchController *>(navigationController()->topViewController()))
        return false;
    return pushLocationSearch();
}

bool QVHomePageController::pushLocationSearch()
{
    if (!navigationController())
        return false;
    auto *picker = new QVLocationSearchController;
    // The picker's callback may run after this page is gone. The pick is stored either way; only
    // the title and the reload need the page. Storing comes first because both read the place back
    // from the manager.
    QPointer<QVHomePageController> self(this);
    picker->chooseMapPointFullBlock = [self](double latitude, double longitude, const QString &province,
                                             const QString &city, const QString &name, const QString &) {
        QVLocationManager::shared().cacheUserLocationInfo(province, city, name, latitude, longitude);
        if (self) {
            self->m_cityButton->setTitle(self->addressTitle());
            self->reqForIndexData();
        }
    };
    navigationController()->pushViewController(picker, true);
    return true;
}

QString QVHomePageController::addressTitle() const
{
    const QVLocationManager &m = QVLocationManager::shared();
    return m.addressName().isEmpty() ? m.cityName() : m.addressName();
}

void QVHomePageController::openStadiumList(const std::shared_ptr<QVBaseBallItem> &ball)
{
    if (!navigationController() || !ball)
        return;
    auto *list = new QVHomePageStadiumController;
    list->setCurrentBallItem(ball);
    navigationController()->pushViewController(list, true);
}

void QVHomePageController::locationCurrentUser()
{
    if (guideAndConsentDone() && !QVLocationManager::shared().userAddressSetted())
        QVLocationManager::shared().startLocation();
}

void QVHomePageController::refreshData()
{
    ++m_refreshCount;
    reqForIndexData();
    reqForTodayRelevant();
}

void QVHomePageController::reqForIndexData()
{
    // The id is zeroed as the old request is cancelled, so a slow reply for the previous place
    // cannot overwrite the new one.
    m_requests.cancel(std::exchange(m_indexReq, 0)); // the newest place wins
    QVLocationManager &location = QVLocationManager::shared();
    // The day comes from the platform clock and its time zone, not from UTC: 22:00 UTC is already
    // the next day at UTC+8.
    const QString today =
        QDateTime::fromSecsSinceEpoch(qint64(platform::Clock::now()), platform::Clock::timeZone())
            .toString("yyyy-MM-dd");
    Params p{{QStringLiteral("date"), today}, {QStringLiteral("city_id"), location.cityId()}};
    // Coordinates go along only when the manager allows distances, written with six decimals, so
    // 39.9 is sent as "39.900000".
    if (location.enableDistance()) {
        p.insert(QStringLiteral("lat"), QString::number(location.latitude(), 'f', 6));
        p.insert(QStringLiteral("lng"), QString::number(location.longitude(), 'f', 6));
    }
    m_indexReq = m_requests.send(
        QStringLiteral("vm.basic.getIndexData"), p,
        [this](uint status, int, const QString &, const QJsonValue &data) {
            // Cleared before anything else, so the next call does not try to cancel a request that
            // has already finished.
            m_indexReq = 0;
            // A failed or malformed reply keeps what is on screen, be it cached or from an earlier
            // reply.
            if (status != 0 || !data.isObject())
                return;
            const QJsonObject d = data.toObject();
            QVAccountManager::setupHomePageData(d);
            showHomeData(d);
            // Without the key check, a reply lacking "order_read" would read as two false flags
            // and wipe the stored ones. Going through QVariant lets 1 or "1" count as true, where
            // QJsonValue::toBool() would give false for both.
            if (QVAccountManager::isLogin() && d.contains(QLatin1String("order_read")))
                setupOrderReadInfo(d.value("order_read").toObject().value("place").toVariant().toBool(),
                                   d.value("order_read").toObject().value("team").toVariant().toBool());
        });
}

void QVHomePageController::reqForTodayRelevant()
{
    // Cancelled before the sign-in check, so that after a sign-out a late reply cannot fill the
    // row with the former user's booking.
    m_requests.cancel(std::exchange(m_todayReq, 0));
    if (!QVAccountManager::isLogin()) {
        showToday({});
        return;
    }
    const QString today =
        QDateTime::fromSecsSinceEpoch(qint64(platform::Clock::now()), platform::Clock::timeZone())
            .toString("yyyy-MM-dd");
    m_todayReq =
        m_requests.send(QStringLiteral("vm.member.team.todayRelevant"), {{QStringLiteral("date"), today}},
                        [this](uint status, int, const QString &, const QJsonValue &data) {
                            m_todayReq = 0;
                            // A failure keeps the current row; a success whose data is no object
                            // becomes an empty one and shows the placeholder.
                            if (status == 0)
                                showToday(data.toObject());
                        });
}

void QVHomePageController::showToday(const QJsonObject &data)
{
    struct Row {
        qint64 start = 0, end = 0;
        QString title, place;
    };
    std::optional<Row> first;
    // Keeps the earliest start offered. A team at 18:00 gives way to a court at 17:30; on equal
    // starts the team stays, because it is offered first and the comparison is strict.
    auto offer = [&first](const Row &r) {
        if (!first || r.start < first->start)
            first = r;
    };
    // Both lists come by start time: the head of each is enough.
    if (const QJsonObject t = data.value(QLatin1String("team")).toArray().first().toObject(); !t.isEmpty())
        offer(
            {t.value("s_time").toVariant().toLongLong(), t.value("e_time").toVariant().toLongLong(),
             t.value("team_name").toString(),
             QStringLiteral("%1 %2").arg(t.value("gym_name").toString(), t.value("place_name").toString())});
    // Court bookings use other keys for their times than teams do. first() on a missing or empty
    // list gives an undefined value, whose toObject() is empty, so nothing is offered. Times may
    // arrive as numbers or numeric strings, hence the step through QVariant.
    if (const QJsonObject p = data.value(QLatin1String("place")).toArray().first().toObject(); !p.isEmpty())
        offer({p.value("start_time").toVariant().toLongLong(), p.value("end_time").toVariant().toLongLong(),
               p.value("gym_name").toString(), p.value("place_name").toString()});
    if (!first) {
        m_preBegin->setInfo(QStringLiteral("今天暂无待开始的球局"),
                            QStringLiteral("去组队页看看附近的球局吧"));
        // Zero hides and stops a countdown left over from an earlier booking.
        m_preBegin->configCountDownTimeInterval(0);
        return;
    }
    auto hm = [](qint64 t) {
        return QDateTime::fromSecsSinceEpoch(t, platform::Clock::timeZone())
            .toString(QStringLiteral("HH:mm"));
    };
    // A team's place joins two names with a space, so an empty gym name leaves " A3"; trimming
    // gives "A3 18:00-20:00".
    m_preBegin->setInfo(
        first->title,
        QStringLiteral("%1 %2-%3").arg(first->place.trimmed(), hm(first->start), hm(first->end)));
    // The countdown runs to the start; one under way shows none.
    m_preBegin->configCountDownTimeInterval(double(first->start) - platform::Clock::now());
}

void QVHomePageController::setupOrderReadInfo(bool placeUnread, bool teamUnread)
{
    auto &d = platform::UserDefaults::standard();
    // Both flags are stored before the notification is posted, so an observer that reads them on
    // receipt gets the new pair.
    d.setBool(placeUnread, QVUserDefaultsOfOrderPlaceCount);
    d.setBool(teamUnread, QVUserDefaultsOfOrderTeamCount);
    d.synchronize();
    platform::NotificationCenter::defaultCenter().post(QVPageRefreshOfOrderCountNotification);
}

void QVHomePageController::openTeamBuild()
{
    // The form is created inside the lambda, so none exists until SignedInPush calls it.
    SignedInPush::push(this, [] {
        auto *build = new QVTeamBuildController;
        build->setBuildType(0);
        return build;
    });
}
