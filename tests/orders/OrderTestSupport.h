/*
 * Builds a small running app around an in-process server for order screens, with helpers to sign
 * in, call the server directly and read toasts, placeholders and alerts. SetUp starts the server
 * and points the client library at it before it creates a session, then puts a root page on a
 * navigation stack in a visible window. TearDown drops the window first and then signs out,
 * because accounts and network settings live in process-wide objects that the next test shares.
 * Replies arrive through the event loop, so the helpers pump it until a result is in.
 */
#pragma once

#include "core/account/QVAccountManager.h"
#include "core/link/QVUdpConfig.h"
#include "core/link/QVUdpNetwork.h"
#include "core/services/QVLocationManager.h"
#include "core/util/QVCurrentUser.h"
#include "devserver/lib/DevServer.h"
#include "platform/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sdk/ConfigApi.h"
#include "sdk/ImagePickerController.h"
#include "sdk/OutsideApps.h"
#include "support/DevServerClient.h"
#include "support/Pump.h"
#include "support/Ui.h"
#include "ui/ProgressHUD.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/WPPlaceholderContainer.h"

#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

namespace orders_test {

using vesmar::test::pumpEvents;
using vesmar::test::pumpUntil;

// The fixture user of the local server, whose court orders the detail seeds.
inline constexpr qint64 kFixtureUid = 10001;

// Searches all descendants of the view, so a toast on a page is also found from its window. Null
// view, no toast and hidden toast all give an empty string. Label and details are joined without a
// separator.
inline QString hudText(QWidget *view)
{
    auto *hud = view ? view->findChild<ProgressHUD *>() : nullptr;
    return hud && hud->isVisible() ? hud->labelText() + hud->detailsLabelText() : QString();
}

// Null means either no cover or a hidden one. A widget counts as visible only if its parents are
// shown too, so the window must be on screen.
inline QVPlaceholderView *placeholder(QWidget *view)
{
    auto *cover = UIViewQVPlaceholderView::wp_placeholderContainer(view);
    return cover && cover->isVisible() ? qobject_cast<QVPlaceholderView *>(cover->placeHolderView())
                                       : nullptr;
}

// The starting status of 99 keeps a call that got no reply from looking like success, which is 0.
struct Answer {
    int calls = 0;
    uint status = 99;
    int code = 0;
    QString msg;
    QJsonValue data;
};

// A phone window with one navigation stack, signed in as the fixture user against the
// in-process server.
class OrderScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body. The lines below need
        // the running server, signIn() among them, as it creates a session there.
        ASSERT_TRUE(server.start());
        vesmar::test::useForClientLibrary(server);
        QVUdpConfig::configApp(8, 0);
        signIn(kFixtureUid);
        // These shared objects outlive a single test, so values left by an earlier one are put
        // back to a known start.
        QVLocationManager::shared().setCityName(QString());
        sdk::OutsideApps::shared().reset();
        sdk::OutsideApps::shared().setPlayer({}, {});
        sdk::ImagePickerController::setCameraAvailable(true);
        sdk::CaptureDevice::setAuthorizationStatus(sdk::AVAuthorizationStatus::NotDetermined);
        window = std::make_unique<platform::Window>();
        root = new platform::ViewController;
        root->setTitle(QStringLiteral("订单"));
        nav = new platform::NavigationController(root);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        pumpEvents();
    }
    void TearDown() override
    {
        // The pages go while the server and the session still exist, and pumping then lets their
        // pending events run before the account is cleared.
        window.reset();
        pumpEvents();
        platform::Screen::setProfile(platform::Screen::Profile::Notched);
        signIn(0);
        ConfigApi::setServerOverride(QString(), QString());
    }
    // uid 0 signs out. The account manager owns the signed-in user (QVCurrentUser asks it).
    void signIn(qint64 uid)
    {
        // The same session id goes into the network cookie and into the account below; the two
        // must agree, or requests and account state would speak for different sessions.
        const QString session = uid ? server.createSession(uid) : QString();
        QVUdpConfig::setupCookie(uid ? QStringLiteral("session_id=") + session : QString());
        QVUdpConfig::setupUid(uint(uid));
        QVCurrentUser::setUid(int(uid));
        if (!uid) {
            QVAccountManager::sharedAccountManager().clearAccountInfo();
            return;
        }
        auto account = std::make_shared<QVAccount>();
        account->uid = qint32(uid);
        account->sessionId = session;
        QVAccountManager::sharedAccountManager().setAccount(account);
    }
    Answer call(const QString &method, const Params &params)
    {
        // Shared with the callback, because a reply can come after the wait has timed out and this
        // function has returned. In that case the caller gets calls 0 and status 99.
        auto a = std::make_shared<Answer>();
        QVUdpNetwork::shared().reqWithInterface(
            method, params, [a](uint status, int code, const QString &msg, const QJsonValue &data) {
                a->calls++;
                a->status = status;
                a->code = code;
                a->msg = msg;
                a->data = data;
            });
        EXPECT_TRUE(pumpUntil([&] { return a->calls > 0; }));
        return *a;
    }
    template <class T> T *push(T *vc)
    {
        // Pushed without animation, so the page is on top of the stack when the caller goes on.
        nav->pushViewController(vc, false);
        pumpEvents();
        return vc;
    }
    platform::AlertController *presentedAlert(platform::ViewController *vc) const
    {
        // A controller inside a stack presents from the stack.
        platform::ViewController *shown = vc->presentedViewController();
        if (!shown && vc->navigationController())
            shown = vc->navigationController()->presentedViewController();
        return qobject_cast<platform::AlertController *>(shown);
    }

    // Declared before the window, so it is destroyed after it if TearDown did not get to run.
    devserver::DevServer server;
    std::unique_ptr<platform::Window> window;
    platform::ViewController *root = nullptr;
    platform::NavigationController *nav = nullptr;
};

} // namespace orders_test
