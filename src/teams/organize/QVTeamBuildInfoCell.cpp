/*
 * Turns a row kind and its current text into a title, a one-line value and an arrow at the right.
 * configCell looks the kind up in kKinds, which supplies the title, the prompt and the x where the
 * value starts, then picks the colour and lays the row out. That x stays in m_contentLeft, so
 * later layouts can repeat it without knowing the kind.
 */
#include "teams/organize/QVTeamBuildInfoCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/UIColorTheme.h"

#include <cmath>

namespace {
constexpr double kTop = 20, kLineHeight = 18, kContentRight = 25;
constexpr double kArrowWidth = 7, kArrowHeight = 12, kArrowRight = 15;

struct Kind {
    uint kind;
    const char *title;
    const char *prompt;
    double left;
    // The prompt of such a row reads as an answer in itself, so it is black even when the content
    // is empty.
    bool alwaysBlack;
};
constexpr Kind kKinds[] = {
    {0, "时间:", "选择开始时间", 60, false}, {1, "运动时长:", "选择运动时长", 94, false},
    {2, "地点:", "选择地点", 60, false},     {4, "类别:", "选择球类", 60, false},
    {6, "段位要求:", "无要求", 94, true},    {9, "报名截止时间:", "选择报名截止时间", 118, false},
    {11, "退队规则:", "不可退", 94, true},
};
} // namespace

QVTeamBuildInfoCell::QVTeamBuildInfoCell(QWidget *parent) : TeamBuildRow(kReuseIdentifier, parent)
{
    m_contentLabel = new platform::Label(contentView());
    m_contentLabel->setObjectName(QStringLiteral("contentLabel"));
    m_contentLabel->setFont(platform::Font::systemFont(15));
    m_contentLabel->setTextColor(Theme::textLightGrayColor());
    m_contentLabel->setNumberOfLines(1);
    m_arrow = new platform::ImageView(contentView());
    m_arrow->setObjectName(QStringLiteral("arrowImageView"));
    m_arrow->setImageNamed(QStringLiteral("icon_common_blue_indicator"));
}

void QVTeamBuildInfoCell::configCell(uint kind, const QString &content, bool isEditTeam, bool canChangeRefund,
                                     uint teamBuildType)
{
    const Kind *k = kindOf(kKinds, kind);
    if (!k)
        return;
    m_contentLeft = k->left;
    m_titleLabel->setText(QString::fromUtf8(k->title));
    m_contentLabel->setText(content.isEmpty() ? QString::fromUtf8(k->prompt) : content);
    m_contentLabel->setTextColor(k->alwaysBlack || !content.isEmpty() ? Theme::textBlackColor()
                                                                      : Theme::textLightGrayColor());
    // Greying comes after the normal colour and overrides it, even on an alwaysBlack row: kind 11
    // turns grey while editing if the refund rule can't change. Kinds 6 and 9 fall to the default
    // and keep their colour.
    bool grey = false;
    switch (kind) {
    case 0:
    case 1:
    case 2:
        grey = isEditTeam;
        break;
    case 4:
        grey = isEditTeam || teamBuildType == 2;
        break;
    case 11:
        grey = isEditTeam && !canChangeRefund;
        break;
    default:
        break;
    }
    if (grey)
        m_contentLabel->setTextColor(Theme::textLightGrayColor());
    layoutSubviews();
}

double QVTeamBuildInfoCell::fittingHeight(double)
{
    return kTop + kLineHeight + kTop;
}

void QVTeamBuildInfoCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width(), h = contentView()->height();
    layoutTitle();
    // With a content width of 375 and the value at 94, the label is 375 - 25 - 94 = 256 wide. The
    // max calls rule out a negative width and a label lower than one line.
    m_contentLabel->setGeometry(int(m_contentLeft), int(kTop),
                                int(std::max(0.0, w - kContentRight - m_contentLeft)),
                                int(std::max(kLineHeight, h - 2 * kTop)));
    m_arrow->setGeometry(int(w - kArrowRight - kArrowWidth), int(kTop + (kLineHeight - kArrowHeight) / 2),
                         int(kArrowWidth), int(kArrowHeight));
}
