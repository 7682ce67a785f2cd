#include "orders/QVAllOrderContainerController.h"

#include "core/account/QVNotificationNames.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"

QVAllOrderContainerController::QVAllOrderContainerController(QObject *parent)
    : platform::ViewController(parent)
{
    setTitle(QStringLiteral("订单"));
}

void QVAllOrderContainerController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    platform::View *v = view();
    v->setObjectName(QStringLiteral("allOrderContainerView"));
    v->setBackgroundColor(Theme::commonBackgroundColor());
    const QStringList titles{QStringLiteral("场地订单"), QStringLiteral("组队订单")};
    for (int i = 0; i < 2; ++i) {
        auto *b = new platform::Button(v);
        b->setObjectName(i == 0 ? QStringLiteral("placeOrderPageButton")
                                : QStringLiteral("teamOrderPageButton"));
        b->setTitle(titles[i]);
        b->setTitleFont(platform::Font::systemFont(15));
        b->setTitleColor(Theme::textLightGrayColor());
        b->setTitleColor(Theme::textBlackColor(), platform::ControlState::Selected);
        b->setBackgroundColor(Qt::white);
        b->setClickedHandler([this, i] { selectPage(i); });
        m_pageButtons[i] = b;
        auto *dot = new platform::View(b);
        dot->setObjectName(i == 0 ? QStringLiteral("placeOrderDot") : QStringLiteral("teamOrderDot"));
        dot->setBackgroundColor(Theme::redPointColor());
        dot->setCornerRadius(4);
        dot->setHidden(true);
        m_dots[i] = dot;
    }
    m_content = new platform::View(v);
    m_content->setBackgroundColor(Theme::commonBackgroundColor());
    v->setLayoutHandler([this](platform::View *view) {
        const int w = view->width() / 2;
        for (int i = 0; i < 2; ++i) {
            m_pageButtons[i]->setGeometry(i * w, 0, w, 44);
            m_dots[i]->setGeometry(w / 2 + 36, 12, 8, 8);
        }
        m_content->setGeometry(0, 45, view->width(), view->height() - 45);
    });
    auto &c = platform::NotificationCenter::defaultCenter();
    c.addObserver(this, QVUserDidLoginSuccessNotification,
                  [this](const platform::Notification &) { refreshData(); });
    c.addObserver(this, QVPageRefreshOfOrderCountNotification,
                  [this](const platform::Notification &) { refreshOrderCount(); });
    selectPage(m_defalutSelectIndex);
    refreshOrderCount();
}

void QVAllOrderContainerController::selectPage(int page)
{
    m_page = std::clamp(page, 0, 1);
    for (int i = 0; i < 2; ++i)
        m_pageButtons[i]->setSelected(i == m_page);
    UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(m_content, QVPlaceholderTypeNoData,
                                                            m_page == 0 ? QStringLiteral("暂无场地订单")
                                                                        : QStringLiteral("暂无组队订单"),
                                                            std::function<void()>());
}

void QVAllOrderContainerController::refreshData()
{
    ++m_refreshCount;
    selectPage(m_page);
}

void QVAllOrderContainerController::refreshOrderCount()
{
    auto &d = platform::UserDefaults::standard();
    if (!m_dots[0])
        return;
    m_dots[0]->setHidden(!d.boolForKey(QVUserDefaultsOfOrderPlaceCount));
    m_dots[1]->setHidden(!d.boolForKey(QVUserDefaultsOfOrderTeamCount));
}

bool QVAllOrderContainerController::placeDotShown() const
{
    return m_dots[0] && !m_dots[0]->isHidden();
}

bool QVAllOrderContainerController::teamDotShown() const
{
    return m_dots[1] && !m_dots[1]->isHidden();
}
