/*
 * Checks how the progress panel over a view behaves when QVHUD operations follow one another:
 * which call creates a panel, which reuses it, what carries over and when it goes away. Each test
 * calls a QVHUD function on a host widget and then looks the panel up through
 * ProgressHUD::HUDForView. Tests move time with platform::Clock::advance, so an expiry can be
 * checked just before and just after its moment without waiting. Except where a test turns
 * animations on, a hidden panel is expected to be gone at once.
 */
#include "platform/Animations.h"
#include "platform/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/Pump.h"
#include "ui/ProgressHUD.h"
#include "ui/UIViewQVHUD.h"

#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

class HUDTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(375, 812);
        host->show();
    }
    ProgressHUD *hud() const { return ProgressHUD::HUDForView(host.get()); }
    // Counts the panels that are direct children of the host, whether or not HUDForView would
    // return them, so a second panel left beside the current one is noticed.
    int panelCount() const
    {
        return int(host->findChildren<ProgressHUD *>(QString(), Qt::FindDirectChildrenOnly).size());
    }
    std::unique_ptr<QWidget> host;
};

TEST_F(HUDTest, ShortErrorShowsIconForItsDurationAndLetsTouchesThrough)
{
    QVHUD::qv_showError(host.get(), QStringLiteral("网络错误"), 2.0);
    ProgressHUD *panel = hud();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->mode(), ProgressHUD::Mode::CustomView);
    ASSERT_NE(panel->customView(), nullptr);
    EXPECT_EQ(panel->customView()->objectName(), QStringLiteral("icon_hud_failed"));
    EXPECT_EQ(panel->detailsLabelText(), QStringLiteral("网络错误"));
    EXPECT_TRUE(panel->touchesPassThrough());
    EXPECT_DOUBLE_EQ(panel->margin(), 8);
    EXPECT_EQ(panel->minSize(), QSizeF(110, 110));
    EXPECT_GE(panel->bezelView()->width(), 110);
    // Panel colour and content colour are those of every panel.
    EXPECT_EQ(panel->bezelColor().rgba(), QColor(0, 0, 0, 153).rgba());
    EXPECT_EQ(panel->detailsLabel()->textColor(), QColor(Qt::white));
    EXPECT_EQ(panel->detailsLabelFont().pixelSize(), 14);

    // The steps add up to 2.1 seconds and bracket the 2.0 asked for: the panel must outlive the
    // first and be gone after the second.
    platform::Clock::advance(1.9);
    EXPECT_NE(hud(), nullptr);
    platform::Clock::advance(0.2);
    EXPECT_EQ(hud(), nullptr);
}

TEST_F(HUDTest, LongErrorBecomesThreeSecondMessageWhateverTheDuration)
{
    // 8 UTF-16 units or more; the given duration is not used (not even 0).
    for (double duration : {1.2, 0.0}) {
        SCOPED_TRACE(duration);
        bool completed = false;
        // The text has nine characters, one more than the limit needs. If the duration counted,
        // 1.2 would end the panel before the check at 2.9 seconds, and 0 would keep it up past
        // 3.1.
        QVHUD::qv_showError(host.get(), QStringLiteral("请求失败请稍后重试"), duration,
                            [&] { completed = true; });
        ProgressHUD *panel = hud();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->mode(), ProgressHUD::Mode::Text);
        EXPECT_DOUBLE_EQ(panel->margin(), 16);
        EXPECT_TRUE(panel->hasDetailsAttributedText());
        EXPECT_EQ(panel->detailsLabel()->attributedText().lineSpacing(), 4);
        platform::Clock::advance(2.9);
        EXPECT_NE(hud(), nullptr);
        // The completion belongs to the hide, not to the show: still false at 2.9 seconds, true at
        // 3.1.
        EXPECT_FALSE(completed);
        platform::Clock::advance(0.2);
        EXPECT_EQ(hud(), nullptr);
        EXPECT_TRUE(completed);
    }
    // Seven characters still take the icon panel; eight are a message.
    QVHUD::qv_showError(host.get(), QStringLiteral("1234567"), 1.0);
    EXPECT_EQ(hud()->mode(), ProgressHUD::Mode::CustomView);
    QVHUD::qv_showError(host.get(), QStringLiteral("12345678"), 1.0);
    EXPECT_EQ(hud()->mode(), ProgressHUD::Mode::Text);
}

TEST_F(HUDTest, ReusedPanelDropsTheHideScheduledForTheOldState)
{
    QVHUD::qv_showError(host.get(), QStringLiteral("失败"), 1.0);
    ProgressHUD *first = hud();
    QVHUD::qv_showVIZMessage(host.get(), QStringLiteral("加载中"));
    EXPECT_EQ(hud(), first);
    EXPECT_EQ(panelCount(), 1);
    // The error's hide was due after 1.0 second. Had it survived the change to the loading state,
    // it would have taken the reused panel away within these five seconds.
    platform::Clock::advance(5.0);
    ASSERT_EQ(hud(), first); // the loading panel stays up
    EXPECT_TRUE(QVHUD::qv_hideHUD(host.get()));
    EXPECT_EQ(hud(), nullptr);
}

TEST_F(HUDTest, ShowDuringTheFadeOutGetsAPanelThatStays)
{
    // With animations on, a hide leaves the old panel alive while it fades, which is the only
    // state in which this test means anything.
    platform::Animations::setEnabled(true);
    QVHUD::qv_showActivity(host.get());
    ProgressHUD *leaving = hud();
    EXPECT_TRUE(QVHUD::qv_hideHUD(host.get()));
    EXPECT_EQ(hud(), nullptr); // on its way out
    QVHUD::qv_showVIZMessage(host.get(), QStringLiteral("加载中"));
    ProgressHUD *loading = hud();
    ASSERT_NE(loading, nullptr);
    // The leaving panel must not be picked up again, or the end of its fade would take the loading
    // message with it.
    EXPECT_NE(loading, leaving);
    platform::Clock::advance(1.0); // the old fade ends
    vesmar::test::pumpEvents();
    // The switch is static and outlives the test, so it is turned off again for tests that expect
    // a hide to take effect at once.
    platform::Animations::setEnabled(false);
    EXPECT_EQ(hud(), loading);
    EXPECT_EQ(panelCount(), 1);
}

TEST_F(HUDTest, LoadingThenSuccessReusesOnePanel)
{
    ProgressHUD *panel = QVHUD::qv_showVIZMessage(host.get(), QStringLiteral("加载中"));
    EXPECT_TRUE(panel->isSquare());
    auto *frames = panel->findChild<platform::ImageView *>(QStringLiteral("loadingImageView"));
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->size(), QSize(42, 42));
    EXPECT_TRUE(frames->isAnimating());
    // Together with the 42 by 42 size this places the frames from y = 18 to y = 60 in their
    // parent.
    EXPECT_EQ(frames->geometry().top(), 18);
    EXPECT_EQ(panel->bezelView()->width(), panel->bezelView()->height());

    QVHUD::qv_showSuccess(host.get(), QStringLiteral("成功"), 1.5);
    EXPECT_EQ(hud(), panel);
    EXPECT_FALSE(panel->isSquare());
    EXPECT_EQ(panel->customView()->objectName(), QStringLiteral("icon_hud_success"));
    // The removed loading view may still be waiting for its deletion, so events are pumped before
    // the search by name expects nothing.
    vesmar::test::pumpEvents();
    EXPECT_EQ(panel->findChild<platform::ImageView *>(QStringLiteral("loadingImageView")), nullptr);
    platform::Clock::advance(1.6);
    EXPECT_EQ(hud(), nullptr);
}

TEST_F(HUDTest, LoadingAfterMessageKeepsPassThroughAndCompletion)
{
    int completions = 0;
    QVHUD::qv_showMessage(host.get(), QStringLiteral("已保存"), 2.0, [&] { ++completions; });
    QVHUD::qv_showVIZMessage(host.get(), QStringLiteral("加载中"));
    EXPECT_TRUE(hud()->touchesPassThrough());
    // The message's own two seconds have passed, yet its completion has not run: the loading state
    // cancelled the timed hide but kept the callback, which then runs once when the panel is
    // really hidden.
    platform::Clock::advance(3.0);
    EXPECT_EQ(completions, 0);
    QVHUD::qv_hideHUD(host.get());
    EXPECT_EQ(completions, 1);
}

TEST_F(HUDTest, ActivityKeepsWhatEarlierOperationsSet)
{
    // Duration 0 schedules no hide. It also leaves touches blocked here, while the timed error in
    // the first test lets them through.
    QVHUD::qv_showSuccess(host.get(), QStringLiteral("成功"), 0);
    ProgressHUD *panel = QVHUD::qv_showActivity(host.get());
    EXPECT_EQ(panel->mode(), ProgressHUD::Mode::Indeterminate);
    EXPECT_DOUBLE_EQ(panel->margin(), 8);
    EXPECT_EQ(panel->minSize(), QSizeF(110, 110));
    EXPECT_FALSE(panel->touchesPassThrough()); // a fresh panel blocks the screen
    // Margin and minimum size carry over from the success panel, but its text does not: the
    // activity state clears it.
    EXPECT_TRUE(panel->detailsLabelText().isEmpty());
    platform::Clock::advance(10);
    EXPECT_EQ(hud(), panel); // duration 0 stays up
}

TEST_F(HUDTest, HideWithoutPanelAndGestureMessagesRebuild)
{
    EXPECT_FALSE(QVHUD::qv_hideHUD(host.get()));
    QVHUD::qv_showMessageWithGestureEnable(host.get(), QStringLiteral("第一条"), 2.0);
    ProgressHUD *first = hud();
    QVHUD::qv_showMessageWithGestureEnable(host.get(), QStringLiteral("第二条"), 2.0);
    // Unlike the other operations, a gesture message does not reuse the panel that is up. It
    // replaces it, so margin and other settings start from their defaults, and the count of one
    // shows that the old panel is gone.
    EXPECT_NE(hud(), first);
    EXPECT_EQ(panelCount(), 1);
    EXPECT_EQ(hud()->labelText(), QStringLiteral("第二条"));
    EXPECT_TRUE(hud()->touchesPassThrough());
    EXPECT_DOUBLE_EQ(hud()->margin(), 20); // the component's default on a fresh panel
    platform::Clock::advance(2.1);
    EXPECT_EQ(hud(), nullptr);
}

TEST_F(HUDTest, FreshPanelBlocksTheScreenUntilTouchesAreLetThrough)
{
    auto *button = new platform::Button(host.get());
    button->setTitle(QStringLiteral("下单"));
    button->setGeometry(100, 380, 175, 44);
    button->show();
    int taps = 0;
    button->setClickedHandler([&] { ++taps; });

    // A touch goes to the topmost widget that takes touches at that point.
    QVHUD::qv_showActivity(host.get());
    // mouseClick sends the event straight to the widget it is given, so childAt has to do the hit
    // test first. The point lies near the middle of the host, (187, 401) of 375 by 812, where a
    // centred panel would cover it.
    QWidget *top = host->childAt(button->geometry().center());
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top == hud() || hud()->isAncestorOf(top));
    QTest::mouseClick(top, Qt::LeftButton);
    EXPECT_EQ(taps, 0);

    QVHUD::qv_showError(host.get(), QStringLiteral("失败"), 2.0); // lets touches through
    QWidget *under = host->childAt(button->geometry().center());
    // The panel is still up, but childAt now looks through it and finds the button itself.
    EXPECT_EQ(under, button);
    QTest::mouseClick(under, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

} // namespace

namespace {

// The panel owns a custom view from the moment it is given, shown or not.
TEST_F(HUDTest, CustomViewIsOwnedAtOnceInEveryMode)
{
    // A QPointer turns null when its widget is deleted, so it can tell after the block whether the
    // panel took the icon along.
    QPointer<QWidget> icon;
    {
        ProgressHUD panel(host.get());
        panel.setMode(ProgressHUD::Mode::Text);
        icon = new QWidget;
        panel.setCustomView(icon);
        EXPECT_EQ(icon->parentWidget(), panel.bezelView());
        // isVisibleTo asks whether the icon would show if the panel did, so the panel itself need
        // not be on screen.
        EXPECT_FALSE(icon->isVisibleTo(&panel));
        panel.setMode(ProgressHUD::Mode::CustomView);
        EXPECT_TRUE(icon->isVisibleTo(&panel));
        // Back to text mode on purpose: the icon is hidden when the panel is destroyed and must be
        // deleted all the same.
        panel.setMode(ProgressHUD::Mode::Text);
    }
    EXPECT_TRUE(icon.isNull()) << "deleted with its panel";
}

} // namespace
