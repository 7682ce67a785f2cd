/*
 * Turns requests for a screen into a page pushed on the visible stack, a selected tab, a presented
 * login or a phone prompt. Makers registered beforehand sit in function-local statics, so login
 * and route pages are built here without their classes being known. A push request must pass the
 * login check and find no presented screen; then getTargetControllerWithPushInfo resolves it and
 * its handler pushes the page on the stack that getCurrentDisplayCtl finds. The look-ups start at
 * the key window's root and follow either the presented screens or the tab and navigation pages.
 */
#include "ui/shell/QVControllerPushHelper.h"

#include "core/account/QVAccountManager.h"
#include "platform/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideApps.h"
#include "ui/UIViewQVHUD.h"
#include "ui/shell/QVNavigationController.h"

#include <QMap>
#include <QUrl>

namespace {

QMap<QString, std::function<platform::ViewController *()>> &routePages()
{
    // Built on the first call, so a registration made during static initialisation already finds a
    // usable map.
    static QMap<QString, std::function<platform::ViewController *()>> pages;
    return pages;
}

std::function<platform::ViewController *()> &loginMaker()
{
    static std::function<platform::ViewController *()> make;
    return make;
}

} // namespace

bool QVControllerPushHelper::presentLoginController(platform::ViewController *vc,
                                                    std::function<void()> completion)
{
    if (QVAccountManager::isLogin())
        return true;
    // With no presenter or no maker set, nothing is shown and the completion is dropped; the
    // caller gets the same false as when the login is presented.
    if (!vc || !loginMaker())
        return false;
    auto *nav = new QVNavigationController(loginMaker()());
    vc->presentViewController(nav, true, std::move(completion));
    return false;
}

void QVControllerPushHelper::setLoginControllerMaker(std::function<platform::ViewController *()> make)
{
    loginMaker() = std::move(make);
}

void QVControllerPushHelper::registerRoutePage(const QString &pageKey,
                                               std::function<platform::ViewController *()> make)
{
    // A second registration under the same key replaces the first maker.
    routePages().insert(pageKey, std::move(make));
}

platform::ViewController *QVControllerPushHelper::currentRootViewCtl()
{
    platform::Window *w = platform::Window::keyWindow();
    return w ? w->rootViewController() : nullptr;
}

// Descends through nested containers to the page inside: a tab bar whose selected entry is a
// navigation stack yields that stack's top page. An empty container is returned itself, so the
// result is null only for a null argument.
platform::ViewController *QVControllerPushHelper::_topViewController(platform::ViewController *vc)
{
    if (auto *nav = qobject_cast<platform::NavigationController *>(vc))
        return nav->topViewController() ? _topViewController(nav->topViewController()) : nav;
    if (auto *tab = qobject_cast<platform::TabBarController *>(vc))
        return tab->selectedViewController() ? _topViewController(tab->selectedViewController()) : tab;
    return vc;
}

platform::ViewController *QVControllerPushHelper::_topPresentViewController(platform::ViewController *vc)
{
    if (auto *nav = qobject_cast<platform::NavigationController *>(vc))
        return nav->topViewController() ? _topViewController(nav->topViewController()) : nav;
    if (auto *tab = qobject_cast<platform::TabBarController *>(vc))
        return _topViewController(tab);
    return vc;
}

platform::ViewController *QVControllerPushHelper::getTopPresentCtl()
{
    platform::ViewController *current = currentRootViewCtl();
    if (!current || !current->presentedViewController())
        return nullptr;
    platform::ViewController *last = nullptr;
    // Each round takes the presented controller, goes down to the page on top inside it and asks
    // whether that page presents something in turn. If the root presents stack A and A's top page
    // presents B, the result is B. The presented controller itself is returned, so a navigation
    // stack is not unwrapped to its page.
    while (current && current->presentedViewController()) {
        last = current->presentedViewController();
        current = _topPresentViewController(last);
    }
    return last;
}

// Looks at the first presented level only and, unlike getTopPresentCtl, unwraps a navigation stack
// to its top page.
platform::ViewController *QVControllerPushHelper::getFirstPresentCtl()
{
    platform::ViewController *root = currentRootViewCtl();
    platform::ViewController *presented = root ? root->presentedViewController() : nullptr;
    if (auto *nav = qobject_cast<platform::NavigationController *>(presented))
        return nav->topViewController();
    return presented;
}

// Ignores presented screens and unwraps one level of tab and one of navigation. A root that is
// neither a tab bar nor a QVNavigationController gives null, so callers must check.
platform::ViewController *QVControllerPushHelper::getCurrentDisplayCtl()
{
    platform::ViewController *root = currentRootViewCtl();
    if (auto *tab = qobject_cast<platform::TabBarController *>(root)) {
        platform::ViewController *selected = tab->selectedViewController();
        if (auto *nav = qobject_cast<platform::NavigationController *>(selected))
            return nav->topViewController();
        return selected;
    }
    if (auto *nav = qobject_cast<QVNavigationController *>(root))
        return nav->topViewController();
    return nullptr;
}

platform::ViewController *QVControllerPushHelper::getTopDisplayCtl()
{
    platform::ViewController *top = getTopPresentCtl();
    return top ? top : getCurrentDisplayCtl();
}

// The handler gets (true, page) for a registered key, (false, null) for an unknown one, and (true,
// null) when there is nothing to push: empty info, no page name, a root that is not a tab bar, or
// the webview guide. A tab route switches the tab and returns without calling the handler.
void QVControllerPushHelper::getTargetControllerWithPushInfo(const QJsonObject &pushInfo,
                                                             TargetHandler completionHandler)
{
    const QString page = pushInfo.value(QLatin1String("page")).toString();
    auto *tab = qobject_cast<platform::TabBarController *>(currentRootViewCtl());
    if (pushInfo.isEmpty() || page.isEmpty() || !tab) {
        if (completionHandler)
            completionHandler(true, nullptr);
        return;
    }
    static const QList<QPair<QString, int>> tabRoutes{{QStringLiteral("vesmar://team/index"), 1},
                                                      {QStringLiteral("vesmar://order/index"), 2},
                                                      {QStringLiteral("vesmar://home/index"), 0}};
    for (const auto &[key, index] : tabRoutes) {
        if (page == key) {
            // This resets the stack of the tab being left, so it has to run before the index
            // changes; afterwards selectedViewController would be the new tab's.
            if (auto *nav = qobject_cast<platform::NavigationController *>(tab->selectedViewController()))
                nav->popToRootViewController(false);
            tab->setSelectedIndex(index);
            return;
        }
    }
    if (page == QLatin1String("guide://webview")) {
        if (completionHandler)
            completionHandler(true, nullptr);
        return;
    }
    // Only screens registered as reachable; no screen is made from an arbitrary name.
    const auto make = routePages().value(page);
    platform::ViewController *target = make ? make() : nullptr;
    if (completionHandler)
        completionHandler(target != nullptr, target);
}

void QVControllerPushHelper::pushControllerWithPushParamer(const QJsonObject &pushInfo)
{
    platform::Window *window = platform::Window::keyWindow();
    if (!QVAccountManager::isLogin()) {
        QVHUD::qv_showMessageWithGestureEnable(window, QStringLiteral("请先登陆"), 2.0);
        return;
    }
    // While a screen is presented the request is dropped without a message, since a push would
    // land on the stack underneath it.
    if (getTopPresentCtl())
        return;
    getTargetControllerWithPushInfo(pushInfo, [window](bool ok, platform::ViewController *vc) {
        // The handler runs before getTargetControllerWithPushInfo returns. A true with no page
        // needs neither a push nor a message.
        if (ok && vc) {
            platform::ViewController *current = getCurrentDisplayCtl();
            // A page that no navigation stack can take has no owner yet, so it is deleted here.
            if (current && current->navigationController())
                current->navigationController()->pushViewController(vc, true);
            else
                vc->deleteLater();
        } else if (!ok) {
            QVHUD::qv_showMessageWithGestureEnable(window, QStringLiteral("暂未获取到相关数据"), 2.0);
        }
    });
}

QString QVControllerPushHelper::dialableTel(const QString &tel)
{
    QString out;
    // isDigit also accepts digits of other scripts, such as full-width ones; the bound of 128
    // keeps ASCII only. "+86 (10) 1234-5678" becomes "+861012345678".
    for (const QChar c : tel)
        if (c.isDigit() && c.unicode() < 128)
            out += c;
        else if (c == QLatin1Char('+') || c == QLatin1Char('*') || c == QLatin1Char('#') ||
                 c == QLatin1Char(','))
            out += c;
    return out;
}

void QVControllerPushHelper::displayCallWithTel(const QString &tel)
{
    const QString number = dialableTel(tel);
    // Text without one dialable character, such as "--", ends here as blank text does.
    if (tel.trimmed().isEmpty() || number.isEmpty()) {
        QVHUD::qv_showMessageWithGestureEnable(platform::Window::keyWindow(),
                                               QStringLiteral("电话号码异常，请重新登录后重试"), 1.2);
        return;
    }
    // The phone app is always there; it asks before it dials.
    if (!sdk::OutsideApps::shared().app(QStringLiteral("phone")))
        sdk::OutsideApps::shared().registerApp({QStringLiteral("phone"),
                                                QStringLiteral("电话"),
                                                QStringLiteral("com.apple.mobilephone"),
                                                {QStringLiteral("tel"), QStringLiteral("telprompt")},
                                                true});
    QUrl url(QStringLiteral("telprompt://") + number);
    // QUrl reads a number that fits 32 bits as an IPv4 host ("4001234567" → "238.125.254.135"),
    // which would dial another number: then the number goes as the path instead.
    if (!url.isValid() || url.host() != number) {
        // A number containing "#" comes here too: in the first form "#" begins the url's fragment,
        // so the host cannot equal the whole number.
        url = QUrl();
        url.setScheme(QStringLiteral("telprompt"));
        url.setPath(number);
    }
    platform::Application::shared().openURL(url);
}
