// The launch benchmark's floors: a window of the phone's size, drawn once, grabbed, quit.
// Built twice: bare (Qt Widgets alone) and linked against every shared library the app
// links, so the cost of loading those libraries shows apart from the app's own work.
// The window draws one line of Latin and Chinese text, as the first frame of any Chinese
// screen must: the font configuration is read and both faces are opened and drawn from.
// With --blank it draws no text (for the record: what the text itself costs).
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
public:
    explicit BareWindow(bool text) : m_text(text) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (m_text) {
            QFont font = p.font();
            font.setPixelSize(16);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QRect(0, 380, width(), 40), Qt::AlignCenter, QStringLiteral("Vesmar 12:30 首页 组队"));
        }
        if (!m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [this] {
                grab();
                QCoreApplication::exit(0);
            });
        }
    }

private:
    bool m_text;
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BareWindow w(!app.arguments().contains(QStringLiteral("--blank")));
    w.resize(375, 812);
    w.show();
    return app.exec();
}
