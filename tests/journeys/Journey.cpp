/*
 * Drives the app inside the test process against a local server, the way a user would: look, wait,
 * tap, type. The constructor starts the server, prepares the stored state and launches the app;
 * walk() then runs the steps and saves a picture after each. Lookups go through the live widget
 * tree while the event loop is pumped, and a wait that runs out ends in fail(), which throws
 * JourneyStepFailed with a description of the screen. Account, cookie, settings and message
 * handler are shared by the whole process, so only one Journey may exist at a time, and its
 * destructor resets much of that state.
 */
#include "journeys/Journey.h"

#include "app/AppDelegate.h"
#include "app/AppLaunch.h"
#include "core/account/QVAccountDBHelper.h"
#include "core/account/QVAccountManager.h"
#include "core/account/QVNotificationNames.h"
#include "core/link/QVUdpConfig.h"
#include "platform/Animations.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "sdk/CarrierLoginService.h"
#include "sdk/ConfigApi.h"
#include "sdk/MapLocation.h"
#include "sdk/ReqClient.h"
#include "support/DevServerClient.h"
#include "support/Pump.h"
#include "support/TestEnvironment.h"
#include "support/Ui.h"
#include "ui/shell/QVInterfaceConfig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

namespace vesmar::test {

namespace {

// The server's console plays the user's phone: its lines are kept so a journey can read
// the SMS code the way the user would.
QMutex g_consoleLock;
// Emptied when a journey begins. Messages can be logged from any thread, so reads and writes both
// take g_consoleLock.
QStringList g_console;
QtMessageHandler g_previousHandler = nullptr;

// Runs on whichever thread logs. The lock covers only the append and is released before the
// message is handed on, so a previous handler that logs something itself does not block here.
void keepConsoleLine(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (msg.startsWith(QLatin1String("vesmar-devserver:"))) {
        QMutexLocker lock(&g_consoleLock);
        g_console.append(msg);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, msg);
}

// What a widget shows as text, when it shows any.
QString shownText(const QWidget *w)
{
    if (auto *label = qobject_cast<const platform::Label *>(w))
        return label->text();
    if (auto *button = qobject_cast<const platform::Button *>(w))
        return button->currentTitle();
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    // An empty line edit counts as showing its placeholder, so a journey can wait for a hint as
    // for any other text. The text edit below yields only its content.
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    if (auto *edit = qobject_cast<const QTextEdit *>(w))
        return edit->toPlainText();
    return {};
}

// The widget a user's eye meets at pos: the topmost visible one, whatever takes presses.
QWidget *seenAt(QWidget *root, QPoint pos)
{
    // Qt keeps children from the bottom of the stack to the top, so walking backwards meets the
    // topmost first. The position is moved into the child's coordinates on the way down: (50,120)
    // over a child at (10,100) becomes (40,20). Unlike childAt(), this also finds widgets that let
    // presses through.
    const QObjectList kids = root->children();
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        auto *w = qobject_cast<QWidget *>(*it);
        if (!w || !w->isVisible() || w->isWindow() || !w->geometry().contains(pos))
            continue;
        return seenAt(w, pos - w->pos());
    }
    return root;
}

// The one point that stands for a widget everywhere here: visibility, hit checks and presses all
// use its centre in window coordinates.
QPoint centreInWindow(const QWidget *w)
{
    return w->mapTo(w->window(), w->rect().center());
}

// On screen: visible, its centre inside the window and not behind something drawn over it.
bool isOnScreen(const QWidget *w)
{
    if (!w || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
        return false;
    QWidget *top = w->window();
    const QPoint c = centreInWindow(w);
    if (!top->rect().contains(c))
        return false;
    QWidget *seen = seenAt(top, c);
    // A descendant may cover the centre, as a label does inside a button; anything else found
    // there means the widget is hidden behind it.
    return seen == w || w->isAncestorOf(seen);
}

QString describeController(const platform::ViewController *vc)
{
    if (!vc)
        return QStringLiteral("(none)");
    QString s = QString::fromLatin1(vc->metaObject()->className());
    // Indexed by the numeric value of the appearance, so the names must follow the order of that
    // enum.
    const char *states[] = {"disappeared", "appearing", "appeared", "disappearing"};
    s += QStringLiteral(" [%1%2%3]")
             .arg(QString::fromLatin1(states[int(vc->appearance())]),
                  vc->isBeingPresented() ? QStringLiteral(", being presented") : QString(),
                  vc->isBeingDismissed() ? QStringLiteral(", being dismissed") : QString());
    return s;
}

// Answers one method over the request link, pumping the event loop meanwhile.
class LinkCaller : public ReqClientDelegate {
public:
    LinkCaller() { m_client.setDelegate(this); }
    // Stores the body under its request number for call() to find. An error code is stored as an
    // empty string, so it still counts as an answer.
    void onResponce(quint32 reqId, quint32 code, const QString &data) override
    {
        std::lock_guard lock(m_mutex);
        m_bodies[qint32(reqId)] = code == 0 ? data : QString();
    }
    // Returns nullopt only when no answer came in time. An error code, or a body that is not a
    // JSON object, comes back as an empty object. Empty parameters are sent as an empty string and
    // not as "{}".
    std::optional<QJsonObject> call(const QString &method, const QJsonObject &params, int timeoutMs)
    {
        const qint32 id = ++m_nextId;
        const QString data = params.isEmpty()
                                 ? QString()
                                 : QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact));
        m_client.requestWithId(id, method, data);
        const bool answered = pumpUntil(
            [&] {
                std::lock_guard lock(m_mutex);
                return m_bodies.count(id) > 0;
            },
            timeoutMs);
        if (!answered)
            return std::nullopt;
        std::lock_guard lock(m_mutex);
        return QJsonDocument::fromJson(m_bodies[id].toUtf8()).object();
    }

private:
    ReqClient m_client;
    std::mutex m_mutex;
    std::map<qint32, QString> m_bodies;
    // Raised before use, so the first request has number 1000001.
    qint32 m_nextId = 1000000;
};

QString currentTestName()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? QString::fromLatin1(info->name()) : QStringLiteral("journey");
}

} // namespace

// The order matters: the server must run before the client library can be pointed at its ports,
// and settings and account must be stored before the app is created, because its launch acts on
// them.
Journey::Journey(Start start, qint64 uid)
{
    {
        // Codes left by an earlier journey are dropped before the handler is installed, so
        // smsCode() can only find lines from this one.
        QMutexLocker lock(&g_consoleLock);
        g_console.clear();
    }
    g_previousHandler = qInstallMessageHandler(keepConsoleLine);
    // As on the phone: animations on, the system clock.
    platform::Clock::useRealClock();
    platform::Animations::setEnabled(true);

    m_server = std::make_unique<devserver::DevServer>(serverOptions());
    if (!m_server->start())
        fail(QStringLiteral("the local server did not start"));
    useForClientLibrary(*m_server);
    // Account, cookie and uid belong to the process and may still hold the user of an earlier
    // test.
    QVAccountManager::sharedAccountManager().clearAccountInfo();
    QVUdpConfig::setupCookie(QString());
    QVUdpConfig::setupUid(0);
    CarrierLoginService::reset();
    QVInterfaceConfig::shared().resetForHost(m_server->httpBaseUrl());
    // Declining the consent ends the app: here it ends nothing but is seen.
    platform::Application::shared().setExitHook([this](int status) { m_exits.append(status); });

    // The other starts stand for a phone that has been through the guide and the consent, so
    // neither question comes up.
    if (start != Start::FirstLaunch) {
        auto &d = platform::UserDefaults::standard();
        d.setBool(true, QVUserDefaultsOfLaunchGuideDisplayed);
        d.setBool(true, QVUserDefaultsOfPrivacyGuideAgree);
        // The phone remembers the location answer of the first start.
        sdk::SystemLocationManager::setAuthorizationStatus(
            sdk::LocationAuthorizationStatus::AuthorizedWhenInUse);
    }
    if (start == Start::SignedIn) {
        QVAccount a;
        a.uid = qint32(uid);
        // The session is created on the server and the same id is written to the app's account
        // store, so both sides know the user without a login. This has to happen before the launch
        // below.
        a.sessionId = m_server->createSession(uid);
        a.nickName = QStringLiteral("球友");
        a.phone = QStringLiteral("13800138000");
        a.isLogin = 1;
        if (!QVAccountDBHelper::insertOrReplaceAccount(a))
            fail(QStringLiteral("the stored session could not be written"));
    }

    m_app = std::make_unique<AppDelegate>();
    AppLaunch::start(*m_app);
    platform::Window *w = window();
    if (!w)
        fail(QStringLiteral("the app made no window"));
    w->activateWindow();
    if (!QTest::qWaitForWindowExposed(w, kWaitMs))
        fail(QStringLiteral("the window was never shown"));
    // Activation is the window manager's to give; the journey goes on without it.
    (void)QTest::qWaitForWindowActive(w, 2000);
    passLaunchAd();
}

void Journey::passLaunchAd()
{
    // The server offers an advertisement at every start; it covers the window once its
    // picture is in, for a few seconds. The user skips it when it is on top, else lets
    // it run out under the guide.
    auto ad = [this] { return window()->findChild<QWidget *>(QStringLiteral("launchAdView")); };
    // No advertisement within five seconds counts as none coming, and the launch goes on.
    if (!pumpUntil([&] { return ad() != nullptr; }, 5000))
        return;
    // It may run out while the finger comes to it: then there is nothing left to skip.
    QString why;
    // No widget centre inside the window equals this start value, so the button must be seen at
    // the same place in two checks, 32 ms apart.
    QPoint at(-1, -1);
    bool still = false;
    pumpUntil(
        [&] {
            if (!ad())
                return true;
            // Null while something such as the guide covers the button; the loop then keeps
            // looking until the button is free or the advertisement has gone.
            QWidget *skip = hitTarget(QStringLiteral("launchAdSkipButton"), &why);
            if (!skip)
                return false;
            const QPoint now = centreInWindow(skip);
            still = now == at;
            if (!still) {
                at = now;
                wait(32);
            }
            return still;
        },
        kWaitMs);
    // If the advertisement ended during the loop, still is false and nothing is pressed. Otherwise
    // a last look makes sure the press does not land on what lies beneath.
    if (still && ad())
        press(at);
    waitUntil([&] { return ad() == nullptr; }, QStringLiteral("the launch advertisement to go"));
}

Journey::~Journey()
{
    // The app goes first, while the server and the queues it uses still exist; the events pumped
    // next deliver what its end has left in the queue.
    m_app.reset();
    pumpEvents();
    // Picture decoding still under way must not outlive the journey (nor the process).
    platform::DispatchQueue::concurrent(QStringLiteral("com.vesmar.image.decode"))->waitForIdle();
    // Nor the first start's copy of the photo library (it is made again next time).
    platform::photos::PhotoLibrary::cancelInstall();
    platform::DispatchQueue::serial(QStringLiteral("com.vesmar.photos.install"))->waitForIdle();
    // The jobs that have just finished may have posted results to this thread; they are delivered
    // before the shared state is reset.
    pumpEvents();
    platform::ViewController::setPresentationHook({});
    platform::Application::shared().setExitHook({});
    QVAccountManager::sharedAccountManager().clearAccountInfo();
    CarrierLoginService::reset();
    ConfigApi::setServerOverride(QString(), QString());
    sdk::SystemLocationManager::setAuthorizationStatus(sdk::LocationAuthorizationStatus::NotDetermined);
    // Stopped only after the app and its workers are done. The message handler is restored later
    // still, so the server's last lines take the usual way.
    m_server.reset();
    platform::Animations::setEnabled(false);
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
}

platform::Window *Journey::window() const
{
    return m_app ? m_app->window() : nullptr;
}

// ---- sight

void Journey::wait(int ms)
{
    // Keeps the event loop turning instead of just sleeping, so timers, animations and network
    // replies go on. Widgets can disappear meanwhile: do not use a pointer found before a wait
    // without looking it up again.
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(500);
    }
}

// Throws when the time is up, so the code after a call can rely on the condition having been met.
void Journey::waitUntil(const std::function<bool()> &cond, const QString &what, int timeoutMs)
{
    if (!pumpUntil(cond, timeoutMs))
        fail(QStringLiteral("waited %1 s for %2").arg(timeoutMs / 1000.0).arg(what));
}

void Journey::settleFrames()
{
    // Two turns of the loop at the screen's rate: what changed has been painted.
    wait(40);
}

// Returns the top screen only when nothing is moving, and null in every other case, including a
// missing window. Callers can therefore poll it until it is not null.
platform::ViewController *Journey::settledTop() const
{
    platform::Window *w = window();
    if (!w || !w->rootViewController())
        return nullptr;
    // Nothing on the way in or out anywhere in the presentation chain.
    for (platform::ViewController *vc = w->rootViewController(); vc; vc = vc->presentedViewController()) {
        if (vc->isBeingPresented() || vc->isBeingDismissed())
            return nullptr;
        // A controller that names itself as presented would keep this loop going for ever.
        if (vc->presentedViewController() == vc)
            break;
    }
    // The screen and its containers have appeared (no push or pop under way).
    platform::ViewController *top = platform::ViewController::topViewController(w->rootViewController());
    // Going up through the parents catches a container still in transition although its top screen
    // has appeared. With no top screen the loop does not run, and the check after it returns null.
    for (platform::ViewController *vc = top; vc; vc = vc->parentViewController())
        if (vc->appearance() != platform::ViewController::Appearance::Appeared)
            return nullptr;
    if (!top || !top->isViewLoaded() || !top->view()->isVisible())
        return nullptr;
    return top;
}

QStringList Journey::visibleTexts() const
{
    QStringList out;
    platform::Window *w = window();
    if (!w)
        return out;
    for (QWidget *child : w->findChildren<QWidget *>()) {
        const QString text = shownText(child);
        if (!text.trimmed().isEmpty() && isOnScreen(child))
            out.append(text.simplified());
    }
    return out;
}

// The whole text must be equal, without trimming or partial matches. The text is compared first
// because the on-screen check walks the widget tree.
bool Journey::seesText(const QString &text) const
{
    platform::Window *w = window();
    if (!w)
        return false;
    for (QWidget *child : w->findChildren<QWidget *>())
        if (shownText(child) == text && isOnScreen(child))
            return true;
    return false;
}

void Journey::waitForText(const QString &text)
{
    waitUntil([&] { return seesText(text); }, QStringLiteral("the text \"%1\"").arg(text));
    settleFrames();
}

// Also passes at once when the text has not been shown at all, so it cannot prove that something
// came and went.
void Journey::waitForNoText(const QString &text)
{
    waitUntil([&] { return !seesText(text); }, QStringLiteral("the text \"%1\" to go").arg(text));
}

// Names need not be unique: list cells share one, and the first that is really on screen wins, in
// the order of the widget tree.
QWidget *Journey::visible(const QString &objectName) const
{
    platform::Window *w = window();
    if (!w)
        return nullptr;
    for (QWidget *child : w->findChildren<QWidget *>(objectName))
        if (isOnScreen(child))
            return child;
    return nullptr;
}

QWidget *Journey::waitForVisible(const QString &objectName)
{
    QWidget *found = nullptr;
    waitUntil(
        [&] {
            found = visible(objectName);
            return found != nullptr;
        },
        QStringLiteral("\"%1\" on screen").arg(objectName));
    return found;
}

// One sampled pixel that differs from the corner is enough to call the window drawn. A missing
// window or an empty picture counts as blank.
bool Journey::windowIsBlank() const
{
    platform::Window *w = window();
    if (!w)
        return true;
    const QImage image = w->grab().toImage();
    if (image.isNull())
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

QString Journey::screenshot(const QString &name) const
{
    return saveScreenshot(window(), QStringLiteral("journey-") + name);
}

// Text for failure messages: the presentation chain, the window's direct children with their own
// children, and at most 40 visible texts. It also works without a window, since fail() can be
// called before the app exists.
QString Journey::onScreen() const
{
    platform::Window *w = window();
    if (!w)
        return QStringLiteral("no window");
    QStringList chain;
    for (platform::ViewController *vc = w->rootViewController(); vc; vc = vc->presentedViewController()) {
        chain.append(describeController(vc));
        if (vc->presentedViewController() == vc)
            break;
    }
    QStringList layers;
    for (QObject *child : w->children())
        if (auto *layer = qobject_cast<QWidget *>(child)) {
            QStringList inside;
            for (QObject *c : layer->children())
                if (auto *cw = qobject_cast<QWidget *>(c))
                    inside.append(cw->objectName() +
                                  (cw->isVisible() ? QString() : QStringLiteral(" (hidden)")));
            layers.append(QStringLiteral("%1%2 {%3}")
                              .arg(layer->objectName(),
                                   layer->isVisible() ? QString() : QStringLiteral(" (hidden)"),
                                   inside.join(QStringLiteral(", "))));
        }
    // The placeholders are numbered by argument, not by position: layers are the fifth argument
    // but stand before the texts, which are the fourth.
    QString s =
        QStringLiteral("top screen: %1; presented: %2; window %3; layers: %5; texts: %4")
            .arg(describeController(platform::ViewController::topViewController(w->rootViewController())),
                 chain.join(QStringLiteral(" → ")),
                 windowIsBlank() ? QStringLiteral("blank") : QStringLiteral("not blank"),
                 visibleTexts().mid(0, 40).join(QStringLiteral(" | ")), layers.join(QStringLiteral("; ")));
    return s;
}

// Never returns. The picture is taken only when the app exists; the screen is described in either
// case.
void Journey::fail(const QString &what) const
{
    const QString shot = m_app ? screenshot(QStringLiteral("failure-") + currentTestName()) : QString();
    QString message = QStringLiteral("journey step failed: %1\n  %2").arg(what, onScreen());
    if (!shot.isEmpty())
        message += QStringLiteral("\n  window saved as ") + shot;
    throw JourneyStepFailed(message.toStdString());
}

// The step counter belongs to the journey, so a second walk() goes on counting and does not
// overwrite the earlier pictures.
void Journey::walk(const QList<JourneyStep> &steps)
{
    for (const JourneyStep &step : steps) {
        ++m_step;
        try {
            step.run(*this);
        } catch (const JourneyStepFailed &e) {
            // Puts the number and name of the step in front and passes the failure on, so the
            // remaining steps do not run. Other exceptions go through unchanged.
            throw JourneyStepFailed(
                QStringLiteral("step %1 (%2): ").arg(m_step).arg(step.what).toStdString() + e.what());
        }
        // The picture once what the step set going has come to rest.
        pumpUntil([this] { return settledTop() != nullptr; }, 3000);
        // A screen still moving after those three seconds is not a failure; the picture is then
        // taken as it is.
        settleFrames();
        if (windowIsBlank())
            fail(QStringLiteral("the window is blank after step %1 (%2)").arg(m_step).arg(step.what));
        // The number is padded to two digits so the files sort in order: step 3 of Booking ends in
        // "Booking-03".
        screenshot(QStringLiteral("%1-%2").arg(currentTestName()).arg(m_step, 2, 10, QLatin1Char('0')));
    }
}

// ---- input

QWidget *Journey::hitTarget(const QString &objectName, QString *why) const
{
    platform::Window *w = window();
    if (!w)
        return nullptr;
    // Separates a name that is missing or hidden from one whose widgets were all rejected. In the
    // second case the reason given is that of the last visible candidate.
    bool any = false;
    for (QWidget *child : w->findChildren<QWidget *>(objectName)) {
        if (!child->isVisible())
            continue;
        any = true;
        const QPoint c = centreInWindow(child);
        if (!w->rect().contains(c)) {
            *why = QStringLiteral("its centre is outside the window");
            continue;
        }
        if (!child->isEnabled()) {
            *why = QStringLiteral("it is disabled");
            continue;
        }
        // Where a press at its centre would go.
        QWidget *hit = w->childAt(c);
        // childAt() gives the deepest widget that takes presses, so a hit inside the target
        // counts. This is stricter than being on screen: a transparent layer above can take the
        // press while the target stays in plain view.
        if (hit == child || child->isAncestorOf(hit))
            return child;
        *why = QStringLiteral("a press at its centre reaches %1 \"%2\"")
                   .arg(hit ? QString::fromLatin1(hit->metaObject()->className()) : QStringLiteral("nothing"),
                        hit ? hit->objectName() : QString());
    }
    if (!any)
        *why = QStringLiteral("no visible widget has that name");
    return nullptr;
}

// Sent to the native window and not to a widget, so Qt finds the receiver itself and whatever lies
// on top gets the press, as with a finger.
void Journey::press(QPoint pos)
{
    QWindow *handle = window()->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, pos);
    wait(60); // a finger rests a moment
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, pos);
    settleFrames();
}

QPoint Journey::whenStill(const std::function<QWidget *()> &find, QString *why)
{
    // A user taps what has come to rest: the same place for a tenth of a second. Counted in
    // time, not in checks: on a loaded machine an animation's frames can come late, and two
    // checks between two of its frames would see a moving widget as still.
    QPoint last(-1, -1);
    QPoint found;
    QElapsedTimer restingFor;
    // For example, a centre first seen at 0 ms and found elsewhere at 48 ms starts the count
    // again, so the earliest result comes at 148 ms. The widget is looked up anew in every check,
    // so one that is replaced meanwhile does no harm.
    const bool still = pumpUntil(
        [&] {
            QWidget *w = find();
            if (!w) {
                // A widget that vanishes loses the rest it had gathered and must start over when
                // it returns.
                last = QPoint(-1, -1);
                return false;
            }
            const QPoint now = centreInWindow(w);
            if (now != last) {
                last = now;
                restingFor.start();
                wait(16);
                return false;
            }
            if (restingFor.elapsed() < 100) {
                wait(16);
                return false;
            }
            found = now;
            return true;
        },
        kWaitMs);
    // A reason left by the lookup is more exact and is kept; this one is for a target that was
    // found but kept moving.
    if (!still && why->isEmpty())
        *why = QStringLiteral("it never came to rest");
    // A negative x marks failure. It cannot be mistaken for a result, because the lookups accept
    // only centres inside the window.
    return still ? found : QPoint(-1, -1);
}

void Journey::tap(const QString &objectName)
{
    QString why;
    const QPoint at = whenStill(
        [&] {
            // Cleared in each check, so the reason reported belongs to the last one and not to an
            // obstacle that has since gone.
            why.clear();
            return hitTarget(objectName, &why);
        },
        &why);
    if (at.x() < 0)
        fail(QStringLiteral("could not tap \"%1\": %2").arg(objectName, why));
    press(at);
}

void Journey::tapText(const QString &text)
{
    QString why;
    const QPoint at = whenStill(
        [&]() -> QWidget * {
            // Asks only that the text is seen, not that its widget would get the press: a label
            // inside a button is a valid target and the press goes to whatever takes it there.
            for (QWidget *child : window()->findChildren<QWidget *>())
                if (shownText(child) == text && isOnScreen(child) && child->isEnabled())
                    return child;
            return nullptr;
        },
        &why);
    if (at.x() < 0)
        fail(QStringLiteral("could not tap the text \"%1\": %2")
                 .arg(text, why.isEmpty() ? QStringLiteral("not on screen") : why));
    press(at);
}

// Presses at once, without waiting for rest or checking what lies there; the caller answers for
// the position.
void Journey::tapAt(QPoint windowPos)
{
    press(windowPos);
}

void Journey::drag(QPoint from, QPoint to, int steps)
{
    QWindow *handle = window()->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= steps; ++i) {
        wait(16);
        // Each point is computed from the start, so rounding does not add up and the last move
        // lands exactly on the end. From (330,400) to (40,400) in 10 steps, the third is at x =
        // 330 - 290 * 3 / 10 = 243.
        QTest::mouseMove(handle, from + (to - from) * i / steps);
    }
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
    settleFrames();
}

void Journey::type(const QString &text)
{
    QWindow *handle = window()->windowHandle();
    // Typing goes to the focused widget, so a field has to be tapped first; without this check the
    // keys would be lost silently.
    if (!window()->focusWidget())
        fail(QStringLiteral("nothing has the focus to type \"%1\" into").arg(text));
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80 && ch.isPrint()) {
            QTest::keyClick(handle, char(ch.unicode()));
        } else {
            // No key for it: the input method commits it.
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            // Asked again for each character, because typing one can move the focus to another
            // field.
            QObject *target = handle->focusObject();
            if (target)
                QCoreApplication::sendEvent(target, &commit);
        }
    }
    settleFrames();
}

void Journey::key(Qt::Key k)
{
    QTest::keyClick(window()->windowHandle(), k);
    settleFrames();
}

// ---- the server's record

QJsonObject Journey::serverReply(const QString &method, const QJsonObject &params, const QString &sessionId)
{
    // The cookie is read when the request leaves, on this thread: the app's own requests
    // keep theirs.
    const QString appCookie = ConfigApi::cookie();
    // With a session id the question is put as that user; without one the cookie stays as the app
    // has set it.
    if (!sessionId.isEmpty())
        ConfigApi::setCookie(QStringLiteral("session_id=") + sessionId);
    // Made at the first call and kept for the rest of the process, so later journeys use the same
    // client.
    static LinkCaller *caller = nullptr;
    if (!caller)
        caller = new LinkCaller;
    std::optional<QJsonObject> reply;
    {
        // Puts the app's cookie back when the block ends, even if the call throws, and before
        // fail() below can leave the function.
        struct Restore {
            QString cookie;
            bool changed;
            ~Restore()
            {
                if (changed)
                    ConfigApi::setCookie(cookie);
            }
        } restore{appCookie, !sessionId.isEmpty()};
        reply = caller->call(method, params, kWaitMs);
    }
    // Only silence is a failure here. An error from the server arrives as an empty object, which
    // callers such as a check for a missing order can test.
    if (!reply)
        fail(QStringLiteral("the server did not answer %1").arg(method));
    return *reply;
}

QString Journey::sessionId() const
{
    const QVAccountPtr a = QVAccountManager::currentAccount();
    return a && a->uid >= 1 ? a->sessionId : QString();
}

QString Journey::smsCode(const QString &phone) const
{
    static const QRegularExpression line(QStringLiteral("验证码 (\\d+) → \\*+(\\d{4})$"));
    QMutexLocker lock(&g_consoleLock);
    // Newest line first, so a code that was sent again replaces the earlier one. The phone number
    // is masked but for its last four digits: "验证码 4821 → *******8000" matches 13800138000 and
    // gives "4821". Returns an empty string, without waiting, when no line fits.
    for (auto it = g_console.crbegin(); it != g_console.crend(); ++it) {
        const QRegularExpressionMatch m = line.match(*it);
        if (m.hasMatch() && phone.endsWith(m.captured(2)))
            return m.captured(1);
    }
    return {};
}

void Journey::closeUpdateOffer()
{
    // The offer is optional: if it has not come within five seconds the journey simply goes on.
    if (!pumpUntil([this] { return visible(QStringLiteral("versionCloseButton")) != nullptr; }, 5000))
        return;
    tap(QStringLiteral("versionCloseButton"));
    waitUntil([this] { return !visible(QStringLiteral("versionUpdateView")); },
              QStringLiteral("the update offer to go"));
}

devserver::Options Journey::serverOptions()
{
    // Its store in the test's sandbox, as scripts/run keeps it on disk: a restart finds
    // the users, sessions and orders it had.
    devserver::Options options = devserver::Options::forTests();
    options.dataDir = sandboxHome() + QStringLiteral("/devserver-data");
    return options;
}

void Journey::restartServer()
{
    // The ports are read while the old server still exists. Reusing them lets the app reach the
    // new server at the addresses it already has, and the same data directory brings back the
    // stored state.
    devserver::Options options = serverOptions();
    options.reqPort = m_server->reqPort();
    options.imPort = m_server->imPort();
    options.httpPort = m_server->httpPort();
    options.uploadPort = m_server->uploadPort();
    // The old server must be gone before the new one can take its ports. The pause also lets the
    // running app notice that the connection was lost.
    m_server.reset();
    wait(300);
    m_server = std::make_unique<devserver::DevServer>(options);
    if (!m_server->start())
        fail(QStringLiteral("the local server did not start again on its ports"));
}

} // namespace vesmar::test
