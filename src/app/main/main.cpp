// vesmar: the phone client in a phone-sized window.
#include "app/AppDelegate.h"
#include "app/QVTabBarController.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

// Saves the window once the tab frame has drawn its first frame, then quits (the launch
// benchmark's end point).
class FirstFrameGrabber : public QObject {
public:
    FirstFrameGrabber(QWidget *target, QWidget *window, QString path)
        : QObject(target), m_window(window), m_path(std::move(path))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [window = m_window, path = m_path] {
                if (window && !path.isEmpty() && path != QLatin1String("-"))
                    window->grab().save(path, "PNG");
                std::printf("vesmar: first frame\n");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
    QString m_path;
    bool m_done = false;
};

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

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vesmar"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vesmar phone client."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("grab-first-frame"),
                      QStringLiteral("Save the tab frame's first frame as PNG (\"-\": none) and quit."),
                      QStringLiteral("file")});
    parser.process(app);

    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    // The phone's photo library: the sample library of the build, copied home once, off the
    // main thread once the first frame is up (the picker waits for it).
#ifdef VESMAR_PHOTO_LIBRARY_DIR
    new AfterFirstFrame(delegate.window(), [] {
        platform::photos::PhotoLibrary::installInBackground(QStringLiteral(VESMAR_PHOTO_LIBRARY_DIR));
    });
#endif
    platform::Application &application = platform::Application::shared();
    application.finishLaunching();
    QObject::connect(
        &app, &QGuiApplication::applicationStateChanged, &app, [&application](Qt::ApplicationState s) {
            if (s == Qt::ApplicationActive &&
                application.applicationState() != platform::Application::State::Active) {
                if (application.applicationState() == platform::Application::State::Background)
                    application.enterForeground();
                application.becomeActive();
            } else if (s == Qt::ApplicationInactive &&
                       application.applicationState() == platform::Application::State::Active) {
                application.resignActive();
            } else if ((s == Qt::ApplicationHidden || s == Qt::ApplicationSuspended) &&
                       application.applicationState() != platform::Application::State::Background) {
                application.enterBackground();
            }
        });
    QTimer::singleShot(0, &app, [&application] {
        if (application.applicationState() != platform::Application::State::Active)
            application.becomeActive();
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&application] {
        platform::photos::PhotoLibrary::cancelInstall();
        application.terminate();
    });

    if (parser.isSet(QStringLiteral("grab-first-frame"))) {
        QVTabBarController *tab = delegate.tabBarController();
        QWidget *target = tab ? static_cast<QWidget *>(tab->view()) : delegate.window();
        new FirstFrameGrabber(target, delegate.window(), parser.value(QStringLiteral("grab-first-frame")));
    }
    const int status = app.exec();
    // Background work (picture decodes among it) finishes before Qt's fonts and plugins go.
    platform::DispatchQueue::waitForAllIdle();
    return status;
}
