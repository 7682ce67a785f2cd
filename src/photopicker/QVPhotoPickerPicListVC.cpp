/*
 * Runs a photo picking screen from permission to hand-over. viewDidLoad builds the manager, then
 * the views, then starts loading; the album walk runs on a worker and returns to the main thread,
 * where showList replaces m_allArray, the array behind the grid. Taps and sweeps both end in
 * tapItem, which changes the selection held by m_manager and updates squares and bar. The album
 * list and the preview get the same manager, so their changes appear here when they report back.
 * Done takes one of two routes chosen by the config, gives the result to the delegate and closes
 * the screen.
 */
#include "photopicker/QVPhotoPickerPicListVC.h"

#include "core/util/QVFileManagerHelper.h"
#include "model/QVPhotoPickerHelper.h"
#include "photopicker/PickedPictures.h"
#include "photopicker/QVPhotoPickerConstants.h"
#include "photopicker/QVPhotoPickerManager.h"
#include "platform/Dispatch.h"
#include "platform/Screen.h"
#include "platform/UserDefaults.h"
#include "platform/photos/MediaFiles.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "ui/UIViewQVHUD.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/shell/SystemSettings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <cmath>

using platform::IndexPath;
using PhotoItemPtr = std::shared_ptr<QVPhotoItem>;

QVPhotoPickerPicListVC::QVPhotoPickerPicListVC(QObject *parent) : platform::ViewController(parent)
{
    setObjectName(QStringLiteral("QVPhotoPickerPicListVC"));
}

QVPhotoPickerPicListVC::~QVPhotoPickerPicListVC() = default;

QVPhotoPickerPicListVCDelegate *QVPhotoPickerPicListVC::delegate() const
{
    // The guard turns null when a QObject delegate is destroyed, and the raw pointer is then no
    // longer handed out. A delegate that is not a QObject cannot be tracked, so it must outlive
    // this screen or be reset.
    if (m_delegateIsObject && !m_delegateGuard)
        return nullptr;
    return m_delegate;
}

void QVPhotoPickerPicListVC::setDelegate(QVPhotoPickerPicListVCDelegate *d)
{
    m_delegate = d;
    // The delegate interface does not derive from QObject, so only a run-time cast can tell
    // whether the object behind it does. Passing null clears all three fields.
    auto *object = dynamic_cast<QObject *>(d);
    m_delegateIsObject = object != nullptr;
    m_delegateGuard = object;
}

// Takes 3 points per column plus 1 (odd width) or 2 (even width) off the screen width and divides
// the rest by the columns. With 4 columns, 375 gives (375 - 13) / 4 = 90.5 and 414 gives (414 -
// 14) / 4 = 100.
double QVPhotoPickerPicListVC::itemSide(double W, qint64 n)
{
    if (n <= 0)
        return 0;
    const double e = (qint64(W) % 2 == 1) ? 1 : 2;
    return (W - (3.0 * double(n) + e)) / double(n);
}

void QVPhotoPickerPicListVC::viewDidLoad()
{
    // The manager and the views below read the config, so a host that set none gets a default one
    // before they are built.
    if (!m_config)
        m_config = std::make_shared<QVPhotoPickerConfig>();
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("所有照片"));
    navigationItem()->setTitle(QStringLiteral("所有照片"));

    auto *back = new platform::Button;
    back->setObjectName(QStringLiteral("navLeftBtn"));
    back->setFixedSize(40, 44);
    back->setImageNamed(QStringLiteral("icon_nav_back_normal"), platform::ControlState::Normal);
    back->setImageNamed(QStringLiteral("icon_nav_back_high"), platform::ControlState::Highlighted);
    back->setClickedHandler([this] { navLeftClick(); });
    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(back, this));

    auto *albums = new platform::Button;
    albums->setObjectName(QStringLiteral("navRightBtn"));
    albums->setFixedSize(44, 44);
    albums->setImageNamed(QStringLiteral("icon_photo_picker_nav_brand_normal"),
                          platform::ControlState::Normal);
    albums->setImageNamed(QStringLiteral("icon_photo_picker_nav_brand_selected"),
                          platform::ControlState::Highlighted);
    albums->setImageEdgeInsets(QMarginsF());
    albums->setClickedHandler([this] { navRightClick(); });
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(albums, this));

    // The order matters: createUI reads the manager for the bar, refreshBar needs that bar, and
    // loadData uses the manager and puts its activity display on the finished view.
    setupPhotoPickerManager();
    createUI();
    if (!m_lastSelectedList.isEmpty())
        refreshBar();
    loadData();
}

// Creates a new manager and puts the host's earlier selection back into it. Network items and
// camera videos go in as one batch through the local-photo call; the others are then added one by
// one in their given order.
void QVPhotoPickerPicListVC::setupPhotoPickerManager()
{
    m_manager = std::make_shared<QVPhotoPickerManager>();
    m_manager->setConfiguration(m_config);
    if (m_lastSelectedList.isEmpty())
        return;
    QList<PhotoItemPtr> local;
    for (const PhotoItemPtr &item : m_lastSelectedList)
        if (item->type() == QVPhotoItem::kTypeNetwork || item->type() == QVPhotoItem::kTypeCameraVideo)
            local.append(item);
    m_manager->addLocalImagePhotoWithList(local);
    // The contains test compares shared pointers, so it skips exactly the objects already passed
    // in the batch, not equal-looking items.
    for (const PhotoItemPtr &item : m_lastSelectedList)
        if (!local.contains(item))
            m_manager->selectedListAddPhotoModel(item);
}

void QVPhotoPickerPicListVC::createUI()
{
    m_panGesView = new platform::View(view());
    m_panGesView->setObjectName(QStringLiteral("panGesView"));
    const unsigned viewType = m_config->selectedStatusViewType();
    // View type 2 has no bottom bar. m_bottomBarView stays null then, which is why layoutScreen
    // and refreshBar test it.
    if (viewType != 2) {
        m_bottomBarView = new QVPhotoPickerBarView(QRect(), false, false, m_manager->configuration(), view());
        m_bottomBarView->setDelegate(this);
        m_bottomBarView->configOriginalBtnSelected(m_manager->isOriginal());
    }
    const double W = platform::Screen::width();
    // At least one column is forced here, so the division for the square's side has a valid count
    // even if the config says 0.
    const qint64 n = std::max<qint64>(1, m_config->rowCount());
    const double side = itemSide(W, n);
    platform::CollectionViewFlowLayout layout;
    layout.itemSize = QSizeF(side, side);
    // The gap between columns, set next, shares out what the squares and the two side insets of 2
    // leave. For width 414 and 4 squares of 100 that is (414 - 4 - 400) / 3, about 3.333. Taking
    // off 0.001 keeps the row's total just under the width, so rounding cannot push the last
    // square to the next row.
    layout.minimumLineSpacing = 3;
    // The phone's flow layout spreads what is left of a row over its gaps.
    layout.minimumInteritemSpacing =
        n > 1 ? std::max(0.0, (W - 4 - side * double(n)) / double(n - 1) - 0.001) : 0;
    layout.sectionInset = QMarginsF(2, 0, 2, 0);
    layout.headerReferenceSize = QSizeF(W, 3);
    layout.footerReferenceSize = QSizeF(W, 3);
    m_photoListView = new platform::CollectionView(layout, m_panGesView);
    m_photoListView->setObjectName(QStringLiteral("photoListView"));
    m_photoListView->setBackgroundColor(Qt::white);
    m_photoListView->setAlwaysBounceVertical(true);
    m_photoListView->registerCell(QVPhotoPickerPicListCell::kReuseIdentifier,
                                  [] { return new QVPhotoPickerPicListCell; });
    m_photoListView->setDataSource(this);
    m_photoListView->setDelegate(this);
    // Sweeping picks several items in one movement, so it is set up only where a bar exists and at
    // least two items are allowed.
    if (viewType != 2 && m_config->maxNum() >= 2) {
        m_pan = new platform::PanGestureRecognizer(m_panGesView, [this](platform::GestureRecognizer *g) {
            if (!m_photoListView)
                return;
            // The finger's place is relative to the visible part of the grid, while item frames
            // are in content coordinates. Adding the scroll offset converts it: y 100 with the
            // grid scrolled by 600 becomes 700.
            const QPointF inGrid = g->locationInView(m_photoListView) + m_photoListView->contentOffset();
            onPanForSelection(g->state(), inGrid);
        });
    }
    view()->setLayoutHandler([this](platform::View *) { layoutScreen(); });
    layoutScreen();
}

// Stacks the grid above the bar and is called again by the view's layout handler. On a view 812
// high with a bottom safe area, the bar starts at 812 - 34 - 50 = 728 and the grid ends there;
// without a bar the grid takes the full height.
void QVPhotoPickerPicListVC::layoutScreen()
{
    const QRect r = view()->rect();
    int gridBottom = r.height();
    if (m_bottomBarView) {
        const bool fullScreenPhone = platform::Screen::safeAreaInsets().bottom() > 0;
        const int raise = fullScreenPhone ? 34 : 0;
        m_bottomBarView->setGeometry(0, r.height() - raise - 50, r.width(), 50);
        gridBottom = r.height() - raise - 50;
    }
    if (m_panGesView)
        m_panGesView->setGeometry(0, 0, r.width(), std::max(0, gridBottom));
    // The grid is a child of the sweep view, so it takes that view's rect, whose size was set just
    // above.
    if (m_photoListView && m_panGesView)
        m_photoListView->setGeometry(m_panGesView->rect());
}

// Shows the activity display and asks for library access. It is taken down by showAccessRefused or
// by showList, depending on the answer.
void QVPhotoPickerPicListVC::loadData()
{
    QVHUD::qv_showActivity(view());
    QPointer<QVPhotoPickerPicListVC> self(this);
    platform::photos::PhotoLibrary::requestAuthorization([self](int status) {
        // The answer is moved to the main thread before the screen is touched. The screen may have
        // been closed meanwhile, so the guarded pointer is tested there.
        platform::Dispatch::toMain([self, status] {
            if (!self)
                return;
            if (status != platform::photos::AuthorizationStatusAuthorized)
                self->showAccessRefused();
            else
                self->getAlbumItemListWithFirstLoad(true);
        });
    });
}

// Ends the loading state without a list: the album button goes, since there is nothing to browse,
// a placeholder fills the view and an alert leads to the system settings.
void QVPhotoPickerPicListVC::showAccessRefused()
{
    QVHUD::qv_hideHUD(view());
    setTitle(QStringLiteral("所有照片"));
    navigationItem()->setTitle(QStringLiteral("所有照片"));
    navigationItem()->setRightBarButtonItem(nullptr);
    UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(
        view(), QVPlaceholderTypeNoData, QStringLiteral("无法访问相册 请在设置-隐私-相册中允许访问相册"),
        nullptr);
    SystemSettings::registerApp();
    auto *alert = platform::AlertController::alertControllerWithTitle(
        QStringLiteral("无法访问相册"), QStringLiteral("请在设置-隐私-相册中允许访问相册"),
        platform::AlertController::Style::Alert);
    alert->setObjectName(QStringLiteral("accessAlert"));
    alert->addAction(
        platform::AlertAction::actionWithTitle(QStringLiteral("确定"), platform::AlertAction::Style::Default,
                                               [](platform::AlertAction *) { SystemSettings::open(); }));
    presentViewController(alert, true);
}

// Works in two passes. The first loads the album it is given and shows it, then starts a second
// pass with isFirst false. That pass walks the albums again through the manager, but its callback
// returns at once, so the chain ends there.
void QVPhotoPickerPicListVC::getAlbumItemListWithFirstLoad(bool isFirst)
{
    QPointer<QVPhotoPickerPicListVC> self(this);
    // The worker holds its own share of the manager, which therefore stays alive if the screen is
    // closed during the walk. The screen itself is held only weakly.
    const auto manager = m_manager;
    // The album walk and the first list are built off the main thread; the screen is
    // touched only back on the main thread.
    platform::DispatchQueue::concurrent(QStringLiteral("com.vesmar.photopicker.albums"))
        ->async([self, manager, isFirst] {
            manager->getAllPhotoAlbums(
                [self, manager, isFirst](const std::shared_ptr<QVAlbumItem> &album) {
                    if (!isFirst)
                        return;
                    manager->getPhotoListWithAlbum(
                        album, [self, album](const QList<PhotoItemPtr> &all, const QList<PhotoItemPtr> &,
                                             const QList<PhotoItemPtr> &, const QList<PhotoItemPtr> &,
                                             const PhotoItemPtr &first) {
                            platform::Dispatch::toMain([self, album, all, first]() mutable {
                                if (!self)
                                    return;
                                // The album is recorded before its list is shown, so albumItem()
                                // and allArray() change in the same main-thread step.
                                self->m_albumItem = album;
                                self->showList(std::move(all), first);
                                self->getAlbumItemListWithFirstLoad(false);
                            });
                        });
                },
                nullptr, isFirst);
        });
}

// Loads the list of m_albumItem, which the caller must have set. Only the full list and the first
// selected item of the answer are used.
void QVPhotoPickerPicListVC::getPhotoList()
{
    QPointer<QVPhotoPickerPicListVC> self(this);
    m_manager->getPhotoListWithAlbum(m_albumItem,
                                     [self](const QList<PhotoItemPtr> &all, const QList<PhotoItemPtr> &,
                                            const QList<PhotoItemPtr> &, const QList<PhotoItemPtr> &,
                                            const PhotoItemPtr &first) {
                                         platform::Dispatch::toMain([self, all, first]() mutable {
                                             if (self)
                                                 self->showList(std::move(all), first);
                                         });
                                     });
}

// Installs a new list and picks the starting position. The first selected item is centred if the
// list contains it; otherwise the grid starts at its end when dates are not reversed, or stays
// where the reload left it. Must run on the main thread.
void QVPhotoPickerPicListVC::showList(QList<PhotoItemPtr> all, const PhotoItemPtr &firstSelected)
{
    // After the swap the parameter holds the previous list, which is what the block below disposes
    // of.
    m_allArray.swap(all);
    // The album's former records (ten thousand in a large one) are freed on a worker:
    // here they would cost the frame in which the new list lands.
    if (!all.isEmpty()) {
        // Moving the list into a shared holder lets the worker drop the references without a copy
        // being made here. Items still held elsewhere, such as in the selection, survive.
        auto former = std::make_shared<QList<PhotoItemPtr>>(std::move(all));
        platform::DispatchQueue::concurrent(QStringLiteral("com.vesmar.photopicker.albums"))->async([former] {
            former->clear();
        });
    }
    QVHUD::qv_hideHUD(view());
    // The reload comes before the scrolling below, because the target row belongs to the new list
    // and the grid must know its new count first.
    m_photoListView->reloadData();
    m_photoListView->setAlpha(0.3);
    QPointer<platform::CollectionView> grid(m_photoListView);
    // The grid waits 0.1 seconds at 0.3 opacity and then rises to 1 over 0.2 seconds; halfway it
    // is at 0.3 + 0.35 = 0.65.
    platform::Dispatch::after(0.1, m_photoListView, [grid] {
        if (grid)
            platform::Animator::animate(0.2, grid, [grid](double t) { grid->setAlpha(0.3 + 0.7 * t); });
    });
    // If no animation is going to run, full opacity is set at once, so the grid does not stay
    // dimmed.
    if (!platform::Animator::willAnimate(true, 0.2))
        m_photoListView->setAlpha(1.0);
    using Pos = platform::CollectionView::ScrollPosition;
    const int firstRow = firstSelected ? int(m_allArray.indexOf(firstSelected)) : -1;
    if (firstRow >= 0)
        m_photoListView->scrollToItem(IndexPath{0, firstRow}, Pos::CenteredVertically, false);
    else if (!m_config->reverseDate() && !m_allArray.isEmpty())
        m_photoListView->scrollToItem(IndexPath{0, int(m_allArray.size()) - 1}, Pos::Bottom, false);
}

// Finds the row by pointer identity with a linear search; -1 means the item is not in the current
// list, for instance after a change of album.
int QVPhotoPickerPicListVC::dateItem(const PhotoItemPtr &item) const
{
    return int(m_allArray.indexOf(item));
}

std::optional<int> QVPhotoPickerPicListVC::numberOfSections(platform::CollectionView *)
{
    return 1;
}

int QVPhotoPickerPicListVC::numberOfItemsInSection(platform::CollectionView *, int)
{
    return int(m_allArray.size());
}

platform::CollectionViewCell *QVPhotoPickerPicListVC::cellForItem(platform::CollectionView *cv,
                                                                  const IndexPath &ip)
{
    // value() yields a null pointer for a row outside the list instead of failing, and the check
    // below then returns the cell unconfigured.
    const PhotoItemPtr item = m_allArray.value(ip.row);
    auto *cell = qobject_cast<QVPhotoPickerPicListCell *>(
        cv->dequeueReusableCell(QVPhotoPickerPicListCell::kReuseIdentifier));
    if (!cell || !item)
        return cell;
    item->setRowCount(m_config->rowCount());
    // Marks the item as having been given a cell. The download callbacks test this flag before
    // they reload its square.
    item->setDateCellIsVisible(true);
    // A reused cell may still carry earlier links, so manager and delegate are set before the item
    // is configured.
    cell->setManager(m_manager);
    cell->setDelegate(this);
    cell->configPicListCell(item, m_manager->selectedStatus(), m_config->selectedStatusViewType());
    return cell;
}

void QVPhotoPickerPicListVC::didEndDisplayingCell(platform::CollectionView *,
                                                  platform::CollectionViewCell *cell, const IndexPath &)
{
    if (auto *c = qobject_cast<QVPhotoPickerPicListCell *>(cell))
        c->cancelRequest();
}

void QVPhotoPickerPicListVC::didSelectItem(platform::CollectionView *cv, const IndexPath &ip)
{
    // The grid keeps no selection of its own; what is picked is recorded in the items and the
    // manager, and tapItem decides what a tap means.
    cv->deselectItem(ip);
    tapItem(ip);
}

void QVPhotoPickerPicListVC::showLimitAlert(const QString &title)
{
    // One alert at a time: a sweep across several squares beyond the limit would otherwise present
    // one for each. The pointer is cleared by the button and also turns null if the alert is
    // destroyed.
    if (m_warningAlertCtl)
        return;
    auto *alert = platform::AlertController::alertControllerWithTitle(
        title, QString(), platform::AlertController::Style::Alert);
    alert->setObjectName(QStringLiteral("warningAlertCtl"));
    QPointer<QVPhotoPickerPicListVC> self(this);
    alert->addAction(platform::AlertAction::actionWithTitle(
        QStringLiteral("我知道了"), platform::AlertAction::Style::Default, [self](platform::AlertAction *) {
            if (self)
                self->m_warningAlertCtl = nullptr;
        }));
    m_warningAlertCtl = alert;
    presentViewController(alert, true);
}

// Decides what touching a square does, for taps and sweeps alike. The order of the tests matters:
// cloud items are never picked before their download, preview-only items skip the limits, and
// removing an item comes before the limit checks so that it still works when the selection is
// full.
void QVPhotoPickerPicListVC::tapItem(const IndexPath &ip)
{
    auto *cell = qobject_cast<QVPhotoPickerPicListCell *>(m_photoListView->cellForItem(ip));
    // A square without a live cell falls back to the list, so the item can still be handled.
    const PhotoItemPtr item = cell ? cell->photoItem() : m_allArray.value(ip.row);
    if (!item)
        return;
    const unsigned viewType = m_config->selectedStatusViewType();
    if (item->isICloud()) {
        if (m_config->downloadICloudAsset()) {
            // An item already downloading is left alone, so repeated taps do not start a second
            // request.
            if (!item->iCloudDownloading() && cell)
                cell->startRequestICloudAsset();
        } else {
            QVHUD::qv_showError(view(), QStringLiteral("尚未从iCloud上下载，请至系统相册下载完毕后选择"),
                                1.2);
        }
        return;
    }
    if (viewType == 2 || (viewType == 1 && item->subType() == 1)) {
        // Picked alone and shown in the preview.
        m_manager->clearSelectedData();
        m_manager->selectedListAddPhotoModel(item);
        pushPreview({item});
        return;
    }
    if (item->selected()) {
        // The images kept for a picked item are dropped along with the selection. The whole
        // visible part is then reloaded, because the numbers on other badges may change.
        item->setThumbPhoto(QImage());
        item->setPreviewPhoto(QImage());
        m_manager->selectedListdeletePhotoModel(item);
        reloadVisibleItems();
        refreshBar();
        return;
    }
    // A non-empty text is the manager's reason for refusing this item. It is shown as is, and the
    // selection stays unchanged.
    const QString text = m_manager->maximumOfJudgment(item);
    if (!text.isEmpty()) {
        showLimitAlert(text);
        return;
    }
    // Read before the item is added, so that the comparison at the end can tell whether this pick
    // changed the state. In the one-kind states an item of the other kind is ignored without a
    // message.
    const unsigned status = m_manager->selectedStatus();
    if (status == QVPhotoPickerManager::StatusVideosOnly && item->subType() != 1)
        return;
    if (status == QVPhotoPickerManager::StatusPhotosOnly && item->subType() != 0)
        return;
    if (status == QVPhotoPickerManager::StatusFull) {
        // The message with the count is used when kinds are picked together or the config type is
        // 0 or 1; with a maximum of 9 it names 9 photos. Other types get a general text.
        if (m_config->selectTogether() || m_config->type() == 0 || m_config->type() == 1)
            showLimitAlert(
                QString::asprintf("你最多只能选择%lld张照片", static_cast<long long>(m_config->maxNum())));
        else
            showLimitAlert(QStringLiteral("已达到最大选择上限"));
        return;
    }
    // Keeps the image already on screen as the item's thumbnail, which finishWithoutOperation
    // later writes out. Without a cell the item's thumbnail is left as it was.
    if (cell)
        item->setThumbPhoto(cell->imageView()->image().toImage());
    m_manager->selectedListAddPhotoModel(item);
    if (cell)
        cell->configSelectedStatus(true);
    // A changed state affects how the other squares are drawn, since cellForItem passes it to each
    // cell. If it is unchanged, updating the tapped cell is enough.
    if (m_manager->selectedStatus() != status)
        reloadVisibleItems();
    refreshBar();
}

// Toggles each square the finger enters. The last square is remembered, so many reports from
// inside it count once, while going from A to B and back to A toggles A twice.
void QVPhotoPickerPicListVC::onPanForSelection(platform::GestureRecognizer::State state, const QPointF &p)
{
    if (!m_photoListView)
        return;
    for (const IndexPath &ip : m_photoListView->indexPathsForVisibleItems()) {
        const QRectF f = m_photoListView->frameForItem(ip);
        // Both point and frame are in content coordinates. In a gap between squares nothing
        // matches and the last square stays remembered, so returning to it does not toggle it
        // again.
        const bool inside =
            p.x() >= f.left() && p.x() <= f.right() && p.y() >= f.top() && p.y() <= f.bottom();
        if (!inside)
            continue;
        if (!m_lastGesIndexPath || !(*m_lastGesIndexPath == ip))
            tapItem(ip);
        m_lastGesIndexPath = ip;
    }
    // Forgetting the square at the end lets the next sweep start on the same one.
    if (state == platform::GestureRecognizer::State::Ended)
        m_lastGesIndexPath.reset();
}

// Sends the visible squares through cellForItem again, which picks up the current selection state
// without rebuilding the whole grid.
void QVPhotoPickerPicListVC::reloadVisibleItems()
{
    m_photoListView->reloadItems(m_photoListView->indexPathsForVisibleItems());
}

void QVPhotoPickerPicListVC::refreshBar()
{
    if (!m_bottomBarView)
        return;
    m_bottomBarView->refreshBarViewStateWithAllListCount(
        m_manager->selectedCount(), m_manager->selectedPhotoCount(), m_manager->selectedVideoArray().size(),
        m_config->photoCanEdit(), m_config->videoCanEdit());
}

// The album list works on the same manager and reports a choice through didAlbumListSelectAlbum.
void QVPhotoPickerPicListVC::navRightClick()
{
    auto *list = new QVPhotoPickerAlbumListVC;
    list->setManager(m_manager);
    list->setDelegate(this);
    list->setIsPush(m_isPush);
    if (auto *nav = navigationController())
        nav->pushViewController(list, true);
}

void QVPhotoPickerPicListVC::navLeftClick()
{
    close();
}

// Leaves the way the screen was opened: popped from the navigation stack if it was pushed,
// dismissed otherwise.
void QVPhotoPickerPicListVC::close()
{
    if (m_isPush) {
        if (auto *nav = navigationController())
            nav->popViewController(true);
        return;
    }
    dismissViewController(true);
}

void QVPhotoPickerPicListVC::didAlbumListSelectAlbum(const std::shared_ptr<QVAlbumItem> &album)
{
    // Set before getPhotoList, which reads the album from this field. The album is dereferenced
    // here, so it must not be null.
    m_albumItem = album;
    setTitle(album->albumName());
    navigationItem()->setTitle(album->albumName());
    getPhotoList();
}

void QVPhotoPickerPicListVC::picListCellRequestICloudAssetComplete(QVPhotoPickerPicListCell *cell)
{
    const PhotoItemPtr item = cell->photoItem();
    if (!item || !item->dateCellIsVisible())
        return;
    const int row = dateItem(item);
    // The row is missing if another album was opened during the download. Nothing is reloaded
    // then, but the item is still reported to the manager.
    if (row >= 0)
        m_photoListView->reloadItems({IndexPath{int(item->dateSection()), row}});
    m_manager->addICloudModel(item);
}

// Flips the flag in the manager, which the done step reads, and stores the new value in the user
// defaults.
void QVPhotoPickerPicListVC::bottomBarDidClickOriginalBtn()
{
    m_manager->setIsOriginal(!m_manager->isOriginal());
    auto &defaults = platform::UserDefaults::standard();
    defaults.setBool(m_manager->isOriginal(), KXUserDefaultsKeyOfPhotoPickerOrigianl);
    defaults.synchronize();
}

// An empty selection opens nothing, and the answer is true in both cases.
std::optional<bool> QVPhotoPickerPicListVC::bottomBarDidClickPreviewBtn()
{
    if (!m_manager->selectedArray().isEmpty())
        pushPreview(m_manager->selectedArray());
    return true;
}

// Returns null and creates nothing without a navigation controller or items. The preview shares
// the manager, so picks made there count here, and it starts at the first item.
QVPhotoPickerPreviewVC *QVPhotoPickerPicListVC::pushPreview(const QList<PhotoItemPtr> &items)
{
    platform::NavigationController *nav = navigationController();
    if (!nav || items.isEmpty())
        return nullptr;
    auto *preview = new QVPhotoPickerPreviewVC;
    preview->setDelegate(this);
    preview->setManager(m_manager);
    preview->setModelArray(items);
    preview->setCurrentModelIndex(0);
    nav->pushViewController(preview, true);
    return preview;
}

void QVPhotoPickerPicListVC::photoPickerPreviewDidPop()
{
    // The preview may have changed the selection of items anywhere in the list, so the whole grid
    // is reloaded along with the bar.
    m_photoListView->reloadData();
    refreshBar();
}

void QVPhotoPickerPicListVC::photoPickerPreviewDidClickOriginalBtn()
{
    // The flag is not flipped here, unlike in the bar's own handler; the manager's present value
    // is simply stored.
    auto &defaults = platform::UserDefaults::standard();
    defaults.setBool(m_manager->isOriginal(), KXUserDefaultsKeyOfPhotoPickerOrigianl);
    defaults.synchronize();
    m_bottomBarView->configOriginalBtnSelected(m_manager->isOriginal());
}

void QVPhotoPickerPicListVC::photoPickerPreviewDidClickSendBtn()
{
    // Runs through the same entry as the bar's button, so the guard against a second run covers
    // both.
    bottomBarDidClickDoneBtn();
}

void QVPhotoPickerPicListVC::photoPickerPreviewDownLoadICloudAssetCompletePhoto(const PhotoItemPtr &item)
{
    if (!item)
        return;
    // A request id of 0 means none is pending. The cancelling comes before the visibility test, so
    // the id is also cleared for items that never had a square.
    if (item->iCloudRequestID() != 0) {
        QVPhotoPickerHelper::cancelImageRequest(item->iCloudRequestID());
        item->setICloudRequestID(0);
    }
    if (!item->dateCellIsVisible())
        return;
    const int row = dateItem(item);
    if (row >= 0)
        m_photoListView->reloadItems({IndexPath{int(item->dateSection()), row}});
    m_manager->addICloudModel(item);
}

void QVPhotoPickerPicListVC::bottomBarDidClickDoneBtn()
{
    if (m_finishing)
        return; // one run per tap; a second tap while saving does nothing
    // Stays set until the chosen route has handed over its result, and both routes clear it just
    // before closing.
    m_finishing = true;
    QVHUD::qv_showActivityMessage(platform::Window::keyWindow(), QStringLiteral("正在处理..."));
    if (m_config->isSendWithoutOperation())
        finishWithoutOperation();
    else
        finishNormally();
}

// Lets saveAll work through the selection, with videos passed back to exportVideo. The host gets
// the result before the screen closes.
void QVPhotoPickerPicListVC::finishNormally()
{
    QPointer<QVPhotoPickerPicListVC> self(this);
    pickedpictures::saveAll(
        this, m_manager->selectedArray(), m_manager->isOriginal(),
        [self](const PhotoItemPtr &item, int index, std::function<void(const PhotoItemPtr &)> done) {
            // If the screen is gone the export is answered with null, so the saving code still
            // receives its callback.
            if (self)
                self->exportVideo(item, index, std::move(done));
            else
                done(nullptr);
        },
        [self](const QList<PhotoItemPtr> &result) {
            if (!self)
                return;
            if (auto *d = self->delegate())
                d->photoPickerFinishSelectPhotos(result);
            self->m_finishing = false;
            self->close();
        });
}

// Requests an export session, points it at a file in the user's video folder and answers through
// done: the item on success, null if there is no folder, no session or the export fails. Each of
// these paths calls done once.
void QVPhotoPickerPicListVC::exportVideo(const PhotoItemPtr &item, int index,
                                         std::function<void(const PhotoItemPtr &)> done)
{
    QVPhotoPickerHelper::getExportSessionWithPHAsset(
        item->asset(), platform::photos::VideoDeliveryModeAutomatic, platform::AssetExportPreset960x540,
        nullptr, nullptr,
        [item, index, done](const platform::photos::ExportSessionPtr &session,
                            const platform::photos::ImageRequestInfo &) {
            const QString name = QVPhotoPickerHelper::createHashName(QStringLiteral("video_%1").arg(index)) +
                                 QStringLiteral(".mp4");
            const QString folder = QVFileManagerHelper::videoDirectoryPathOfCurrentUser();
            if (folder.isEmpty()) {
                done(nullptr);
                return;
            }
            const QString path = QDir(folder).filePath(name);
            // Clears a file left under the same name, so the session writes to a free path.
            QFile::remove(path);
            session->outputPath = path;
            session->outputFileType = platform::MediaKeys::FileTypeMPEG4;
            session->shouldOptimizeForNetworkUse = true;
            // Path and name are set before the export starts and taken back if it fails. The size
            // is read only after completion, when the file is whole.
            item->setFilepath(path);
            item->setFilename(name);
            // The session finishes on its own thread; the item is settled on the main one.
            session->exportAsynchronously([session, item, path, done] {
                platform::Dispatch::toMain([session, item, path, done] {
                    if (session->status() == platform::AssetExportSession::Status::Completed) {
                        item->setFilesize(QFileInfo(path).size());
                        done(item);
                    } else {
                        // Nothing was written; the item must not point at a missing file.
                        item->setFilepath(QString());
                        item->setFilename(QString());
                        done(nullptr);
                    }
                });
            });
        },
        [done](const platform::photos::ImageRequestInfo &) { done(nullptr); });
}

// The quick route: it runs at once on the calling thread, exports no video and loads no full
// picture. Only the small image already held by each item is saved, and the host is told whether
// originals were wanted.
void QVPhotoPickerPicListVC::finishWithoutOperation()
{
    QList<PhotoItemPtr> result;
    const QList<PhotoItemPtr> selection = m_manager->selectedArray();
    const bool original = m_manager->isOriginal();
    for (int i = 0; i < selection.size(); ++i) {
        const PhotoItemPtr item = selection[i];
        // The library's size replaces the item's only when originals are wanted and the item has a
        // library asset; otherwise the size stays as it was.
        if (original && item->asset())
            item->setFilesize(item->asset()->fileSize);
        // The thumbnail is preferred and the preview image is the fallback. If both are null, data
        // stays empty and no file is written, but the item still gets a name and is handed over.
        const QImage image = !item->thumbPhoto().isNull() ? item->thumbPhoto() : item->previewPhoto();
        QByteArray data;
        if (!image.isNull()) {
            QBuffer buf(&data);
            buf.open(QIODevice::WriteOnly);
            image.save(&buf, "PNG");
        }
        QString name;
        if (item->type() == QVPhotoItem::kTypeVideo) {
            name = QVPhotoPickerHelper::createHashName(QStringLiteral("video_%1").arg(std::rand() % 1000)) +
                   QStringLiteral(".mp4");
            // The video's small image is saved under the same base name: H.mp4 for the item goes
            // with H.PNG for the image. The replacement works on a copy, because it would
            // otherwise change the name stored in the item.
            if (!data.isEmpty())
                QVPhotoPickerHelper::saveSmallImageData(
                    data, QString(name).replace(QStringLiteral(".mp4"), QStringLiteral(".PNG")));
        } else {
            // Without a picture there is nothing to inspect; the name says PNG like the rest.
            const QString type =
                data.isEmpty() ? QStringLiteral("PNG") : QVPhotoPickerHelper::contentTypeForImageData(data);
            name = QVPhotoPickerHelper::createHashName(QStringLiteral("%1.%2").arg(i).arg(type));
            if (!data.isEmpty())
                QVPhotoPickerHelper::saveSmallImageData(data, name);
        }
        item->setFilename(name);
        result.append(item);
    }
    // The activity display sits on the key window, not on this screen, so closing the screen would
    // not remove it.
    QVHUD::qv_hideHUD(platform::Window::keyWindow());
    if (auto *d = delegate())
        d->photoPickerFinishSelectPhotosWithoutOperation(result, original);
    m_finishing = false;
    close();
}
