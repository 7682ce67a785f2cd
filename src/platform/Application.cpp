/*
 * Holds the state in one process-long object and turns life-cycle calls into notifications, most
 * with a state change. The order matters to observers: the Did notifications for active and
 * background go out after the change, the Will ones while the old state still stands. URL calls go
 * to handlers set from outside and answer false when none is set.
 */
#include "platform/Application.h"

#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>

namespace platform {

Application &Application::shared()
{
    static Application *app = new Application;
    return *app;
}

Application::Application() : QObject(nullptr) {}

void Application::setState(State s)
{
    // A repeated state emits no signal, though the life-cycle methods still post their
    // notification.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

void Application::finishLaunching()
{
    NotificationCenter::defaultCenter().post(UIApplicationDidFinishLaunchingNotification);
}

void Application::becomeActive()
{
    setState(State::Active);
    NotificationCenter::defaultCenter().post(UIApplicationDidBecomeActiveNotification);
}

void Application::resignActive()
{
    NotificationCenter::defaultCenter().post(UIApplicationWillResignActiveNotification);
    setState(State::Inactive);
}

void Application::enterBackground()
{
    setState(State::Background);
    NotificationCenter::defaultCenter().post(UIApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground()
{
    NotificationCenter::defaultCenter().post(UIApplicationWillEnterForegroundNotification);
    // Coming to the foreground ends in Inactive; Active needs becomeActive afterwards.
    setState(State::Inactive);
}

void Application::terminate()
{
    NotificationCenter::defaultCenter().post(UIApplicationWillTerminateNotification);
}

void Application::setScreenBrightness(double b)
{
    m_brightness = std::clamp(b, 0.0, 1.0);
}

bool Application::handleOpenUrl(const QUrl &url)
{
    return handleOpenUrl(url, OpenUrlOptions{});
}

bool Application::handleOpenUrl(const QUrl &url, const OpenUrlOptions &options)
{
    // The call goes through a copy, so a handler may replace or clear itself while it runs.
    if (auto h = m_openUrlOptionsHandler)
        return h(url, options);
    auto h = m_openUrlHandler;
    return h ? h(url) : false;
}

bool Application::handleUniversalLink(const QUrl &url)
{
    auto h = m_universalLinkHandler;
    return h ? h(url) : false;
}

void Application::setUrlOpener(UrlOpener canOpen, UrlOpener open)
{
    m_canOpen = std::move(canOpen);
    m_open = std::move(open);
}

bool Application::canOpenURL(const QUrl &url) const
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return m_canOpen ? m_canOpen(url) : false;
}

bool Application::openURL(const QUrl &url)
{
    // Needs both openers: without m_canOpen the answer is false even when m_open is set.
    if (!canOpenURL(url) || !m_open)
        return false;
    auto open = m_open;
    return open(url);
}

void Application::exit(int status)
{
    // With a hook set, nothing here ends the process. Otherwise QCoreApplication::exit only tells
    // the event loop to quit and returns, while std::exit ends the process at once.
    if (m_exitHook) {
        auto hook = m_exitHook;
        hook(status);
        return;
    }
    if (QCoreApplication::instance())
        QCoreApplication::exit(status);
    else
        std::exit(status);
}

} // namespace platform
