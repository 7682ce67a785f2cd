/*
 * Covers the account page, the in-app web page, the screen brightness ramp and the team entries
 * behind the login. The tests build real controllers in a window, trigger them through
 * notifications, taps or direct calls, and pump events before looking at the outcome. Pages are
 * loaded from local servers. Account, interface settings and brightness live in shared objects, so
 * tests put the state they depend on in place first, and those that log in clear the account at
 * the end.
 */
#include "app/QVScreenBrightnessManager.h"
#include "core/account/QVAccountManager.h"
#include "core/account/QVNotificationNames.h"
#include "devserver/lib/DevServer.h"
#include "devserver/lib/HttpFiles.h"
#include "home/QVHomePageController.h"
#include "mine/QVMineController.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Sandbox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/Ui.h"
#include "teams/organize/QVTeamBuildController.h"
#include "ui/shell/QVInterfaceConfig.h"
#include "ui/shell/QVNavigationController.h"
#include "ui/shell/QVWebViewController.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>
#include <gtest/gtest.h>

using namespace vesmar::test;

namespace {

TEST(Mine, ReloadsOnLoginAndOnAProfileChange)
{
    platform::Window window;
    auto *mine = new QVMineController;
    window.setRootViewController(new QVNavigationController(mine));
    window.makeKeyAndVisible();
    pumpEvents();
    EXPECT_EQ(mine->headerName(), "点击登录");
    auto account = std::make_shared<QVAccount>();
    account->uid = 7;
    account->nickName = "阿星";
    QVAccountManager::sharedAccountManager().setAccount(account);
    // Counted after the account is set, so that the expected growth of 2 comes from the two
    // notifications alone, one reload for each.
    const int before = mine->reloadCount();
    platform::NotificationCenter::defaultCenter().post(QVUserDidLoginSuccessNotification);
    platform::NotificationCenter::defaultCenter().post(QVUserDidChangeInfoNotification);
    pumpEvents();
    EXPECT_EQ(mine->reloadCount(), before + 2);
    EXPECT_EQ(mine->headerName(), "阿星");
    // The account manager is shared and outlives the test; a leftover account would make later
    // tests start logged in.
    QVAccountManager::sharedAccountManager().clearAccountInfo();
}

TEST(WebView, OnlyHttpsOrLoopbackLoadsAndTheSessionGoesToTheOwnHostOnly)
{
    QVInterfaceConfig &config = QVInterfaceConfig::shared();
    // Plain http is accepted for the loopback address and refused for a public host name, while
    // https is accepted for the latter.
    EXPECT_TRUE(QVInterfaceConfig::isAcceptableHost("https://www.vesmar.example"));
    EXPECT_TRUE(QVInterfaceConfig::isAcceptableHost("http://127.0.0.1:9080"));
    EXPECT_FALSE(QVInterfaceConfig::isAcceptableHost("http://www.vesmar.example"));
    EXPECT_FALSE(QVInterfaceConfig::isAcceptableHost("file:///etc/passwd"));
    // A refused host is reported through the return value.
    EXPECT_FALSE(config.setHostUrl("http://evil.example"));
    config.resetForHost("https://www.vesmar.example");
    EXPECT_EQ(config.privacyUrl(), "https://www.vesmar.example/statement.htm");
    EXPECT_TRUE(config.isOwnHost("https://www.vesmar.example/a.htm"));
    // This host begins with the own host's full name, so comparing just the beginning would
    // wrongly take it for the own one. The next line shows that the scheme has to match as well.
    EXPECT_FALSE(config.isOwnHost("https://www.vesmar.example.evil/a.htm"));
    EXPECT_FALSE(config.isOwnHost("http://www.vesmar.example/a.htm"));

    platform::Window window;
    auto *web = new QVWebViewController;
    // Plain http to a host that is not loopback fails after one round of events, with no loading
    // left under way.
    web->setUrl("http://plain.example/page.htm");
    window.setRootViewController(new QVNavigationController(web));
    window.makeKeyAndVisible();
    pumpEvents();
    EXPECT_TRUE(web->didFail());
    EXPECT_FALSE(web->isLoading());
}

// The privacy page as the user reads it: its text keeps the screens' side margin.
TEST(WebView, ThePagesTextKeepsTheSideMargin)
{
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    // Points the configured pages at the local server, whose address then forms the privacy
    // address used below.
    QVInterfaceConfig::shared().resetForHost(server.httpBaseUrl());
    platform::Window window;
    auto *web = new QVWebViewController;
    web->setUrl(QVInterfaceConfig::shared().privacyUrl());
    window.setRootViewController(new QVNavigationController(web));
    window.makeKeyAndVisible();
    auto *browser = findByName<QTextBrowser>(web->view(), "webView");
    ASSERT_TRUE(browser);
    ASSERT_TRUE(pumpUntil([&] { return !web->isLoading() && !browser->toPlainText().isEmpty(); }));
    EXPECT_FALSE(web->didFail());
    const int width = browser->viewport()->width();
    // Both start at the opposite extreme, so the first measured line replaces them and later lines
    // can only widen the span.
    double left = width, right = 0;
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next()) {
        // Line rectangles are relative to their block, so the block's position is added before
        // they are compared with the viewport.
        const QPointF at = b.layout()->position();
        for (int i = 0; i < b.layout()->lineCount(); ++i) {
            const QRectF line = b.layout()->lineAt(i).naturalTextRect().translated(at);
            // A line without text has no visible edge and must not count towards the margins.
            if (line.width() <= 0)
                continue;
            left = std::min(left, line.left());
            right = std::max(right, line.right());
        }
    }
    // Had no line been measured, these two checks would hold by themselves; the wait above for
    // some page text guards against that.
    EXPECT_GE(left, 15);
    EXPECT_LE(right, width - 15);
    saveScreenshot(&window, "privacy-page");
    window.setRootViewController(nullptr);
}

// Pictures are told apart by their size: those to be refused are 40 by 30, the carried one is 3 by
// 2, and a refused source is replaced by a single pixel.
TEST(WebView, APageDrawsOnlyThePicturesItCarries)
{
    // Encodes a real picture of the given size in memory, so that a source drawn by mistake would
    // show up with its own dimensions.
    auto pngOf = [](QSize size) {
        QImage img(size, QImage::Format_ARGB32);
        img.fill(Qt::red);
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        return out;
    };
    // Files of the sandbox and of the working folder a page may name.
    const QString secret = platform::Sandbox::documents() + "/secret.png";
    const QString nearby = QDir::current().filePath("web-nearby.png");
    for (const QString &path : {secret, nearby}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pngOf(QSize(40, 30)));
    }
    QTemporaryDir site;
    {
        // The inner scope closes the file, which writes out its contents before the server is
        // asked for them.
        QFile f(site.filePath("other.png"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pngOf(QSize(40, 30)));
    }
    devserver::HttpFiles files(site.path());
    // Port 0 lets the system choose a free port; a result of 0 means that listening failed.
    const quint16 port = files.listen(0);
    ASSERT_NE(port, 0);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const QString carried = "data:image/png;base64," + QString::fromLatin1(pngOf(QSize(3, 2)).toBase64());
    // Four sources to refuse: a local file address, a bare name that matches a file in the working
    // folder, a picture on the page's own server, and a data address that must not give a picture
    // either.
    const QStringList refused{QUrl::fromLocalFile(secret).toString(), "web-nearby.png", base + "/other.png",
                              "data:image/png;base64,bm90IGEgcGljdHVyZQ=="};
    QString html = "<html><head><title>页</title></head><body>";
    // The carried picture comes last, so the refusals before it must not keep it from being drawn.
    for (const QString &src : refused + QStringList{carried})
        html += "<img src=\"" + src + "\">";
    html += "</body></html>";
    {
        QFile f(site.filePath("page.htm"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html.toUtf8());
    }

    platform::Window window;
    auto *web = new QVWebViewController;
    web->setUrl(base + "/page.htm");
    window.setRootViewController(new QVNavigationController(web));
    window.makeKeyAndVisible();
    // The title is set by the page itself, so seeing it shows that this page, and not an error,
    // has been loaded.
    ASSERT_TRUE(pumpUntil([&] { return !web->isLoading() && web->title() == "页"; }));
    auto *browser = findByName<QTextBrowser>(web->view(), "webView");
    ASSERT_TRUE(browser);
    for (const QString &src : refused) {
        SCOPED_TRACE(src.left(60).toStdString());
        const QVariant v = browser->document()->resource(QTextDocument::ImageResource, QUrl(src));
        const QImage image = v.value<QImage>();
        // The type is checked along with the size, since a refused source must yield an actual
        // image of one pixel and not an empty value.
        EXPECT_TRUE(v.typeId() == QMetaType::QImage && image.size() == QSize(1, 1)) << "nothing drawn";
    }
    const QVariant own = browser->document()->resource(QTextDocument::ImageResource, QUrl(carried));
    EXPECT_EQ(own.value<QImage>().size(), QSize(3, 2));
    // The working folder is not temporary, so this file is removed by hand, while the site folder
    // deletes itself.
    QFile::remove(nearby);
}

// The brightness climbs by 0.01 every 0.01 seconds up to 0.90 and returns to its starting value
// when the page goes. The load call comes before the appear call, as in a page's own life.
TEST(Brightness, RampsToNinetyAndBackToWhereItWas)
{
    auto &app = platform::Application::shared();
    auto &b = QVScreenBrightnessManager::sharedBrightnessManager();
    app.setScreenBrightness(0.30);
    b.didCtlDidLoad();
    b.didCtlWillAppear();
    // 59 steps from 0.30 give 0.30 + 0.59 = 0.89, one step short of the target.
    platform::Clock::advance(0.01 * 59);
    EXPECT_NEAR(app.screenBrightness(), 0.89, 1e-9);
    // Time for five more steps, but just one is needed; the value must stop at 0.90 and the ramp
    // must end.
    platform::Clock::advance(0.05);
    EXPECT_NEAR(app.screenBrightness(), 0.90, 1e-9);
    EXPECT_FALSE(b.isRamping());
    b.didCtlWillDisappear();
    // The way back is 60 steps, or 0.6 seconds, so one second is more than enough.
    platform::Clock::advance(1);
    EXPECT_NEAR(app.screenBrightness(), 0.30, 1e-9);

    // Already brighter than the target: nothing is dimmed on appearing, and leaving starts no ramp
    // either.
    app.setScreenBrightness(0.95);
    b.didCtlDidLoad();
    b.didCtlWillAppear();
    EXPECT_FALSE(b.isRamping());
    b.didCtlWillDisappear();
    platform::Clock::advance(0.01);
    EXPECT_FALSE(b.isRamping());
    EXPECT_NEAR(app.screenBrightness(), 0.95, 1e-9);
}

} // namespace

namespace {

// The same back call has two outcomes. A page that is alone in a presented stack dismisses that
// stack, and a page with another beneath it is popped.
TEST(WebView, BackClosesAPresentedStackOfItsOwnAndOtherwisePops)
{
    platform::Window window;
    auto *root = new platform::ViewController;
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    auto *alone = new QVWebViewController;
    alone->setUrl("https://www.vesmar.example/a.htm");
    root->presentViewController(new QVNavigationController(alone), false);
    ASSERT_TRUE(pumpUntil([&] { return root->presentedViewController() != nullptr && alone->isVisible(); }));
    alone->navGoBack();
    ASSERT_TRUE(pumpUntil([&] { return root->presentedViewController() == nullptr; }));

    // The second half uses a fresh stack as the window's root, so nothing is presented and a pop
    // is the only way back.
    auto *base = new platform::ViewController;
    auto *nav = new QVNavigationController(base);
    window.setRootViewController(nav);
    auto *pushed = new QVWebViewController;
    pushed->setUrl("https://www.vesmar.example/b.htm");
    nav->pushViewController(pushed, false);
    pumpEvents();
    pushed->navGoBack();
    ASSERT_TRUE(pumpUntil([&] { return nav->viewControllers().size() == 1; }));
}

// A page closed while its load is still out shows nothing more: no failure placeholder is
// built into the closing view, and nothing is left behind for later.
TEST(WebView, APageClosedWhileLoadingLeavesNothingBehind)
{
    QTcpServer silent; // accepts and never answers
    // Without a port argument the system picks a free one, which is read back for the page's
    // address.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    platform::Window window;
    auto *nav = new QVNavigationController(new platform::ViewController);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    pumpEvents();
    // Taken once the window and stack are up but before the page exists, so a widget the page
    // leaves behind shows as a difference.
    const qsizetype before = QApplication::allWidgets().size();
    auto *web = new QVWebViewController;
    web->setUrl(QStringLiteral("http://127.0.0.1:%1/slow.htm").arg(silent.serverPort()));
    nav->pushViewController(web, false);
    // A pending connection proves that the request has really gone out before the page is closed.
    ASSERT_TRUE(pumpUntil([&] { return web->isVisible() && silent.hasPendingConnections(); }));
    ASSERT_TRUE(web->isLoading());
    // Turns null when the page is deleted, which is how the wait below learns of it.
    QPointer<QVWebViewController> page(web);
    nav->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] {
        // Qt puts off such deletions until control returns to a suitable event loop, so they are
        // carried out here explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.isNull();
    }));
    EXPECT_EQ(QApplication::allWidgets().size(), before);
}

// The organiser's entries of "管理中心" and the home page's "发起组队": behind the login gate.
TEST(Mine, TheTeamEntriesAskForALoginFirst)
{
    QVAccountManager::sharedAccountManager().clearAccountInfo();
    platform::Window window;
    auto *mine = new QVMineController;
    auto *nav = new QVNavigationController(mine);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    pumpEvents();
    auto *manage = findByName<platform::Label>(mine->view(), "mineManageTitle");
    ASSERT_TRUE(manage);
    EXPECT_EQ(manage->text(), "管理中心");
    struct Entry {
        const char *row;
        const char *title;
        const char *page;
    };
    for (const Entry &e : {Entry{"mineTeamBuildRow", "发起组队", "QVTeamBuildController"},
                           Entry{"mineTeamManageRow", "组队管理", "QVTeamManagerController"}}) {
        SCOPED_TRACE(e.row);
        // The previous round ended logged in, so the account is cleared again before the first
        // tap.
        QVAccountManager::sharedAccountManager().clearAccountInfo();
        ASSERT_TRUE(tapByName(mine->view(), e.row));
        pumpEvents();
        EXPECT_TRUE(mine->presentedViewController()) << "the login first";
        EXPECT_EQ(nav->viewControllers().size(), 1);
        // Closes the login without using it; the account is then set directly, as if the user had
        // logged in.
        mine->dismissViewController(false);
        pumpEvents();
        auto account = std::make_shared<QVAccount>();
        account->uid = 7;
        QVAccountManager::sharedAccountManager().setAccount(account);
        ASSERT_TRUE(tapByName(mine->view(), e.row));
        pumpEvents();
        ASSERT_EQ(nav->viewControllers().size(), 2);
        // The class is compared by its meta-object name, which works without including the header
        // of the second page.
        EXPECT_STREQ(nav->topViewController()->metaObject()->className(), e.page);
        EXPECT_EQ(nav->topViewController()->title(), e.title);
        // Back to one controller, which the next round's check of the stack size depends on.
        nav->popViewController(false);
        pumpEvents();
    }

    auto *home = new QVHomePageController;
    auto *homeNav = new QVNavigationController(home);
    window.setRootViewController(homeNav);
    pumpEvents();
    QVAccountManager::sharedAccountManager().clearAccountInfo();
    // The home page's action is called directly, not through a tap, and must pass the same login
    // gate.
    home->openTeamBuild();
    pumpEvents();
    EXPECT_TRUE(home->presentedViewController());
    EXPECT_EQ(homeNav->viewControllers().size(), 1);
    home->dismissViewController(false);
    pumpEvents();
    auto account = std::make_shared<QVAccount>();
    account->uid = 7;
    QVAccountManager::sharedAccountManager().setAccount(account);
    home->openTeamBuild();
    pumpEvents();
    // The cast gives null if some other page is on top, so the assertion below also checks the
    // kind of page.
    auto *form = qobject_cast<QVTeamBuildController *>(homeNav->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->buildType(), 0u);
    QVAccountManager::sharedAccountManager().clearAccountInfo();
}

} // namespace
