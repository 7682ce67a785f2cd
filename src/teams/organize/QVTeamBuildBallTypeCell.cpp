/*
 * Shows the choice of who supplies the shuttlecocks as a pair of radio buttons in a table row.
 * configIsFree puts the form's value on the buttons, or locks them; a tap goes through choose,
 * which tells the form first and then moves the mark itself. Both buttons share one width, worked
 * out from the screen's width and not the row's.
 */
#include "teams/organize/QVTeamBuildBallTypeCell.h"

#include "platform/Screen.h"
#include "teams/organize/QVTeamBuildChoiceStyle.h"

#include <cmath>

using namespace QVTeamBuildChoiceStyle;

QVTeamBuildBallTypeCell::QVTeamBuildBallTypeCell(QWidget *parent)
    : platform::TableViewCell(kReuseIdentifier, parent)
{
    setObjectName(kReuseIdentifier);
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel = makeCaption(QStringLiteral("羽毛球:"), contentView());
    m_unFreeBtn = makeChoice(QStringLiteral("unFreeBtn"), QStringLiteral("自备"), contentView());
    m_freeBtn = makeChoice(QStringLiteral("freeBtn"), QStringLiteral("免费提供"), contentView());
    m_unFreeBtn->setClickedHandler([this] { choose(false); });
    m_freeBtn->setClickedHandler([this] { choose(true); });
}

double QVTeamBuildBallTypeCell::buttonWidth(double screenWidth)
{
    // On a screen 375 wide this is (375 - 90 - 20) / 2 = 132.5, rounded up to 133.
    return std::ceil(float(screenWidth - kFirstButtonLeft - kRightRoom) / 2.0f);
}

void QVTeamBuildBallTypeCell::configIsFree(bool isFree, bool isEditTeam, bool enableChange)
{
    // The lock needs both conditions: for a team that is not being edited, enableChange has no
    // effect.
    if (isEditTeam && !enableChange) {
        // Locked: the choice shows only through the disabled images.
        (isFree ? m_freeBtn : m_unFreeBtn)
            ->setImageNamed(QStringLiteral("icon_common_status_disable"), platform::ControlState::Disabled);
        (isFree ? m_unFreeBtn : m_freeBtn)
            ->setImageNamed(QStringLiteral("icon_common_status_normal"), platform::ControlState::Disabled);
        m_freeBtn->setEnabled(false);
        m_unFreeBtn->setEnabled(false);
        return;
    }
    // A reused row that was locked answers taps again.
    m_freeBtn->setEnabled(true);
    m_unFreeBtn->setEnabled(true);
    m_freeBtn->setSelected(isFree);
    m_unFreeBtn->setSelected(!isFree);
}

void QVTeamBuildBallTypeCell::choose(bool isFree)
{
    if (clickFreeChooseBlock)
        clickFreeChooseBlock(isFree);
    if (!m_freeBtn)
        return;
    m_freeBtn->setSelected(isFree);
    m_unFreeBtn->setSelected(!isFree);
}

double QVTeamBuildBallTypeCell::fittingHeight(double)
{
    return kTop + kCaptionHeight + kTop;
}

void QVTeamBuildBallTypeCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    m_titleLabel->setGeometry(int(kLeft), int(kTop), int(kFirstButtonLeft - kLeft), int(kCaptionHeight));
    const double w = buttonWidth(platform::Screen::width());
    // Centres the buttons on the caption: 20 + 9 - 20 = 9, so a button spans 9 to 49 in a row 58
    // high.
    const double top = kTop + kCaptionHeight / 2 - kButtonHeight / 2;
    m_unFreeBtn->setGeometry(int(kFirstButtonLeft), int(top), int(w), int(kButtonHeight));
    m_freeBtn->setGeometry(int(kFirstButtonLeft + w + kButtonGap), int(top), int(w), int(kButtonHeight));
}
