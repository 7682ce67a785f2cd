/*
 * Lays out three choice buttons beside a caption and keeps one of them selected, passing a tap to
 * the form before updating its own buttons.
 */
#include "teams/organize/QVTeamBuildGenderCell.h"

#include "platform/Screen.h"
#include "teams/organize/QVTeamBuildChoiceStyle.h"

#include <cmath>

using namespace QVTeamBuildChoiceStyle;

QVTeamBuildGenderCell::QVTeamBuildGenderCell(QWidget *parent)
    : platform::TableViewCell(kReuseIdentifier, parent)
{
    setObjectName(kReuseIdentifier);
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel = makeCaption(QStringLiteral("性别要求:"), contentView());
    m_otherBtn = makeChoice(QStringLiteral("otherBtn"), QStringLiteral("不限"), contentView());
    m_boyBtn = makeChoice(QStringLiteral("boyBtn"), QStringLiteral("限男士"), contentView());
    m_girlBtn = makeChoice(QStringLiteral("girlBtn"), QStringLiteral("限女士"), contentView());
    m_otherBtn->setClickedHandler([this] { choose(0); });
    m_boyBtn->setClickedHandler([this] { choose(1); });
    m_girlBtn->setClickedHandler([this] { choose(2); });
}

double QVTeamBuildGenderCell::buttonWidth(double screenWidth)
{
    // The room is split in three and rounded up to a whole number: 250 of room gives 83.33, so
    // each button is 84 wide.
    return std::ceil(float(screenWidth - kFirstButtonLeft - kRightRoom) / 3.0f);
}

void QVTeamBuildGenderCell::configGender(uint gender)
{
    // Any value other than 1 or 2 selects the first button, so the row is not left without a
    // choice.
    m_otherBtn->setSelected(gender != 1 && gender != 2);
    m_boyBtn->setSelected(gender == 1);
    m_girlBtn->setSelected(gender == 2);
}

void QVTeamBuildGenderCell::choose(qint64 gender)
{
    // The form hears first, then the row shows the choice.
    if (clickGenderChooseBlock)
        clickGenderChooseBlock(gender);
    // The block may have reloaded the table. The pointer reads null if the button was deleted in
    // the meantime, and there is then nothing to update.
    if (!m_otherBtn)
        return;
    m_otherBtn->setSelected(gender == 0);
    m_boyBtn->setSelected(gender == 1);
    m_girlBtn->setSelected(gender == 2);
}

double QVTeamBuildGenderCell::fittingHeight(double)
{
    return kTop + kCaptionHeight + kTop;
}

void QVTeamBuildGenderCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    m_titleLabel->setGeometry(int(kLeft), int(kTop), int(kFirstButtonLeft - kLeft), int(kCaptionHeight));
    const double w = buttonWidth(platform::Screen::width());
    // Lines up the middle of the buttons with the middle of the caption, whatever their two
    // heights are.
    const double top = kTop + kCaptionHeight / 2 - kButtonHeight / 2;
    double left = kFirstButtonLeft;
    for (platform::Button *b : {m_otherBtn.data(), m_boyBtn.data(), m_girlBtn.data()}) {
        b->setGeometry(int(left), int(top), int(w), int(kButtonHeight));
        left += w + kButtonGap;
    }
}
