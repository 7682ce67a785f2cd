// vesmar: the phone client in a phone-sized window.
#include "app/AppDelegate.h"
#include "app/AppLaunch.h"
#include "app/QVTabBarController.h"
#include "platform/Dispatch.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPointer>
#include <QWindow>
#include <cstdio>
#include <utility>

namespace {

// Ends the run as soon as the tab frame's first frame is out: the window's first update
// that paints the tab frame is delivered here, and once its paint and flush are done the
// window is saved (when asked) and the loop told to quit, before anything the app left for
// after its first frame (the launch benchmark's end point).
class FirstFrameGrabber : public QObject {
public:
    FirstFrameGrabber(QWidget *target, QWidget *window, QString path)
        : QObject(target), m_target(target), m_window(window), m_path(std::move(path))
    {
        qApp->installEventFilter(this);
    }
    ~FirstFrameGrabber() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_done || !m_window)
            return false;
        if (watched == m_target && event->type() == QEvent::Paint) {
            m_painted = true;
            return false;
        }
        const bool update = event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest;
        if (!update || m_delivering || (watched != m_window && watched != m_window->windowHandle()))
            return false;
        m_delivering = true;
        watched->event(event);
        m_delivering = false;
        if (m_painted) {
            m_done = true;
            qApp->removeEventFilter(this);
            if (!m_path.isEmpty() && m_path != QLatin1String("-"))
                m_window->grab().save(m_path, "PNG");
            std::printf("vesmar: first frame\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return true;
    }

private:
    QWidget *m_target;
    QPointer<QWidget> m_window;
    QString m_path;
    bool m_painted = false;
    bool m_delivering = false;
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
