/*
 * Builds the confirmation page and drives one payment from tap to outcome. clickPayBtn sends the
 * create request, checks the reply and lets PayStep choose between WeChat, Alipay and balance;
 * each of these ends in the finish or the fail callback, which replaces this page. Errors found
 * before a payment starts are shown here instead and free the button again. The views are made
 * once in createUI from values set beforehand, and layoutPage positions them whenever the view or
 * the cancellation note changes size.
 */
#include "booking/confirm/QVCourtSelectConfirmController.h"

#include "booking/confirm/QVConfirmRemindView.h"
#include "booking/confirm/QVCourtPayFinishController.h"
#include "booking/confirm/QVCourtSelectConfirmHead.h"
#include "booking/grid/QVCourtSelectBottomView.h"
#include "core/link/ReplyData.h"
#include "core/services/PayStep.h"
#include "core/util/Foundation.h"
#include "orders/QVAllOrderContainerController.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "ui/QVGradientButton.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "ui/UIViewQVHUD.h"
#include "ui/pay/QVTeamMakeJoinPayCell.h"

#include <QJsonArray>

namespace {
const QString kCreateMethod = QStringLiteral("vm.place.createOrder");
const QString kPayCellId = QStringLiteral("QVTeamMakeJoinPayCell");
const QString kNoOrder = QStringLiteral("获取订单失败");
// Height left free under the table. Without a home indicator the button takes 52 of it: 44 for
// itself and 8 below.
constexpr double kTableBottom = 54;
constexpr double kBtnHeight = 44;
constexpr double kSectionHeaderHeight = 57;
constexpr double kSmallest = 0.01;
} // namespace

QVCourtSelectConfirmController::QVCourtSelectConfirmController(QObject *parent)
    : platform::ViewController(parent)
{
}

void QVCourtSelectConfirmController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("确认订单"));
    // createUI reads the venue, slots, title and amount once, so their setters have to be called
    // before the view loads.
    createUI();
    // The first payment kind is preselected. With an empty list the item stays null and the
    // request sends pay_type 0.
    m_currentPayItem = m_payTypeList.empty() ? nullptr : m_payTypeList.front();
}

void QVCourtSelectConfirmController::createUI()
{
    auto *table = new platform::TableView(platform::TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("listTableView"));
    table->setBackgroundColor(Qt::white);
    table->setSeparatorsHidden(true);
    // cellForRow casts dequeued cells to this type without a check, so the id and the factory
    // belong together.
    table->registerCell(kPayCellId, [] { return new QVTeamMakeJoinPayCell(kPayCellId); });
    table->setTableFooterView(new platform::View);
    m_listTableView = table;

    auto *head = new QVCourtSelectConfirmHead;
    head->setObjectName(QStringLiteral("headerView"));
    head->reloadConfirmHeadWithStadiumItem(m_stadiumInfoItem, m_selectCourtList, m_confirmTitle,
                                           m_payAmountCount);
    m_headerView = head;
    table->setTableHeaderView(head);
    table->setDataSource(this);
    table->setDelegate(this);

    auto *btn = new QVGradientButton(view());
    btn->setObjectName(QStringLiteral("payBtn"));
    // The button's own title stays empty because the text mixes two fonts; the label on top of it
    // draws the text.
    btn->setTitle(QString());
    btn->setTitleFont(platform::Font::systemFont(16));
    btn->setClickedHandler([this] { clickPayBtn(); });
    m_payBtn = btn;

    auto *title = new platform::Label(btn);
    title->setObjectName(QStringLiteral("payTitleLabel"));
    title->setTextAlignment(Qt::AlignCenter);
    // The label covers the whole button and would otherwise take the taps meant for it.
    title->setUserInteractionEnabled(false);
    platform::AttributedString text;
    // The amount appears exactly as given: "80.5" reads "¥80.5 立即支付". If the custom font is not
    // available, the system font of the same size is used.
    text.append(
        QStringLiteral("¥%1").arg(m_payAmountCount),
        {CustomFont::kvRegularOfSize(18).value_or(platform::Font::systemFont(18)), QColor(Qt::white)});
    text.append(QStringLiteral(" 立即支付"), {platform::Font::systemFont(16), QColor(Qt::white)});
    text.setAlignment(Qt::AlignCenter);
    title->setAttributedText(text);
    m_payTitleLabel = title;

    auto *remind = new QVConfirmRemindView(view());
    remind->setObjectName(QStringLiteral("remindView"));
    remind->setBackgroundColor(Qt::white);
    remind->configText(m_stadiumInfoItem ? m_stadiumInfoItem->unsubscribeCfgInfo() : QString());
    // The handlers below are stored in views, so they check a weak pointer instead of counting on
    // the page to outlive them.
    QPointer<QVCourtSelectConfirmController> self(this);
    // Folding changes the note's height. The note is anchored at its bottom edge, so its top has
    // to be worked out again.
    remind->clickFoldBtnBlock = [self] {
        if (self)
            self->layoutPage();
    };
    m_remindView = remind;

    // Set only once the views exist, because layoutPage uses all of them except the header without
    // a null check.
    view()->setLayoutHandler([self](platform::View *) {
        if (self)
            self->layoutPage();
    });
    layoutPage();
}

void QVCourtSelectConfirmController::layoutPage()
{
    const double w = view()->width(), h = view()->height();
    m_listTableView->setFrame(0, 0, w, std::max(0.0, h - kTableBottom));
    if (m_headerView)
        m_headerView->setFrame(0, 0, w, QVCourtSelectConfirmHead::kHeight);
    // Measured from the bottom: with h = 667 and no home indicator the button starts at 667 - 8 -
    // 44 = 615, with one at 667 - 42 - 44 = 581.
    const double btnY = h - (QVCourtSelectBottomView::hasHomeIndicator() ? 42 : 8) - kBtnHeight;
    m_payBtn->setFrame(15, btnY, std::max(0.0, w - 30), kBtnHeight);
    m_payTitleLabel->setFrame(0, 0, m_payBtn->width(), kBtnHeight);
    const double remindH = m_remindView->heightForWidth(w);
    // The note ends exactly where the button begins, so a longer text grows upwards over the
    // table.
    m_remindView->setFrame(0, btnY - remindH, w, remindH);
}

void QVCourtSelectConfirmController::clickPayBtn()
{
    // One order at a time: a second tap while one is being made or paid would make another.
    if (m_paying)
        return;
    // Cleared only where the user stays on this page: a nonzero status, an unusable reply or a
    // missing pay step. The other outcomes replace the page and leave it set.
    m_paying = true;
    QVHUD::qv_showVIZMessage(view(), QStringLiteral("创建订单中"));
    const int payType = m_currentPayItem ? m_currentPayItem->payType() : 0;
    m_requests.send(kCreateMethod,
                    {{"pt_id", m_courtIds},
                     {"pay_type", QString::number(payType)},
                     {"accept_other_pt", QStringLiteral("2")}},
                    [this](uint status, int, const QString &msg, const QJsonValue &data) {
                        if (status != 0) {
                            m_paying = false;
                            QVHUD::qv_showError(view(), msg, 2.0);
                            return;
                        }
                        // An order made but unreadable cannot be paid from here.
                        if (!data[QStringLiteral("pay_info")].isObject() ||
                            !ReplyData::hasListsOfValues(data, {QStringLiteral("order_id")})) {
                            m_paying = false;
                            QVHUD::qv_showError(view(), kNoOrder, 2.0);
                            return;
                        }
                        QVHUD::qv_hideHUD(view());
                        const QJsonObject payInfo = data[QStringLiteral("pay_info")].toObject();
                        const QString payId = Foundation::textOf(payInfo.value(QStringLiteral("pay_id")));
                        // With state 2 there is nothing left to pay, so the payment step is
                        // skipped and the finished page opens at once.
                        if (Foundation::intValueOf(data[QStringLiteral("pay_state")]) == 2) {
                            payFinishCallbackWithPayId(payId);
                            return;
                        }
                        // One request can create several orders. Their ids travel as one text, so
                        // 12 and 13 become "12,13".
                        QStringList ids;
                        for (const QJsonValue &id : data[QStringLiteral("order_id")].toArray())
                            ids << Foundation::textOf(id);
                        const QString orderIds = ids.join(QLatin1Char(','));
                        // PayStep gets the payment kind, whether there is a pay id, and the pay
                        // info. The handlers capture by reference, so they must run before this
                        // reply callback returns; what has to last longer is copied inside the
                        // payWith methods.
                        PayStep::run(
                            m_currentPayItem ? m_currentPayItem->payType() : 0, !payId.isEmpty(), payInfo,
                            {.weChat = [&] { payWithWxParamer(payInfo, orderIds, payId); },
                             .alipay = [&](const QString &order) { payWithAli(order, orderIds, payId); },
                             .balance = [&] { payFinishCallbackWithPayId(payId); },
                             .missing =
                                 [&] {
                                     m_paying = false;
                                     QVHUD::qv_showError(view(), kNoOrder, 2.0);
                                 },
                             .other = [&] { payFailCallbackWithMsg(msg); }});
                    });
}

void QVCourtSelectConfirmController::payWithWxParamer(const QJsonObject &paramer,
                                                      const QString &pendroOrderId, const QString &payId)
{
    // payId is captured by value because the payment's answer can arrive long after the caller's
    // variables are gone.
    PayStep::payWithWeChat(
        this, paramer, pendroOrderId,
        [this, payId] {
            QPointer<QVCourtSelectConfirmController> self(this);
            // The finished page follows when the one-second message is over. The page may have
            // gone by then, hence the weak pointer.
            QVHUD::qv_showSuccess(view(), QStringLiteral("支付完成"), 1.0, [self, payId] {
                if (self)
                    self->payFinishCallbackWithPayId(payId);
            });
        },
        [this](const QString &message) { payFailCallbackWithMsg(message); });
}

void QVCourtSelectConfirmController::payWithAli(const QString &order, const QString &pendroOrderId,
                                                const QString &payId)
{
    // Ends in the same two callbacks as WeChat, but success moves on at once, without a message
    // first.
    PayStep::payWithAlipay(
        this, order, pendroOrderId, [this, payId] { payFinishCallbackWithPayId(payId); },
        [this](const QString &message) { payFailCallbackWithMsg(message); });
}

void QVCourtSelectConfirmController::payFinishCallbackWithPayId(const QString &payId)
{
    auto *finish = new QVCourtPayFinishController;
    // The pay id is all the finished page is given, and it is set before that page takes over.
    finish->setPayId(payId);
    platform::NavigationController::replaceViewController(this, finish);
}

void QVCourtSelectConfirmController::payFailCallbackWithMsg(const QString &msg)
{
    // On the window: the orders page takes this page's place at once.
    platform::Window *window = platform::Window::keyWindow();
    // Without a key window the message falls back to this page's own view.
    QVHUD::qv_showError(window ? static_cast<QWidget *>(window) : view(), msg, 2.0);
    auto *orders = new QVAllOrderContainerController;
    orders->setDefalutSelectIndex(0);
    platform::NavigationController::replaceViewController(this, orders);
}

int QVCourtSelectConfirmController::numberOfRowsInSection(platform::TableView *, int)
{
    // The section is ignored, so the count holds for a table with a single section.
    return int(m_payTypeList.size());
}

platform::TableViewCell *QVCourtSelectConfirmController::cellForRow(platform::TableView *tableView,
                                                                    const platform::IndexPath &indexPath)
{
    auto *cell = static_cast<QVTeamMakeJoinPayCell *>(tableView->dequeueReusableCell(kPayCellId));
    cell->setObjectName(QStringLiteral("payCell_%1").arg(indexPath.row));
    // A row outside the list returns a cell without new content instead of reading past the end.
    if (indexPath.row >= 0 && indexPath.row < int(m_payTypeList.size()))
        cell->configList(m_payTypeList[size_t(indexPath.row)]);
    return cell;
}

std::optional<double> QVCourtSelectConfirmController::heightForRow(platform::TableView *,
                                                                   const platform::IndexPath &)
{
    return QVTeamMakeJoinPayCell::kRowHeight;
}

std::optional<double> QVCourtSelectConfirmController::heightForHeaderInSection(platform::TableView *, int)
{
    return kSectionHeaderHeight;
}

std::optional<double> QVCourtSelectConfirmController::heightForFooterInSection(platform::TableView *, int)
{
    // So small that the grouped style shows practically no gap below the rows.
    return kSmallest;
}

QWidget *QVCourtSelectConfirmController::viewForHeaderInSection(platform::TableView *tableView, int)
{
    auto *header = new platform::View;
    header->setBackgroundColor(Qt::white);
    // Of the 57 in height the label takes 23 to 44, which leaves 13 above the first row.
    header->resize(tableView->width(), int(kSectionHeaderHeight));
    auto *label = new platform::Label(QStringLiteral("支付方式"), header);
    label->setObjectName(QStringLiteral("payTypeTitleLabel"));
    label->setFont(platform::Font::boldSystemFont(17));
    label->setTextColor(Theme::textBlackColor());
    label->setFrame(16, 23, 100, 21);
    return header;
}

void QVCourtSelectConfirmController::didSelectRow(platform::TableView *tableView,
                                                  const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    // All rows are reloaded, not just the tapped one, because the choice moves from one row to
    // another. When chooseRow returns false nothing is redrawn.
    if (QVPayTypeItem::chooseRow(m_payTypeList, indexPath.row, m_currentPayItem))
        tableView->reloadData();
}
