// vesmar-shots DIR: the app offscreen against the in-process local server, a PNG of each
// main screen (guide, consent, version notice, the four tabs, login).
#include "app/AppDelegate.h"
#include "app/QVInterfaceConfig.h"
#include "app/QVTabBarController.h"
#include "devserver/lib/DevServer.h"
#include "platform/Animations.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/Sandbox.h"
#include "platform/ui/Window.h"
#include "sdk/CarrierLoginService.h"
#include "sdk/ConfigApi.h"
#include "sdk/LaunchGuideView.h"
#include "sdk/MapLocation.h"
#include "sdk/OutsideApps.h"
#include "sdk/QVLaunchAdManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>

namespace {

bool waitFor(const std::function<bool()> &cond, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!cond()) {
        if (deadline.hasExpired())
            return cond();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(500);
    }
    return true;
}

void settle(int ms = 300)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(500);
    }
}

template <class T = QWidget> T *find(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (T *w = top->findChild<T *>(name); w && w->isVisible())
            return w;
    return nullptr;
}

bool click(const QString &name)
{
    auto *b = find<QAbstractButton>(name);
    if (!b)
        return false;
    b->click();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vesmar-shots DIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(dir);
    QTemporaryDir home;
    platform::Sandbox::setHome(home.path());
    platform::Animations::setEnabled(false);

    devserver::DevServer server;
    if (!server.start()) {
        std::fprintf(stderr, "vesmar-shots: the local server did not start\n");
        return 1;
    }
    ConfigApi::setServerOverride(server.reqAddress(), server.imAddress());
    QVInterfaceConfig::shared().resetForHost(server.httpBaseUrl());
    QVLaunchAdManager::shared().setEnabled(false);
    platform::Application::shared().setExitHook([](int) {});

    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    platform::Window *window = delegate.window();
    int saved = 0;
    auto shot = [&](const QString &name) {
        settle();
        if (window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")), "PNG"))
            ++saved;
        std::printf("vesmar-shots: %s\n", qPrintable(name));
    };

    waitFor([&] { return delegate.introductionView() != nullptr; });
    shot(QStringLiteral("guide"));
    if (LaunchGuideView *guide = delegate.introductionView())
        guide->enter();
    waitFor([&] { return find(QStringLiteral("privacyCard")) != nullptr; });
    shot(QStringLiteral("consent"));
    click(QStringLiteral("privacyAgreeButton"));
    waitFor([&] { return find(QStringLiteral("privacyCard")) == nullptr; });
    // The outside location app: allow while in use, then take the offered place.
    for (const QString &outcome :
         {sdk::MapLocationManager::kOutcomeWhenInUse, sdk::MapLocationManager::kOutcomeFix}) {
        waitFor(
            [] {
                for (const auto &r : sdk::OutsideApps::shared().pendingRequests())
                    if (r.appId == QLatin1String("location"))
                        return true;
                return false;
            },
            2000);
        sdk::OutsideApps::shared().answer(QStringLiteral("location"), outcome);
    }

    platform::Application::shared().becomeActive(); // asks for the version notice again
    waitFor([&] { return find(QStringLiteral("versionCard")) != nullptr; });
    shot(QStringLiteral("version"));
    click(QStringLiteral("versionCloseButton"));
    waitFor([&] { return find(QStringLiteral("versionCard")) == nullptr; });

    QVTabBarController *tab = delegate.tabBarController();
    waitFor([&] { return find(QStringLiteral("homeSportName")) != nullptr; });
    shot(QStringLiteral("tab-home"));
    tab->tapItem(1);
    shot(QStringLiteral("tab-team"));
    tab->tapItem(2); // signed out: the login
    waitFor([&] { return CarrierLoginService::authorizationPage() != nullptr; });
    shot(QStringLiteral("login"));
    click(QStringLiteral("carrierLoginButton"));
    waitFor([&] { return tab->presentedViewController() == nullptr; }, 8000);
    tab->tapItem(2);
    shot(QStringLiteral("tab-orders"));
    tab->tapItem(3);
    shot(QStringLiteral("tab-mine"));
    std::printf("vesmar-shots: %d pictures in %s\n", saved, qPrintable(dir));
    platform::DispatchQueue::concurrent(QStringLiteral("com.vesmar.image.decode"))->waitForIdle();
    return saved == 8 ? 0 : 1;
}
