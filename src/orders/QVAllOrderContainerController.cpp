#include "orders/QVAllOrderContainerController.h"

#include "core/account/QVAccountManager.h"
#include "core/account/QVNotificationNames.h"
#include "core/link/QVUdpNetwork.h"
#include "orders/pager/QVCourtOrderContainerController.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "teams/organize/QVTeamOrderContainerController.h"
#include "ui/UIColorTheme.h"

#include <cmath>

QVAllOrderContainerController::QVAllOrderContainerController(QObject *parent)
    : platform::ViewController(parent)
{
    setTitle(QStringLiteral("订单"));
}

void QVAllOrderContainerController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    m_titles = {QStringLiteral("订单"), QStringLiteral("组队")};
    platform::View *v = view();
    v->setObjectName(QStringLiteral("allOrderContainerView"));
    v->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("订单"));

    auto *bar = new platform::CategoryTitleView(v);
    bar->setObjectName(QStringLiteral("orderCategoryView"));
    bar->setGeometry(0, 0, int(platform::Screen::width()), 44);
    bar->setTitles(m_titles);
    bar->setDelegate(this);
    bar->setTitleFont(platform::Font::systemFont(15));
    bar->setTitleSelectedFont(platform::Font::boldSystemFont(16));
    bar->setTitleColor(Theme::textBlackColor());
    bar->setTitleSelectedColor(Theme::textGreenColor());
    bar->setTitleColorGradientEnabled(true);
    bar->setTitleLabelZoomEnabled(false);
    bar->setAverageCellSpacingEnabled(false);
    bar->setClipsToBounds(true);
    platform::CategoryDotStyle dot;
    dot.size = QSizeF(8, 8);
    dot.color = Theme::textRedColor();
    dot.offset = QPointF(3, 1);
    bar->setDotStyle(dot);
    bar->setDotStates({false, false});
    m_categoryView = bar;

    auto *container = new platform::ListContainerView(platform::ListContainerView::Type::ScrollView, this, v);
    const bool inset = platform::Device::isPhone() && platform::Screen::safeAreaInsets().bottom() > 0;
    container->scrollView()->setContentInset(QMarginsF(0, 0, 0, inset ? 83 : 49));
    m_listContainerView = container;
    bar->setListContainer(container->scrollView());
    container->reloadData();

    m_currentIndex = std::clamp(m_defalutSelectIndex, 0, 1);
    bar->selectItemAtIndex(m_currentIndex);
    didReceiveRefreshOrderCountNoti();

    platform::CategoryIndicatorLine line;
    line.color = Theme::textGreenColor();
    line.width = 16;
    line.height = 3;
    line.verticalMargin = 4;
    bar->setIndicators({line});

    v->setLayoutHandler([this](platform::View *view) {
        if (!m_categoryView)
            return;
        m_categoryView->setGeometry(0, 0, view->width(), 44);
        m_listContainerView->setGeometry(0, 44, view->width(), std::max(0, view->height() - 44));
    });

    auto &c = platform::NotificationCenter::defaultCenter();
    c.addObserver(this, QVUserDidLoginSuccessNotification, [this](const platform::Notification &) {
        // The pages were made for the account before: none keeps its rows for the new one.
        if (auto *court = dynamic_cast<QVCourtOrderContainerController *>(m_listContainerView->list(0)))
            court->reloadForNewAccount();
        if (auto *team = dynamic_cast<QVTeamOrderContainerController *>(m_listContainerView->list(1)))
            team->reloadForNewAccount(); // team orders: the same
        refreshData();
    });
    c.addObserver(this, QVPageRefreshOfOrderCountNotification,
                  [this](const platform::Notification &) { didReceiveRefreshOrderCountNoti(); });
}

void QVAllOrderContainerController::configBar()
{
    if (auto *nav = navigationController())
        nav->navigationBar()->setTintColor(Qt::white);
}

void QVAllOrderContainerController::setBackSwipe(bool on)
{
    if (auto *nav = navigationController())
        nav->setBackSwipeEnabled(on);
}

void QVAllOrderContainerController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    configBar();
}

void QVAllOrderContainerController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    configBar();
    setBackSwipe(selectedPage() == 0);
}

void QVAllOrderContainerController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    setBackSwipe(true);
    configBar();
    if (QVAccountManager::currentAccount() && QVAccountManager::currentAccount()->uid >= 1)
        reqForReadOrder();
}

void QVAllOrderContainerController::viewDidDisappear(bool animated)
{
    platform::ViewController::viewDidDisappear(animated);
    configBar();
}

void QVAllOrderContainerController::refreshData()
{
    if (!m_categoryView)
        return;
    ++m_refreshCount;
    m_categoryView->reloadData();
    // The pages were made for the account before: they reload for the one signed in now.
}

void QVAllOrderContainerController::didReceiveRefreshOrderCountNoti()
{
    if (!m_categoryView)
        return;
    auto &d = platform::UserDefaults::standard();
    m_categoryView->setDotStates(
        {d.boolForKey(QVUserDefaultsOfOrderPlaceCount), d.boolForKey(QVUserDefaultsOfOrderTeamCount)});
    refreshData();
}

void QVAllOrderContainerController::reqForReadOrder()
{
    // Not tied to the page: the flags are the app's, and the reply posts for everyone.
    QVUdpNetwork::shared().reqWithInterface(
        kReadMethod, {}, [](uint status, int, const QString &, const QJsonValue &data) {
            if (status != 0)
                return;
            auto &d = platform::UserDefaults::standard();
            d.setBool(data[QStringLiteral("place")].toVariant().toInt() >= 1,
                      QVUserDefaultsOfOrderPlaceCount);
            d.setBool(data[QStringLiteral("team")].toVariant().toInt() >= 1, QVUserDefaultsOfOrderTeamCount);
            d.synchronize();
            platform::NotificationCenter::defaultCenter().post(QVPageRefreshOfOrderCountNotification);
        });
}

void QVAllOrderContainerController::selectPage(int page)
{
    if (m_categoryView)
        m_categoryView->selectItemAtIndex(page);
}

bool QVAllOrderContainerController::placeDotShown() const
{
    return m_categoryView && m_categoryView->dotView(0) && !m_categoryView->dotView(0)->isHidden();
}

bool QVAllOrderContainerController::teamDotShown() const
{
    return m_categoryView && m_categoryView->dotView(1) && !m_categoryView->dotView(1)->isHidden();
}

void QVAllOrderContainerController::didSelectedItemAtIndex(platform::CategoryTitleView *, int index)
{
    setBackSwipe(index == 0);
    if (!m_listContainerView)
        return;
    if (auto *court = dynamic_cast<QVCourtOrderContainerController *>(m_listContainerView->list(index)))
        court->refreshData();
}

int QVAllOrderContainerController::numberOfListsInListContainerView(platform::ListContainerView *)
{
    return int(m_titles.size());
}

platform::ListContainerViewListDelegate *
QVAllOrderContainerController::initListForIndex(platform::ListContainerView *, int index)
{
    platform::ListContainerViewListDelegate *list = nullptr;
    platform::ViewController *vc = nullptr;
    if (index == 0) {
        auto *court = new QVCourtOrderContainerController;
        list = court;
        vc = court;
    } else {
        auto *team = new QVTeamOrderContainerController;
        list = team;
        vc = team;
    }
    addChildViewController(vc);
    vc->view();
    return list;
}

void QVAllOrderContainerController::listContainerViewDidScroll(platform::ScrollView *scrollView)
{
    if (scrollView->width() <= 0)
        return;
    const double position = scrollView->contentOffset().x() / scrollView->width();
    if (std::fabs(position - m_currentIndex) >= 1) {
        // One drag never carries more than one page.
        m_currentIndex = int(std::floor(position));
    }
}
