#include "teams/join/QVTeamMakePayFinishController.h"

#include "model/QVMapStadiumItem.h"
#include "model/QVTeamOrderListItem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "teams/join/QVTeamMakePayFinishListCell.h"
#include "teams/organize/QVTeamOrderDetailController.h"
#include "ui/QVGradientButton.h"
#include "ui/QVPlaceholderView.h"
#include "ui/SafeArea.h"
#include "ui/UIColorTheme.h"
#include "ui/UINavigationControllerInterfaceOrientationsConfig.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/pay/QVPayFinishPage.h"
#include "ui/shell/QVControllerPushHelper.h"

#include <QJsonObject>

namespace {
const QString kMethod = QStringLiteral("vm.member.team.orderDetail");
const QString kCellId = QStringLiteral("QVTeamMakePayFinishListCell");
constexpr double kFooter = 10, kSmallest = 0.01;
} // namespace

QVTeamMakePayFinishController::QVTeamMakePayFinishController(QObject *parent)
    : platform::ViewController(parent)
{
}

void QVTeamMakePayFinishController::viewDidLoad()
{
    QPointer<QVTeamMakePayFinishController> self(this);
    QVPayFinishPage::setUpPage(this, [self] {
        if (self)
            self->navGoBack();
    });
    reqForDetail();
}

void QVTeamMakePayFinishController::configBar(bool green)
{
    // Leaving, the page may already be off its stack: the stack it showed on is kept.
    if (navigationController())
        m_nav = navigationController();
    QVPayFinishPage::colorBar(m_nav.data(), green);
}

void QVTeamMakePayFinishController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    configBar(true);
}

void QVTeamMakePayFinishController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    configBar(true);
}

void QVTeamMakePayFinishController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    configBar(false);
}

void QVTeamMakePayFinishController::navGoBack()
{
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void QVTeamMakePayFinishController::reqForDetail()
{
    using namespace UIViewQVPlaceholderView;
    wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeLoading, nullptr);
    m_requests.send(kMethod, {{"tm_id", m_orderId}},
                    [this](uint status, int, const QString &msg, const QJsonValue &data) {
                        if (status != 0) {
                            QVPayFinishPage::showRetry(this, msg, [this] { reqForDetail(); });
                            return;
                        }
                        m_orderItem = QVTeamOrderListItem::jsonMapper().fromJson(data);
                        if (!m_orderItem)
                            m_orderItem = std::make_shared<QVTeamOrderListItem>();
                        m_stadiumItem =
                            QVMapStadiumItem::jsonMapper().fromJson(data[QStringLiteral("gym_info")]);
                        createUI();
                        m_listTableView->reloadData();
                        wp_removePlaceholderView(view());
                    });
}

void QVTeamMakePayFinishController::createUI()
{
    if (m_listTableView)
        return;
    m_bandView = QVPayFinishPage::makeBand(this);

    auto *title = new platform::Label(view());
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setTextAlignment(Qt::AlignCenter);
    platform::AttributedString text;
    text.appendImage(platform::Image::named(QStringLiteral("icon_commom_status_finish")), QSizeF(26, 26), -4);
    text.append(QStringLiteral(" 支付成功"), {platform::Font::boldSystemFont(26), QColor(Qt::white)});
    text.setAlignment(Qt::AlignCenter);
    title->setAttributedText(text);
    m_titleLabel = title;

    m_listTableView = QVPayFinishPage::makeList(this, this, this, kCellId,
                                                [] { return new QVTeamMakePayFinishListCell(kCellId); });
    m_payBtn = QVPayFinishPage::makeHomeButton(this, [this] { clickPayBtn(); });
    QVPayFinishPage::layoutOnResize(this, [this] { layoutPage(); });
    layoutPage();
}

void QVTeamMakePayFinishController::layoutPage()
{
    if (!m_listTableView)
        return;
    QVPayFinishPage::layout(this, m_bandView, m_titleLabel, m_listTableView, m_payBtn);
}

void QVTeamMakePayFinishController::clickPayBtn()
{
    configBar(false);
    QVControllerPushHelper::pushControllerWithPushParamer(
        QJsonObject{{"page", QStringLiteral("vesmar://home/index")}});
}

int QVTeamMakePayFinishController::numberOfRowsInSection(platform::TableView *, int)
{
    return m_orderItem ? 1 : 0;
}

platform::TableViewCell *QVTeamMakePayFinishController::cellForRow(platform::TableView *tableView,
                                                                   const platform::IndexPath &)
{
    auto *cell = static_cast<QVTeamMakePayFinishListCell *>(tableView->dequeueReusableCell(kCellId));
    cell->setObjectName(QStringLiteral("orderCard"));
    cell->configList(m_orderItem, m_stadiumItem);
    return cell;
}

std::optional<double> QVTeamMakePayFinishController::heightForRow(platform::TableView *,
                                                                  const platform::IndexPath &)
{
    return QVTeamMakePayFinishListCell::heightForOrder(m_orderItem);
}

std::optional<double> QVTeamMakePayFinishController::heightForHeaderInSection(platform::TableView *, int)
{
    return kSmallest;
}

std::optional<double> QVTeamMakePayFinishController::heightForFooterInSection(platform::TableView *, int)
{
    return kFooter;
}

QWidget *QVTeamMakePayFinishController::viewForFooterInSection(platform::TableView *, int)
{
    auto *footer = new platform::View;
    footer->setBackgroundColor(Qt::transparent);
    return footer;
}

void QVTeamMakePayFinishController::didSelectRow(platform::TableView *tableView,
                                                 const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    if (!m_orderItem)
        return;
    auto *detail = new QVTeamOrderDetailController;
    detail->setOrderId(m_orderItem->orderId());
    if (auto *nav = navigationController())
        nav->pushViewController(detail, true);
    else
        delete detail;
}
