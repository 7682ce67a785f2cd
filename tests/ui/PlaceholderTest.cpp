/*
 * Checks the placeholder shown over an empty or loading view, from the contents of each type to
 * the container that holds it. The first tests build a QVPlaceholderView alone and read its
 * picture, texts and layout. The others go through the UIViewQVPlaceholderView functions, which
 * put a WPPlaceholderContainer on the target, exchange the view inside it on a second show and
 * take the container away on removal. Removal works in two steps: the container is no longer found
 * at once, while the objects are deleted later, so tests that check deletion pump events first.
 */
#include "platform/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "support/Pump.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/WPPlaceholderContainer.h"

#include <QTest>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace P = UIViewQVPlaceholderView;

namespace {

// Runs what is queued for the main thread and then carries out pending deletions. The order
// matters: queued show and remove calls may themselves schedule deletions, which the second step
// has to catch. That step is needed because, outside a running event loop, Qt does not handle
// deferred deletions along with the other events.
void deleteLaterAndPump()
{
    vesmar::test::pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class PlaceholderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(375, 600);
        host->show();
    }
    // Gives null both when there is no container and when the container holds a view of another
    // class, such as a custom one.
    QVPlaceholderView *shown() const
    {
        WPPlaceholderContainer *c = P::wp_placeholderContainer(host.get());
        return c ? qobject_cast<QVPlaceholderView *>(c->placeHolderView()) : nullptr;
    }
    std::unique_ptr<QWidget> host;
};

// Each row gives a type, whether a handler is passed, and what must appear. The handler decides
// about the button for type 1 only: rows two and three differ in nothing else. Type 6 has its
// button without a handler, and type 8 has none even with one.
TEST(QVPlaceholderViewTypes, PictureTextColourAndButtonPerType)
{
    struct Case {
        QVPlaceholderType type;
        bool handler;
        const char *image;
        const char *text;
        bool green;
        const char *button; // null: hidden
    };
    const Case cases[] = {
        {0, false, "pic_placeholder_Logo", "正在加载", true, nullptr},
        {1, true, "icon_placeholder_noData", "暂无数据", false, "刷新列表"},
        {1, false, "icon_placeholder_noData", "暂无数据", false, nullptr},
        {2, false, "icon_placeholder_noSearchData", "无搜索结果", false, nullptr},
        {3, false, "icon_placeholder_noRecommand", "暂无推荐", false, nullptr},
        {4, false, "icon_placeholder_noInvite", "暂无邀请人", false, nullptr},
        {5, false, "icon_placeholder_noMessage", "暂无消息", false, nullptr},
        {6, false, "icon_placeholder_noNet", "暂无网络", false, "重新加载"},
        {7, false, "icon_placeholder_noCoupon", "暂无优惠券", false, nullptr},
        {8, true, "icon_placeholder_noData", "收藏夹空空如也", false, nullptr},
        // Outside 0..8: what a new view starts with, in the non-loading layout.
        {9, false, "pic_placeholder_noNet", "网络连接失败", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // The view is created without a parent, so the unique_ptr owns it.
        std::unique_ptr<QVPlaceholderView> v(QVPlaceholderView::placeholderWithType(
            c.type, QString(), c.handler ? [] {} : std::function<void()>()));
        EXPECT_EQ(v->indicatorView()->property("imageName").toString(), QString::fromUtf8(c.image));
        // The name alone would match even if no picture could be loaded for it, so the image is
        // checked as well.
        EXPECT_FALSE(v->indicatorView()->image().isNull());
        EXPECT_EQ(v->titleLabel()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(v->titleLabel()->textColor(),
                  c.green ? Theme::textGreenColor() : Theme::textLightGrayColor());
        // These views are never shown, which makes isVisible false for every child. isHidden reads
        // the button's own state instead.
        EXPECT_EQ(v->expandBtn()->isHidden(), c.button == nullptr);
        // An empty string is not the same as null here: type 9 shows a button whose title is
        // empty.
        if (c.button) {
            EXPECT_EQ(v->expandBtn()->title(), QString::fromUtf8(c.button));
        }
        EXPECT_EQ(v->animationView()->isHidden(), c.type != 0);
        EXPECT_EQ(v->isAnimationTopConstraintActive(), c.type == 0);
    }
}

TEST(QVPlaceholderViewTypes, TitleReplacesTextOnlyWhenNotEmpty)
{
    std::unique_ptr<QVPlaceholderView> v(
        QVPlaceholderView::placeholderWithType(6, QStringLiteral("服务器开小差了"), nullptr));
    EXPECT_EQ(v->titleLabel()->text(), QStringLiteral("服务器开小差了"));
    EXPECT_EQ(v->titleLabel()->textColor(), Theme::textLightGrayColor());
    std::unique_ptr<QVPlaceholderView> e(QVPlaceholderView::placeholderWithType(6, QString(), nullptr));
    EXPECT_EQ(e->titleLabel()->text(), QStringLiteral("暂无网络"));
}

TEST(QVPlaceholderViewTypes, LayoutFollowsItsPieces)
{
    std::unique_ptr<QVPlaceholderView> v(QVPlaceholderView::placeholderWithType(1, QString(), [] {}));
    // The view is not on screen, so the test gives it the size it asks for and runs the layout by
    // hand.
    v->resize(v->sizeThatFits(QSize()));
    v->layoutSubviews();
    const QRect pic = v->indicatorView()->geometry();
    const QRect text = v->titleLabel()->geometry();
    const QRect button = v->expandBtn()->geometry();
    EXPECT_EQ(pic.top(), 0);
    // QRect::bottom() is the last row inside the rectangle, so bottom() + 1 is the edge below it.
    // A picture 100 high ends with bottom() = 99, and the text starts at 125.
    EXPECT_EQ(text.top(), pic.bottom() + 1 + 25);
    EXPECT_EQ(text.left(), 5);
    EXPECT_EQ(text.right() + 1, v->width() - 5);
    EXPECT_EQ(button.top(), text.bottom() + 1 + 25);
    EXPECT_EQ(button.size(), QSize(130, 40));
    // The button closes the view, so the height asked for is picture + 25 + text + 25 + 40, with
    // nothing left over.
    EXPECT_EQ(button.bottom() + 1, v->height());
    EXPECT_EQ(v->expandBtn()->cornerRadius(), 20);

    std::unique_ptr<QVPlaceholderView> loading(QVPlaceholderView::placeholderWithType(0, QString(), nullptr));
    loading->resize(loading->sizeThatFits(QSize()));
    loading->layoutSubviews();
    // In the loading layout the animation is placed from the title upwards: a title at y = 100
    // puts its top at 26. It also reaches down to the bottom edge of the view.
    EXPECT_EQ(loading->animationView()->geometry().top(), loading->titleLabel()->geometry().top() - 74);
    EXPECT_EQ(loading->animationView()->geometry().bottom() + 1, loading->height());
}

TEST_F(PlaceholderTest, RetryHandlerRunsOnlyFromTheButton)
{
    int retries = 0;
    P::wp_showPlaceholderViewWithType(host.get(), 1, QString(), [&] { ++retries; });
    QVPlaceholderView *v = shown();
    ASSERT_NE(v, nullptr);
    WPPlaceholderContainer *container = P::wp_placeholderContainer(host.get());
    EXPECT_EQ(container->geometry(), host->rect());
    // For the built-in types the handler goes to the button and not to the container. The two
    // clicks that follow, on the container's corner and on the title, must therefore not count as
    // a retry.
    EXPECT_FALSE(container->isTapGestureEnabled());
    QTest::mouseClick(container, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(v->titleLabel(), Qt::LeftButton);
    EXPECT_EQ(retries, 0);
    QTest::mouseClick(v->expandBtn(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);

    // Type 6 without a handler shows its button, which does nothing.
    P::wp_showPlaceholderViewWithType(host.get(), 6, nullptr);
    // The second show replaced the placeholder, so the earlier pointer must not be used any more.
    v = shown();
    EXPECT_TRUE(v->expandBtn()->isVisible());
    QTest::mouseClick(v->expandBtn(), Qt::LeftButton);
    // The count stays at 1, so the handler given for type 1 is not carried over to the new
    // placeholder.
    EXPECT_EQ(retries, 1);
}

TEST_F(PlaceholderTest, LoadingAnimatesUntilRemovedAndOneContainerIsReused)
{
    P::wp_showPlaceholderViewWithType(host.get(), 0, nullptr);
    // QPointers follow the objects through the replacement and the removal, and become null when
    // they are deleted.
    QPointer<QVPlaceholderView> loading = shown();
    ASSERT_TRUE(loading);
    EXPECT_TRUE(loading->animationView()->isAnimating());
    EXPECT_EQ(QVPlaceholderView::indicatorAnimationImages().size(), 8);
    QPointer<WPPlaceholderContainer> container = P::wp_placeholderContainer(host.get());

    P::wp_showPlaceholderViewWithType(host.get(), 1, nullptr);
    EXPECT_EQ(P::wp_placeholderContainer(host.get()), container);
    // findChildren searches all levels, so a second container anywhere below the host would be
    // counted.
    EXPECT_EQ(host->findChildren<WPPlaceholderContainer *>().size(), 1);
    deleteLaterAndPump();
    EXPECT_FALSE(loading); // the loading placeholder went with the reuse
    EXPECT_EQ(container->contentView()
                  ->findChildren<QVPlaceholderView *>(QString(), Qt::FindDirectChildrenOnly)
                  .size(),
              1);
    EXPECT_EQ(shown()->type(), 1);

    P::wp_showPlaceholderViewWithType(host.get(), 0, nullptr);
    QVPlaceholderView *again = shown();
    // Fetched before the removal, because afterwards there is no container through which to reach
    // it.
    platform::ImageView *animation = again->animationView();
    P::wp_removePlaceholderView(host.get());
    EXPECT_EQ(P::wp_placeholderContainer(host.get()), nullptr);
    // The animation has to stop with the removal itself, not with the later deletion. The view
    // still exists here, so this check must stay ahead of deleteLaterAndPump, which deletes it
    // with the container.
    EXPECT_FALSE(animation->isAnimating());
    P::wp_removePlaceholderView(host.get()); // nothing shown: nothing happens
    deleteLaterAndPump();
    EXPECT_FALSE(container);
}

TEST(PlaceholderScroll, ScrollViewStopsScrollingWhileShownAndGetsItsSettingBack)
{
    platform::ScrollView list;
    list.resize(375, 600);
    list.show();
    P::wp_showPlaceholderViewWithType(&list, 0, nullptr);
    EXPECT_FALSE(list.isScrollEnabled());
    // At this point scrolling is already off. If the second show saved the setting again, it would
    // store false, and the removal would leave the list unable to scroll.
    P::wp_showPlaceholderViewWithType(&list, 1, nullptr); // a second show keeps the first's saved value
    EXPECT_FALSE(list.isScrollEnabled());
    P::wp_removePlaceholderView(&list);
    EXPECT_TRUE(list.isScrollEnabled());

    // The opposite start: a list that could not scroll before must not be able to afterwards, so
    // the removal restores the saved value and does not simply switch scrolling on.
    list.setScrollEnabled(false);
    P::wp_showPlaceholderViewWithType(&list, 1, nullptr);
    P::wp_removePlaceholderView(&list);
    EXPECT_FALSE(list.isScrollEnabled());
}

TEST_F(PlaceholderTest, ShowAndRemoveFromAnotherThreadKeepTheirOrder)
{
    QWidget *target = host.get();
    std::unique_ptr<QThread> worker(QThread::create([target] {
        P::wp_showPlaceholderViewWithType(target, 6, QStringLiteral("网络不给力"), [] {});
        P::wp_removePlaceholderView(target);
        P::wp_showPlaceholderViewWithType(target, 1, nullptr);
    }));
    worker->start();
    // The main thread is blocked here and handles no events, so the three calls can only be
    // queued. A call that waited for the main thread to finish it would deadlock.
    worker->wait();
    EXPECT_EQ(P::wp_placeholderContainer(target), nullptr); // nothing until the main thread runs them
    deleteLaterAndPump();
    ASSERT_NE(shown(), nullptr);
    // Run in order, the queue is show 6, remove, show 1, which leaves type 1. If the removal ran
    // last, nothing would be shown.
    EXPECT_EQ(shown()->type(), 1);

    // Starts with type 1 still up. A removal that overtook the show before it would leave type 6
    // on the target.
    std::unique_ptr<QThread> remover(QThread::create([target] {
        P::wp_showPlaceholderViewWithType(target, 6, nullptr);
        P::wp_removePlaceholderView(target);
    }));
    remover->start();
    remover->wait();
    deleteLaterAndPump();
    EXPECT_EQ(P::wp_placeholderContainer(target), nullptr);
}

TEST_F(PlaceholderTest, CustomViewWithContainerTapAndInsets)
{
    int taps = 0;
    auto *custom = new platform::View; // no size hint: its own size counts
    custom->resize(80, 20);
    P::wp_showCustomPlaceholderView(host.get(), custom, QMarginsF(10, 100, 10, 0), [&] { ++taps; });
    WPPlaceholderContainer *container = P::wp_placeholderContainer(host.get());
    ASSERT_NE(container, nullptr);
    // The margins are left 10, top 100, right 10 and bottom 0, so the host's 375 by 600 leaves 375
    // - 20 = 355 by 600 - 100 = 500.
    EXPECT_EQ(container->contentView()->geometry(), QRect(10, 100, 355, 500));
    // In the content's own coordinates: (137, 240), the halves being cut to whole numbers.
    EXPECT_EQ(custom->geometry(), QRect((355 - 80) / 2, (500 - 20) / 2, 80, 20)); // centred in the content
    // The point lies in the margin, outside the content, and still counts: for a custom view the
    // handler belongs to the whole container.
    QTest::mouseClick(container, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(taps, 1);
    P::wp_showCustomPlaceholderView(host.get(), nullptr, nullptr); // no view: nothing changes
    EXPECT_EQ(container->placeHolderView(), custom);
}

} // namespace
