/*
 * Shows one column of slots in an inner collection view, with the cell itself as that view's data
 * source and delegate. New settings are turned into a flow layout and new slots replace the held
 * list; both end in a reload, and the view takes its count, cells and sizes from that list. Taps
 * and scrolling go the other way, out to the block and the delegate.
 */
#include "booking/grid/QVCourtSingleListCell.h"

#include "booking/grid/QVCourtSelectItemCell.h"
#include "booking/model/QVCourtSelectConfig.h"
#include "booking/model/QVCourtSelectItem.h"
#include "ui/UIColorTheme.h"

namespace {
const QString kSlotCellId = QStringLiteral("QVCourtSelectItemCell");
}

QVCourtSingleListCell::QVCourtSingleListCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::CollectionViewCell(reuseIdentifier, parent)
{
    auto *list = new platform::CollectionView({}, contentView());
    list->setObjectName(QStringLiteral("mCollectionView"));
    list->setBackgroundColor(Theme::commonBackgroundColor());
    list->setShowsVerticalScrollIndicator(false);
    list->setShowsHorizontalScrollIndicator(false);
    // The factory must build QVCourtSelectItemCell objects under this id, because cellForItem
    // casts whatever it dequeues for the id without a check.
    list->registerCell(kSlotCellId, [] { return new QVCourtSelectItemCell(kSlotCellId); });
    list->setDataSource(this);
    list->setDelegate(this);
    m_mCollectionView = list;
}

void QVCourtSingleListCell::setConfig(const std::shared_ptr<QVCourtSelectConfig> &config)
{
    applyConfig(config);
    m_mCollectionView->reloadData();
}

void QVCourtSingleListCell::applyConfig(const std::shared_ptr<QVCourtSelectConfig> &config)
{
    m_config = config;
    // Without settings this default layout is still applied, so no gaps or sizes of earlier
    // settings stay behind.
    platform::CollectionViewFlowLayout layout;
    if (config) {
        layout.minimumLineSpacing = config->itemMargin();
        layout.minimumInteritemSpacing = config->itemMargin();
        // The last argument is the bottom margin: the column ends with one gap below its last
        // slot.
        layout.sectionInset = QMarginsF(0, 0, 0, config->itemMargin());
        layout.itemSize = QSizeF(config->itemWidth(), config->itemHeight());
    }
    m_mCollectionView->setLayout(layout);
}

void QVCourtSingleListCell::configSingleList(const std::vector<std::shared_ptr<QVCourtSelectItem>> &list)
{
    // Another day's slots change every cell: the column in view is repainted as one area
    // instead of slot by slot, which costs Qt more in bookkeeping than the painting itself.
    if (list != m_dataList)
        m_mCollectionView->contentView()->update();
    // The comparison must come before this assignment, after which both lists are equal. It
    // compares pointers, so the same item objects with changed fields count as the same list; the
    // reload below still runs for them.
    m_dataList = list;
    m_mCollectionView->reloadData();
}

void QVCourtSingleListCell::configSingleList(const std::vector<std::shared_ptr<QVCourtSelectItem>> &list,
                                             const std::shared_ptr<QVCourtSelectConfig> &config)
{
    // applyConfig is used instead of setConfig because setConfig would reload once more, with the
    // new layout but still the old slots.
    applyConfig(config);
    configSingleList(list);
}

void QVCourtSingleListCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    m_mCollectionView->setGeometry(contentView()->rect());
}

int QVCourtSingleListCell::numberOfItemsInSection(platform::CollectionView *, int)
{
    return int(m_dataList.size());
}

platform::CollectionViewCell *QVCourtSingleListCell::cellForItem(platform::CollectionView *cv,
                                                                 const platform::IndexPath &indexPath)
{
    auto *cell = static_cast<QVCourtSelectItemCell *>(cv->dequeueReusableCell(kSlotCellId));
    // The name joins the column's section and the slot's row: row 5 of the column at section 3 is
    // "slot_3_5".
    cell->setObjectName(QStringLiteral("slot_%1_%2").arg(m_listIndexPath.section).arg(indexPath.row));
    cell->setConfig(m_config);
    // The row is checked first, so an index beyond the current list never reads past the vector.
    if (indexPath.row >= 0 && indexPath.row < int(m_dataList.size()))
        cell->configItemCell(m_dataList[size_t(indexPath.row)]);
    return cell;
}

// The height follows the rows a slot covers. At the default 27 high with a gap of 1, a slot of
// three rows gets 3 * 27 + 2 * 1 = 83, just what three single slots and their two gaps take. A
// null slot or a row outside the list gets the size of one row, and without settings no size is
// given.
std::optional<QSizeF> QVCourtSingleListCell::sizeForItem(platform::CollectionView *,
                                                         const platform::IndexPath &ip)
{
    if (!m_config)
        return std::nullopt;
    if (ip.row < 0 || ip.row >= int(m_dataList.size()) || !m_dataList[size_t(ip.row)])
        return QSizeF(m_config->itemWidth(), m_config->itemHeight());
    return QSizeF(m_config->itemWidth(), m_config->heightForRows(m_dataList[size_t(ip.row)]->cellCount()));
}

void QVCourtSingleListCell::didSelectItem(platform::CollectionView *, const platform::IndexPath &indexPath)
{
    // Both listeners are optional and both are told, the block first. The index path names the
    // column, the row names the slot in it.
    if (listSelectBlock)
        listSelectBlock(m_listIndexPath, indexPath.row);
    if (m_listDelegate)
        m_listDelegate->itemDidSelectIndexPath(m_listIndexPath, indexPath.row);
}

void QVCourtSingleListCell::scrollViewDidScroll(platform::ScrollView *scrollView)
{
    if (m_listDelegate)
        m_listDelegate->itemCollectionViewDidScroll(scrollView);
}
