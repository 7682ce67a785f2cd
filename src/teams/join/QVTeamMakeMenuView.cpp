/*
 * Runs the bar under a team's detail page, turning the team's state into one of three looks:
 * joinable with a countdown, already joined, or a reason laid over both buttons. configMenuView
 * picks the look and can be called again whenever the team changes, so each path must undo what an
 * earlier one left behind. Taps and the end of the countdown are passed on through the public
 * callbacks, which may be left unset. layoutSubviews depends on the bar having the height
 * barHeight gives.
 */
#include "teams/join/QVTeamMakeMenuView.h"

#include "model/QVTeamDetailItem.h"
#include "platform/Device.h"
#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "ui/UIButtonKXEdgeInsets.h"
#include "ui/UIColorTheme.h"
#include "ui/UIImageRZAdd.h"

namespace {

bool homeIndicator()
{
    return platform::Device::isPhone() && platform::Screen::safeAreaInsets().bottom() > 0;
}

// Application states that mean the user is already in the team.
bool joinedState(uint state)
{
    return state == 1 || state == 2 || state == 5;
}

} // namespace

double QVTeamMakeMenuView::barHeight()
{
    // The extra 34 is the same as the larger bottom margin in layoutSubviews, 42 instead of 8, so
    // the buttons start 42 below the bar's top in both cases.
    return homeIndicator() ? 122 : 88;
}

QVTeamMakeMenuView::QVTeamMakeMenuView(QWidget *parent) : platform::View(parent)
{
    setObjectName(QStringLiteral("QVTeamMakeMenuView"));
    setBackgroundColor(Qt::white);

    auto *share = new platform::Button(this);
    share->setObjectName(QStringLiteral("shareBtn"));
    share->setImageNamed(QStringLiteral("icon_teammake_detail_forward"));
    share->setTitle(QStringLiteral("分享"));
    share->setTitleColor(Theme::buttonNormalBackgroundColor());
    share->setTitleFont(platform::Font::systemFont(16));
    share->setBackgroundImage(RZAdd::imageWithColor(Theme::commonBackgroundColor()));
    share->setCornerRadius(19);
    share->setClipsToBounds(true);
    KXEdgeInsets::setImagePositionWithType(share, KXImagePositionLeft, 4);
    share->setClickedHandler([this] { clickShareBtn(); });
    m_shareBtn = share;

    auto *join = new QVGradientButton(this);
    join->setObjectName(QStringLiteral("joinBtn"));
    join->setTitle(QStringLiteral("立即加入"));
    join->setTitleFont(platform::Font::systemFont(16));
    join->setClickedHandler([this] { clickJoinBtn(); });
    m_joinBtn = join;

    auto *full = new QVGradientButton(this);
    full->setObjectName(QStringLiteral("fullBtn"));
    full->setTitle(QStringLiteral("组队人数已满"));
    full->setTitleFont(platform::Font::systemFont(16));
    // This button serves as a notice: it stays disabled, gets no click handler, and is hidden
    // until showReason gives it a text.
    full->setEnabled(false);
    full->setHidden(true);
    m_fullBtn = full;

    auto *strip = new platform::View(this);
    strip->setObjectName(QStringLiteral("countContainerView"));
    strip->setBackgroundColor(Qt::white);
    m_countContainerView = strip;
    auto *title = new platform::Label(QStringLiteral("报名截止还有："), strip);
    title->setObjectName(QStringLiteral("countTitleLabel"));
    title->setFont(platform::Font::systemFont(12));
    title->setTextColor(Theme::textDarkGrayColor());
    m_countTitleLabel = title;
    auto *count = new QVCountDownView(QRectF(), strip);
    count->setObjectName(QStringLiteral("countView"));
    count->setDelegate(this);
    m_countView = count;
}

void QVTeamMakeMenuView::configMenuView(const std::shared_ptr<QVTeamDetailItem> &item)
{
    // A null team leaves the bar exactly as it was, with any countdown still running.
    if (!item)
        return;
    if (item->enableJoin()) {
        m_countContainerView->setHidden(false);
        m_fullBtn->setHidden(true);
        // The joined look disables this button and renames it, so both are put back here.
        m_joinBtn->setEnabled(true);
        m_joinBtn->setTitle(QStringLiteral("立即加入"));
        const qint32 remain = item->deadlineRemain();
        if (remain > 0) {
            m_countView->configCountDownTimeInterval(double(remain));
        } else {
            // A joinable team past its deadline shows zero and counts nothing: its end would
            // reload the page, which would find it joinable and end again, without end.
            m_settingZero = true;
            // The flag has to be up before this call, because the end may be reported from inside
            // it; countDownDidFinished then returns without calling countTimeoutBlock.
            m_countView->configCountDownTimeInterval(0);
            m_settingZero = false;
            m_countView->stopCountDown();
        }
        return;
    }
    // Stopped before the strip is hidden, so that a countdown left from a joinable state does not
    // run on unseen and report a timeout.
    m_countView->stopCountDown();
    m_countContainerView->setHidden(true);
    // The team's status is looked at before the viewer's own application: a member of a full team,
    // status 3, sees "组队已满" and not "已加入".
    switch (item->status()) {
    case 3:
        showReason(QStringLiteral("组队已满"));
        return;
    case 5:
        showReason(QStringLiteral("活动已结束"));
        return;
    case 4:
        showReason(QStringLiteral("报名已结束"));
        return;
    case 2:
        showReason(QStringLiteral("活动已取消"));
        return;
    default:
        break;
    }
    const auto apply = item->myApplyInfoItem();
    if (apply && joinedState(apply->state())) {
        // Hiding the notice uncovers the share button too, so a joined member can still share.
        m_fullBtn->setHidden(true);
        m_joinBtn->setEnabled(false);
        m_joinBtn->setTitle(QStringLiteral("已加入"));
        return;
    }
    showReason(QStringLiteral("无法加入组队"));
}

void QVTeamMakeMenuView::showReason(const QString &reason)
{
    m_fullBtn->setTitle(reason);
    m_fullBtn->setHidden(false);
    // The notice lies over the share and join buttons, so it has to be on top to cover them and
    // take their clicks.
    m_fullBtn->raise();
}

void QVTeamMakeMenuView::clickShareBtn()
{
    if (clickShareBtnBlock)
        clickShareBtnBlock();
}

void QVTeamMakeMenuView::clickJoinBtn()
{
    if (clickJoinBtnBlock)
        clickJoinBtnBlock();
}

void QVTeamMakeMenuView::countDownDidFinished()
{
    if (m_settingZero)
        return;
    if (countTimeoutBlock)
        countTimeoutBlock();
}

void QVTeamMakeMenuView::layoutSubviews()
{
    platform::View::layoutSubviews();
    const double w = width();
    // With a height of 88 this is 88 - 8 - 38 = 42; with 122 it is 122 - 42 - 38 = 42. The
    // countdown strip, 42 high, therefore starts at 0.
    const double buttonTop = height() - (homeIndicator() ? 42 : 8) - 38;
    m_shareBtn->setFrame(15, buttonTop, 105, 38);
    m_joinBtn->setFrame(15 + 105 + 11, buttonTop, std::max(0.0, w - 15 - (15 + 105 + 11)), 38);
    m_fullBtn->setFrame(15, buttonTop, std::max(0.0, w - 30), 38);
    m_countContainerView->setFrame(0, buttonTop - 42, w, 42);
    const double labelW = m_countTitleLabel->sizeHint().width();
    m_countTitleLabel->setFrame(15, 42 - 8 - 34, labelW, 34);
    // The top comes to 9.5 and the height is 15, so the middle is at 17, level with the middle of
    // the 34 high title.
    m_countView->setFrame(15 + labelW + 6, 42 - 8 - 17 - 7.5, std::max(0.0, w - 15 - labelW - 6 - 15), 15);
}
