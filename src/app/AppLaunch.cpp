/*
 * Runs the launch sequence, then turns Qt's application signals into the platform application's
 * state changes. didFinishLaunchingWithOptions() runs before the delegate's window is read for the
 * photo library's first-frame wait. The delegate is the context of the connections and the timer
 * made here, so they end with it.
 */
#include "app/AppLaunch.h"

#include "app/AppDelegate.h"
#include "app/FirstFrame.h"
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/Window.h"

#include <QGuiApplication>
#include <QTimer>

void AppLaunch::start(AppDelegate &delegate)
{
    delegate.didFinishLaunchingWithOptions();
    // The phone's photo library: the sample library beside the program, copied home once,
    // off the main thread once the first frame is up (the picker waits for it).
    FirstFrame::after(delegate.window(), &delegate, [] {
        platform::photos::PhotoLibrary::installInBackground(platform::Bundle::samplePhotoLibraryPath());
    });
    platform::Application &application = platform::Application::shared();
    application.finishLaunching();
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &delegate,
                     [&application](Qt::ApplicationState s) {
                         using State = platform::Application::State;
                         // Each branch first compares with the platform's own state, so a repeated
                         // Qt signal changes nothing twice. Coming back from the background takes
                         // two steps, enterForeground() then becomeActive(); coming back from
                         // inactive takes only the second.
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
    // Qt signals only changes, so an app already active when the connection was made would not be
    // activated without this check on the event loop's first turn.
    QTimer::singleShot(0, &delegate, [&application] {
        if (application.applicationState() != platform::Application::State::Active)
            application.becomeActive();
    });
    QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, &delegate, [&application] {
        platform::photos::PhotoLibrary::cancelInstall();
        application.terminate();
    });
}
