/*
 * Keeps the registry of simulated outside apps and carries each request from launch to its
 * decision. A launch is either answered from a scripted outcome or becomes pending and goes to the
 * player, by default the sheet; finish then takes it off the pending list, hides it and queues the
 * decision. Both ways deliver the decision through Dispatch, so the launching library is not
 * called back inside launch. URLs the app opens are recorded here, and URLs coming from outside
 * are queued into Application.
 */
#include "sdk/OutsideApps.h"

#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "sdk/OutsideAppSheet.h"

namespace sdk {

// Created on first use and never deleted, so it is not torn down during static destruction at
// exit.
OutsideApps &OutsideApps::shared()
{
    static OutsideApps *apps = new OutsideApps;
    return *apps;
}

OutsideApps::OutsideApps() : QObject(nullptr)
{
    installDefaultPlayer();
    // The running app can start without some outside apps: VESMAR_UNINSTALLED_APPS=wechat,alipay
    for (const QString &id :
         qEnvironmentVariable("VESMAR_UNINSTALLED_APPS").split(QLatin1Char(','), Qt::SkipEmptyParts))
        setInstalled(id.trimmed(), false);
    // Outgoing URLs: an installed app answers to its schemes.
    platform::Application::shared().setUrlOpener(
        [this](const QUrl &url) {
            const QString scheme = url.scheme().toLower();
            for (const App &a : m_apps)
                if (a.installed && a.schemes.contains(scheme, Qt::CaseInsensitive))
                    return true;
            return false;
        },
        [this](const QUrl &url) {
            // Recorded before the signal, so a slot that reads openedUrls already finds this URL.
            m_openedUrls.append(url);
            emit urlOpened(url);
            return true;
        });
}

void OutsideApps::installDefaultPlayer()
{
    m_show = [](const OutsideAppRequest &request, Decide choose) {
        OutsideAppSheet::present(request, std::move(choose));
    };
    m_hide = [](quint64 id) { OutsideAppSheet::dismiss(id); };
}

// The pointer leads into m_apps and holds only until that list is changed; app() hands out a copy
// instead.
const OutsideApps::App *OutsideApps::find(const QString &appId) const
{
    for (const App &a : m_apps)
        if (a.id == appId)
            return &a;
    return nullptr;
}

OutsideApps::App *OutsideApps::find(const QString &appId)
{
    for (App &a : m_apps)
        if (a.id == appId)
            return &a;
    return nullptr;
}

void OutsideApps::registerApp(const App &app)
{
    if (App *old = find(app.id)) {
        // The installed state belongs to the registry, not to the caller. If
        // setInstalled("wechat", false) came first, registering wechat fills in its name and
        // schemes but leaves it uninstalled.
        const bool installed = old->installed;
        *old = app;
        old->installed = installed;
        return;
    }
    m_apps.append(app);
}

std::optional<OutsideApps::App> OutsideApps::app(const QString &appId) const
{
    if (const App *a = find(appId))
        return *a;
    return std::nullopt;
}

bool OutsideApps::isInstalled(const QString &appId) const
{
    const App *a = find(appId);
    return a && a->installed;
}

void OutsideApps::setInstalled(const QString &appId, bool installed)
{
    if (App *a = find(appId)) {
        a->installed = installed;
        return;
    }
    // Before its library registers it: the registration keeps this state.
    App a;
    a.id = appId;
    a.installed = installed;
    m_apps.append(a);
}

QString OutsideApps::bundleIdOf(const QString &appId) const
{
    const App *a = find(appId);
    return a ? a->bundleId : QString();
}

// Takes a request through one of two ways: a scripted outcome is used up and answered without a
// player, otherwise the request waits in m_pending for finish.
bool OutsideApps::launch(OutsideAppRequest request, Decide decide)
{
    if (!isInstalled(request.appId))
        return false;
    // Replaces any id the caller set. Ids count up from 1 and are not reused, even after reset.
    request.id = m_nextId++;
    m_launched.append(request);
    for (int i = 0; i < m_scripted.size(); ++i) {
        if (m_scripted[i].first != request.appId)
            continue;
        // Takes the oldest script for this app, so several scripts for one app are used in the
        // order they were added, while those for other apps stay.
        const QString outcome = m_scripted.takeAt(i).second;
        // The answer comes back after the app has "left", as on a phone.
        platform::Dispatch::toMain(this, [decide = std::move(decide), outcome] {
            if (decide)
                decide(outcome);
        });
        return true;
    }
    // Added before the player is called, so a player that chooses an outcome at once already finds
    // the request in finish.
    m_pending.append(Pending{request, std::move(decide)});
    if (m_show) {
        const quint64 id = request.id;
        m_show(request, [this, id](const QString &outcome) { finish(id, outcome); });
    }
    return true;
}

// An id that is no longer pending is ignored, so a second tap or a late answer cannot run the
// decision twice.
void OutsideApps::finish(quint64 id, const QString &outcome)
{
    for (int i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i].request.id != id)
            continue;
        // Taken off the list before hiding, so whatever the hide callback triggers no longer sees
        // this request as pending.
        Pending p = m_pending.takeAt(i);
        if (m_hide)
            m_hide(id);
        platform::Dispatch::toMain(this, [decide = std::move(p.decide), outcome] {
            if (decide)
                decide(outcome);
        });
        return;
    }
}

void OutsideApps::scriptOutcome(const QString &appId, const QString &outcome)
{
    m_scripted.append({appId, outcome});
}

bool OutsideApps::answer(const QString &appId, const QString &outcome)
{
    for (const Pending &p : m_pending) {
        if (p.request.appId == appId) {
            // This removes p from the list being iterated, so the loop has to end right here.
            finish(p.request.id, outcome);
            return true;
        }
    }
    return false;
}

QList<OutsideAppRequest> OutsideApps::pendingRequests() const
{
    QList<OutsideAppRequest> out;
    for (const Pending &p : m_pending)
        out.append(p.request);
    return out;
}

void OutsideApps::setPlayer(Show show, Hide hide)
{
    m_show = std::move(show);
    m_hide = std::move(hide);
}

void OutsideApps::openInApp(const QString &appId, const QUrl &url)
{
    // Looked up now rather than when the queued call runs; an unknown app gives an empty source.
    const QString source = bundleIdOf(appId);
    platform::Dispatch::toMain(this, [url, source] {
        platform::Application::shared().handleOpenUrl(url, platform::Application::OpenUrlOptions{source});
    });
}

void OutsideApps::openUniversalLinkInApp(const QUrl &url)
{
    platform::Dispatch::toMain(this, [url] { platform::Application::shared().handleUniversalLink(url); });
}

// Pending decisions are dropped without being called. Registered apps stay, and even those the
// environment variable had marked uninstalled count as installed again.
void OutsideApps::reset()
{
    // Must come before the list is cleared and the default player returns: the ids are still
    // needed, and the player that showed the requests is the one to hide them.
    if (m_hide)
        for (const Pending &p : m_pending)
            m_hide(p.request.id);
    m_pending.clear();
    m_launched.clear();
    m_scripted.clear();
    m_openedUrls.clear();
    for (App &a : m_apps)
        a.installed = true;
    installDefaultPlayer();
}

} // namespace sdk
