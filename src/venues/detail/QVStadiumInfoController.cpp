/*
 * Serves the information table from one venue item in three sections. cellForRow and heightForRow
 * both go through fill, the latter with cells kept for measuring, so a row is measured with the
 * content it will show. The setters in the header merely store the item and the sport, which are
 * read on each fill; a change after the table has loaded needs a reload to be seen. The row
 * numbering is shared with QVStadiumInfoCell::configList.
 */
#include "venues/detail/QVStadiumInfoController.h"

#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/UIColorTheme.h"
#include "venues/detail/QVStadiumInfoCell.h"
#include "venues/detail/QVStadiumInfoServiceCell.h"

QVStadiumInfoController::QVStadiumInfoController(QObject *parent) : StadiumTabList(parent) {}

// Defined here, where both cell classes are complete: the header just declares them, and deleting
// the unique_ptr members needs their full types.
QVStadiumInfoController::~QVStadiumInfoController() = default;

void QVStadiumInfoController::viewDidLoad()
{
    platform::TableView *table = makeTable(QStringLiteral("QVStadiumInfoController"));
    table->setSeparatorsHidden(true);
    table->setAllowsSelection(false);
    table->setShowsVerticalScrollIndicator(false);
    table->registerCell(QVStadiumInfoCell::kReuseIdentifier, [] { return new QVStadiumInfoCell; });
    table->registerCell(QVStadiumInfoServiceCell::kReuseIdentifier,
                        [] { return new QVStadiumInfoServiceCell; });

    auto *header = new platform::View;
    header->setObjectName(QStringLiteral("infoHeaderView"));
    // Sized before the line is placed, because the line takes its width from the header.
    header->resize(int(platform::Screen::width()), 45);
    auto *line = new platform::View(header);
    line->setBackgroundColor(Theme::tableViewSeparatorColor());
    line->setGeometry(0, 0, header->width(), 1);
    auto *title = new platform::Label(QStringLiteral("基础信息"), header);
    title->setObjectName(QStringLiteral("infoHeaderTitleLabel"));
    title->setFont(platform::Font::boldSystemFont(16));
    title->setTextColor(Theme::textBlackColor());
    title->setGeometry(13, 25, 100, 20);
    table->setTableHeaderView(header);
    table->setTableFooterView(new platform::View);

    startTable();
}

std::optional<int> QVStadiumInfoController::numberOfSections(platform::TableView *)
{
    // Section 0 is the opening hours, 1 the courts, facilities and booking rows, 2 the parking
    // row.
    return 3;
}

int QVStadiumInfoController::numberOfRowsInSection(platform::TableView *, int section)
{
    // The middle row exists just when there are services; configList of the cell makes the same
    // test to tell facilities from booking.
    if (section == 1)
        return m_stadiumItem && !m_stadiumItem->stadiumServiceList().empty() ? 3 : 2;
    return 1;
}

platform::TableViewCell *QVStadiumInfoController::cellForRow(platform::TableView *tableView,
                                                             const platform::IndexPath &indexPath)
{
    const QString id = indexPath.section == 2 ? QVStadiumInfoServiceCell::kReuseIdentifier
                                              : QVStadiumInfoCell::kReuseIdentifier;
    platform::TableViewCell *cell = tableView->dequeueReusableCell(id);
    fill(cell, indexPath);
    return cell;
}

void QVStadiumInfoController::fill(platform::TableViewCell *cell, const platform::IndexPath &indexPath)
{
    // The cell's real type decides how it is filled. A null cell or one of another type fails both
    // casts and is left alone.
    if (auto *service = qobject_cast<QVStadiumInfoServiceCell *>(cell))
        service->configList(m_stadiumItem);
    else if (auto *info = qobject_cast<QVStadiumInfoCell *>(cell))
        info->configList(m_stadiumItem, m_currentBallItem ? m_currentBallItem->ballId() : QString(),
                         indexPath);
}

std::optional<double> QVStadiumInfoController::heightForRow(platform::TableView *tableView,
                                                            const platform::IndexPath &indexPath)
{
    // Before the table has been laid out its width can be 0, and the screen's width stands in.
    const int width = tableView->width() > 0 ? tableView->width() : int(platform::Screen::width());
    if (indexPath.section == 2) {
        if (!m_sizingServiceCell)
            m_sizingServiceCell = std::make_unique<QVStadiumInfoServiceCell>();
        fill(m_sizingServiceCell.get(), indexPath);
        return m_sizingServiceCell->fittingHeight(width);
    }
    // Made on first need and reused for later rows. The cell has no parent, so the unique_ptr is
    // its sole owner.
    if (!m_sizingCell)
        m_sizingCell = std::make_unique<QVStadiumInfoCell>();
    fill(m_sizingCell.get(), indexPath);
    return m_sizingCell->fittingHeight(width);
}
