/*
 * Shows a payment sheet and takes one order through confirmation and payment. The opener sets the
 * order type, id, amount and pay list before the view loads, since viewDidLoad reads the list and
 * createUI the amount. A tap on the button goes from clickCommitBtn through the request to
 * handleReply, which either finishes at once or lets PayStep choose the way to pay. All outcomes
 * end in payFinishCallbackWithOrderId or fail. The panel's position depends on m_panelOffset
 * alone, which the opening and closing animations change before calling layoutPanel.
 */
#include "ui/pay/QVCoutinusPayAlertController.h"

#include "core/services/PayStep.h"
#include "core/util/Foundation.h"
#include "core/util/QVCalculateHelper.h"
#include "platform/ui/Animator.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "ui/QVGradientButton.h"
#include "ui/SafeArea.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "ui/UIViewQVHUD.h"
#include "ui/pay/QVTeamMakeJoinPayCell.h"

#include <QJsonArray>

namespace {
const QString kCourtMethod = QStringLiteral("vm.place.paymentOrder");
const QString kTeamMethod = QStringLiteral("vm.member.team.payTeamApply");
const QString kCellId = QStringLiteral("QVTeamMakeJoinPayCell");
const QString kNoOrder = QStringLiteral("获取订单失败");
constexpr double kSlide = 0.3;
// The table height is the header plus three rows: 66 + 3 * 49 = 213. The table does not scroll, so
// these values have to change together.
constexpr double kMoneyTop = 63, kMoneyHeight = 37, kTableGap = 29, kTableHeight = 213;
constexpr double kRowHeight = 49, kHeaderHeight = 66, kBtnHeight = 48;

QFont brandFont(double size)
{
    // Falls back to the system font of the same size when the custom font gives no value.
    return CustomFont::kvRegularOfSize(size).value_or(platform::Font::systemFont(size));
}
} // namespace

QVCoutinusPayAlertController::QVCoutinusPayAlertController(QObject *parent) : platform::ViewController(parent)
{
    setModalPresentationStyle(platform::ModalPresentationStyle::Custom);
}

platform::ModalPresentationStyle QVCoutinusPayAlertController::modalPresentationStyle() const
{
    return platform::ModalPresentationStyle::Custom;
}

double QVCoutinusPayAlertController::panelHeight()
{
    // The 34 extra points equal the difference between the button's two bottom margins in
    // layoutPanel (47 and 13). The button's top is therefore 407 in both cases: 502 - 47 - 48 and
    // 468 - 13 - 48.
    return SafeArea::hasHomeIndicator() ? 502 : 468;
}

void QVCoutinusPayAlertController::viewDidLoad()
{
    view()->setBackgroundColor(QColor(0, 0, 0, int(0.3 * 255)));
    // If several items are selected the last one wins. If none is, m_currentPayItem stays null and
    // pay type 0 is used until a row is chosen.
    for (const auto &p : m_payList)
        if (p && p->isSelected())
            m_currentPayItem = p;
    createUI();
}

void QVCoutinusPayAlertController::createUI()
{
    auto *panel = new platform::View(view());
    panel->setObjectName(QStringLiteral("containerView"));
    panel->setBackgroundColor(Qt::white);
    m_containerView = panel;

    auto *close = new platform::Button(panel);
    close->setObjectName(QStringLiteral("closeBtn"));
    close->setImageNamed(QStringLiteral("btn_nav_close_black_normal"));
    close->setImageNamed(QStringLiteral("btn_nav_close_black_high"), platform::ControlState::Highlighted);
    close->setClickedHandler([this] { clickCloseBtn(); });

    auto *money = new platform::Label(panel);
    money->setObjectName(QStringLiteral("moneyLabel"));
    money->setTextAlignment(Qt::AlignCenter);
    platform::AttributedString text;
    text.append(QStringLiteral("¥"), {brandFont(19), Theme::textBlackColor()});
    // Text that is not a number converts to 0, so a missing amount is formatted as zero.
    text.append(QVCalculateHelper::formatFloat(m_payAmount.toFloat()),
                {brandFont(36), Theme::textBlackColor()});
    text.setAlignment(Qt::AlignCenter);
    money->setAttributedText(text);
    m_moneyLabel = money;

    auto *table = new platform::TableView(platform::TableView::Style::Plain, panel);
    table->setObjectName(QStringLiteral("listTableView"));
    table->setBackgroundColor(Qt::white);
    table->setSeparatorsHidden(true);
    table->setScrollEnabled(false);
    table->setTableFooterView(new platform::View);
    table->registerCell(kCellId, [] { return new QVTeamMakeJoinPayCell(kCellId); });
    table->setDataSource(this);
    table->setDelegate(this);
    m_listTableView = table;

    auto *commit = new QVGradientButton(panel);
    // layoutPanel finds this button and the close button by object name; a name changed here has
    // to change there too, or the button gets no frame.
    commit->setObjectName(QStringLiteral("commitBtn"));
    commit->setTitle(QStringLiteral("立即支付"));
    commit->setTitleFont(platform::Font::systemFont(17));
    commit->setMCornerRadius(24);
    commit->setClickedHandler([this] { clickCommitBtn(); });

    QPointer<QVCoutinusPayAlertController> self(this);
    view()->setLayoutHandler([self](platform::View *) {
        if (self)
            self->layoutPanel();
    });
    // Gives the views their first frames without waiting for the layout handler. The offset is
    // still 0, so the panel starts out of sight.
    layoutPanel();
}

// Places everything from the current view size and m_panelOffset, so it can be called at any time:
// on a resize and on every animation step. Before createUI there is no panel and it does nothing.
void QVCoutinusPayAlertController::layoutPanel()
{
    platform::View *panel = m_containerView;
    if (!panel)
        return;
    // With a view 800 high and H 468, an offset of 0 puts the panel's top at 800, 0.5 at 566 and 1
    // at 332.
    const double w = view()->width(), h = view()->height(), H = panelHeight();
    // Below the screen until shown; slid up by the offset.
    panel->setFrame(0, h - H * m_panelOffset, w, H);
    // The path is in the panel's own coordinates and depends on its width, so it is made anew with
    // each layout. Only the top corners are rounded, as the bottom edge meets the screen's edge.
    panel->setMaskPath(platform::BezierPath::roundedRect(
        QRectF(0, 0, w, H), platform::RectCornerTopLeft | platform::RectCornerTopRight, 10));
    if (auto *close = panel->findChild<platform::Button *>(QStringLiteral("closeBtn")))
        close->setFrame(w - 42, 0, 42, 42);
    // The 36-point amount needs more than its 37-point line: centred on that line.
    m_moneyLabel->setFrame(0, kMoneyTop - 6, w, kMoneyHeight + 12);
    // The table runs from 63 + 37 + 29 = 129 to 342, which leaves 65 above the button's top at
    // 407.
    m_listTableView->setFrame(0, kMoneyTop + kMoneyHeight + kTableGap, w, kTableHeight);
    const double btnBottom = SafeArea::hasHomeIndicator() ? 47 : 13;
    if (auto *commit = panel->findChild<QVGradientButton *>(QStringLiteral("commitBtn")))
        commit->setFrame(16, H - btnBottom - kBtnHeight, std::max(0.0, w - 32), kBtnHeight);
}

void QVCoutinusPayAlertController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    QPointer<QVCoutinusPayAlertController> self(this);
    // Reset and laid out before the animation starts, so that each appearance slides up from below
    // the screen, even if the sheet was shown before.
    m_panelOffset = 0;
    layoutPanel();
    platform::Animator::animate(kSlide, this, [self](double t) {
        if (!self)
            return;
        self->m_panelOffset = t;
        self->layoutPanel();
    });
}

// Slides the panel down, then dismisses the sheet and runs cancelBtnClickBlock.
void QVCoutinusPayAlertController::clickCloseBtn()
{
    // Input stays off from here to the dismissal, so neither a second close nor a payment can be
    // started while the panel slides away.
    view()->setUserInteractionEnabled(false);
    QPointer<QVCoutinusPayAlertController> self(this);
    // Kept apart because each step overwrites m_panelOffset. Closing from 0.6, the step at t = 0.5
    // sets 0.3, so the panel leaves from where it is instead of jumping to the top first.
    const double from = m_panelOffset;
    platform::Animator::animate(
        kSlide, this,
        [self, from](double t) {
            if (!self)
                return;
            self->m_panelOffset = from * (1 - t);
            self->layoutPanel();
        },
        [self] {
            if (!self)
                return;
            // Copied out of the controller, so that the completion does not depend on the
            // controller still existing. The dismissal itself is not animated, as the slide has
            // already been played.
            std::function<void()> cancel = self->cancelBtnClickBlock;
            self->dismissViewController(false, [cancel] {
                if (cancel)
                    cancel();
            });
        });
}

void QVCoutinusPayAlertController::clickCommitBtn()
{
    // Any other type returns before m_paying is set, so the flag cannot stay set without a
    // request.
    if (m_orderType != 0 && m_orderType != 1)
        return;
    // A second tap while one is asked for or paid would start a second payment.
    if (m_paying)
        return;
    m_paying = true;
    QVHUD::qv_showVIZMessage(view(), QStringLiteral("确认订单中"));
    const QString payType = QString::number(m_currentPayItem ? m_currentPayItem->payType() : 0);
    const bool court = m_orderType == 0;
    // A court order goes out under order_id and a team order under tm_id; pay_type is sent as text
    // with both.
    m_requests.send(court ? kCourtMethod : kTeamMethod,
                    {{court ? "order_id" : "tm_id", m_orderId}, {"pay_type", payType}},
                    [this](uint status, int, const QString &msg, const QJsonValue &data) {
                        if (status != 0) {
                            fail(msg);
                            return;
                        }
                        // The progress message goes first, so that hiding it cannot take away a
                        // toast that handleReply puts up.
                        QVHUD::qv_hideHUD(view());
                        handleReply(data, msg);
                    });
}

// The one place that clears m_paying. Every failure has to come through here, or the pay button
// would stay dead; success leaves the flag set because the sheet closes.
void QVCoutinusPayAlertController::fail(const QString &msg)
{
    m_paying = false;
    QVHUD::qv_showError(view(), msg, 2.0);
}

// Brings the two reply shapes to one form. A court reply holds its payment under pay_info and an
// array of order ids; a team reply is itself the payment and has a single tm_id.
void QVCoutinusPayAlertController::handleReply(const QJsonValue &data, const QString &msg)
{
    const bool court = m_orderType == 0;
    const QJsonObject obj = data.toObject();
    const QJsonObject payInfo = court ? obj.value(QStringLiteral("pay_info")).toObject() : obj;
    const QString payId = Foundation::textOf(payInfo.value(QStringLiteral("pay_id")));
    QString orderIds;
    if (court) {
        QStringList ids;
        for (const QJsonValue &id : obj.value(QStringLiteral("order_id")).toArray())
            ids << Foundation::textOf(id);
        // Ids 12 and 15 become "12,15"; an absent or empty array gives an empty string.
        orderIds = ids.join(QLatin1Char(','));
    } else {
        orderIds = Foundation::textOf(obj.value(QStringLiteral("tm_id")));
    }
    // Nothing is left to pay in this state, so the sheet finishes without running a PayStep.
    if (Foundation::intValueOf(obj.value(QStringLiteral("pay_state"))) == 2) {
        payFinishCallbackWithOrderId(orderIds);
        return;
    }
    // Without a payment there is nothing WeChat could pay.
    const bool weChatReady = court ? !payId.isEmpty() : !obj.isEmpty();
    // These handlers capture locals by reference and are valid only during this call. What happens
    // later, after an outside app, relies on the copies of the order id that the two pay methods
    // capture.
    PayStep::run(m_currentPayItem ? m_currentPayItem->payType() : 0, weChatReady, payInfo,
                 {.weChat = [&] { payWithWxParamer(payInfo, orderIds, payId); },
                  .alipay = [&](const QString &order) { payWithAli(order, orderIds, payId); },
                  .balance = [&] { payFinishCallbackWithOrderId(orderIds); },
                  .missing = [&] { fail(kNoOrder); },
                  .other = [&] { payFailCallbackWithMsg(msg); }});
}

void QVCoutinusPayAlertController::payWithWxParamer(const QJsonObject &paramer, const QString &pendroOrderId,
                                                    const QString &)
{
    PayStep::payWithWeChat(
        this, paramer, pendroOrderId,
        [this, pendroOrderId] {
            // Shown before the callback below, which dismisses the sheet that this view belongs
            // to.
            QVHUD::qv_showSuccess(view(), QStringLiteral("支付完成"), 1.0);
            payFinishCallbackWithOrderId(pendroOrderId);
        },
        [this](const QString &message) { payFailCallbackWithMsg(message); });
}

// Ends like the WeChat route, but without a success toast of its own.
void QVCoutinusPayAlertController::payWithAli(const QString &order, const QString &pendroOrderId,
                                              const QString &)
{
    PayStep::payWithAlipay(
        this, order, pendroOrderId, [this, pendroOrderId] { payFinishCallbackWithOrderId(pendroOrderId); },
        [this](const QString &message) { payFailCallbackWithMsg(message); });
}

// Common end of all paid routes. The order id is not passed on, since finishPayBlock takes no
// arguments.
void QVCoutinusPayAlertController::payFinishCallbackWithOrderId(const QString &)
{
    // Copied so that the completion can run it without touching the controller, which may be gone
    // once the sheet is dismissed.
    std::function<void()> finish = finishPayBlock;
    dismissViewController(false, [finish] {
        if (finish)
            finish();
    });
}

void QVCoutinusPayAlertController::payFailCallbackWithMsg(const QString &msg)
{
    fail(msg);
}

int QVCoutinusPayAlertController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_payList.size());
}

platform::TableViewCell *QVCoutinusPayAlertController::cellForRow(platform::TableView *tableView,
                                                                  const platform::IndexPath &indexPath)
{
    auto *cell = static_cast<QVTeamMakeJoinPayCell *>(tableView->dequeueReusableCell(kCellId));
    // Set on every call, because a reused cell still carries the name of the row it showed before.
    cell->setObjectName(QStringLiteral("payCell_%1").arg(indexPath.row));
    if (indexPath.row >= 0 && indexPath.row < int(m_payList.size()))
        cell->configList(m_payList[size_t(indexPath.row)]);
    return cell;
}

std::optional<double> QVCoutinusPayAlertController::heightForRow(platform::TableView *,
                                                                 const platform::IndexPath &)
{
    return kRowHeight;
}

std::optional<double> QVCoutinusPayAlertController::heightForHeaderInSection(platform::TableView *, int)
{
    return kHeaderHeight;
}

QWidget *QVCoutinusPayAlertController::viewForHeaderInSection(platform::TableView *tableView, int)
{
    auto *header = new platform::View;
    header->setBackgroundColor(Qt::white);
    header->resize(tableView->width(), int(kHeaderHeight));
    auto *label = new platform::Label(QStringLiteral("支付方式"), header);
    label->setFont(platform::Font::boldSystemFont(17));
    label->setTextColor(Theme::textBlackColor());
    // The title takes 32 to 53 of the header's 66 points, leaving 13 above the first row.
    label->setFrame(16, 32, 100, 21);
    return header;
}

void QVCoutinusPayAlertController::didSelectRow(platform::TableView *tableView,
                                                const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    // The current item is handed over with the list because clickCommitBtn and handleReply read
    // the pay type from it, not from the rows. The table is reloaded only if chooseRow returns
    // true.
    if (QVPayTypeItem::chooseRow(m_payList, indexPath.row, m_currentPayItem))
        tableView->reloadData();
}
