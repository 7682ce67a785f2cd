/*
 * Builds and sizes a paging collection view and passes display events on to its page cells.
 * Nothing is kept here: the caller holds the pager, takes its cells from dequeuePage and reports
 * cells that appear or leave through the last two functions. make sets no geometry, so layout has
 * to run before pages line up, and again when root changes size.
 */
#include "photopicker/QVPhotoPreviewPager.h"

#include "photopicker/QVPhotoPickerPreviewCell.h"
#include "platform/Screen.h"

namespace QVPhotoPreviewPager {

namespace {
const QString kCellId = QStringLiteral("DatePreviewCellId");
} // namespace

platform::CollectionView *make(platform::View *root, platform::CollectionViewDataSource *dataSource,
                               platform::CollectionViewDelegate *delegate)
{
    platform::CollectionViewFlowLayout layout;
    layout.scrollDirection = platform::CollectionViewFlowLayout::ScrollDirection::Horizontal;
    layout.itemSize = platform::Screen::size();
    layout.minimumLineSpacing = kPageGap;
    layout.minimumInteritemSpacing = 0;
    layout.sectionInset = QMarginsF(10, 0, 10, 0);
    auto *pager = new platform::CollectionView(layout, root);
    pager->setObjectName(QStringLiteral("collectionView"));
    pager->setPagingEnabled(true);
    pager->setShowsHorizontalScrollIndicator(false);
    pager->setShowsVerticalScrollIndicator(false);
    pager->registerCell(kCellId, [] { return new QVPhotoPickerPreviewCell; });
    pager->setDataSource(dataSource);
    pager->setDelegate(delegate);
    return pager;
}

void layout(platform::CollectionView *pager, const platform::View *root)
{
    auto l = pager->layout();
    // l is a copy, so a new size counts only once setLayout hands it back; an unchanged size skips
    // that call.
    if (l.itemSize != QSizeF(root->size())) {
        l.itemSize = QSizeF(root->size());
        pager->setLayout(l);
    }
    // For a root 375 wide the pager is 395 wide, the same as one page plus its gap, so a step of
    // one pager width moves exactly one page. The section inset of 10 cancels the -10 offset.
    pager->setGeometry(-10, 0, root->width() + 20, root->height());
}

QVPhotoPickerPreviewCell *dequeuePage(platform::CollectionView *pager,
                                      const std::shared_ptr<QVPhotoItem> &item)
{
    // Expects a pager from make, which registered kCellId with this cell class.
    auto *cell = qobject_cast<QVPhotoPickerPreviewCell *>(pager->dequeueReusableCell(kCellId));
    cell->setModel(item);
    return cell;
}

void pageWillDisplay(platform::CollectionViewCell *cell)
{
    if (auto *page = qobject_cast<QVPhotoPickerPreviewCell *>(cell))
        page->resetScale();
}

void pageDidEndDisplaying(platform::CollectionViewCell *cell)
{
    if (auto *page = qobject_cast<QVPhotoPickerPreviewCell *>(cell))
        page->cancelRequest();
}

} // namespace QVPhotoPreviewPager
