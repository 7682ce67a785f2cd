#pragma once

#include "model/QVPhotoItem.h"
#include "platform/ui/CollectionView.h"

#include <memory>

class QVPhotoPickerPreviewCell;

// The horizontal pager of full-screen preview pages that the picker's preview and the
// picture viewer share: pages the size of the screen, 20 points apart, the pager running
// 10 points past both edges so each page sits exactly on the screen.
namespace QVPhotoPreviewPager {

inline constexpr double kPageGap = 20;

// The paging collection view named "collectionView" under root, with the page cell
// registered and the screen as its data source and delegate.
platform::CollectionView *make(platform::View *root, platform::CollectionViewDataSource *dataSource,
                               platform::CollectionViewDelegate *delegate);

// Fits the pages to root's size and the pager past its edges.
void layout(platform::CollectionView *pager, const platform::View *root);

// A page showing item.
QVPhotoPickerPreviewCell *dequeuePage(platform::CollectionView *pager,
                                      const std::shared_ptr<QVPhotoItem> &item);

// A page coming into view starts unzoomed; one leaving stops what it has in flight.
void pageWillDisplay(platform::CollectionViewCell *cell);
void pageDidEndDisplaying(platform::CollectionViewCell *cell);

} // namespace QVPhotoPreviewPager
