/*
 * Checks two views on their own, outside any window: a download progress view, through its label
 * text, edge shape and finishing animation, and a picker's bottom bar, through its geometry,
 * enabled states and delegate calls. Most checks read state straight after a call. The timed ones
 * first create an Animated object and then move platform::Clock by hand, so a scale or a hidden
 * flag is read at a chosen moment. Taps go straight to the bar's click methods, and small
 * recording delegates note what arrives and in which order.
 */
#include "PickerTestSupport.h"
#include "photopicker/QVDownloadProgressView.h"
#include "photopicker/QVPhotoPickerBarView.h"
#include "platform/Animations.h"

namespace {

// Taps are kept in order of arrival, so one list comparison checks both which calls came and their
// sequence. The bar pointer must be set before the original button is clicked, because that
// callback dereferences it.
struct BarDelegate : QVPhotoPickerBarViewDelegate {
    QStringList taps;
    bool originalSelectedWhenTold = false;
    QVPhotoPickerBarView *bar = nullptr;
    void bottomBarDidClickEditBtn() override { taps << "edit"; }
    void bottomBarDidClickOriginalBtn() override
    {
        taps << "original";
        // Read during the callback: if the button flipped only after telling its delegate, this
        // would stay false.
        originalSelectedWhenTold = bar->originalBtn()->isSelected();
    }
    void bottomBarDidClickDoneBtn() override { taps << "done"; }
};

struct PreviewDelegate : BarDelegate {
    std::optional<bool> bottomBarDidClickPreviewBtn() override
    {
        taps << "preview";
        return true;
    }
};

// Animations on, driven by the test clock.
struct Animated {
    Animated() { platform::Animations::setEnabled(true); }
    // Switches animations off at scope end, also when a failed ASSERT leaves the test early.
    ~Animated() { platform::Animations::setEnabled(false); }
};

} // namespace

TEST(QVDownloadProgressViewTest, PercentTextsAndTheFinish)
{
    QVDownloadProgressView v(QRect(0, 0, 100, 100));
    v.show();
    const struct {
        double p;
        // The percentage is cut, not rounded: 0.426 gives 42.6 and shows 42%, and 0.999 stays at
        // 99%. Negative progress is not clamped.
        const char *text;
    } cases[] = {{0.426, "42%"}, {0.999, "99%"}, {0, "0%"}, {-0.5, "-50%"}};
    for (const auto &c : cases) {
        v.setProgress(c.p);
        EXPECT_EQ(v.progressLabel()->text(), QString::fromLatin1(c.text));
        EXPECT_FALSE(v.isHidden());
    }
    // The hole: a ring slightly wider than the disc, gone entirely at the end.
    EXPECT_FALSE(v.edgeShapePath().contains(QPointF(50 + 31, 50))); // the hole: 0.325 x 100 = 32.5
    // The probes at radius 31 and 34 straddle the 32.5 edge, so a clearly wrong hole size fails
    // one of them.
    EXPECT_TRUE(v.edgeShapePath().contains(QPointF(50 + 34, 50)));  // the mask
    v.layoutSubviews();
    EXPECT_NEAR(v.centerView()->width(), 58.5, 1.0); // 0.6 x H - 1.5

    Animated on;
    v.startAnima();
    v.startAnima(); // the second replaces the first
    EXPECT_TRUE(v.isPulsing());
    platform::Clock::advance(0.25);
    EXPECT_NE(v.centerScale(), 1.0);
    // Reaching 1 stops the pulse at once but hides the view only when the closing animation ends,
    // hence the checks on both sides of the 0.32 s step.
    v.setProgress(1.0);
    EXPECT_EQ(v.progressLabel()->text(), ""); // 100 % never shows
    EXPECT_FALSE(v.isPulsing());
    EXPECT_FALSE(v.isHidden()); // removing the pulse does not hide it
    platform::Clock::advance(0.32);
    EXPECT_TRUE(v.isHidden()); // the disc's 0.3 s end hides it
    platform::Clock::advance(0.5);
    EXPECT_TRUE(v.edgeShapePath().contains(QPointF(50 + 34, 50))); // reset: the mask is back
    v.setHidden(false);
    v.setProgress(1.5); // above 1 behaves as 1
    platform::Clock::advance(0.35);
    EXPECT_TRUE(v.isHidden());
}

TEST(QVDownloadProgressViewTest, AWideViewTakesTheDiscFromItsHeight)
{
    // With width 200 and height 100, a disc sized from the width would be 118.5 wide instead of
    // 58.5.
    QVDownloadProgressView v(QRect(0, 0, 200, 100));
    v.layoutSubviews();
    EXPECT_NEAR(v.centerView()->width(), 58.5, 1.0);
    EXPECT_NEAR(v.centerView()->geometry().center().x(), 100, 1.0);
}

TEST(QVPhotoPickerBarViewTest, LayoutAndStates)
{
    auto config = std::make_shared<QVPhotoPickerConfig>();
    config->setBtnTitle("");
    QVPhotoPickerBarView hidden(QRect(0, 0, 375, 50), true, false, config);
    hidden.layoutSubviews();
    EXPECT_EQ(hidden.findChild<platform::Button *>("preViewBtn"), nullptr);
    EXPECT_EQ(hidden.editBtn()->x(), 15);
    EXPECT_EQ(hidden.doneBtn()->title(), "发送");

    config->setBtnTitle("确定");
    QVPhotoPickerBarView bar(QRect(0, 0, 375, 50), false, false, config);
    bar.layoutSubviews();
    EXPECT_EQ(bar.editBtn()->x(), 70);
    EXPECT_EQ(bar.originalBtn()->geometry(), QRect(147, 10, 80, 30));
    // The button ends at 282 + 78 = 360, which leaves 15 of the 375 width free on the right.
    EXPECT_EQ(bar.doneBtn()->geometry(), QRect(282, 10, 78, 30));
    EXPECT_EQ(bar.doneBtn()->title(), "确定");
    EXPECT_FALSE(bar.doneBtn()->isEnabled());
    // Editing needs exactly one selected item, and the flag for that item's own kind decides. The
    // last two rows are both a single video: photoEditable alone leaves the button off,
    // videoEditable alone turns it on.
    const struct {
        qint64 all, photos, videos;
        bool photoEditable, videoEditable, edit;
    } cases[] = {
        {3, 3, 0, true, true, false},
        {1, 1, 0, true, false, true},
        {1, 0, 1, true, false, false},
        {1, 0, 1, false, true, true},
    };
    for (const auto &c : cases) {
        bar.refreshBarViewStateWithAllListCount(c.all, c.photos, c.videos, c.photoEditable, c.videoEditable);
        EXPECT_EQ(bar.countLabel()->text(), QString::number(c.all));
        EXPECT_TRUE(bar.doneBtn()->isEnabled());
        EXPECT_TRUE(bar.preViewBtn()->isEnabled());
        EXPECT_FALSE(bar.doneLine()->isHidden());
        EXPECT_EQ(bar.editBtn()->isEnabled(), c.edit) << c.all << c.photos << c.videos;
    }
    EXPECT_EQ(bar.doneBtn()->titleEdgeInsets(), QMarginsF(0, 0, -25, 0));
    // Both editable flags are true here, so the edit button is off purely because nothing is
    // selected.
    bar.refreshBarViewStateWithAllListCount(0, 0, 0, true, true);
    EXPECT_TRUE(bar.doneLine()->isHidden());
    EXPECT_EQ(bar.countLabel()->text(), "");
    EXPECT_FALSE(bar.doneBtn()->isEnabled());
    EXPECT_FALSE(bar.preViewBtn()->isEnabled());
    EXPECT_FALSE(bar.editBtn()->isEnabled());
    EXPECT_EQ(bar.doneBtn()->titleEdgeInsets(), QMarginsF(0, 0, 0, 0));

    // The count pops from a tenth of its size with a spring on the clock.
    Animated on;
    bar.refreshBarViewStateWithAllListCount(2, 2, 0, false, false);
    EXPECT_NEAR(bar.countScale(), 0.1, 1e-9);
    double peak = 0;
    // Small steps are needed to catch the overshoot; one 0.7 s jump would skip the peak. With the
    // extra 0.1 s below, the scale must have landed on exactly 1.0.
    for (int i = 0; i < 42; ++i) {
        platform::Clock::advance(1.0 / 60);
        peak = std::max(peak, bar.countScale());
    }
    platform::Clock::advance(0.1);
    EXPECT_GT(peak, 1.0); // an overshoot
    EXPECT_DOUBLE_EQ(bar.countScale(), 1.0);
}

TEST(QVPhotoPickerBarViewTest, TapsReachTheDelegateAndTheToggleFlipsFirst)
{
    auto config = std::make_shared<QVPhotoPickerConfig>();
    QVPhotoPickerBarView bar(QRect(0, 0, 375, 50), false, true, config);
    BarDelegate plain;
    plain.bar = &bar;
    bar.setDelegate(&plain);
    bar.configOriginalBtnSelected(false);
    bar.originalBtnClick();
    EXPECT_TRUE(plain.originalSelectedWhenTold);
    bar.didClickPreViewBtn(); // not answered: nothing
    bar.didClickEditBtn();
    bar.didClickDoneBtn();
    EXPECT_EQ(plain.taps, (QStringList{"original", "edit", "done"}));
    bar.configOriginalBtnSelected(false); // silent
    EXPECT_EQ(plain.taps.size(), 3);
    PreviewDelegate preview;
    preview.bar = &bar;
    bar.setDelegate(&preview);
    bar.didClickPreViewBtn();
    EXPECT_EQ(preview.taps, QStringList{"preview"});
}
