/*
 * Wraps the head-count stepper in a table row. The constructor creates it from the team's data and
 * relays its changes to the block the page sets, and layoutSubviews stretches it over the row.
 */
#include "teams/join/QVTeamMakeJoinUserCell.h"

QVTeamMakeJoinUserCell::QVTeamMakeJoinUserCell(const QString &reuseIdentifier,
                                               const std::shared_ptr<QVTeamDetailItem> &detailItem,
                                               QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent), m_detailItem(detailItem)
{
    setSelectionStyle(SelectionStyle::None);
    setSeparatorHidden(true);
    const auto &t = m_detailItem;
    // Places left are the maximum less those signed up: 10 - 7 gives 3. Without a team the prices
    // are empty and the numbers 0.
    auto *count = new QVPeopleCountView(true, t ? t->priceBoy() : QString(), t ? t->priceGirl() : QString(),
                                        t ? t->genderType() : 0, t ? t->maxNumber() - t->currentNumber() : 0,
                                        contentView());
    count->setObjectName(QStringLiteral("countView"));
    m_countView = count;
    QPointer<QVTeamMakeJoinUserCell> self(this);
    // The page sets the cell's block after construction, so it is looked up at each change and
    // skipped while empty.
    count->userCountChangedBlock = [self](int boys, int girls) {
        if (self && self->userCountChangedBlock)
            self->userCountChangedBlock(boys, girls);
    };
}

double QVTeamMakeJoinUserCell::rowHeight() const
{
    return QVPeopleCountView::heightForGenderType(m_detailItem ? m_detailItem->genderType() : 0);
}

void QVTeamMakeJoinUserCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    m_countView->setFrame(0, 0, contentView()->width(), contentView()->height());
}
