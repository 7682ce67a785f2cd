// vesmar: the phone client in a phone-sized window.
#include "app/AppDelegate.h"
#include "app/AppLaunch.h"
#include "app/QVTabBarController.h"
#include "platform/Dispatch.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPointer>
#include <QTimer>
#include <cstdio>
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vesmar"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VESMAR_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vesmar phone client."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("grab-first-frame"),
                      QStringLiteral("Save the tab frame's first frame as PNG (\"-\": none) and quit."),
                      QStringLiteral("file")});
    parser.process(app);

    AppDelegate delegate;
    AppLaunch::start(delegate);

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
