#include "app/FirstFrame.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

namespace {

class FirstFrameWatcher : public QObject {
    Q_OBJECT
public:
    explicit FirstFrameWatcher(QWidget *window) : QObject(window), m_window(window)
    {
        qApp->installEventFilter(this);
    }

    bool isUp() const { return m_up; }
    void add(QObject *context, std::function<void()> fn) { m_pending.push_back({context, std::move(fn)}); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A paint of any widget in the window: the first frame is being drawn.
        if (event->type() == QEvent::Paint && !m_painted && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window) {
            m_painted = true;
            qApp->removeEventFilter(this);
            // A timer, not a posted call: it fires once the loop has handled what is
            // already queued (the rest of this frame, input), and not before it turns.
            auto *timer = new QTimer(this);
            timer->setSingleShot(true);
            connect(timer, &QTimer::timeout, this, [this, timer] {
                timer->deleteLater();
                flush();
            });
            timer->start(0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Pending {
        QPointer<QObject> context;
        std::function<void()> fn;
    };

    void flush()
    {
        m_up = true;
        // Work run here may ask for more: it runs at once now.
        for (Pending &p : std::exchange(m_pending, {}))
            if (p.context)
                p.fn();
    }

    QWidget *m_window;
    bool m_painted = false;
    bool m_up = false;
    std::vector<Pending> m_pending;
};

FirstFrameWatcher *watcherOf(QWidget *window)
{
    return window ? window->findChild<FirstFrameWatcher *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

namespace FirstFrame {

void watch(QWidget *window)
{
    if (window && !watcherOf(window))
        new FirstFrameWatcher(window);
}

void after(QWidget *window, QObject *context, std::function<void()> fn)
{
    FirstFrameWatcher *watcher = watcherOf(window);
    if (watcher && !watcher->isUp())
        watcher->add(context, std::move(fn));
    else if (context)
        fn();
}

} // namespace FirstFrame

#include "FirstFrame.moc"
