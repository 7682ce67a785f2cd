// The picker's grid over a 1,000-picture album, scrolled from its top to its end one row
// at a time; each step waits until every square on screen shows its final thumbnail.
// Thumbnails are decoded on the image manager's pool, requests of cells that left are
// cancelled and decoded thumbnails are kept under a byte cap.
// Floor: a plain widget that, for the same steps, decodes the squares entering the view
// at the same size on the main thread and paints the screenful.
// Last line: "grid/floor ratio X.XX (step Y.YY ms, thumbnails Z MiB)".
#include "BenchSupport.h"
#include "photopicker/QVPhotoPickerConfig.h"
#include "photopicker/QVPhotoPickerPicListCell.h"
#include "photopicker/QVPhotoPickerPicListVC.h"
#include "platform/Animations.h"
#include "platform/Sandbox.h"
#include "platform/Screen.h"
#include "platform/photos/ImageManager.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

constexpr int kPictures = 1000;

QString libraryDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/PickerGridLibrary");
}

// 1,000 camera-like JPEGs of 480 x 480, written once into the build tree.
void ensureLibrary()
{
    bench::ensurePictures(libraryDir(), kPictures, 480);
}

using bench::pumpUntil;

// The floor: decoded squares painted by a plain widget.
class Squares : public QWidget {
public:
    QList<QImage> images;
    double side = 0;
    int columns = 4;
    double offset = 0;
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        for (int i = 0; i < images.size(); ++i) {
            const QRectF r(2 + (i % columns) * (side + 3), (i / columns) * (side + 3) - offset, side, side);
            p.drawImage(r, images[i]);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ensureLibrary();
    QTemporaryDir home;
    platform::Sandbox::setHome(home.path());
    platform::Animations::setEnabled(false);
    platform::photos::PhotoLibrary::shared().setRoot(libraryDir());
    auto &images = platform::photos::ImageManager::defaultManager();

    // The grid.
    platform::Window window;
    auto *host = new platform::ViewController;
    window.setRootViewController(host);
    window.makeKeyAndVisible();
    auto config = std::make_shared<QVPhotoPickerConfig>();
    config->setType(0);
    config->setMaxNum(9);
    config->setVideoMaxNum(0);
    auto *grid = new QVPhotoPickerPicListVC;
    grid->setConfig(config);
    auto *nav = new platform::NavigationController(grid);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    host->presentViewController(nav, false);
    if (!pumpUntil([&] { return grid->allArray().size() == kPictures; })) {
        std::fprintf(stderr, "bench_picker_grid: the album did not load\n");
        return 1;
    }
    auto *cv = grid->photoListView();
    auto settled = [&] {
        images.waitForPool();
        QCoreApplication::processEvents();
        if (images.pendingRequestCount() != 0)
            return false;
        for (auto *c : cv->visibleCells())
            if (auto *cell = qobject_cast<QVPhotoPickerPicListCell *>(c);
                cell && cell->imageView()->image().isNull())
                return false;
        return true;
    };
    cv->setContentOffset(QPointF(0, 0));
    pumpUntil(settled);
    images.reset(); // start cold: nothing decoded yet
    cv->reloadData();
    pumpUntil(settled);
    const double side = QVPhotoPickerPicListVC::itemSide(platform::Screen::width(), config->rowCount());
    const double row = side + 3;
    const double end = cv->maximumContentOffset().y();
    const int steps = int(std::ceil(end / row));
    QElapsedTimer t;
    t.start();
    for (int s = 1; s <= steps; ++s) {
        cv->setContentOffset(QPointF(0, std::min(end, s * row)));
        if (!pumpUntil(settled)) {
            std::fprintf(stderr, "bench_picker_grid: step %d did not settle\n", s);
            return 1;
        }
        cv->repaint();
    }
    const double gridMs = double(t.nsecsElapsed()) / 1e6 / steps;
    const double cacheMiB = double(images.peakCacheBytes()) / (1024.0 * 1024.0);

    // The floor: the same screenful, the squares that enter decoded at the same size.
    const QSizeF target = QSizeF(side, side) * config->clarityScale();
    Squares floor;
    floor.side = side;
    floor.columns = int(config->rowCount());
    floor.resize(cv->size());
    floor.show();
    QStringList files = QDir(libraryDir()).entryList(QDir::Files, QDir::Name);
    const int perRow = floor.columns;
    const int visibleRows = int(std::ceil(cv->height() / row)) + 1;
    auto decode = [&](int index) {
        QImageReader reader(QDir(libraryDir()).filePath(files[index]));
        const QSize full = reader.size();
        const double sc =
            std::min(1.0, std::max(target.width() / full.width(), target.height() / full.height()));
        reader.setScaledSize(QSize(int(std::ceil(full.width() * sc)), int(std::ceil(full.height() * sc))));
        return reader.read();
    };
    QList<QImage> window0;
    for (int i = 0; i < visibleRows * perRow && i < kPictures; ++i)
        window0.append(decode(i));
    floor.images = window0;
    QElapsedTimer f;
    f.start();
    for (int s = 1; s <= steps; ++s) {
        // One row leaves, one enters.
        for (int k = 0; k < perRow; ++k)
            if (!floor.images.isEmpty())
                floor.images.removeFirst();
        const int first = (s + visibleRows - 1) * perRow;
        for (int k = 0; k < perRow; ++k)
            if (first + k < kPictures)
                floor.images.append(decode(first + k));
        floor.repaint();
        QCoreApplication::processEvents();
    }
    const double floorMs = double(f.nsecsElapsed()) / 1e6 / steps;
    std::printf("steps %d, grid %.2f ms, floor %.2f ms per step\n", steps, gridMs, floorMs);
    std::printf("grid/floor ratio %.2f (step %.2f ms, thumbnails %.1f MiB)\n", gridMs / floorMs, gridMs,
                cacheMiB);
    return 0;
}
