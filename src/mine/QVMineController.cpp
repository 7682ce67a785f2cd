/*
 * Builds the mine page and keeps its header in step with the current account. Loading the view
 * creates the header and the rows, sets their layout and subscribes to the account notifications.
 * Every refresh goes through reloadListData, which reads the account afresh and keeps no copy of
 * it. The settings and web rows push straight onto the navigation controller, while the two team
 * rows pass through SignedInPush.
 */
#include "mine/QVMineController.h"

#include "core/account/QVAccountManager.h"
#include "core/account/QVNotificationNames.h"
#include "mine/QVSettingController.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "teams/organize/QVTeamBuildController.h"
#include "teams/organize/QVTeamManagerController.h"
#include "ui/UIColorTheme.h"
#include "ui/shell/QVInterfaceConfig.h"
#include "ui/shell/QVWebViewController.h"
#include "ui/shell/SignedInPush.h"

QVMineController::QVMineController(QObject *parent) : platform::ViewController(parent)
{
    setTitle(QStringLiteral("我的"));
}

void QVMineController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    platform::View *v = view();
    v->setObjectName(QStringLiteral("mineView"));
    v->setBackgroundColor(Theme::commonBackgroundColor());
    auto *header = new platform::View(v);
    header->setBackgroundColor(Qt::white);
    m_avatar = new platform::ImageView(header);
    m_avatar->setObjectName(QStringLiteral("mineAvatar"));
    // Half the 60 side set in the layout below, which makes the avatar a circle; the clipping
    // makes the picture follow it.
    m_avatar->setCornerRadius(30);
    m_avatar->setClipsToBounds(true);
    m_name = new platform::Label(header);
    m_name->setObjectName(QStringLiteral("mineNameLabel"));
    m_name->setFont(platform::Font::boldSystemFont(18));
    m_name->setTextColor(Theme::textBlackColor());
    m_detail = new platform::Label(header);
    m_detail->setFont(platform::Font::systemFont(13));
    m_detail->setTextColor(Theme::textLightGrayColor());
    struct Row {
        QString name, title;
        std::function<void()> action;
    };
    // The order matters: the layout places rows by index and sets the first two apart as the
    // organiser's group. A row added to that group needs the index check in the layout changed
    // too. The addresses are read on the click, not when the page loads.
    const QList<Row> rows{
        {QStringLiteral("mineTeamBuildRow"), QStringLiteral("发起组队"), [this] { openTeamBuild(); }},
        {QStringLiteral("mineTeamManageRow"), QStringLiteral("组队管理"), [this] { openTeamManager(); }},
        {QStringLiteral("mineSettingRow"), QStringLiteral("设置"), [this] { openSetting(); }},
        {QStringLiteral("mineUserProtocolRow"), QStringLiteral("用户协议"),
         [this] { openWebPage(QVInterfaceConfig::shared().userProtocolUrl()); }},
        {QStringLiteral("minePrivacyRow"), QStringLiteral("隐私政策"),
         [this] { openWebPage(QVInterfaceConfig::shared().privacyUrl()); }},
    };
    // The organiser's entries stand under "管理中心", the rest below.
    auto *manageTitle = new platform::Label(QStringLiteral("管理中心"), v);
    manageTitle->setObjectName(QStringLiteral("mineManageTitle"));
    manageTitle->setFont(platform::Font::boldSystemFont(15));
    manageTitle->setTextColor(Theme::textBlackColor());
    QList<platform::Button *> buttons;
    for (const Row &r : rows) {
        auto *b = new platform::Button(v);
        b->setObjectName(r.name);
        b->setTitle(r.title);
        b->setTitleColor(Theme::textBlackColor());
        b->setTitleFont(platform::Font::systemFont(15));
        b->setBackgroundColor(Qt::white);
        b->setContentHorizontalAlignment(Qt::AlignLeft);
        b->setContentEdgeInsets(QMarginsF(16, 0, 0, 0));
        b->setClickedHandler(r.action);
        buttons << b;
    }
    // Rows are 50 high at a step of 51, which leaves a line of background between them, and from
    // the third on they sit 12 lower. So the first is at 140, the second at 191 and the third at
    // 254. The header texts start at 90, right of the avatar, and the 106 taken off their width
    // leaves a margin of 16. The handler outlives this method, so it holds its own copy of the
    // button list.
    v->setLayoutHandler([=, this](platform::View *view) {
        header->setGeometry(0, 0, view->width(), 100);
        m_avatar->setGeometry(16, 20, 60, 60);
        m_name->setGeometry(90, 28, view->width() - 106, 24);
        m_detail->setGeometry(90, 56, view->width() - 106, 18);
        manageTitle->setGeometry(16, 108, view->width() - 32, 30);
        for (int i = 0; i < buttons.size(); ++i)
            buttons[i]->setGeometry(0, 140 + i * 51 + (i >= 2 ? 12 : 0), view->width(), 50);
    });
    // Subscribed only after the labels and the avatar exist, because reloadListData uses them
    // without a null check.
    auto &c = platform::NotificationCenter::defaultCenter();
    c.addObserver(this, QVUserDidLoginSuccessNotification,
                  [this](const platform::Notification &) { reloadListData(); });
    c.addObserver(this, QVUserDidChangeInfoNotification,
                  [this](const platform::Notification &) { reloadListData(); });
    reloadListData();
}

void QVMineController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // The header widgets are made in viewDidLoad, so nothing may be filled in before that. The
    // page observes no logout notification, so this refresh also picks up a sign-out made on a
    // page above it.
    if (isViewLoaded())
        reloadListData();
}

void QVMineController::reloadListData()
{
    // Counts each call, whether or not somebody is signed in.
    ++m_reloadCount;
    const QVAccountPtr a = QVAccountManager::currentAccount();
    // Signed in means an account with a uid of at least 1; a null account or a uid of 0 gets the
    // login prompt.
    if (a && a->uid >= 1) {
        // An empty nickname is replaced by a general name, so the header is never blank for a
        // signed-in user.
        m_name->setText(a->nickName.isEmpty() ? QStringLiteral("球友") : a->nickName);
        m_detail->setText(QStringLiteral("等级：%1").arg(a->userLevelName));
        if (a->avatarUrl.startsWith(QLatin1String("http")))
            m_avatar->setImageWithURL(QUrl(a->avatarUrl));
    } else {
        m_name->setText(QStringLiteral("点击登录"));
        m_detail->setText(QStringLiteral("登录后查看订单和球局"));
        m_avatar->setImageNamed(QStringLiteral("pic_placeholder_Logo"));
    }
}

QString QVMineController::headerName() const
{
    // Empty until the view has loaded, since the label does not exist before.
    return m_name ? m_name->text() : QString();
}

void QVMineController::openSetting()
{
    // Checked before the page is created, so nothing is left over when there is no navigation
    // controller.
    if (navigationController())
        navigationController()->pushViewController(new QVSettingController, true);
}

void QVMineController::openWebPage(const QString &url)
{
    // The address is set before the push, so the page has it by the time it is shown. Without a
    // navigation controller nobody takes the page over, and it is deleted here.
    auto *web = new QVWebViewController;
    web->setUrl(url);
    if (navigationController())
        navigationController()->pushViewController(web, true);
    else
        delete web;
}

void QVMineController::openTeamBuild()
{
    // Passes a function that makes the page instead of the page itself, so nothing is built unless
    // SignedInPush calls it. The build type is set inside, before the page is handed back.
    SignedInPush::push(this, [] {
        auto *build = new QVTeamBuildController;
        build->setBuildType(0);
        return build;
    });
}

void QVMineController::openTeamManager()
{
    // Handed over as a maker function too, like the team form.
    SignedInPush::push(this, [] { return new QVTeamManagerController; });
}
