/*
 * Runs the court booking page: it fetches one day's slots for a venue and sport, lets the user
 * choose among them in the chart, and leads on to payment or to joining a team. A grid reply is
 * parsed into time, court and slot lists, then the cells are sized and the views filled. The
 * choice has no list of its own: it lives in the selected flag of the slot items, which are shared
 * with the chart and the bar. Code that changes those flags therefore also sets the bar, lays out
 * the page and reloads the chart. Late replies are dropped by cancelling the grid request and by
 * checking that a team's slot is still chosen.
 */
#include "booking/grid/QVCourtSelectController.h"

#include "booking/confirm/QVCourtSelectConfirmController.h"
#include "core/link/ReplyData.h"
#include "core/util/Foundation.h"
#include "core/util/QVDateHelper.h"
#include "platform/Clock.h"
#include "platform/Screen.h"
#include "platform/ui/NavigationController.h"
#include "teams/join/QVTeamMakeJoinController.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVHUD.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/WPPlaceholderContainer.h"
#include "ui/shell/QVControllerPushHelper.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace {
const QString kGridMethod = QStringLiteral("vm.placePart.getPlacePartList");
const QString kCheckMethod = QStringLiteral("vm.place.verifyOrder");
const QString kTeamMethod = QStringLiteral("vm.team.detail");
constexpr double kDateHeight = 55;
constexpr double kChartTop = 20;
constexpr double kChartRightInset = 16;
constexpr double kBackSwipeDistance = 40;

namespace P = UIViewQVPlaceholderView;

// The page's own placeholders hide the strip, chart and bar underneath.
void coverPage(QWidget *view)
{
    // Acts only when a container is already there, so it has to run after the placeholder is
    // shown.
    if (auto *cover = P::wp_placeholderContainer(view))
        cover->setBackgroundColor(Theme::commonBackgroundColor());
}

// Keeps the open payment types in reply order and clears their selected flag, so the caller
// decides which one, if any, starts selected.
std::vector<std::shared_ptr<QVPayTypeItem>> openPayTypes(const QJsonValue &list)
{
    std::vector<std::shared_ptr<QVPayTypeItem>> open;
    for (const auto &p : QVPayTypeItem::jsonMapper().listFromJson(list))
        if (p->isOpen()) {
            p->setIsSelected(false);
            open.push_back(p);
        }
    return open;
}
} // namespace

QVCourtSelectController::QVCourtSelectController(QObject *parent) : platform::ViewController(parent) {}

// The venue and sport are read here once, for the title and the request parameters, so the opener
// must set them before the view loads. If either is missing, an empty id is sent.
void QVCourtSelectController::viewDidLoad()
{
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    setInteractivePopMaxAllowedInitialDistanceToLeftEdge(kBackSwipeDistance);
    setTitle(m_stadiumItem ? m_stadiumItem->stadiumName() : QString());
    createUI();
    P::wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeLoading, {});
    coverPage(view());
    // The day strip is filled from the first reply, so the first request has to name today by
    // itself. The clock value is cut to whole seconds before it is formatted.
    const QString today = QVDateHelper::dateWithTimestamp(std::floor(platform::Clock::now()), 1);
    m_paramer = {{"gym_id", m_stadiumItem ? m_stadiumItem->stadiumId() : QString()},
                 {"ball_id", m_currentBallItem ? m_currentBallItem->ballId() : QString()},
                 {"day", today}};
    reqForPlaceInfo();
}

// Builds the strip, chart and bar and connects them to the page. The final layoutPage call works
// only because all three exist by then; it returns early while one is missing.
void QVCourtSelectController::createUI()
{
    auto *date = QVCommonDateView::initWithFrame(QRect(), view());
    date->setObjectName(QStringLiteral("dateView"));
    m_dateView = date;

    m_config = std::make_shared<QVCourtSelectConfig>();
    // With a limit of 0 no bookable slot can be chosen; the real limit comes with the grid reply.
    m_config->setMaxSelectCount(0);
    auto *chart = new QVCourtSelectChartView(m_config, view());
    chart->setDelegate(this);
    m_chartView = chart;

    auto *bar = new QVCourtSelectBottomView(view());
    m_bottomView = bar;
    // The blocks are stored in the child views and hold a guarded pointer, which reads null once
    // the page has been destroyed.
    QPointer<QVCourtSelectController> self(this);
    bar->clearAllSelectBlock = [self] {
        if (!self)
            return;
        self->unselectAll();
        // The bar is set before layoutPage because the layout reads the bar's preferred height,
        // which depends on what it shows.
        self->m_bottomView->configDefaultView();
        self->layoutPage();
        self->m_chartView->reloadData();
    };
    // Works from the list the bar passes in, not from the grid: the removed slot loses its flag,
    // and the bar gets the remaining slots in their old order. Removing the last one brings back
    // the default bar.
    bar->deleteOneCourtBlock = [self](const std::shared_ptr<QVCourtSelectItem> &slot, const SlotList &list) {
        if (!self)
            return;
        if (slot)
            slot->setIsSelected(false);
        SlotList rest;
        for (const auto &s : list)
            if (s != slot)
                rest.push_back(s);
        if (rest.empty())
            self->m_bottomView->configDefaultView();
        else
            self->m_bottomView->configConfirmCourtView(rest);
        self->layoutPage();
        self->m_chartView->reloadData();
    };
    // The check is sent only if the login gate returns true; otherwise this tap ends here.
    bar->clickPayCourtBtnBlock = [self](const SlotList &list) {
        if (self && QVControllerPushHelper::presentLoginController(self->gatePresenter()))
            self->reqForCheck(list);
    };
    bar->clickJoinTeamBtnBlock = [self](const std::shared_ptr<QVTeamDetailItem> &team) {
        if (!self || !QVControllerPushHelper::presentLoginController(self->gatePresenter()))
            return;
        auto *join = new QVTeamMakeJoinController;
        join->setDetailItem(team);
        // The payment types are read at the moment of the tap, so they are the ones stored by the
        // last team reply that was applied.
        join->setPayTypeList(self->m_payTypeList);
        if (auto *nav = self->navigationController())
            nav->pushViewController(join, true);
        else
            delete join;
    };
    date->setSelectDateBlock([self](const QVCommonDateItemPtr &item) {
        if (self)
            self->selectDate(item);
    });
    view()->setLayoutHandler([self](platform::View *) {
        if (self)
            self->layoutPage();
    });
    layoutPage();
}

// Login is presented from the navigation controller when there is one, otherwise from the page
// itself.
platform::ViewController *QVCourtSelectController::gatePresenter()
{
    if (auto *nav = navigationController())
        return nav;
    return this;
}

// Places the strip at the top, the bar at the bottom and the chart in what is left. In a 375 × 667
// view with a bar 60 high, the bar starts at 607 and the chart at 75, which makes the chart 359
// wide and 532 high. Sizes are held at 0 or more for views too small to fit everything.
void QVCourtSelectController::layoutPage()
{
    if (!isViewLoaded() || !m_dateView || !m_chartView || !m_bottomView)
        return;
    const QSize s = view()->size();
    m_dateView->setFrame(0, 0, s.width(), kDateHeight);
    const double barHeight = m_bottomView->preferredHeight();
    const double barTop = std::max(0.0, s.height() - barHeight);
    const double chartTop = kDateHeight + kChartTop;
    m_chartView->setFrame(0, chartTop, std::max(0.0, s.width() - kChartRightInset),
                          std::max(0.0, barTop - chartTop));
    m_bottomView->setFrame(0, barTop, s.width(), barHeight);
}

// Sends the current parameters, so the retry offered after a failure asks for the same day again.
// The first load, a day change and a retry all come through here.
void QVCourtSelectController::reqForPlaceInfo()
{
    // The newest day wins: a reply for a day no longer shown would mix two days' grids.
    m_requests.cancel(std::exchange(m_gridReq, 0));
    m_gridReq = m_requests.send(
        kGridMethod, m_paramer, [this](uint status, int, const QString &msg, const QJsonValue &data) {
            // The request is finished, so its id is forgotten and the next call has nothing old to
            // cancel.
            m_gridReq = 0;
            // A reply that reports success but lacks a needed list is treated as a failure, with a
            // fixed text in place of the server's message. The lists of the previous grid stay
            // untouched.
            if (status != 0 || !isUsableGrid(data)) {
                QVHUD::qv_hideHUD(view());
                P::wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeNoNetwork,
                                                  status != 0 ? msg : ReplyData::kUnusableText,
                                                  [this] { reqForPlaceInfo(); });
                return;
            }
            P::wp_removePlaceholderView(view());
            QVHUD::qv_hideHUD(view());
            applyGrid(data);
        });
}

bool QVCourtSelectController::isUsableGrid(const QJsonValue &data) const
{
    // The days only matter until the strip has them.
    QStringList values{QStringLiteral("timeList"), QStringLiteral("placeList")};
    if (m_dateList.empty())
        values << QStringLiteral("dayList");
    // Checked before anything is parsed, because applyGrid reads these lists without further
    // tests. An empty partList passes; a column that is not a list of objects rejects the whole
    // reply.
    if (!ReplyData::hasListsOfValues(data, values) || !data[QStringLiteral("partList")].isArray())
        return false;
    for (const QJsonValue &column : data[QStringLiteral("partList")].toArray())
        if (!ReplyData::isListOfObjects(column))
            return false;
    return true;
}

// Replaces the whole grid with the reply's. The slot items are new objects, so flags set on the
// old ones do not carry over.
void QVCourtSelectController::applyGrid(const QJsonValue &data)
{
    // The days are taken from the first usable reply only. Later replies leave the strip and its
    // selected day as they are.
    if (m_dateList.empty()) {
        for (const QJsonValue &day : data[QStringLiteral("dayList")].toArray()) {
            auto item = std::make_shared<QVCommonDateItem>();
            // The day is kept as the server wrote it, since selectDate sends this same text back
            // as the "day" parameter.
            item->setReqKey(Foundation::formatValue(day));
            const QString seconds = QVDateHelper::timeWithDateString(item->reqKey());
            item->setTitle(QVDateHelper::courtWeekDisplayTime(seconds));
            item->setInfo(QVDateHelper::courtDateDisplayTime(seconds));
            m_dateList.push_back(item);
        }
        if (!m_dateList.empty()) {
            m_dateList.front()->setSelected(true);
            m_selectDateItem = m_dateList.front();
        }
    }
    m_config->setMaxSelectCount(Foundation::intValueOf(data[QStringLiteral("place_limit")]));
    m_timeList.clear();
    for (const QJsonValue &t : data[QStringLiteral("timeList")].toArray()) {
        auto item = std::make_shared<QVCourtTimeItem>();
        item->setTitle(Foundation::formatValue(t));
        m_timeList.push_back(item);
    }
    m_placeList.clear();
    for (const QJsonValue &p : data[QStringLiteral("placeList")].toArray()) {
        auto item = std::make_shared<QVCourtPlaceItem>();
        item->setTitle(Foundation::formatValue(p));
        m_placeList.push_back(item);
    }
    m_dataList.clear();
    for (const QJsonValue &column : data[QStringLiteral("partList")].toArray())
        m_dataList.push_back(QVCourtSelectItem::jsonMapper().listFromJson(column));
    resetCourtContents();
}

// Shares the height left after the fixed parts among the rows. With 400 available and 10 rows, h
// is 400 / 10 - 1 = 39, the font floor(390 / 27) = 14 and the width ceil(39 × 2.18) = 86. With 8
// rows the result would be 49, so h is capped at 40 and the width becomes 88.
void QVCourtSelectController::sizeGrid(QVCourtSelectConfig &config, double screenHeight, bool hasBottomInset,
                                       qsizetype rows)
{
    double available = screenHeight - 44 - 334;
    if (hasBottomInset)
        available -= 34;
    // The reset comes first because the config is shared between days: the test below must measure
    // default cells, not those enlarged for the previous grid.
    config.setSizeToDefault();
    if (rows <= 0 || available <= (config.itemHeight() + config.itemSpace()) * double(rows))
        return;
    const double h = std::min(available / double(rows) - 1, 40.0);
    config.setFont(std::floor(h * 10 / 27));
    config.setItemWidth(std::ceil(float(h) * 2.18f));
    config.setItemHeight(h);
}

// The order matters: sizes go into the config, reConfigViews rebuilds the chart's subviews from
// them, and only then is the data handed over. With no time rows the old sizes and subviews are
// kept.
void QVCourtSelectController::resetCourtContents()
{
    if (!m_timeList.empty()) {
        sizeGrid(*m_config, platform::Screen::height(), QVCourtSelectBottomView::hasHomeIndicator(),
                 qsizetype(m_timeList.size()));
        m_chartView->reConfigViews();
    }
    m_dateView->reloadDateView(m_dateList);
    m_chartView->configChartViewWithDataList(m_dataList, m_timeList, m_placeList);
}

// Collects the choice court by court and from top to bottom within a court, whatever order the
// slots were tapped in.
QVCourtSelectController::SlotList QVCourtSelectController::chosenInGridOrder() const
{
    SlotList chosen;
    for (const auto &column : m_dataList)
        for (const auto &s : column)
            if (s && s->isSelected())
                chosen.push_back(s);
    return chosen;
}

void QVCourtSelectController::unselectAll()
{
    for (const auto &column : m_dataList)
        for (const auto &s : column)
            if (s)
                s->setIsSelected(false);
}

// Handles a tap on a slot. A team slot replaces the whole choice and loads its details; a bookable
// one is switched on or off within the limit; any other slot only shows a message.
void QVCourtSelectController::chartDidSelect(QVCourtSelectChartView *, uint type,
                                             const std::optional<platform::IndexPath> &indexPath,
                                             qint64 index)
{
    // Court names and time labels choose nothing.
    if (type != 2 || !indexPath)
        return;
    // An open team is shown alone: it never stays chosen beside other slots.
    for (const auto &column : m_dataList)
        for (const auto &s : column)
            if (s && s->status() == QVCourtSlotStateTeam && s->isSelected())
                s->setIsSelected(false);
    // Counted after the team slot was cleared, so a team shown until now does not use up part of
    // the limit.
    SlotList chosen = chosenInGridOrder();
    const qint64 k = qint64(chosen.size());
    const int court = indexPath->section;
    // An index outside the current lists changes no slot; the bar and chart are then simply
    // refreshed from the existing choice.
    if (court >= 0 && court < int(m_dataList.size()) && index >= 0 &&
        index < qint64(m_dataList[size_t(court)].size())) {
        const auto slot = m_dataList[size_t(court)][size_t(index)];
        if (slot && slot->status() == QVCourtSlotStateTeam) {
            // The slot must be marked before the request goes out, because
            // reqForTeamDetailWithTeamId finds it by its flag. Tapping the same team again leaves
            // it chosen and loads it again. The bar changes when the reply arrives.
            unselectAll();
            slot->setIsSelected(true);
            m_chartView->reloadData();
            reqForTeamDetailWithTeamId(slot->teamId());
            return;
        }
        if (slot && slot->isBookable()) {
            // The limit applies only to adding. With a limit of 2 and two slots chosen, a third is
            // refused, while a tap on one of the two still removes it.
            if (!slot->isSelected() && k >= m_config->maxSelectCount()) {
                QVHUD::qv_showError(view(), QStringLiteral("超过最大选择个数"), 1.2);
                return;
            }
            slot->setIsSelected(!slot->isSelected());
            // Keeps the local list in step with the flag. A new slot goes to the end here and
            // moves to its grid position at the next tap, when the list is collected again.
            if (slot->isSelected())
                chosen.push_back(slot);
            else
                std::erase(chosen, slot);
        } else if (slot) {
            QVHUD::qv_showMessageWithGestureEnable(view(), QStringLiteral("场地不可选"), 2.0);
        }
    }
    if (chosen.empty())
        m_bottomView->configDefaultView();
    else
        m_bottomView->configConfirmCourtView(chosen);
    layoutPage();
    m_chartView->reloadData();
}

// Drops the choice at once, while the old grid is still in view, and then asks for the new day.
// Venue and sport stay in the parameters; a null item sends an empty day.
void QVCourtSelectController::selectDate(const QVCommonDateItemPtr &item)
{
    unselectAll();
    m_selectDateItem = item;
    m_bottomView->configDefaultView();
    layoutPage();
    m_chartView->reloadData();
    QVHUD::qv_showActivity(view());
    m_paramer.insert(QStringLiteral("day"), item ? item->reqKey() : QString());
    reqForPlaceInfo();
}

void QVCourtSelectController::reqForCheck(const SlotList &list)
{
    QVHUD::qv_showVIZMessage(view(), QStringLiteral("验证中"));
    // The same id string is sent for checking and later given to the confirm page, so both refer
    // to the same slots.
    const QString ptId = QVCourtSelectItem::orderCheckIds(list);
    m_requests.send(
        kCheckMethod, {{"pt_id", ptId}},
        [this, ptId, list](uint status, int, const QString &msg, const QJsonValue &data) {
            if (status != 0) {
                QVHUD::qv_showError(view(), msg, 2.0);
                return;
            }
            QVHUD::qv_hideHUD(view());
            const QJsonValue info = data[QStringLiteral("info")];
            auto *confirm = new QVCourtSelectConfirmController;
            confirm->setCourtIds(ptId);
            confirm->setSelectCourtList(list);
            confirm->setStadiumInfoItem(
                QVMapStadiumItem::jsonMapper().fromJson(info[QStringLiteral("gym_info")]));
            auto pay = openPayTypes(info[QStringLiteral("pay_conf")]);
            // openPayTypes has cleared every flag, so exactly one type starts selected, or none
            // when no type is open.
            if (!pay.empty())
                pay.front()->setIsSelected(true);
            confirm->setPayTypeList(pay);
            // Info A, title B and ball name C give "A(B)-C". Passing all three to one arg call
            // keeps a percent sign in one value from being taken as a place marker for the next.
            confirm->setConfirmTitle(QStringLiteral("%1(%2)-%3")
                                         .arg(m_selectDateItem ? m_selectDateItem->info() : QString(),
                                              m_selectDateItem ? m_selectDateItem->title() : QString(),
                                              m_currentBallItem ? m_currentBallItem->ballName() : QString()));
            confirm->setPayAmountCount(Foundation::formatValue(info[QStringLiteral("pay_amount_count")]));
            if (auto *nav = navigationController())
                nav->pushViewController(confirm, true);
            else
                delete confirm;
        });
}

void QVCourtSelectController::reqForTeamDetailWithTeamId(const QString &teamId)
{
    QVHUD::qv_showVIZMessage(view(), QStringLiteral("获取组队信息中"));
    // The slot the team belongs to: its reply applies only while that slot is still the
    // chosen one (a later tap or day change makes it stale).
    std::shared_ptr<QVCourtSelectItem> slot;
    for (const auto &column : m_dataList)
        for (const auto &s : column)
            if (s && s->isSelected() && s->status() == QVCourtSlotStateTeam)
                slot = s;
    // Held weakly so that a waiting request does not keep a replaced grid's slot alive. If no team
    // slot is chosen, this is empty and the reply is dropped.
    const std::weak_ptr<QVCourtSelectItem> weakSlot = slot;
    const int ticket = ++m_teamTicket;
    m_requests.send(kTeamMethod, {{"team_id", teamId}},
                    [this, weakSlot, ticket](uint status, int, const QString &msg, const QJsonValue &data) {
                        const auto slot = weakSlot.lock();
                        if (!slot || !slot->isSelected()) {
                            // Tap team A, then team B: A gets ticket 1 and B ticket 2. A's reply
                            // finds its slot unselected and 1 is not 2, so B's loading message
                            // stays up.
                            if (ticket == m_teamTicket)
                                QVHUD::qv_hideHUD(view()); // no newer team is loading
                            return;
                        }
                        if (status != 0) {
                            QVHUD::qv_showMessageWithGestureEnable(view(), msg, 2.0);
                            return;
                        }
                        QVHUD::qv_hideHUD(view());
                        auto team = QVTeamDetailItem::jsonMapper().fromJson(data);
                        // An empty item stands in for a reply that cannot be parsed, so the bar is
                        // not given null.
                        if (!team)
                            team = std::make_shared<QVTeamDetailItem>();
                        m_bottomView->configJoinTeamView(team);
                        layoutPage();
                        m_chartView->reloadData();
                        // Stored for the join button, whose block passes these types to the join
                        // page.
                        m_payTypeList = openPayTypes(data[QStringLiteral("pay_cfg")]);
                    });
}
