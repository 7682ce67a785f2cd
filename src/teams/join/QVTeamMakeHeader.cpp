/*
 * Shows a sideways scrolling strip of ball chips of which one is current. reloadDateView takes the
 * items and picks up the current one from their selected flags; a tap goes through selectItem,
 * which moves the flag, redraws the strip and reports the new choice. The flags live in the shared
 * items, so whoever supplied the list sees the change too.
 */
#include "teams/join/QVTeamMakeHeader.h"

#include "model/QVBaseBallItem.h"
#include "teams/join/QVTeamMakeHeaderCell.h"

QVTeamMakeHeader::QVTeamMakeHeader(QWidget *parent) : platform::View(parent)
{
    setObjectName(QStringLiteral("QVTeamMakeHeader"));
    platform::CollectionViewFlowLayout layout;
    layout.minimumLineSpacing = 8;
    layout.minimumInteritemSpacing = 0;
    layout.itemSize = QSizeF(60, 28);
    // 10 before the first chip and after the last.
    layout.sectionInset = QMarginsF(10, 0, 10, 0);
    layout.scrollDirection = platform::CollectionViewFlowLayout::ScrollDirection::Horizontal;
    auto *cv = new platform::CollectionView(layout, this);
    cv->setObjectName(QStringLiteral("dateCollectionView"));
    cv->setShowsHorizontalScrollIndicator(false);
    cv->setBackgroundColor(Qt::transparent);
    cv->registerCell(QVTeamMakeHeaderCell::kReuseIdentifier, [] { return new QVTeamMakeHeaderCell; });
    cv->setDataSource(this);
    cv->setDelegate(this);
    m_dateCollectionView = cv;
}

void QVTeamMakeHeader::reloadDateView(const std::vector<BallPtr> &list)
{
    m_dataList = list;
    // The first selected item wins. If none is selected, m_ballItem stays what it was.
    for (const auto &item : m_dataList) {
        if (item && item->selected()) {
            m_ballItem = item;
            break;
        }
    }
    m_dateCollectionView->reloadData();
}

void QVTeamMakeHeader::selectItem(int index)
{
    if (index < 0 || index >= int(m_dataList.size()))
        return;
    // The copied pointer keeps the item alive even if the callback below swaps the list through
    // reloadDateView.
    const BallPtr item = m_dataList[size_t(index)];
    // A tap on the current chip changes nothing and is not reported.
    if (!item || item == m_ballItem)
        return;
    // The old flag is cleared before the new one is set, and the strip is redrawn before the
    // callback runs, so the listener finds everything up to date.
    if (m_ballItem)
        m_ballItem->setSelected(false);
    item->setSelected(true);
    m_ballItem = item;
    m_dateCollectionView->reloadData();
    if (clickChangeBallBlock)
        clickChangeBallBlock(item);
}

int QVTeamMakeHeader::numberOfItemsInSection(platform::CollectionView *, int)
{
    return int(m_dataList.size());
}

platform::CollectionViewCell *QVTeamMakeHeader::cellForItem(platform::CollectionView *cv,
                                                            const platform::IndexPath &indexPath)
{
    auto *cell =
        static_cast<QVTeamMakeHeaderCell *>(cv->dequeueReusableCell(QVTeamMakeHeaderCell::kReuseIdentifier));
    const int i = indexPath.item();
    cell->setObjectName(QStringLiteral("ballChip_%1").arg(i));
    // An index outside the list gives the cell a null item instead of reading past the end.
    cell->configCell(i >= 0 && i < int(m_dataList.size()) ? m_dataList[size_t(i)] : nullptr);
    return cell;
}

std::optional<QSizeF> QVTeamMakeHeader::sizeForItem(platform::CollectionView *, const platform::IndexPath &)
{
    // Repeats the layout's itemSize, so the two need to change together.
    return QSizeF(60, 28);
}

void QVTeamMakeHeader::didSelectItem(platform::CollectionView *, const platform::IndexPath &indexPath)
{
    selectItem(indexPath.item());
}

void QVTeamMakeHeader::layoutSubviews()
{
    platform::View::layoutSubviews();
    // The strip sits 12 from the top and is as high as a chip, so the header needs at least 40 of
    // height to show it whole.
    m_dateCollectionView->setFrame(0, 12, width(), 28);
}
