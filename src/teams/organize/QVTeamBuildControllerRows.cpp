/*
 * Builds each row from the form state and brings edits and taps back to it. A row's position is
 * looked up in m_dataList, and the kind found there picks the cell in cellForRow and the picker or
 * sheet in didSelectRow. Simple rows share two helpers, one for rows that show a value and one for
 * rows typed into, while gender, fees and supply have their own builders. Callbacks store the new
 * value before checking the apply button, so the check sees the current state. Cells are reused,
 * so content and callbacks are set again each time a cell is handed out.
 */
#include "teams/organize/QVTeamBuildController.h"

#include "core/util/Foundation.h"
#include "core/util/QVCalculateHelper.h"
#include "teams/organize/QVTeamBuildBallTypeCell.h"
#include "teams/organize/QVTeamBuildContentCell.h"
#include "teams/organize/QVTeamBuildGenderCell.h"
#include "teams/organize/QVTeamBuildInfoCell.h"
#include "teams/organize/QVTeamBuildOrderInfoCell.h"
#include "teams/organize/QVTeamBuildTextCell.h"

// The form's rows: a cell per kind of row, and what a tap on one opens.

namespace {
constexpr int kMaxNameLength = 50;
} // namespace

int QVTeamBuildController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_dataList.size());
}

platform::TableViewCell *QVTeamBuildController::cellForRow(platform::TableView *tableView,
                                                           const platform::IndexPath &ip)
{
    // value() returns an empty string for a row past the end of the list, where at() would assert.
    const uint kind = uint(Foundation::intValue(m_dataList.value(ip.row)));
    const bool canChangeRefund = !refundLocked();
    auto info = [&](const QString &content) {
        // The cast is unchecked: it relies on the table handing out this class for this
        // identifier, as do the other dequeues below.
        auto *cell = static_cast<QVTeamBuildInfoCell *>(
            tableView->dequeueReusableCell(QVTeamBuildInfoCell::kReuseIdentifier));
        cell->configCell(kind, content, isEditState(), canChangeRefund, m_buildType);
        return cell;
    };
    auto text = [&](const QString &content) {
        auto *cell = static_cast<QVTeamBuildTextCell *>(
            tableView->dequeueReusableCell(QVTeamBuildTextCell::kReuseIdentifier));
        // The server takes a name and a court of at most 50 characters: typing stops there.
        cell->setMaxLength(kind == KindName || kind == KindCourt ? kMaxNameLength
                                                                 : QVTeamBuildTextCell::kMaxLength);
        cell->configCell(kind, content, isEditState(), m_buildType);
        // This block outlives the call, so it captures the controller and none of the locals. The
        // cell passes its kind back as cellType instead.
        cell->didInputCellTextChangedBlock = [this](uint cellType, const QString &t) {
            if (cellType == KindCourt)
                m_courtName = t;
            else if (cellType == KindName)
                m_activityName = t;
            else if (cellType == KindDescription)
                m_remarkInfoText = t;
            configApplyBtnStatus();
            // The empty update pair lets the table adjust row heights to the new text. A full
            // reload would reconfigure the very cell being typed into.
            m_tableView->beginUpdates();
            m_tableView->endUpdates();
        };
        return cell;
    };
    switch (kind) {
    case KindStart:
        return info(m_beginDateText);
    case KindDuration:
        // Before a length is picked the value is 0, and the row gets an empty string rather than
        // "0小时".
        return info(m_playTime > 0
                        ? QStringLiteral("%1小时").arg(QVCalculateHelper::formatFloat(float(m_playTime)))
                        : QString());
    case KindVenue:
        return info(m_selectedStadiumItem ? m_selectedStadiumItem->stadiumName() : QString());
    case KindSport:
        return info(m_selectBallItem ? m_selectBallItem->ballName() : QString());
    case KindLevel:
        return info(m_levelItem ? m_levelItem->levelName() : QString());
    case KindDeadline:
        return info(m_endDateText);
    case KindRefund:
        return info(m_enableRefund ? QStringLiteral("可退") : QStringLiteral("不可退"));
    case KindCourt:
        return text(m_courtName);
    case KindName:
        return text(m_activityName);
    case KindDescription:
        return text(m_remarkInfoText);
    case KindGender:
        return genderCell(tableView);
    case KindFees:
        return feesCell(tableView);
    case KindSupply:
        return supplyCell(tableView);
    case KindOrder: {
        auto *cell = static_cast<QVTeamBuildOrderInfoCell *>(
            tableView->dequeueReusableCell(QVTeamBuildOrderInfoCell::kReuseIdentifier));
        cell->configList(m_courtOrderItem);
        return cell;
    }
    default:
        // A number outside the enum gives a blank row rather than a null cell.
        return new platform::TableViewCell;
    }
}

platform::TableViewCell *QVTeamBuildController::genderCell(platform::TableView *tableView)
{
    auto *cell = static_cast<QVTeamBuildGenderCell *>(
        tableView->dequeueReusableCell(QVTeamBuildGenderCell::kReuseIdentifier));
    cell->configGender(m_genderType);
    cell->clickGenderChooseBlock = [this](qint64 g) {
        // Tapping the choice already in force changes nothing, so it skips the reload. Going from
        // 0 to 1 passes, and a second tap on 1 stops here.
        if (uint(g) == m_genderType)
            return;
        m_genderType = uint(g);
        configApplyBtnStatus();
        // The fee row rearranges for the new rule.
        m_tableView->reloadData();
    };
    return cell;
}

platform::TableViewCell *QVTeamBuildController::feesCell(platform::TableView *tableView)
{
    auto *cell = static_cast<QVTeamBuildContentCell *>(
        tableView->dequeueReusableCell(QVTeamBuildContentCell::kReuseIdentifier));
    cell->configBoyPrice(m_boyPriceText.value_or(QString()), m_girlPriceText.value_or(QString()),
                         m_numberText, m_genderType);
    cell->textDidChangeBlock = [this](qint64 tag, const QString &t) {
        // Tags 0 and 1 are the two prices, and any other tag goes to the number text. Clearing a
        // price stores an empty string, not an absent value.
        if (tag == 0)
            m_boyPriceText = t;
        else if (tag == 1)
            m_girlPriceText = t;
        else
            m_numberText = t;
        configApplyBtnStatus();
        m_tableView->beginUpdates();
        m_tableView->endUpdates();
    };
    return cell;
}

platform::TableViewCell *QVTeamBuildController::supplyCell(platform::TableView *tableView)
{
    auto *cell = static_cast<QVTeamBuildBallTypeCell *>(
        tableView->dequeueReusableCell(QVTeamBuildBallTypeCell::kReuseIdentifier));
    // The last argument reflects the loaded team, not the current choice in m_isFree, and is false
    // when there is no loaded team.
    cell->configIsFree(m_isFree, isEditState(), m_detailItem && m_detailItem->supplies() == 1);
    cell->clickFreeChooseBlock = [this](bool free) {
        m_isFree = free;
        configApplyBtnStatus();
    };
    return cell;
}

void QVTeamBuildController::didSelectRow(platform::TableView *tableView, const platform::IndexPath &ip)
{
    tableView->deselectRow(ip, true);
    const uint kind = uint(Foundation::intValue(m_dataList.value(ip.row)));
    // Description (12) and order (13) have no tap action. The kind is unsigned, so a negative
    // number becomes a huge one and stops here too.
    if (kind > KindRefund)
        return;
    switch (kind) {
    case KindStart:
        if (!isEditState())
            showDatePicker(0);
        break;
    case KindDuration:
        if (!isEditState())
            showDurationSheet();
        break;
    case KindVenue:
        if (!isEditState())
            showVenuePicker();
        break;
    case KindSport:
        // isEditState is false for type 2, so the second test is what keeps the sport fixed for a
        // team launched from a court order.
        if (!isEditState() && m_buildType != 2)
            showSportSheet();
        break;
    case KindLevel:
        // Levels are fetched on demand: the first tap may find none and asks for them, and later
        // taps use the stored list.
        if (m_memberLevelList.empty())
            reqForLevelInfo(true);
        else
            showLevelSheet();
        break;
    case KindDeadline:
        // The tag equals KindDeadline, just as 0 above equals KindStart.
        showDatePicker(9);
        break;
    case KindRefund:
        // The same test feeds canChangeRefund in cellForRow, so the row's look and its response to
        // a tap agree.
        if (!refundLocked())
            showRefundConfig();
        break;
    default:
        break;
    }
}

// For changes made outside a cell, such as a picker's result: the rows are rebuilt from the form
// state, then the apply button is checked against it.
void QVTeamBuildController::reloadAndCheck()
{
    m_tableView->reloadData();
    configApplyBtnStatus();
}
