#include "app/AppLaunch.h"

#include "app/AppDelegate.h"
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <utility>

namespace {

// Runs `fn` once, on the next turn after the window (or any widget in it) first paints.
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QWidget *window, std::function<void()> fn)
        : QObject(window), m_window(window), m_fn(std::move(fn))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = event->type() == QEvent::Paint ? qobject_cast<QWidget *>(watched) : nullptr;
        if (widget && widget->window() == m_window && m_fn) {
            QTimer::singleShot(0, qApp, std::exchange(m_fn, {}));
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    std::function<void()> m_fn;
};

} // namespace

void AppLaunch::start(AppDelegate &delegate)
{
    delegate.didFinishLaunchingWithOptions();
    // The phone's photo library: the sample library beside the program, copied home once,
    // off the main thread once the first frame is up (the picker waits for it).
    new AfterFirstFrame(delegate.window(), [] {
        platform::photos::PhotoLibrary::installInBackground(platform::Bundle::samplePhotoLibraryPath());
    });
    platform::Application &application = platform::Application::shared();
    application.finishLaunching();
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &delegate,
                     [&application](Qt::ApplicationState s) {
                         using State = platform::Application::State;
                         const State now = application.applicationState();
                         if (s == Qt::ApplicationActive && now != State::Active) {
                             if (now == State::Background)
                                 application.enterForeground();
                             application.becomeActive();
                         } else if (s == Qt::ApplicationInactive && now == State::Active) {
                             application.resignActive();
                         } else if ((s == Qt::ApplicationHidden || s == Qt::ApplicationSuspended) &&
                                    now != State::Background) {
                             application.enterBackground();
                         }
                     });
    QTimer::singleShot(0, &delegate, [&application] {
        if (application.applicationState() != platform::Application::State::Active)
            application.becomeActive();
    });
    QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, &delegate, [&application] {
        platform::photos::PhotoLibrary::cancelInstall();
        application.terminate();
    });
}
