/*
 * Runs the form that creates a team, edits one, or launches one from a court order; m_buildType
 * selects the path. Type 3 loads the team first, the others go straight to commonInit, which fills
 * the members, builds the views and fetches the levels. Pickers and sheets write into those
 * members and refresh the table, configApplyBtnStatus decides whether the form may be sent, and
 * submitParams turns the members into the request. One submit method sends each kind and moves on
 * according to the type when the reply comes.
 */
#include "teams/organize/QVTeamBuildController.h"

#include "core/account/QVAccountManager.h"
#include "core/account/QVNotificationNames.h"
#include "core/link/QVUdpNetwork.h"
#include "core/util/Foundation.h"
#include "core/util/QVCalculateHelper.h"
#include "core/util/QVDateHelper.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "sdk/KeyboardManager.h"
#include "teams/organize/QVTeamBuildBallTypeCell.h"
#include "teams/organize/QVTeamBuildContentCell.h"
#include "teams/organize/QVTeamBuildGenderCell.h"
#include "teams/organize/QVTeamBuildInfoCell.h"
#include "teams/organize/QVTeamBuildOrderInfoCell.h"
#include "teams/organize/QVTeamBuildRefunConfigController.h"
#include "teams/organize/QVTeamBuildTextCell.h"
#include "teams/organize/QVTeamManagerController.h"
#include "ui/QVGradientButton.h"
#include "ui/UIColorTheme.h"
#include "ui/UIImageRZAdd.h"
#include "ui/UIViewControllerInterfaceOrientationsConfig.h"
#include "ui/UIViewQVHUD.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/shell/Screens.h"

#include <QApplication>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

namespace P = UIViewQVPlaceholderView;

namespace {
constexpr double kBarHeight = 44, kBottomWithInset = 44, kBottomWithoutInset = 10, kAboveKeyboard = 10;
constexpr double kTableGap = 10, kCancelLeft = 15, kCancelWidth = 106, kButtonGap = 9, kApplyRight = 15;
// Distance handed to the shared keyboard manager on appearing; keepFocusedFieldAboveKeyboard reads
// it back from there.
constexpr double kKeyboardDistance = 100;
// Lengths in hours, each offered as one line of the duration sheet.
constexpr double kDurations[] = {1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0};
} // namespace

QVTeamBuildController::QVTeamBuildController(QObject *parent) : platform::ViewController(parent) {}

QVTeamBuildController::~QVTeamBuildController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- Dates --------------------------------------------------------------------------------

std::optional<qint64> QVTeamBuildController::secondsOfDateText(const QString &text)
{
    // Month, day and hour may have one digit, as textOfPickedDate leaves month and day unpadded;
    // minutes need two. "2024-3-5 9:30" matches, "2024-3-5 9:3" does not.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2}) (\\d{1,2}):(\\d{2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt());
    // The pattern checks digits only, so a well-formed "2024-2-30 10:00" or "2024-3-5 24:00" is
    // turned away here.
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t, platform::Clock::timeZone()).toSecsSinceEpoch();
}

QString QVTeamBuildController::textOfPickedDate(const QDateTime &date)
{
    // Converted to the clock's zone before its parts are read, the same zone secondsOfDateText
    // assumes, so text made here reads back as the same minute.
    const QDateTime local = date.toTimeZone(platform::Clock::timeZone());
    auto two = [](int v) { return v < 10 ? QStringLiteral("0%1").arg(v) : QString::number(v); };
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(local.date().year())
        .arg(local.date().month())
        .arg(local.date().day())
        .arg(two(local.time().hour()), two(local.time().minute()));
}

QDateTime QVTeamBuildController::minimumPickDate()
{
    const qint64 now = qint64(std::floor(platform::Clock::now()));
    const QDateTime local = QDateTime::fromSecsSinceEpoch(now, platform::Clock::timeZone());
    // Cut to the start of the current hour: at 14:37 the earliest choice is 14:00, so a time
    // slightly in the past can still be picked.
    return QDateTime(local.date(), QTime(local.time().hour(), 0), platform::Clock::timeZone());
}

// ---- Loading ------------------------------------------------------------------------------

void QVTeamBuildController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("teamBuildView"));
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("发起组队"));
    m_genderType = 0;
    m_isFree = false;
    // Type 3 comes with a team id only, so the form must wait for the team; building it earlier
    // would show empty rows.
    if (m_buildType == 3)
        reqForDetailInfo();
    else
        commonInit();
}

void QVTeamBuildController::reqForDetailInfo()
{
    P::wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeLoading, std::function<void()>{});
    m_requests.send(kDetailMethod, Params{{"team_id", m_teamId}},
                    [this](uint status, int, const QString &msg, const QJsonValue &data) {
                        if (status != 0) {
                            // The retry sends the same request again. commonInit has not run at
                            // this point, so the form does not exist until a load succeeds.
                            P::wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeNoNetwork, msg,
                                                              [this] { reqForDetailInfo(); });
                            return;
                        }
                        P::wp_removePlaceholderView(view());
                        const QJsonObject d = data.toObject();
                        m_detailItem =
                            QVTeamDetailItem::jsonMapper().fromJson(d.value(QLatin1String("team_info")));
                        m_stadiumItem =
                            QVMapStadiumItem::jsonMapper().fromJson(d.value(QLatin1String("gym_info")));
                        // A reply without a usable team still opens the form, from an empty item,
                        // so fillFromTeam has something to read.
                        if (!m_detailItem)
                            m_detailItem = std::make_shared<QVTeamDetailItem>();
                        commonInit();
                    });
}

void QVTeamBuildController::commonInit()
{
    // The views, the observer and the return-key handler are made once per page; a second pass
    // would stack another table over the first.
    if (m_commonInitDone)
        return;
    m_commonInitDone = true;
    // Each row is a kind number kept as text. The loops count through the kind values, so those
    // values must stay consecutive and in display order. An order's form starts with the order row
    // and leaves out the kinds before KindCourt.
    m_dataList.clear();
    if (m_buildType == 2) {
        m_dataList << QString::number(KindOrder);
        for (uint k = KindCourt; k <= KindDescription; ++k)
            m_dataList << QString::number(k);
    } else {
        for (uint k = KindStart; k <= KindDescription; ++k)
            m_dataList << QString::number(k);
    }
    // Filling comes before buildViews, whose reloadData makes the table ask for rows from these
    // members.
    if (isEditState())
        fillFromTeam();
    if (m_buildType == 2)
        fillFromCourtOrder();
    buildViews();
    addKeyboardCtl();
    m_returnKeyHandler = std::make_unique<KeyboardReturnKeyHandler>(view());
    // A quiet load in advance: a failure shows nothing, and success only stores the list.
    reqForLevelInfo(false);
}

void QVTeamBuildController::fillFromTeam()
{
    const auto &t = m_detailItem;
    if (!t)
        return;
    m_beginDateText = QVDateHelper::dateWithTimestamp(t->startTime(), 0);
    // Times are whole seconds, 64-bit.
    m_playTime = double(t->endTime().toLongLong() - t->startTime().toLongLong()) / 3600.0;
    // With no stadium here the venue stays unset, and configApplyBtnStatus keeps the button off
    // until one is picked.
    m_selectedStadiumItem = m_stadiumItem;
    m_courtName = t->placeName();
    // Made from the team's own name and id, so the sport shows even if the account's ball list
    // lacks it.
    auto ball = std::make_shared<QVBaseBallItem>();
    ball->setBallName(t->ballName());
    ball->setBallId(t->ballId());
    m_selectBallItem = ball;
    m_activityName = t->teamName();
    // A team without a level name leaves m_levelItem as it is; if that is null, submitParams sends
    // "0" for the level.
    if (!t->levelName().isEmpty()) {
        m_levelItem = std::make_shared<QVMemberLevelItem>();
        m_levelItem->setLevelName(t->levelName());
        m_levelItem->setLevelId(t->levelId());
    }
    m_genderType = t->genderType();
    m_boyPriceText = t->priceBoy();
    m_girlPriceText = t->priceGirl();
    m_numberText = QString::number(t->maxNumber());
    m_endDateText = QVDateHelper::dateWithTimestamp(double(t->deadline()), 0);
    // 2 stands for free shuttlecocks, the same coding submitParams writes back; any other value
    // reads as bring your own.
    m_isFree = t->supplies() == 2;
    m_enableRefund = t->isRefundEnable();
    if (!t->refundCfg().isEmpty())
        m_refundConfigList = QVTeamBuildRefunConfigItem::listFromWireText(t->refundCfg());
    m_remarkInfoText = t->describe();
}

void QVTeamBuildController::fillFromCourtOrder()
{
    const auto &o = m_courtOrderItem;
    if (!o)
        return;
    // Both texts go into one arg call, so a percent sign followed by a digit inside the first is
    // not taken for the second's place.
    m_activityName = QStringLiteral("%1%2组队").arg(o->displayTiem(), o->ballName());
    m_courtName = o->placeName();
    // Cleared first, so a sport missing from the account's list leaves null and not an earlier
    // choice. The button rule does not ask for a sport on this path.
    m_selectBallItem.reset();
    for (const auto &ball : QVAccountManager::allBallList())
        if (ball && ball->ballId() == o->ballId()) {
            m_selectBallItem = ball;
            break;
        }
}

// show marks a load the user is waiting for: it puts up a progress message, reports a failure, and
// opens the level sheet on success. Without it the list is just stored. One page of up to 50
// levels is requested.
void QVTeamBuildController::reqForLevelInfo(bool show)
{
    if (show)
        QVHUD::qv_showVIZMessage(view(), QStringLiteral("获取段位信息中"));
    // A newer load wins: the one before never stores or presents its list.
    if (m_levelReqId != 0)
        m_requests.cancel(m_levelReqId);
    m_levelReqId =
        m_requests.send(kLevelMethod, Params{{"page", "1"}, {"limit", "50"}},
                        [this, show](uint status, int, const QString &msg, const QJsonValue &data) {
                            // Zero means no load is under way; without this the next call would
                            // cancel a request that has already finished.
                            m_levelReqId = 0;
                            if (status != 0) {
                                if (show)
                                    QVHUD::qv_showError(view(), msg, 2.0);
                                // The list from an earlier load is kept when this one fails.
                                return;
                            }
                            m_memberLevelList = QVMemberLevelItem::jsonMapper().listFromJson(
                                data.toObject().value(QLatin1String("list")));
                            if (show) {
                                QVHUD::qv_hideHUD(view());
                                showLevelSheet();
                            }
                        });
}

// ---- Layout -------------------------------------------------------------------------------

double QVTeamBuildController::restingBottom() const
{
    // Gap between the button bar and the view's lower edge while no keyboard is up: 44 on screens
    // with a bottom safe area, 10 on others.
    return platform::Screen::safeAreaInsets().bottom() > 0 ? kBottomWithInset : kBottomWithoutInset;
}

void QVTeamBuildController::buildViews()
{
    platform::View *root = view();
    m_tableView = new platform::TableView(platform::TableView::Style::Plain, root);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setBackgroundColor(Theme::commonBackgroundColor());
    m_tableView->setSeparatorColor(Theme::tableViewSeparatorColor());
    m_tableView->setAllowsSelection(true);
    m_tableView->setEstimatedRowHeight(100);
    m_tableView->setRowHeight(platform::TableView::AutomaticDimension);
    auto *footer = new platform::View;
    footer->resize(0, 0);
    m_tableView->setTableFooterView(footer);
    m_tableView->registerCell(QVTeamBuildInfoCell::kReuseIdentifier, [] { return new QVTeamBuildInfoCell; });
    m_tableView->registerCell(QVTeamBuildTextCell::kReuseIdentifier, [] { return new QVTeamBuildTextCell; });
    m_tableView->registerCell(QVTeamBuildGenderCell::kReuseIdentifier,
                              [] { return new QVTeamBuildGenderCell; });
    m_tableView->registerCell(QVTeamBuildContentCell::kReuseIdentifier,
                              [] { return new QVTeamBuildContentCell; });
    m_tableView->registerCell(QVTeamBuildBallTypeCell::kReuseIdentifier,
                              [] { return new QVTeamBuildBallTypeCell; });
    m_tableView->registerCell(QVTeamBuildOrderInfoCell::kReuseIdentifier,
                              [] { return new QVTeamBuildOrderInfoCell; });

    m_bottomView = new platform::View(root);
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    m_bottomView->setBackgroundColor(Qt::white);
    m_cancelBtn = new platform::Button(m_bottomView);
    m_cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    m_cancelBtn->setTitle(QStringLiteral("取消"));
    m_cancelBtn->setTitleFont(platform::Font::systemFont(16));
    m_cancelBtn->setTitleColor(Theme::textGreenColor());
    m_cancelBtn->setBackgroundColor(QColor(0xF8, 0xF8, 0xF8), platform::ControlState::Normal);
    m_cancelBtn->setCornerRadius(22);
    m_cancelBtn->setClipsToBounds(true);
    m_cancelBtn->setClickedHandler([this] { clickCancelBtn(); });
    m_applyBtn = new QVGradientButton(m_bottomView);
    m_applyBtn->setObjectName(QStringLiteral("applyBtn"));
    m_applyBtn->setTitle(QStringLiteral("提交"));
    m_applyBtn->setTitleFont(platform::Font::systemFont(16));
    m_applyBtn->setTitleColor(Qt::white, platform::ControlState::Normal);
    m_applyBtn->setTitleColor(Qt::white, platform::ControlState::Highlighted);
    m_applyBtn->setMCornerRadius(22);
    // Off until configApplyBtnStatus finds the form complete; clickApplyBtn checks this state too.
    m_applyBtn->setEnabled(false);
    m_applyBtn->setClickedHandler([this] { clickApplyBtn(); });

    // Set before the first layoutPage, which places both the bar and the table by it.
    m_barBottom = restingBottom();
    root->setLayoutHandler([this](platform::View *) { layoutPage(); });
    layoutPage();
    // The table gets its data source only after the cells are registered and it has its size, and
    // the reload comes last.
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->reloadData();
}

void QVTeamBuildController::layoutPage()
{
    // The view can be laid out while the team is still loading, before buildViews has made the
    // table and the bar.
    if (!m_tableView)
        return;
    const double w = view()->width(), h = view()->height();
    // Works upward from the bottom edge. In a view 375 by 667 with a gap of 10, the bar starts at
    // 667 - 10 - 44 = 613 and the table is 603 high; the submit button starts at 15 + 106 + 9 =
    // 130 and is 375 - 15 - 130 = 230 wide.
    const double barTop = h - m_barBottom - kBarHeight;
    m_bottomView->setGeometry(0, int(barTop), int(w), int(kBarHeight));
    m_cancelBtn->setGeometry(int(kCancelLeft), 0, int(kCancelWidth), int(kBarHeight));
    const double applyLeft = kCancelLeft + kCancelWidth + kButtonGap;
    m_applyBtn->setGeometry(int(applyLeft), 0, int(w - kApplyRight - applyLeft), int(kBarHeight));
    m_tableView->setGeometry(0, 0, int(w), int(std::max(0.0, barTop - kTableGap)));
}

// ---- Keyboard -----------------------------------------------------------------------------

void QVTeamBuildController::addKeyboardCtl()
{
    // Both commonInit and viewDidAppear call this, and on the first showing both may do so; the
    // flag keeps it to one observer.
    if (m_trackingKeyboard)
        return;
    m_trackingKeyboard = true;
    platform::Keyboard::shared();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::UIKeyboardWillChangeFrameNotification, [this](const platform::Notification &n) {
            if (!m_trackingKeyboard || !n.object.canConvert<platform::KeyboardFrameChange>())
                return;
            const auto change = n.object.value<platform::KeyboardFrameChange>();
            // An open keyboard lifts the bar to 10 above it, a closing one lets it down.
            // m_barBottom has to be set before the scroll step, which derives the coming table
            // height from it, and layoutPage then applies it.
            m_barBottom = change.isClosing(platform::Screen::height())
                              ? restingBottom()
                              : change.endFrame.height() + kAboveKeyboard;
            if (!change.isClosing(platform::Screen::height()))
                keepFocusedFieldAboveKeyboard(change.endFrame);
            layoutPage();
        });
}

void QVTeamBuildController::keepFocusedFieldAboveKeyboard(const QRectF &keyboard)
{
    // The field being typed in keeps the keyboard manager's distance above the keyboard. It
    // scrolls only when it would come nearer: a field already clear stays under the finger,
    // so the next tap lands where the user sees the next field.
    QWidget *focus = QApplication::focusWidget();
    // Focus outside this table, or none, leaves the scroll position alone.
    if (!m_tableView || !focus || !m_tableView->isAncestorOf(focus))
        return;
    QWidget *window = m_tableView->window();
    const double fieldBottom = focus->mapTo(window, QPoint(0, focus->height())).y();
    // Both values are compared as window positions. With the keyboard's top at 367 and a distance
    // of 100 the limit is 267, so a field ending at 330 asks for 63 more of scroll.
    const double limit = keyboard.top() - KeyboardManager::sharedManager().keyboardDistanceFromTextField();
    if (fieldBottom <= limit)
        return;
    // The table still has its old height here, so the new one is worked out as layoutPage will set
    // it; the old height would stop the scroll too early.
    const double newHeight = view()->height() - m_barBottom - kBarHeight - kTableGap;
    const double most = std::max(0.0, m_tableView->contentSize().height() - newHeight);
    // Capped at the end of the content, so a field in the last rows may stay nearer the keyboard
    // than the full distance.
    const double y = std::min(most, m_tableView->contentOffset().y() + fieldBottom - limit);
    m_tableView->setContentOffset(QPointF(0, y));
}

void QVTeamBuildController::removeKeyboardCtl()
{
    if (!m_trackingKeyboard)
        return;
    platform::NotificationCenter::defaultCenter().removeObserver(
        this, platform::UIKeyboardWillChangeFrameNotification);
    m_trackingKeyboard = false;
    // With the observer gone no closing frame arrives, so the bar is put back by hand or it would
    // stay lifted.
    m_barBottom = restingBottom();
    if (isViewLoaded())
        layoutPage();
}

void QVTeamBuildController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    KeyboardManager::sharedManager().setKeyboardDistanceFromTextField(kKeyboardDistance);
    // While a team is still loading there is no form to move; commonInit starts the tracking
    // itself once the reply is in. On a return to the page this restores what viewDidDisappear
    // removed.
    if (m_commonInitDone)
        addKeyboardCtl();
}

void QVTeamBuildController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    // Typing ends here, while the keyboard observer is still in place; it is dropped only in
    // viewDidDisappear.
    if (QWidget *focus = QApplication::focusWidget(); focus && view()->isAncestorOf(focus))
        focus->clearFocus();
}

void QVTeamBuildController::viewDidDisappear(bool animated)
{
    platform::ViewController::viewDidDisappear(animated);
    KeyboardManager::sharedManager().setKeyboardDistanceFromTextField(kKeyboardDistance);
    removeKeyboardCtl();
}

// ---- The enabling rule and the submissions --------------------------------------------------

void QVTeamBuildController::configApplyBtnStatus()
{
    if (!m_applyBtn)
        return;
    auto has = [](const QString &s) { return !s.isEmpty(); };
    auto hasOpt = [](const std::optional<QString> &s) { return s && !s->isEmpty(); };
    // These are needed on every path. Only emptiness is tested, so a fee of "0" counts as filled
    // in. Level and refund rules are left out because they are optional.
    bool ok = has(m_activityName) && has(m_endDateText) && has(m_numberText) && has(m_remarkInfoText);
    if (m_genderType == 1)
        ok = ok && hasOpt(m_boyPriceText);
    else if (m_genderType == 2)
        ok = ok && hasOpt(m_girlPriceText);
    else
        ok = ok && hasOpt(m_boyPriceText) && hasOpt(m_girlPriceText);
    // A court order already fixes time, venue and sport, so only the other types must have them.
    if (m_buildType != 2)
        ok = ok && has(m_beginDateText) && m_playTime > 0.0 && m_selectedStadiumItem && m_selectBallItem;
    m_applyBtn->setEnabled(ok);
}

bool QVTeamBuildController::refundLocked() const
{
    // True when the team under edit already has refunds switched on; it looks at the loaded team
    // and not at m_enableRefund, which the editor can change.
    return isEditState() && m_detailItem && m_detailItem->isRefundEnable();
}

Params QVTeamBuildController::submitParams() const
{
    Params p;
    if (isEditState())
        p.insert("team_id", m_detailItem ? m_detailItem->teamId() : m_teamId);
    if (m_buildType == 2 && m_courtOrderItem)
        p.insert("order_id", m_courtOrderItem->orderId());
    // Time, venue, court name and sport go out only for a new team. The edit and order paths leave
    // them out, even where the form holds values for them.
    if (m_buildType == 0) {
        // The end is start plus length: 1.5 hours adds 5400 seconds. It is left out when the start
        // text cannot be parsed, while the start is sent as it stands.
        if (!m_beginDateText.isEmpty()) {
            p.insert("s_time", m_beginDateText);
            if (const auto start = secondsOfDateText(m_beginDateText))
                p.insert("e_time", QVDateHelper::dateWithTimestamp(
                                       double(*start + qint64(std::llround(m_playTime * 3600))), 0));
        }
        if (m_selectedStadiumItem)
            p.insert("gym_id", m_selectedStadiumItem->stadiumId());
        if (!m_courtName.isEmpty())
            p.insert("place_name", m_courtName);
        if (m_selectBallItem)
            p.insert("ball_id", m_selectBallItem->ballId());
    }
    p.insert("team_name", m_activityName);
    // "0" means that no level was chosen.
    p.insert("level_id", m_levelItem ? m_levelItem->levelId() : QStringLiteral("0"));
    p.insert("sex", QString::number(m_genderType));
    // An unset fee is left out, while one set to empty text is sent. This does not look at
    // m_genderType, so a fee kept for the hidden line still goes with the request.
    if (m_boyPriceText)
        p.insert("price_boy", *m_boyPriceText);
    if (m_girlPriceText)
        p.insert("price_girl", *m_girlPriceText);
    p.insert("max_number", m_numberText);
    p.insert("deadline", m_endDateText);
    p.insert("supplies", m_isFree ? QStringLiteral("2") : QStringLiteral("1"));
    if (refundLocked()) {
        // The rules cannot change here: they go back as the team has them, 0 % rules included.
        p.insert("is_refund", QStringLiteral("1"));
        p.insert("refund_cfg", m_detailItem->refundCfg());
    } else {
        const QString cfg = QVTeamBuildRefunConfigItem::wireText(m_refundConfigList);
        // Refunds count as on only if there is a rule to send: the switch on with an empty list
        // goes out as "0" without refund_cfg.
        const bool refund = m_enableRefund && !cfg.isEmpty();
        p.insert("is_refund", refund ? QStringLiteral("1") : QStringLiteral("0"));
        if (refund)
            p.insert("refund_cfg", cfg);
    }
    p.insert("describe", m_remarkInfoText);
    return p;
}

void QVTeamBuildController::clickApplyBtn()
{
    // One submission at a time: taps until its reply do nothing.
    if (m_submitting || !m_applyBtn || !m_applyBtn->isEnabled())
        return;
    // Done before submitParams reads the members, so a value that a field hands over on losing
    // focus is still included.
    if (QWidget *focus = QApplication::focusWidget(); focus && view()->isAncestorOf(focus))
        focus->clearFocus();
    switch (m_buildType) {
    case 0:
        reqForBuildTeam();
        break;
    case 1:
    // A team loaded by id and one handed in directly are saved by the same request.
    case 3:
        reqForEditTeam();
        break;
    case 2:
        reqForBuildFromOrder();
        break;
    default:
        break;
    }
}

void QVTeamBuildController::clickCancelBtn()
{
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

// Shared by the three request methods below. An empty progress text sends without a message, and
// m_submitting holds off further taps until the reply.
void QVTeamBuildController::submit(const QString &method, const QString &progress)
{
    m_submitting = true;
    if (!progress.isEmpty())
        QVHUD::qv_showVIZMessage(view(), progress);
    QPointer<QVTeamBuildController> self(this);
    // Copied because the reply may find the page gone, and it still needs the type to choose which
    // list to refresh.
    const uint type = m_buildType;
    // Not tied to the page: a reply after the page has gone still posts its notification.
    QVUdpNetwork::shared().reqWithInterface(
        method, submitParams(), [self, type](uint status, int, const QString &msg, const QJsonValue &) {
            // Posted before the check on self, so the lists hear of the change whether or not the
            // page is still there. A new team posts nothing; its path opens a new manager page
            // instead.
            if (status == 0 && (type == 1 || type == 3))
                platform::NotificationCenter::defaultCenter().post(QVPageRefreshOfRefreshTeamManagerListNoti);
            if (status == 0 && type == 2)
                platform::NotificationCenter::defaultCenter().post(QVPageRefreshOfRefreshOrderListNoti);
            if (!self)
                return;
            // Cleared on success and failure alike, so after an error the user can submit again
            // with the form intact.
            self->m_submitting = false;
            if (status != 0) {
                QVHUD::qv_showError(self->view(), msg, 2.0);
                return;
            }
            // Looked up when the reply arrives, since the user may have left the stack in the
            // meantime; without one there is nothing to move.
            platform::NavigationController *nav = self->navigationController();
            if (type == 0) {
                QVHUD::qv_hideHUD(self->view());
                if (!nav)
                    return;
                // The form is replaced by the manager page in one change of the stack, so going
                // back from there does not return to the form just sent.
                QList<platform::ViewController *> stack = nav->viewControllers();
                stack.removeAll(self.data());
                stack.append(new QVTeamManagerController);
                nav->setViewControllers(stack, true);
            } else if (type == 2) {
                // The page leaves once the message is over. That is later still, so self and its
                // stack are checked again.
                QVHUD::qv_showSuccess(self->view(), QStringLiteral("发起组队成功"), 2.0, [self] {
                    if (self && self->navigationController())
                        self->navigationController()->popViewController(true);
                });
            } else {
                QVHUD::qv_hideHUD(self->view());
                if (!nav)
                    return;
                // Goes back to the lowest manager page on the stack, dropping whatever lies above
                // it. An edit opened from elsewhere finds none and ends at the root.
                for (platform::ViewController *vc : nav->viewControllers())
                    if (qobject_cast<QVTeamManagerController *>(vc)) {
                        nav->popToViewController(vc, true);
                        return;
                    }
                nav->popToRootViewController(true);
            }
        });
}

void QVTeamBuildController::reqForBuildTeam()
{
    submit(kSetUpMethod, QString());
}

void QVTeamBuildController::reqForEditTeam()
{
    submit(kEditMethod, QStringLiteral("更新中"));
}

void QVTeamBuildController::reqForBuildFromOrder()
{
    submit(kOrderLaunchMethod, QStringLiteral("发起组队中"));
}

// ---- Pickers ------------------------------------------------------------------------------

void QVTeamBuildController::showDatePicker(int tag)
{
    auto *picker = new platform::DatePickerSheet;
    picker->setObjectName(QStringLiteral("teamBuildDatePicker"));
    picker->setTag(tag);
    picker->setDelegate(this);
    picker->setMinuteInterval(10);
    picker->setAccentColor(Theme::textYellowColor());
    picker->setMinimumDate(minimumPickDate());
    const QString current = tag == 0 ? m_beginDateText : m_endDateText;
    // Opens on the value already in the form; empty or unreadable text falls back to the earliest
    // choice.
    if (const auto secs = secondsOfDateText(current))
        picker->setDate(QDateTime::fromSecsSinceEpoch(*secs, platform::Clock::timeZone()));
    else
        picker->setDate(minimumPickDate());
    InterfaceOrientationsConfig::setQv_automaticallySetModalPresentationStyle(picker, false);
    presentViewController(picker, false);
}

void QVTeamBuildController::datePicker(platform::DatePickerSheet *picker, const QDateTime &date)
{
    if (!picker)
        return;
    if (picker->tag() == 0)
        m_beginDateText = textOfPickedDate(date);
    else if (picker->tag() == 9)
        m_endDateText = textOfPickedDate(date);
    else
        return;
    // Both dates take part in the button rule, so the rows and the button are refreshed together.
    reloadAndCheck();
}

// Options are title and action pairs, shown in list order with the cancel entry after them.
void QVTeamBuildController::presentSheet(const QString &name,
                                         const QList<QPair<QString, std::function<void()>>> &options)
{
    auto *sheet = platform::AlertController::alertControllerWithTitle(
        QString(), QString(), platform::AlertController::Style::ActionSheet);
    sheet->setObjectName(name);
    InterfaceOrientationsConfig::setQv_automaticallySetModalPresentationStyle(sheet, false);
    QPointer<QVTeamBuildController> self(this);
    // In C++17 a structured binding cannot be captured by name, hence the fn = fn copy, which also
    // lets the action outlive the options list.
    for (const auto &[title, fn] : options)
        sheet->addAction(platform::AlertAction::actionWithTitle(title, platform::AlertAction::Style::Default,
                                                                [self, fn = fn](platform::AlertAction *) {
                                                                    // The actions hold a bare this, so they may run only
                                                                    // while the page lives.
                                                                    if (self)
                                                                        fn();
                                                                }));
    sheet->addAction(
        platform::AlertAction::actionWithTitle(QStringLiteral("取消"), platform::AlertAction::Style::Cancel));
    // Buttons are looked up by index, and cancel is added last, so its index equals the number of
    // options: 9 for the nine durations. Adding an entry after it would not change that, but one
    // before it would.
    if (auto *cancel =
            sheet->view()->findChild<platform::Button *>(QStringLiteral("alertAction%1").arg(options.size())))
        cancel->setTitleColor(Theme::textLightGrayColor());
    presentViewController(sheet, true);
}

void QVTeamBuildController::showDurationSheet()
{
    QList<QPair<QString, std::function<void()>>> options;
    for (double hours : kDurations)
        options.append(
            {QStringLiteral("%1小时").arg(QVCalculateHelper::formatFloat(float(hours))), [this, hours] {
                 m_playTime = hours;
                 reloadAndCheck();
             }});
    presentSheet(QStringLiteral("durationSheet"), options);
}

// The chosen sport is passed to the search page, and the picked venue comes back through the
// callback, where it replaces the old one.
void QVTeamBuildController::showVenuePicker()
{
    QPointer<QVTeamBuildController> self(this);
    auto *search =
        Screens::venueSearch(m_selectBallItem, {}, [self](const std::shared_ptr<QVMapStadiumItem> &venue) {
            if (!self)
                return;
            self->m_selectedStadiumItem = venue;
            self->reloadAndCheck();
        });
    // The stack takes the page when it is pushed; with no stack nothing else holds it, so it is
    // deleted here.
    if (auto *nav = navigationController())
        nav->pushViewController(search, true);
    else
        delete search;
}

void QVTeamBuildController::showSportSheet()
{
    QList<QPair<QString, std::function<void()>>> options;
    for (const auto &ball : QVAccountManager::allBallList()) {
        if (!ball)
            continue;
        // Each action keeps its own shared pointer to the sport, so it stays valid if the
        // account's list changes while the sheet is open.
        options.append({ball->ballName(), [this, ball] {
                            m_selectBallItem = ball;
                            // A venue must offer the new sport. If its list has no match the venue
                            // is dropped, and reloadAndCheck then turns the button off until
                            // another is chosen. Ids are compared through Foundation::intValue,
                            // not as text.
                            if (m_selectedStadiumItem) {
                                bool offered = false;
                                for (const auto &b : m_selectedStadiumItem->ballList())
                                    if (b && Foundation::intValue(b->ballId()) ==
                                                 Foundation::intValue(ball->ballId()))
                                        offered = true;
                                if (!offered)
                                    m_selectedStadiumItem.reset();
                            }
                            reloadAndCheck();
                        }});
    }
    presentSheet(QStringLiteral("sportSheet"), options);
}

void QVTeamBuildController::showLevelSheet()
{
    QList<QPair<QString, std::function<void()>>> options;
    for (const auto &level : m_memberLevelList) {
        if (!level)
            continue;
        options.append({level->levelName(), [this, level] {
                            m_levelItem = level;
                            // Reloading is enough here: the level is optional, so it cannot change
                            // the button's state.
                            m_tableView->reloadData();
                        }});
    }
    presentSheet(QStringLiteral("levelSheet"), options);
}

void QVTeamBuildController::showRefundConfig()
{
    auto *editor = new QVTeamBuildRefunConfigController;
    // The editor gets the current switch and rules before it is presented, so it opens on what the
    // form holds.
    editor->setEnableRefund(m_enableRefund);
    editor->setPreConfigList(m_refundConfigList);
    presentViewController(editor, false);
    QPointer<QVTeamBuildController> self(this);
    editor->setCommitConfigBlock([self](bool enable, const QVRefunConfigList &rules) {
        if (!self)
            return;
        // The switch is stored even when no rule survives the filter below; submitParams settles
        // that case by sending refunds as off.
        self->m_enableRefund = enable;
        // A rule missing its hour or its per cent is no rule (it would go out as 0).
        QVRefunConfigList kept;
        for (const auto &r : rules)
            if (r && !r->hour().isEmpty() && !r->persent().isEmpty())
                kept.push_back(r);
        // The kept rules replace the whole list, so one removed in the editor disappears from the
        // form as well.
        self->m_refundConfigList = kept;
        self->m_tableView->reloadData();
    });
}
