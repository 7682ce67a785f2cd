/*
 * Puts navigation and tab bar controllers into a shown Window, drives them with direct calls and
 * simulated mouse input, and reads back callback order, bar contents, geometry and object
 * lifetime. A recording view controller writes its appearance callbacks into a list shared by all
 * the screens of a test, so one comparison covers the order across screens. Tests clear that list
 * once the starting state is reached, so that only the next action is judged. Screens removed from
 * a stack are deleted later, so tests that check their release first flush the queued deletions.
 * The scroll view test stands apart and needs no window.
 */
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Each appearance callback appends "name.event" to a list that several recorders share. Separate
// lists could not show that one screen's willDisappear came before another's willAppear.
class Recorder : public ViewController {
public:
    // The name doubles as the title, so the navigation bar's label can be compared with the same
    // string the log uses. The list is borrowed and must outlive the controller.
    Recorder(const QString &name, QStringList *log) : m_name(name), m_log(log) { setTitle(name); }
    void viewWillAppear(bool) override { m_log->append(m_name + ".willAppear"); }
    void viewDidAppear(bool) override { m_log->append(m_name + ".didAppear"); }
    void viewWillDisappear(bool) override { m_log->append(m_name + ".willDisappear"); }
    void viewDidDisappear(bool) override { m_log->append(m_name + ".didDisappear"); }

private:
    QString m_name;
    QStringList *m_log;
};

TEST(NavigationControllerTest, PushAndPopDriveTheLifeCycleAndTheBar)
{
    // Declared before the window, so it is destroyed after it and a callback during teardown would
    // still find a valid list.
    QStringList log;
    Window window;
    auto *home = new Recorder("home", &log);
    auto *nav = new NavigationController(home);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    EXPECT_EQ(log, (QStringList{"home.willAppear", "home.didAppear"}));
    NavigationBar *bar = nav->navigationBar();
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 375, 88));
    // The position is relative to the content area, not the window: y is 0 although the screen
    // starts 88 points down, and the height is 812 - 88 = 724.
    EXPECT_EQ(home->view()->geometry(), QRect(0, 0, 375, 812 - 88)) << "in the content below the bar";
    EXPECT_EQ(bar->titleLabel()->text(), "home");
    EXPECT_FALSE(bar->backButton()->isVisible());

    log.clear();
    auto *detail = new Recorder("detail", &log);
    nav->pushViewController(detail, true);
    // The outgoing screen is told first in each phase, and both "will" calls come before either
    // "did" call. The full sequence is expected as soon as the push returns, even though it was
    // asked to animate.
    EXPECT_EQ(log, (QStringList{"home.willDisappear", "detail.willAppear", "home.didDisappear",
                                "detail.didAppear"}));
    EXPECT_EQ(nav->topViewController(), detail);
    EXPECT_EQ(detail->navigationController(), nav);
    EXPECT_EQ(bar->titleLabel()->text(), "detail");
    EXPECT_TRUE(bar->backButton()->isVisible());
    EXPECT_FALSE(home->view()->isVisible());

    // A screen with its own left item gets no back button.
    auto *third = new Recorder("third", &log);
    auto *close = new Button;
    close->resize(40, 44);
    third->navigationItem()->setLeftBarButtonItem(new BarButtonItem(close));
    nav->pushViewController(third, false);
    EXPECT_FALSE(bar->backButton()->isVisible());
    EXPECT_EQ(close->parentWidget(), bar);
    // The item's view keeps its own 40 x 44 size. With y at 44 its lower edge meets the bottom of
    // the 88-point bar, and it starts 16 points from the left.
    EXPECT_EQ(close->geometry(), QRect(16, 44, 40, 44));

    // The back button pops; popping to the root releases what was adopted.
    nav->popViewController(false);
    // The screen with its own left item has just been popped, so "detail" is on top and the back
    // button is there to be clicked. Clearing here keeps that first pop out of the comparison.
    log.clear();
    // A QPointer turns null when its object is destroyed, so the release can be checked without
    // touching freed memory.
    QPointer<ViewController> gone(detail);
    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    EXPECT_EQ(log, (QStringList{"detail.willDisappear", "home.willAppear", "detail.didDisappear",
                                "home.didAppear"}));
    EXPECT_EQ(nav->viewControllers(), QList<ViewController *>{home});
    // No event loop runs in the test, so deletions queued with deleteLater must be delivered by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(nav->popViewController(false), nullptr) << "the root stays";
}

TEST(NavigationControllerTest, PopToRootAndSetViewControllersCallOnlyTheScreensThatShowOrLeave)
{
    QStringList log;
    Window window;
    auto *a = new Recorder("a", &log);
    auto *nav = new NavigationController(a);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    nav->pushViewController(new Recorder("b", &log), false);
    nav->pushViewController(new Recorder("c", &log), false);
    log.clear();
    EXPECT_EQ(nav->popToRootViewController(false).size(), 2);
    // Two controllers are popped, but "b" was already covered by "c" and had disappeared earlier,
    // so it gets no callbacks now.
    EXPECT_EQ(log, (QStringList{"c.willDisappear", "a.willAppear", "c.didDisappear", "a.didAppear"}));

    log.clear();
    auto *x = new Recorder("x", &log);
    auto *y = new Recorder("y", &log);
    nav->setViewControllers({x, y});
    // "x" goes straight underneath "y" and is never shown, so it stays out of the log. The stack
    // still has two entries, which is why the back button shows.
    EXPECT_EQ(log, (QStringList{"a.willDisappear", "y.willAppear", "a.didDisappear", "y.didAppear"}));
    EXPECT_EQ(nav->viewControllers(), (QList<ViewController *>{x, y}));
    EXPECT_TRUE(nav->navigationBar()->backButton()->isVisible());
}

// Lets tabs 0 and 1 be selected freely and tabs 2 and 3 only while signedIn is true. Each question
// is recorded before it is answered, so refused taps are listed too.
class Gate : public TabBarControllerDelegate {
public:
    bool signedIn = false;
    QList<int> asked;
    std::optional<bool> shouldSelectViewController(TabBarController *tab, ViewController *vc) override
    {
        const int i = int(tab->viewControllers().indexOf(vc));
        asked.append(i);
        return i < 2 || signedIn;
    }
};

TEST(TabBarControllerTest, ShouldSelectRefusesAndBadgesShow)
{
    QStringList log;
    Window window;
    auto *tab = new TabBarController;
    QList<ViewController *> tabs;
    // Each tab is a navigation controller around a recorder, so a logged callback has passed
    // through both containers.
    for (const char *name : {"home", "team", "order", "mine"}) {
        auto *nav = new NavigationController(new Recorder(name, &log));
        nav->tabBarItem()->setTitle(QString::fromUtf8(name));
        tabs.append(nav);
    }
    tab->setViewControllers(tabs);
    Gate gate;
    tab->setDelegate(&gate);
    window.setRootViewController(tab);
    window.makeKeyAndVisible();
    EXPECT_EQ(tab->selectedIndex(), 0);
    EXPECT_EQ(tab->tabBar()->geometry(), QRect(0, 812 - 83, 375, 83));

    log.clear();
    // Index 2 is not below 2 and signedIn is false, so the delegate refuses. A refusal must leave
    // the selection alone and send no appearance callbacks at all.
    QTest::mouseClick(tab->tabBar()->buttonAt(2), Qt::LeftButton);
    EXPECT_EQ(tab->selectedIndex(), 0) << "refused while signed out";
    EXPECT_TRUE(log.isEmpty());
    QTest::mouseClick(tab->tabBar()->buttonAt(1), Qt::LeftButton);
    EXPECT_EQ(tab->selectedIndex(), 1);
    EXPECT_EQ(log,
              (QStringList{"home.willDisappear", "team.willAppear", "home.didDisappear", "team.didAppear"}));
    gate.signedIn = true;
    QTest::mouseClick(tab->tabBar()->buttonAt(3), Qt::LeftButton);
    EXPECT_EQ(tab->selectedIndex(), 3);
    // The three clicks in order, the refused one included. The initial selection of tab 0 was not
    // put to the delegate.
    EXPECT_EQ(gate.asked, (QList<int>{2, 1, 3}));
    tab->setSelectedIndex(2); // programmatic selection does not ask
    EXPECT_EQ(tab->selectedIndex(), 2);
    EXPECT_EQ(gate.asked.size(), 3);

    // Badge value and red dot on the orders item.
    TabBarItem *orders = tabs[2]->tabBarItem();
    View *button = tab->tabBar()->buttonAt(2);
    auto *badge = button->findChild<Label *>("tabBarItemBadge");
    auto *dot = button->findChild<View *>("tabBarItemDot");
    ASSERT_TRUE(badge && dot);
    EXPECT_EQ(orders->view(), button);
    // The dot flag stays set while the badge value comes and goes, so the checks below show
    // precedence: a value wins over the dot. A null string removes the value, and the dot then
    // needs its own flag cleared to disappear.
    orders->setDotShown(true);
    EXPECT_TRUE(dot->isVisible());
    EXPECT_FALSE(badge->isVisible());
    orders->setBadgeValue("3");
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), "3");
    EXPECT_FALSE(dot->isVisible()) << "a badge value hides the dot";
    orders->setBadgeValue(QString());
    orders->setDotShown(false);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_FALSE(dot->isVisible());
}

TEST(TabBarControllerTest, PushedScreenThatHidesTheBottomBarHidesTheTabBar)
{
    QStringList log;
    Window window;
    auto *tab = new TabBarController;
    auto *nav = new NavigationController(new Recorder("home", &log));
    tab->setViewControllers({nav, new NavigationController(new Recorder("team", &log))});
    window.setRootViewController(tab);
    window.makeKeyAndVisible();
    auto *pushed = new Recorder("pushed", &log);
    pushed->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(pushed, false);
    EXPECT_TRUE(tab->isTabBarHidden());
    EXPECT_FALSE(tab->tabBar()->isVisible());
    // With the tab bar hidden, the navigation view takes over its 83 points and fills the whole
    // 812.
    EXPECT_EQ(nav->view()->height(), 812);
    // Tapping the selected tab takes its stack back to the root.
    tab->tapItem(0);
    // Tab 0 was already selected, so the tap pops instead of switching. The screen that hid the
    // bar leaves with the pop, which brings the bar back and shrinks the view to 729.
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_FALSE(tab->isTabBarHidden());
    EXPECT_EQ(nav->view()->height(), 812 - 83);
}

} // namespace

namespace {

TEST(NavigationControllerTest, BackSwipePopsUnlessAScrollViewKeepsTheDrag)
{
    QStringList log;
    Window window;
    auto *nav = new NavigationController(new Recorder("home", &log));
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    // Presses 10 points from the left edge, moves right in twelve steps of 20 with only 2 points
    // of vertical drift, and releases at x = 250, about two thirds of the 375-point width.
    auto drag = [&](QWidget *on) {
        QTest::mousePress(on, Qt::LeftButton, {}, QPoint(10, 100));
        for (int x = 30; x <= 250; x += 20)
            QTest::mouseMove(on, QPoint(x, 102));
        QTest::mouseRelease(on, Qt::LeftButton, {}, QPoint(250, 102));
    };
    // A screen whose horizontal pager is away from its left edge.
    auto *paged = new Recorder("paged", &log);
    auto *pager = new ScrollView(paged->view());
    pager->setGeometry(0, 0, 375, 300);
    pager->setContentSize(QSizeF(375 * 3, 300));
    // Page two of three, so the pager still has content to the left that a rightward drag could
    // reveal.
    pager->setContentOffset(QPointF(375, 0));
    nav->pushViewController(paged, false);
    drag(pager);
    EXPECT_EQ(nav->topViewController(), paged) << "the pager keeps the drag";
    pager->setContentOffset(QPointF(0, 0));
    drag(pager);
    EXPECT_EQ(nav->topViewController(), paged) << "a plain scroll view keeps it even at its left edge";

    auto *plain = new Recorder("plain", &log);
    nav->pushViewController(plain, false);
    drag(plain->view());
    // The same drag on a screen without a scroll view pops it and uncovers the paged one.
    EXPECT_EQ(nav->topViewController(), paged);
    EXPECT_EQ(plain->view()->x(), 0);
}

} // namespace

TEST(ScrollViewTest, HugeContentSizesStayWithinWhatAWidgetCanBe)
{
    // 16777215, the largest width or height Qt allows a widget.
    constexpr int kWidgetLimit = (1 << 24) - 1;
    ScrollView sv;
    sv.resize(100, 200);
    QWidget *content = sv.findChild<QWidget *>(QStringLiteral("scrollContent"));
    ASSERT_TRUE(content);
    struct Case {
        QSizeF size;
        QSize expected;
    };
    // The first two cases exceed the range of int as well as the widget limit; 2147483648 is one
    // more than the largest int. They must be clamped as doubles, since converting them first is
    // undefined. The last case rounds 150.2 up to 151, so that the fraction is not cut off.
    const Case cases[] = {
        {QSizeF(1e12, 7e11), QSize(kWidgetLimit, kWidgetLimit)},
        {QSizeF(3e9, 2147483648.0), QSize(kWidgetLimit, kWidgetLimit)},
        {QSizeF(150.2, 300), QSize(151, 300)},
    };
    for (const Case &c : cases) {
        sv.setContentSize(c.size);
        EXPECT_EQ(content->size(), c.expected) << c.size.width() << "x" << c.size.height();
        sv.setContentOffset(sv.maximumContentOffset());
        // Scrolling moves the content widget to negative coordinates, so its position needs the
        // same bound as its size, even at the far end.
        EXPECT_LE(-content->y(), kWidgetLimit);
        EXPECT_GE(content->y(), -kWidgetLimit);
    }
}

TEST(NavigationControllerTest, AScreensBarViewsGoWithItOverRepeatedVisits)
{
    QStringList log;
    Window window;
    auto *nav = new NavigationController(new Recorder("home", &log));
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    // One full visit: a page with a custom left view, a text item on the right and a title view is
    // pushed, popped and deleted. Flushing the deletions inside the visit settles the widget count
    // before it is read.
    auto visit = [&] {
        auto *page = new Recorder("page", &log);
        auto *back = new Button;
        back->resize(40, 44);
        page->navigationItem()->setLeftBarButtonItem(new BarButtonItem(back));
        page->navigationItem()->setRightBarButtonItem(new BarButtonItem(QStringLiteral("分享"), [] {}));
        page->navigationItem()->setTitleView(new Label);
        nav->pushViewController(page, false);
        nav->popViewController(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    visit(); // whatever is made once and kept
    const qsizetype start = QApplication::allWidgets().size();
    for (int round = 0; round < 5; ++round)
        visit();
    // One widget left behind per visit would make this start + 5.
    EXPECT_EQ(QApplication::allWidgets().size(), start);
    EXPECT_TRUE(nav->navigationBar()->findChildren<Button *>(QStringLiteral("barButtonItem")).isEmpty());
}
