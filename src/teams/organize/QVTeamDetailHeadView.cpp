/*
 * Shows a state badge above a team name that may wrap, and reports the height this takes.
 * reloadHeadView sets the texts and badge picture, then asks for new geometry and layout.
 * heightForWidth and layoutSubviews add up the same vertical constants, so a change to one has to
 * be matched in the other.
 */
#include "teams/organize/QVTeamDetailHeadView.h"

#include "model/QVTeamDetailItem.h"
#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "teams/organize/QVTeamManageStatus.h"
#include "ui/UIColorTheme.h"

namespace {
constexpr double kBadgeTop = 9, kBadgeH = 26, kNameGap = 23, kNameBottom = 23;
}

QVTeamDetailHeadView::QVTeamDetailHeadView(QWidget *parent) : platform::View(parent)
{
    commonInit();
}

void QVTeamDetailHeadView::commonInit()
{
    setObjectName(QStringLiteral("tableHeadView"));
    auto *badge = new platform::ImageView(QStringLiteral("icon_common_num_bg"), this);
    badge->setObjectName(QStringLiteral("siteContainerView"));
    badge->setContentMode(platform::ContentMode::ScaleToFill);
    m_siteContainerView = badge;
    // The label is a child of the badge, so its frame is counted from the badge's corner and it
    // moves along with it.
    auto *site = new platform::Label(badge);
    site->setObjectName(QStringLiteral("siteLabel"));
    site->setFont(platform::Font::systemFont(15));
    site->setTextColor(Qt::white);
    m_siteLabel = site;
    auto *title = new platform::Label(this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFont(platform::Font::boldSystemFont(17));
    title->setTextColor(Theme::textBlackColor());
    // Zero lifts the line limit, so a long name wraps and the header grows with it.
    title->setNumberOfLines(0);
    m_titleLabel = title;
    auto *line = new platform::View(this);
    line->setObjectName(QStringLiteral("lineView"));
    line->setBackgroundColor(Theme::tableViewSeparatorColor());
    m_lineView = line;
}

QString QVTeamDetailHeadView::badgeText(const QVTeamDetailItem &item)
{
    const QString source = QVTeamManageStatus::sourceWord(item.teamType());
    QString state;
    switch (item.status()) {
    case 1:
        // Status 1 covers both a team not yet started and one under way. The word is chosen when
        // the text is built, so it changes only at the next reload.
        state = QVTeamManageStatus::isUnderWay(item) ? QStringLiteral("进行中") : QStringLiteral("未开始");
        break;
    case 2:
        state = QStringLiteral("已取消");
        break;
    case 3:
        state = QStringLiteral("报名已满");
        break;
    case 4:
        state = QStringLiteral("报名已结束");
        break;
    // Any status other than 1 to 4 reads as finished.
    default:
        state = QStringLiteral("活动已结束");
        break;
    }
    return QStringLiteral("%1-%2").arg(source, state);
}

QString QVTeamDetailHeadView::badgeImage(const QVTeamDetailItem &item)
{
    // Only status 1 has the coloured badge; even a full team, status 3, gets the gray one.
    return item.status() == 1 ? QStringLiteral("icon_common_num_bg")
                              : QStringLiteral("icon_common_num_bg_gray");
}

void QVTeamDetailHeadView::reloadHeadView(const std::shared_ptr<QVTeamDetailItem> &item)
{
    if (!item)
        return;
    m_titleLabel->setText(item->teamName());
    m_siteLabel->setText(badgeText(*item));
    m_siteContainerView->setImageNamed(badgeImage(*item));
    // The name may now need another height, so Qt is told that the size hint changed. The badge
    // width follows its text, so the subviews are laid out again as well.
    updateGeometry();
    setNeedsLayout();
}

int QVTeamDetailHeadView::heightForWidth(int width) const
{
    // Takes off the 15-point margin on each side. At width 375 the name wraps at 345; if it is 42
    // high, the header is 9 + 26 + 23 + 42 + 23 = 123.
    const int room = std::max(0, width - 30);
    const int nameH = std::max(20, m_titleLabel->sizeThatFits(QSize(room, QWIDGETSIZE_MAX)).height());
    return int(kBadgeTop + kBadgeH + kNameGap + nameH + kNameBottom);
}

QSize QVTeamDetailHeadView::sizeHint() const
{
    // No real width is known here, so the screen's width stands in for it.
    const int w = int(platform::Screen::width());
    return QSize(w, heightForWidth(w));
}

void QVTeamDetailHeadView::layoutSubviews()
{
    const double w = width(), h = height();
    const double textW = m_siteLabel->sizeHint().width();
    // The extra 14 leaves 7 points on each side of the badge text.
    m_siteContainerView->setFrame(15, kBadgeTop, textW + 14, kBadgeH);
    m_siteLabel->setFrame(7, 0, textW, kBadgeH);
    const double nameTop = kBadgeTop + kBadgeH + kNameGap;
    // Gives the name what heightForWidth counted for it: in a header 123 high, 123 - 58 - 23 = 42.
    m_titleLabel->setFrame(15, nameTop, std::max(0.0, w - 30), std::max(20.0, h - nameTop - kNameBottom));
    // A half-point line along the bottom edge, indented on the left but running to the right edge.
    m_lineView->setFrame(15, h - 0.5, std::max(0.0, w - 15), 0.5);
}
