/*
 * Runs the order page from the head count to the payment's outcome. viewDidLoad sets the starting
 * counts and either uses the payment kinds it was given or loads them, and only then is the table
 * built. The stepper's changes come back through userCountChanged, which updates the price and the
 * pay button. A tap on pay sends the sign-up, handleReply picks the payment step, and the outcome
 * replaces this page or, through refuse, leaves it open for another try. m_paying blocks a second
 * order meanwhile.
 */
#include "teams/join/QVTeamMakeJoinController.h"

#include "core/services/PayStep.h"
#include "core/util/Foundation.h"
#include "core/util/QVCalculateHelper.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "teams/join/QVPeopleCountView.h"
#include "teams/join/QVTeamMakeJoinUserCell.h"
#include "teams/join/QVTeamMakePayFinishController.h"
#include "ui/QVGradientButton.h"
#include "ui/SafeArea.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "ui/UIViewQVHUD.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/pay/QVTeamMakeJoinPayCell.h"
#include "ui/shell/Screens.h"

namespace {
const QString kPayCfgMethod = QStringLiteral("vm.basic.payCfg");
const QString kApplyJoinMethod = QStringLiteral("vm.member.team.applyJoin");
const QString kUserCellId = QStringLiteral("QVTeamMakeJoinUserCell");
const QString kPayCellId = QStringLiteral("QVTeamMakeJoinPayCell");
const QString kNoOrder = QStringLiteral("获取订单失败");
// Heights and distances of the page in points; kAgree is the side of the square tick button.
constexpr double kHeaderHeight = 57, kFooterHeight = 9, kBottomSpace = 96, kBarHeight = 38, kAgree = 42;

} // namespace

QVTeamMakeJoinController::QVTeamMakeJoinController(QObject *parent) : platform::ViewController(parent) {}

void QVTeamMakeJoinController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("确认订单"));
    // The counts come first because createUI reads them for the price and for the pay button's
    // state. Without a team the gender rule counts as 0.
    const auto [boys, girls] =
        QVPeopleCountView::startingCounts(m_detailItem ? m_detailItem->genderType() : 0);
    m_boyCount = boys;
    m_girlCount = girls;
    // In both branches createUI goes before the reload, which needs the table, and the first kind
    // is selected before the reload so that the rows are drawn with its flag.
    if (!m_payTypeList.empty()) {
        createUI();
        selectFirstKind();
        m_listTableView->reloadData();
    } else {
        reqForPayInfo();
    }
}

void QVTeamMakeJoinController::selectFirstKind()
{
    // The items are shared with whoever supplied the list and may arrive with a flag set, so all
    // are cleared before one is chosen. An empty list, or a null first entry, leaves no current
    // kind, and the order then sends pay type 0.
    for (const auto &p : m_payTypeList)
        if (p)
            p->setIsSelected(false);
    m_currentPayItem = m_payTypeList.empty() ? nullptr : m_payTypeList.front();
    if (m_currentPayItem)
        m_currentPayItem->setIsSelected(true);
}

void QVTeamMakeJoinController::reqForPayInfo()
{
    // The page's widgets are not built until this succeeds. A failure shows a placeholder whose
    // retry removes it and calls this method again, so retries can go on without limit.
    m_requests.send(kPayCfgMethod, {}, [this](uint status, int, const QString &msg, const QJsonValue &data) {
        using namespace UIViewQVPlaceholderView;
        if (status != 0) {
            wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeNoNetwork, msg, [this] {
                wp_removePlaceholderView(view());
                reqForPayInfo();
            });
            return;
        }
        // Cleared first so that a repeated load replaces the kinds instead of adding to them. Null
        // entries and kinds that are not open are dropped, so row numbers refer to the filtered
        // list.
        m_payTypeList.clear();
        for (const auto &p : QVPayTypeItem::jsonMapper().listFromJson(data[QStringLiteral("pay_cfg")]))
            if (p && p->isOpen())
                m_payTypeList.push_back(p);
        createUI();
        selectFirstKind();
        m_listTableView->reloadData();
    });
}

void QVTeamMakeJoinController::createUI()
{
    // The widgets are built once; a later call, such as after another load, keeps the table and
    // the counts in its stepper.
    if (m_listTableView)
        return;
    auto *table = new platform::TableView(platform::TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("listTableView"));
    table->setBackgroundColor(Qt::white);
    table->setSeparatorsHidden(true);
    table->setTableFooterView(new platform::View);
    // The cell factory keeps the team as it is now. A team set after this point would reach
    // payAmount and the row height but not the stepper, so set it before the page loads.
    const auto team = m_detailItem;
    table->registerCell(kUserCellId, [team] { return new QVTeamMakeJoinUserCell(kUserCellId, team); });
    table->registerCell(kPayCellId, [] { return new QVTeamMakeJoinPayCell(kPayCellId); });
    table->setDataSource(this);
    table->setDelegate(this);
    m_listTableView = table;

    auto *pay = new QVGradientButton(view());
    pay->setObjectName(QStringLiteral("payBtn"));
    // The button's own title stays empty because the price label laid over it shows two font sizes
    // in one line.
    pay->setTitle(QString());
    pay->setTitleFont(platform::Font::systemFont(16));
    pay->setClickedHandler([this] { clickPayBtn(); });
    m_payBtn = pay;
    auto *price = new platform::Label(pay);
    price->setObjectName(QStringLiteral("priceLabel"));
    price->setTextAlignment(Qt::AlignCenter);
    // The label covers the whole button, so it must let taps through to it.
    price->setUserInteractionEnabled(false);
    m_priceLabel = price;

    auto *agree = new platform::Button(view());
    agree->setObjectName(QStringLiteral("agreeBtn"));
    agree->setImageNamed(QStringLiteral("icon_login_protocol_agree_normal"));
    agree->setImageNamed(QStringLiteral("icon_login_protocol_agree_selected"),
                         platform::ControlState::Selected);
    agree->setClickedHandler([this, agree] { clickAgreeBtn(agree); });
    m_agreeBtn = agree;
    auto *label = new platform::Label(QStringLiteral("允许队长通过电话联系我"), view());
    label->setObjectName(QStringLiteral("agreeLabel"));
    label->setTextColor(Theme::textDarkGrayColor());
    label->setFont(platform::Font::systemFont(12));
    m_agreeLabel = label;

    // Needs m_priceLabel, which is set above; refreshPrice does nothing without it.
    refreshPrice();
    pay->setEnabled(m_boyCount + m_girlCount > 0);
    // The view may be laid out while the controller is being destroyed, so the handler checks a
    // guarded pointer. It is installed after the widgets exist because layoutPage uses them
    // without a null check.
    QPointer<QVTeamMakeJoinController> self(this);
    view()->setLayoutHandler([self](platform::View *) {
        if (self)
            self->layoutPage();
    });
    // Places the widgets now, without waiting for the view's next layout.
    layoutPage();
}

void QVTeamMakeJoinController::layoutPage()
{
    // With a 375 by 667 view and no home indicator, the table is 571 high, the bar's top is 667 -
    // 8 - 38 = 621 and the bar is 345 wide. The lower bound of 0 keeps a view that has no size yet
    // from giving negative sizes.
    const double w = view()->width(), h = view()->height();
    m_listTableView->setFrame(0, 0, w, std::max(0.0, h - kBottomSpace));
    const double bottom = SafeArea::hasHomeIndicator() ? 42 : 8;
    const double barTop = h - bottom - kBarHeight;
    m_payBtn->setFrame(15, barTop, std::max(0.0, w - 30), kBarHeight);
    m_priceLabel->setFrame(0, 0, m_payBtn->width(), kBarHeight);
    // The label's centre 10 right of the view's; its left 10 inside the box.
    const double labelWidth = m_agreeLabel->sizeHint().width();
    // For w = 375 and a label 150 wide, the label starts at 187.5 + 10 - 75 = 122.5 and the box at
    // 90.5, ending at 132.5. The box is wider than its overlap suggests so that the tap area is 42
    // square.
    const double labelLeft = w / 2 + 10 - labelWidth / 2;
    m_agreeBtn->setFrame(labelLeft + 10 - kAgree, barTop - kAgree, kAgree, kAgree);
    // Half the box less half the label's height of 16 puts both on one centre line, 21 above the
    // bar.
    m_agreeLabel->setFrame(labelLeft, barTop - kAgree / 2 - 8, labelWidth, 16);
}

float QVTeamMakeJoinController::payAmount() const
{
    // A missing team or a price that is not a number counts as 0. Two men at 20.5 and one woman at
    // 15 give 41 + 15 = 56. The total is for display only: the order sends the counts, not the
    // amount.
    const float boy = m_detailItem ? m_detailItem->priceBoy().toFloat() : 0.f;
    const float girl = m_detailItem ? m_detailItem->priceGirl().toFloat() : 0.f;
    return boy * float(m_boyCount) + girl * float(m_girlCount);
}

void QVTeamMakeJoinController::refreshPrice()
{
    // Nothing to update before createUI has made the label.
    if (!m_priceLabel)
        return;
    platform::AttributedString text;
    // If the custom font is not available, the system font of the same size takes its place.
    text.append(QStringLiteral("¥%1").arg(QVCalculateHelper::formatFloat(payAmount())),
                {CustomFont::kvRegularOfSize(18).value_or(platform::Font::systemFont(18)), Qt::white});
    text.append(QStringLiteral(" 立即支付"), {platform::Font::systemFont(16), Qt::white});
    text.setAlignment(Qt::AlignCenter);
    m_priceLabel->setAttributedText(text);
}

void QVTeamMakeJoinController::userCountChanged(int boyCount, int girlCount)
{
    // Both counts are stored before refreshPrice, which computes the total from the members and
    // not from the arguments. The button is enabled from one person up, so 0 and 0 disables it.
    m_boyCount = boyCount;
    m_girlCount = girlCount;
    refreshPrice();
    if (m_payBtn)
        m_payBtn->setEnabled(boyCount + girlCount > 0);
}

void QVTeamMakeJoinController::clickAgreeBtn(platform::Button *sender)
{
    // The button's selected state is the only record of the consent; reqForSetupOrder reads it
    // when the order is sent.
    if (sender)
        sender->setSelected(!sender->isSelected());
}

void QVTeamMakeJoinController::clickPayBtn()
{
    reqForSetupOrder();
}

void QVTeamMakeJoinController::reqForSetupOrder()
{
    // A second tap before the outcome would sign up, and pay, twice.
    if (m_paying)
        return;
    // Set before the request goes out. Only refuse clears it; on the other outcomes the page is
    // replaced and the flag stays set.
    m_paying = true;
    QVHUD::qv_showVIZMessage(view(), QStringLiteral("订单确认中"));
    // Every value goes out as text. The rule of at least one person is kept by the pay button's
    // enabled state, not here.
    const Params params{
        {"team_id", m_detailItem ? m_detailItem->teamId() : QString()},
        {"number_boy", QString::number(m_boyCount)},
        {"number_girl", QString::number(m_girlCount)},
        {"pay_type", QString::number(m_currentPayItem ? m_currentPayItem->payType() : 0)},
        {"is_contact", m_agreeBtn && m_agreeBtn->isSelected() ? QStringLiteral("1") : QStringLiteral("0")}};
    m_requests.send(kApplyJoinMethod, params,
                    [this](uint status, int, const QString &msg, const QJsonValue &data) {
                        if (status != 0) {
                            refuse(msg);
                            return;
                        }
                        // Hidden before the reply is handled, because handleReply may show an
                        // error on this same view, which a later hide could remove.
                        QVHUD::qv_hideHUD(view());
                        handleReply(data, msg);
                    });
}

void QVTeamMakeJoinController::refuse(const QString &msg)
{
    // Allows the next tap on pay to send a new order; without it the page would stay open but
    // ignore the button.
    m_paying = false;
    QVHUD::qv_showError(view(), msg, 2.0);
}

void QVTeamMakeJoinController::handleReply(const QJsonValue &data, const QString &msg)
{
    const QJsonObject obj = data.toObject();
    // The id goes along on every path that ends on the finished page.
    const QString orderId = Foundation::textOf(obj.value(QStringLiteral("tm_id")));
    const QJsonObject payParam = obj.value(QStringLiteral("pay_param")).toObject();
    // A pay_state of 2 goes straight to the finished page, whichever kind is selected, and starts
    // no payment.
    if (Foundation::intValueOf(payParam.value(QStringLiteral("pay_state"))) == 2) {
        payFinishCallbackWithOrderId(orderId);
        return;
    }
    // The handlers capture locals by reference, so they must be called before run returns and
    // never stored. Missing order data ends in refuse, which keeps the page, while the last case
    // leaves for the orders page with the reply's message.
    PayStep::run(m_currentPayItem ? m_currentPayItem->payType() : 0, !payParam.isEmpty(), payParam,
                 {.weChat = [&] { payWithWxParamer(payParam, orderId); },
                  .alipay = [&](const QString &order) { payWithAli(order, orderId); },
                  .balance = [&] { payFinishCallbackWithOrderId(orderId); },
                  .missing = [&] { refuse(kNoOrder); },
                  .other = [&] { payFailCallbackWithMsg(msg); }});
}

void QVTeamMakeJoinController::payWithWxParamer(const QJsonObject &paramer, const QString &orderId)
{
    // The outcome arrives after this method has returned, so the callback holds its own copy of
    // orderId.
    PayStep::payWithWeChat(
        this, paramer, orderId,
        [this, orderId] {
            // On the window: the finished page takes this page's place at once.
            platform::Window *window = platform::Window::keyWindow();
            // Falls back to the page's view when there is no key window; the cast gives both
            // branches one pointer type.
            QVHUD::qv_showSuccess(window ? static_cast<QWidget *>(window) : view(),
                                  QStringLiteral("支付完成"), 1.0);
            payFinishCallbackWithOrderId(orderId);
        },
        [this](const QString &message) { payFailCallbackWithMsg(message); });
}

void QVTeamMakeJoinController::payWithAli(const QString &order, const QString &orderId)
{
    // Differs from WeChat in success: the finished page comes up without a toast.
    PayStep::payWithAlipay(
        this, order, orderId, [this, orderId] { payFinishCallbackWithOrderId(orderId); },
        [this](const QString &message) { payFailCallbackWithMsg(message); });
}

void QVTeamMakeJoinController::payFinishCallbackWithOrderId(const QString &orderId)
{
    auto *finish = new QVTeamMakePayFinishController;
    // The id is set before the page is put in place, so it is there when the page starts to load.
    finish->setOrderId(orderId);
    platform::NavigationController::replaceViewController(this, finish);
}

void QVTeamMakeJoinController::payFailCallbackWithMsg(const QString &msg)
{
    // On the window: the orders page takes this page's place at once.
    platform::Window *window = platform::Window::keyWindow();
    // Reached after the server has accepted the sign-up request, so unlike refuse it leaves this
    // page, and the toast has to sit on something that outlives it.
    QVHUD::qv_showError(window ? static_cast<QWidget *>(window) : view(), msg, 2.0);
    platform::NavigationController::replaceViewController(this, Screens::allOrders(1));
}

std::optional<int> QVTeamMakeJoinController::numberOfSections(platform::TableView *)
{
    // Section 0 is the head count, section 1 the payment kinds.
    return 2;
}

int QVTeamMakeJoinController::numberOfRowsInSection(platform::TableView *, int section)
{
    return section == 0 ? 1 : int(m_payTypeList.size());
}

platform::TableViewCell *QVTeamMakeJoinController::cellForRow(platform::TableView *tableView,
                                                              const platform::IndexPath &indexPath)
{
    // The casts below rely on createUI having registered each id with a factory for that same
    // class.
    if (indexPath.section == 0) {
        // One row, reused across reloads: the stepper keeps its counts.
        auto *cell = static_cast<QVTeamMakeJoinUserCell *>(tableView->dequeueReusableCell(kUserCellId));
        // The cell may outlive the controller, so the block holds a guarded pointer instead of a
        // bare this.
        QPointer<QVTeamMakeJoinController> self(this);
        cell->userCountChangedBlock = [self](int boys, int girls) {
            if (self)
                self->userCountChanged(boys, girls);
        };
        return cell;
    }
    auto *cell = static_cast<QVTeamMakeJoinPayCell *>(tableView->dequeueReusableCell(kPayCellId));
    // Reused cells change rows, so the name is set anew each time.
    cell->setObjectName(QStringLiteral("payCell_%1").arg(indexPath.row));
    if (indexPath.row >= 0 && indexPath.row < int(m_payTypeList.size()))
        cell->configList(m_payTypeList[size_t(indexPath.row)]);
    return cell;
}

std::optional<double> QVTeamMakeJoinController::heightForRow(platform::TableView *,
                                                             const platform::IndexPath &indexPath)
{
    // Uses the stepper's own height rule, so the row fits the number of lines the gender rule asks
    // for.
    if (indexPath.section == 0)
        return QVPeopleCountView::heightForGenderType(m_detailItem ? m_detailItem->genderType() : 0);
    return QVTeamMakeJoinPayCell::kRowHeight;
}

std::optional<double> QVTeamMakeJoinController::heightForHeaderInSection(platform::TableView *, int)
{
    return kHeaderHeight;
}

QWidget *QVTeamMakeJoinController::viewForHeaderInSection(platform::TableView *tableView, int section)
{
    auto *header = new platform::View;
    header->setBackgroundColor(Qt::white);
    header->resize(tableView->width(), int(kHeaderHeight));
    auto *label = new platform::Label(header);
    label->setObjectName(QStringLiteral("sectionTitleLabel_%1").arg(section));
    platform::AttributedString text;
    const QColor black = Theme::textBlackColor();
    if (section == 0) {
        text.append(QStringLiteral("报名人数"), {platform::Font::boldSystemFont(17), black});
        // Rules 1 and 2 add a grey note to the title: rule 2 gives "报名人数(限女生参加)". Any other value,
        // or no team, adds none.
        const uint rule = m_detailItem ? m_detailItem->genderType() : 0;
        if (rule == 1 || rule == 2)
            text.append(rule == 1 ? QStringLiteral("(限男生参加)") : QStringLiteral("(限女生参加)"),
                        {platform::Font::systemFont(14), Theme::textLightGrayColor()});
    } else {
        text.append(QStringLiteral("支付方式"), {platform::Font::boldSystemFont(17), black});
    }
    label->setAttributedText(text);
    // The title ends at 23 + 21 = 44, leaving 13 of the header's 57 below it.
    label->setFrame(16, 23, 300, 21);
    return header;
}

std::optional<double> QVTeamMakeJoinController::heightForFooterInSection(platform::TableView *, int section)
{
    // Section 0 ends in a coloured band of 9 that parts it from the payment kinds; the last footer
    // takes practically no room.
    return section == 0 ? kFooterHeight : 0.01;
}

QWidget *QVTeamMakeJoinController::viewForFooterInSection(platform::TableView *, int section)
{
    auto *footer = new platform::View;
    footer->setBackgroundColor(section == 0 ? Theme::commonBackgroundColor() : QColor(Qt::transparent));
    return footer;
}

void QVTeamMakeJoinController::didSelectRow(platform::TableView *tableView,
                                            const platform::IndexPath &indexPath)
{
    // Deselected for either section, so the row does not stay highlighted; only payment rows go on
    // to change anything.
    tableView->deselectRow(indexPath, true);
    if (indexPath.section != 1)
        return;
    if (QVPayTypeItem::chooseRow(m_payTypeList, indexPath.row, m_currentPayItem))
        tableView->reloadData();
}
