// The launch benchmark's floors: a window of the phone's size, drawn once, grabbed, quit.
// Built twice: bare (Qt Widgets alone) and linked against every shared library the app
// links, so the cost of loading those libraries shows apart from the app's own work.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        if (!m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [this] {
                grab();
                QCoreApplication::exit(0);
            });
        }
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BareWindow w;
    w.resize(375, 812);
    w.show();
    return app.exec();
}
