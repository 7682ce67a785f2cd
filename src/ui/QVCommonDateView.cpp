/*
 * Fills a horizontal collection view with date chips and keeps one item current. The view is its
 * own data source and delegate: reloadDateView takes in a list and reloads, the collection view
 * then asks back for counts, sizes and cells, and a tap arrives in didSelectItem. The selected
 * state lives in the items themselves, so a change becomes visible once the cells are configured
 * again by a reload.
 */
#include "ui/QVCommonDateView.h"

#include "ui/QVCourtDateHomeStyleCell.h"

namespace {
constexpr double kChipWidth = 75;
const QString kCellId = QStringLiteral("QVCourtDateCollectionCell");
const QString kHomeCellId = QStringLiteral("QVCourtDateHomeStyleCell");
} // namespace

QVCommonDateView::QVCommonDateView(unsigned long style, QWidget *parent)
    : platform::View(parent), m_dateStyle(style)
{
    setObjectName(QStringLiteral("QVCommonDateView"));
    platform::CollectionViewFlowLayout layout;
    layout.minimumLineSpacing = 0;
    layout.minimumInteritemSpacing = 0;
    layout.scrollDirection = platform::CollectionViewFlowLayout::ScrollDirection::Horizontal;
    auto *cv = new platform::CollectionView(layout, this);
    cv->setObjectName(QStringLiteral("dateCollectionView"));
    cv->setShowsHorizontalScrollIndicator(false);
    cv->setBackgroundColor(Qt::white);
    // Both cell kinds are registered whatever the style is, because setDateStyle can switch it
    // later and cellForItem dequeues by id.
    cv->registerCell(kCellId, [] { return new QVCourtDateCollectionCell(); });
    cv->registerCell(kHomeCellId, [] { return new QVCourtDateHomeStyleCell(); });
    cv->setDataSource(this);
    cv->setDelegate(this);
    m_dateCollectionView = cv;
}

QVCommonDateView *QVCommonDateView::initWithFrame(const QRect &frame, QWidget *parent)
{
    Q_UNUSED(frame);
    return new QVCommonDateView(0, parent);
}

void QVCommonDateView::layoutSubviews()
{
    if (m_dateCollectionView)
        m_dateCollectionView->setFrame(QRect(QPoint(0, 0), size()));
}

void QVCommonDateView::reloadDateView(const std::vector<QVCommonDateItemPtr> &list)
{
    m_dataList = list;
    // The first item marked selected becomes current; when none is marked, the earlier current
    // item stays.
    for (const auto &item : m_dataList) {
        if (item && item->selected()) {
            m_selectDateItem = item;
            break;
        }
    }
    if (m_dateCollectionView)
        m_dateCollectionView->reloadData();
}

int QVCommonDateView::numberOfItemsInSection(platform::CollectionView *, int)
{
    return int(m_dataList.size());
}

platform::CollectionViewCell *QVCommonDateView::cellForItem(platform::CollectionView *cv,
                                                            const platform::IndexPath &indexPath)
{
    const int i = indexPath.item();
    const QVCommonDateItemPtr item = i >= 0 && i < int(m_dataList.size()) ? m_dataList[size_t(i)] : nullptr;
    if (m_dateStyle == 1) {
        auto *cell = static_cast<QVCourtDateHomeStyleCell *>(cv->dequeueReusableCell(kHomeCellId));
        // The second argument tells the cell whether it is the last one: with 7 items it is true
        // for i = 6.
        cell->configCell(item, i == int(m_dataList.size()) - 1);
        return cell;
    }
    auto *cell = static_cast<QVCourtDateCollectionCell *>(cv->dequeueReusableCell(kCellId));
    cell->configCell(item);
    return cell;
}

std::optional<QSizeF> QVCommonDateView::sizeForItem(platform::CollectionView *, const platform::IndexPath &)
{
    return QSizeF(kChipWidth, height());
}

void QVCommonDateView::didSelectItem(platform::CollectionView *, const platform::IndexPath &indexPath)
{
    const int i = indexPath.item();
    if (i < 0 || i >= int(m_dataList.size()))
        return;
    const QVCommonDateItemPtr item = m_dataList[size_t(i)];
    // Tapping the current chip changes nothing and does not call the block.
    if (!item || item == m_selectDateItem)
        return;
    // The old mark goes before the new one is set, and the block runs last, when the flags and
    // selectDateItem already agree.
    if (m_selectDateItem)
        m_selectDateItem->setSelected(false);
    item->setSelected(true);
    m_selectDateItem = item;
    m_dateCollectionView->reloadData();
    if (m_selectDateBlock)
        m_selectDateBlock(m_selectDateItem);
}
