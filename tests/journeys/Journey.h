#pragma once

// A journey: the app's real window under an X server, animations on, real timers, the
// in-process local server answering, and input only as a user gives it (presses,
// releases and keys delivered to the window at a widget's place).
//
// A step that cannot be done within its bound (20 s) throws JourneyStepFailed, which
// ends the test with what was on screen (and saves journey-failure-<test>.png).
#include "devserver/lib/DevServer.h"
#include "platform/ui/ViewController.h"

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

class AppDelegate;
class QWidget;

namespace platform {
class Window;
}

namespace vesmar::test {

struct JourneyStepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Journey;

// One step of a journey: what the user does and sees, in a line.
struct JourneyStep {
    QString what;
    std::function<void(Journey &)> run;
};

class Journey {
public:
    // Every start begins with the launch advertisement the server offers, skipped (or
    // run out, when the guide covers it).
    enum class Start {
        FirstLaunch, // a fresh install: the guide, the consent, the location question
        Returning,   // guide seen and consent given, signed out
        SignedIn,    // as Returning, with a stored session of `uid` the server knows
    };
    static constexpr int kWaitMs = 20000;

    explicit Journey(Start start = Start::FirstLaunch, qint64 uid = 10001);
    ~Journey();
    Journey(const Journey &) = delete;
    Journey &operator=(const Journey &) = delete;

    devserver::DevServer &server() { return *m_server; }
    // The statuses the app asked to exit with (declining the consent ends the app).
    QList<int> exits() const { return m_exits; }
    AppDelegate *app() const { return m_app.get(); }
    platform::Window *window() const;

    // Runs the steps in order; after each the window must show something, and its
    // picture is saved as journey-<test>-<nn>.png.
    void walk(const QList<JourneyStep> &steps);

    // Input. tap: a press and a release at the centre of the visible widget of that
    // objectName that a press there would reach; tapText: at the centre of the visible
    // widget showing that text; type: key events (input-method commits for text a
    // keyboard has no key for) to the window's focused widget.
    void tap(const QString &objectName);
    void tapText(const QString &text);
    void tapAt(QPoint windowPos);
    void type(const QString &text);
    void key(Qt::Key key);
    // A finger's drag across the window, in steps (a swipe).
    void drag(QPoint from, QPoint to, int steps = 8);

    // What the user sees. waitForScreen: T is the screen on top and its transition has
    // settled (and the window shows something).
    template <class T> T *waitForScreen()
    {
        T *screen = nullptr;
        waitUntil(
            [&] {
                screen = qobject_cast<T *>(settledTop());
                return screen != nullptr;
            },
            QStringLiteral("the screen %1 on top, settled")
                .arg(QString::fromLatin1(T::staticMetaObject.className())));
        settleFrames();
        return screen;
    }
    void waitForText(const QString &text);
    void waitForNoText(const QString &text);
    bool seesText(const QString &text) const;
    // The visible widget of that objectName, when one is on screen now.
    QWidget *visible(const QString &objectName) const;
    QWidget *waitForVisible(const QString &objectName);
    void waitUntil(const std::function<bool()> &cond, const QString &what, int timeoutMs = kWaitMs);
    // Lets real time pass with the event loop running.
    void wait(int ms);
    // The top screen once nothing is being presented, dismissed, pushed or popped.
    platform::ViewController *settledTop() const;
    // The grabbed window shows a single colour.
    bool windowIsBlank() const;
    // Saves build/screenshots/journey-<name>.png of the window; returns the path.
    QString screenshot(const QString &name) const;
    // The top screen, the presentation chain and the texts on screen, for failures.
    QString onScreen() const;
    QStringList visibleTexts() const;

    // The server's record, read as a client would: a method asked over the request link,
    // with the app's current session unless one is given. Answers the whole reply
    // {"code","msg","data"}.
    QJsonObject serverReply(const QString &method, const QJsonObject &params = {},
                            const QString &sessionId = QString());
    // The app's current session id ("" when signed out).
    QString sessionId() const;
    // The last SMS code the server showed on its console for that phone.
    QString smsCode(const QString &phone) const;

    // A returning start offers the server's newer version over home: closed, as a user
    // who does not update closes it (when it comes within a few seconds).
    void closeUpdateOffer();
    // The server stops (every connection drops) and starts again on the same ports,
    // keeping its store.
    void restartServer();

private:
    static devserver::Options serverOptions();
    void passLaunchAd();
    void settleFrames();
    int m_step = 0;
    [[noreturn]] void fail(const QString &what) const;
    QWidget *hitTarget(const QString &objectName, QString *why) const;
    QPoint whenStill(const std::function<QWidget *()> &find, QString *why);
    void press(QPoint pos);

    std::unique_ptr<devserver::DevServer> m_server;
    std::unique_ptr<AppDelegate> m_app;
    QList<int> m_exits;
};

} // namespace vesmar::test
