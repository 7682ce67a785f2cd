/*
 * Shows members as a horizontal strip of overlapping cells and sizes itself to fit them. The
 * constructor builds the collection view with this object as its data source. Later, reloadView
 * stores the list, works out the width, resizes the strip and reloads; the collection view then
 * asks back for the count and the cells, which both come from the stored list.
 */
#include "ui/team/QVTeamMemberView.h"

#include "model/QVTeamMemberItem.h"
#include "ui/team/QVTeamMemberViewCell.h"

#include <cmath>

namespace {
const QString kCellId = QStringLiteral("QVTeamMemberViewCell");
}

QVTeamMemberView::QVTeamMemberView(QWidget *parent) : QVTeamMemberView(22, 5, 4, parent) {}

QVTeamMemberView::QVTeamMemberView(double width, qint32 count, double distance, QWidget *parent)
    : platform::View(parent), m_itemWidth(width), m_maxCount(count), m_itemDistance(distance)
{
    build();
}

void QVTeamMemberView::build()
{
    platform::CollectionViewFlowLayout layout;
    layout.scrollDirection = platform::CollectionViewFlowLayout::ScrollDirection::Horizontal;
    layout.itemSize = QSizeF(m_itemWidth, m_itemWidth);
    // With width 22 and distance 4, a new avatar starts every 18 points.
    layout.minimumLineSpacing = -m_itemDistance; // each avatar starts before the last ends
    layout.minimumInteritemSpacing = 0;
    auto *cv = new platform::CollectionView(layout, this);
    cv->setObjectName(QStringLiteral("dateCollectionView"));
    cv->setShowsHorizontalScrollIndicator(false);
    // The avatars take no presses of their own: a tap on them is the strip's, which its
    // hosts answer with the member list.
    cv->setAttribute(Qt::WA_TransparentForMouseEvents);
    cv->registerCell(kCellId, [] { return new QVTeamMemberViewCell(kCellId); });
    cv->setDataSource(this);
    cv->setDelegate(this);
    m_dateCollectionView = cv;
}

void QVTeamMemberView::reloadView(const std::vector<std::shared_ptr<QVTeamMemberItem>> &list)
{
    m_dataList = list;
    const auto n = double(list.size());
    // Three avatars of 22 overlapping by 4 take 22 + 18 × 2 = 58. The empty list needs its own
    // case, as the formula would give 4 for it.
    m_contentWidth = list.empty() ? 0 : m_itemWidth + (m_itemWidth - m_itemDistance) * (n - 1);
    // Widget sizes are whole numbers; rounding up keeps the last avatar from losing its edge. The
    // height stays as the host set it.
    resize(int(std::ceil(m_contentWidth)), height());
    if (m_dateCollectionView)
        m_dateCollectionView->reloadData();
}

QSize QVTeamMemberView::sizeThatFits(const QSize &room) const
{
    Q_UNUSED(room);
    // The answer depends on the content alone, however little room is offered.
    return QSize(int(std::ceil(m_contentWidth)), int(std::ceil(m_itemWidth)));
}

void QVTeamMemberView::layoutSubviews()
{
    if (m_dateCollectionView)
        m_dateCollectionView->setGeometry(rect());
}

int QVTeamMemberView::numberOfItemsInSection(platform::CollectionView *cv, int section)
{
    Q_UNUSED(cv);
    Q_UNUSED(section);
    return int(m_dataList.size());
}

platform::CollectionViewCell *QVTeamMemberView::cellForItem(platform::CollectionView *cv,
                                                            const platform::IndexPath &indexPath)
{
    // The cast holds because the maker registered under kCellId in build makes this very type;
    // change both together.
    auto *cell = static_cast<QVTeamMemberViewCell *>(cv->dequeueReusableCell(kCellId));
    // Half the width gives a circle. It is set here because the cell starts with a fixed radius of
    // 11, which fits only avatars 22 wide.
    cell->setMCornerRadius(m_itemWidth * 0.5);
    if (indexPath.row >= 0 && indexPath.row < int(m_dataList.size()))
        cell->configList(m_dataList[size_t(indexPath.row)]);
    return cell;
}
