/*
 * Tests the app's dialogs, its full-screen presentation rule, navigation bar styling, a collection
 * view with back swipe, and a dashed line. The window tests share a fixture that shows a real
 * window with a plain root controller, from which the modal screens are presented. After
 * presenting, dismissing or tapping they call settle, which moves the test clock on and pumps
 * events, since the outcome is not there before that. The last two tests need no window.
 */
#include "platform/Clock.h"
#include "platform/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/Ui.h"
#include "ui/QVAlertControllerCommonStyle.h"
#include "ui/QVCollectionView.h"
#include "ui/UIColorTheme.h"
#include "ui/UINavigationBarHideLineUti.h"
#include "ui/UINavigationControllerInterfaceOrientationsConfig.h"
#include "ui/UIViewControllerInterfaceOrientationsConfig.h"
#include "ui/UIViewDashLine.h"

#include <QFontMetrics>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace IOC = InterfaceOrientationsConfig;

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<platform::Window>();
        root = new platform::ViewController;
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        vesmar::test::pumpEvents();
    }
    void TearDown() override
    {
        // The hook is static and outlives the window, so clearing it keeps one test's presentation
        // rule out of the next.
        platform::ViewController::setPresentationHook(nullptr);
        window.reset();
    }
    void settle()
    {
        // The clock moves first, so that whatever falls due within that second is handled by the
        // pumping after it.
        platform::Clock::advance(1.0);
        vesmar::test::pumpEvents();
    }
    std::unique_ptr<platform::Window> window;
    platform::ViewController *root = nullptr;
};

TEST_F(WindowTest, ConfirmDialogButtonsCallBackWithoutClosing)
{
    int lefts = 0;
    platform::Button *tapped = nullptr;
    // A QPointer turns null if the dialog is deleted, so comparing with it later never reads a
    // dangling pointer.
    QPointer<platform::AlertController> alert = CommonStyle::factoryConfirmViewWithTitle(
        QStringLiteral("提示"), QStringLiteral("确定取消订单吗？"), QStringLiteral("暂不取消"),
        [&](platform::Button *) { ++lefts; }, QStringLiteral("确定取消"),
        [&](platform::Button *b) { tapped = b; });
    EXPECT_FALSE(alert->tapBackgroundToDismiss());
    EXPECT_EQ(alert->animationType(), 5);
    // Half of what a 270-point dialog leaves free: (375 - 270) / 2.
    EXPECT_DOUBLE_EQ(alert->minimumDistanceToEdges(), 52.5); // 375-point screen
    EXPECT_DOUBLE_EQ(alert->cornerRadius(), 10);
    // The dialog opts out of the full-screen rule, which would otherwise replace its own
    // presentation style.
    EXPECT_FALSE(IOC::qv_automaticallySetModalPresentationStyle(alert.data()));

    root->presentViewController(alert, false);
    settle();
    ASSERT_EQ(root->presentedViewController(), alert.data());
    QWidget *header = alert->customHeaderView();
    EXPECT_EQ(header->width(), 270);
    auto *left = vesmar::test::findByName<platform::Button>(header, QStringLiteral("leftBtn"));
    auto *right = vesmar::test::findByName<platform::Button>(header, QStringLiteral("rightBtn"));
    ASSERT_TRUE(left && right);
    // Two 108-point buttons with margins of 23 leave a gap of 8 in the middle: 270 - 2 * 23 - 2 *
    // 108.
    EXPECT_EQ(left->geometry(), QRect(23, right->y(), 108, 44));
    EXPECT_EQ(right->geometry().right() + 1, 270 - 23);
    // Half the button's height of 44, which makes the ends round.
    EXPECT_EQ(right->cornerRadius(), 22);
    EXPECT_EQ(header->height(), right->geometry().bottom() + 1 + 26);
    EXPECT_EQ(left->titleColor(), Theme::textGreenColor());

    // The second tap can only land because the first one left the dialog open.
    EXPECT_TRUE(vesmar::test::tap(left));
    EXPECT_TRUE(vesmar::test::tap(right));
    settle();
    EXPECT_EQ(lefts, 1);
    EXPECT_EQ(tapped, right);
    EXPECT_EQ(root->presentedViewController(), alert.data()); // callbacks that do nothing leave it up

    // Tapping the dimmed background does not close it either.
    vesmar::test::tap(alert->view(), QPoint(5, 5));
    settle();
    EXPECT_EQ(root->presentedViewController(), alert.data());
    alert->dismissViewController(false);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(WindowTest, ConfirmDialogGrowsWithItsInfoAndKeepsTwentyForNone)
{
    // These dialogs are never presented, so the test owns them itself. No button is tapped either,
    // so the callbacks can be null.
    std::unique_ptr<platform::AlertController> empty(CommonStyle::factoryConfirmViewWithTitle(
        QStringLiteral("提示"), QString(), QStringLiteral("否"), nullptr, QStringLiteral("是"), nullptr));
    QWidget *header = empty->customHeaderView();
    auto *title = vesmar::test::findByName(header, QStringLiteral("titleLabel"));
    auto *right = vesmar::test::findByName(header, QStringLiteral("rightBtn"));
    // An empty info text still takes 20 points, between 22 above it and 26 below, so the buttons
    // start 68 points under the title.
    EXPECT_EQ(right->y(), title->geometry().bottom() + 1 + 22 + 20 + 26);

    std::unique_ptr<platform::AlertController> longer(CommonStyle::factoryConfirmViewWithTitle(
        QStringLiteral("提示"),
        QStringLiteral(
            "加入组队的费用，将原路退回到您的账户，退订后名额将释放给其他球友，请确认是否继续退订"),
        QStringLiteral("暂不退订"), nullptr, QStringLiteral("确定退订"), nullptr));
    // The first dialog is still in scope, so its header can serve as the measure.
    EXPECT_GT(longer->customHeaderView()->height(), header->height() + 40);
}

// A text without word ends (a long number, an address) wraps at any character.
TEST_F(WindowTest, MessageDialogWrapsAtAnyCharacter)
{
    // Sixty digits hold no place where a word ends, so wrapping at words alone would leave them on
    // one line.
    const QString digits = QString(60, QLatin1Char('8'));
    std::unique_ptr<platform::AlertController> alert(CommonStyle::factoryCommonAlertCtl(digits));
    auto *label = qobject_cast<platform::Label *>(
        vesmar::test::findByName(alert->customHeaderView(), QStringLiteral("messageLabel")));
    ASSERT_NE(label, nullptr);
    // The 375-point screen less 50 on each side gives a header of 275, less 30 on each side gives
    // 215.
    EXPECT_EQ(label->width(), 215);
    const int oneLine = QFontMetrics(label->font()).height();
    EXPECT_GT(label->height(), 2 * oneLine) << "60 digits do not fit one 215-point line";
    // Drawn as sized: the first and the last line both carry digits.
    const QImage shot = label->grab().toImage();
    // True if some pixel in the rows from top up to, but not including, bottom is darker than half
    // lightness. The range is cut to the image, so a band that reaches past its edge is harmless.
    auto inked = [&](int top, int bottom) {
        for (int y = std::max(0, top); y < std::min(shot.height(), bottom); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y).lightness() < 128)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(0, oneLine));
    // A label that is sized for several lines but drawn as one would leave this last band blank.
    EXPECT_TRUE(inked(shot.height() - oneLine, shot.height()));
}

TEST_F(WindowTest, MessageDialogActionsClose)
{
    platform::AlertController *alert =
        CommonStyle::factoryCommonAlertCtl(QStringLiteral("定位服务未开启，请在设置中允许访问位置信息"));
    EXPECT_DOUBLE_EQ(alert->minimumDistanceToEdges(), 50);
    QWidget *header = alert->customHeaderView();
    EXPECT_EQ(header->width(), 375 - 100);
    auto *label = vesmar::test::findByName(header, QStringLiteral("messageLabel"));
    // The text keeps 30 points on all four sides, so the header's height follows from the label's.
    EXPECT_EQ(label->geometry(), QRect(30, 30, 215, header->height() - 60));
    bool settings = false;
    alert->addAction(
        platform::AlertAction::actionWithTitle(QStringLiteral("取消"), platform::AlertAction::Style::Cancel));
    alert->addAction(platform::AlertAction::actionWithTitle(
        QStringLiteral("去设置"), platform::AlertAction::Style::Default,
        [&](platform::AlertAction *) { settings = true; }));
    root->presentViewController(alert, false);
    settle();
    // The names count from 0 in the order the actions were added, so 1 is the settings action and
    // not cancel.
    EXPECT_TRUE(vesmar::test::tapByName(alert->view(), QStringLiteral("alertAction1")));
    settle();
    EXPECT_TRUE(settings);
    // Unlike the confirm dialog, this one closes by itself once an action is tapped, and the
    // handler still runs.
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(WindowTest, FullScreenRuleUnlessTheScreenOrItsClassOptsOut)
{
    IOC::install();
    auto *plain = new platform::ViewController;
    // A style set by the caller does not count as opting out: presenting still turns it into
    // FullScreen.
    plain->setModalPresentationStyle(platform::ModalPresentationStyle::PageSheet);
    root->presentViewController(plain, false);
    settle();
    EXPECT_EQ(plain->modalPresentationStyle(), platform::ModalPresentationStyle::FullScreen);
    plain->dismissViewController(false);
    settle();

    auto *own = new platform::ViewController;
    own->setModalPresentationStyle(platform::ModalPresentationStyle::Custom);
    // Set before presenting, because the rule is applied during the presentation.
    IOC::setQv_automaticallySetModalPresentationStyle(own, false);
    root->presentViewController(own, false);
    settle();
    EXPECT_EQ(own->modalPresentationStyle(), platform::ModalPresentationStyle::Custom);
    own->dismissViewController(false);
    settle();

    // The class answer for alerts, and a stored flag winning over it both ways.
    platform::AlertController alert(QStringLiteral("t"), QString(), platform::AlertController::Style::Alert);
    EXPECT_FALSE(IOC::qv_automaticallySetModalPresentationStyle(&alert));
    // The flag belongs to this one object and overrides the answer of its class, which was false a
    // line before.
    IOC::setQv_automaticallySetModalPresentationStyle(&alert, true);
    EXPECT_TRUE(IOC::qv_automaticallySetModalPresentationStyle(&alert));
    // Passing the meta-object asks for the class answer, here that of a plain controller, which
    // follows the rule.
    EXPECT_TRUE(IOC::qv_automaticallySetModalPresentationStyle(&platform::ViewController::staticMetaObject));
}

TEST_F(WindowTest, NavigationBarStylingAndHairline)
{
    auto *nav = new platform::NavigationController;
    nav->pushViewController(new platform::ViewController, false);
    // Replaces the fixture's root controller, so root is not used in the rest of this test.
    window->setRootViewController(nav);
    settle();
    platform::NavigationBar *bar = nav->navigationBar();
    // Giving the hairline a colour must also leave it visible.
    HideLineUti::setBottomHairlineColor(bar, Theme::navBottomLineColor());
    EXPECT_FALSE(bar->isHairlineHidden());
    EXPECT_EQ(bar->hairlineColor(), Theme::navBottomLineColor());
    HideLineUti::hideBottomHairline(bar);
    EXPECT_TRUE(bar->isHairlineHidden());

    IOC::configTitleColor(nav, Qt::white, Theme::textGreenColor());
    EXPECT_EQ(bar->barTintColor(), Theme::textGreenColor());
    EXPECT_EQ(bar->titleColor(), QColor(Qt::white));
    EXPECT_TRUE(bar->titleFont().bold());
    EXPECT_EQ(bar->titleFont().pixelSize(), 17);
    // It was hidden above, so this shows that restyling the bar does not bring it back.
    EXPECT_TRUE(bar->isHairlineHidden());
    EXPECT_EQ(IOC::supportedInterfaceOrientations(nav), 2);
}

TEST(QVCollectionViewTest, BackSwipeOnlyAtTheLeftEdgeAndFoundByName)
{
    platform::CollectionViewFlowLayout layout;
    std::unique_ptr<platform::CollectionView> cv(
        QVCollectionView::collectionViewWithClassName(QStringLiteral("QVCollectionView"), layout));
    auto *qv = qobject_cast<QVCollectionView *>(cv.get());
    // The factory returns the base type, so the cast proves that the class named by the string was
    // really built.
    ASSERT_NE(qv, nullptr);
    EXPECT_STREQ(qv->metaObject()->className(), "QVCollectionView");
    qv->resize(375, 300);
    // Three pages wide, so that an offset of 375 is a real position on the second page, away from
    // the left edge.
    qv->setContentSize(QSizeF(375 * 3, 300));
    // Both answers are taken before any scrolling, so here only the argument decides.
    EXPECT_TRUE(qv->gestureRecognizer(true));
    EXPECT_FALSE(qv->gestureRecognizer(false));
    qv->setContentOffset(QPointF(375, 0));
    EXPECT_FALSE(qv->allowsBackSwipe());
    qv->setContentOffset(QPointF(0, 0));
    EXPECT_TRUE(qv->allowsBackSwipe());
    // An unknown class name gives null, not a plain collection view, so callers must check the
    // result.
    EXPECT_EQ(QVCollectionView::collectionViewWithClassName(QStringLiteral("Nope"), layout), nullptr);
}

TEST(DashLineTest, HorizontalLineAcrossTheMiddle)
{
    platform::View line;
    line.resize(100, 4);
    line.setBackgroundColor(Qt::white);
    line.show();
    QWidget *layer = DashLine::drawDashLine(&line, 2, 4, Qt::red, 0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->geometry(), line.rect());
    const QImage img = line.grab().toImage();
    EXPECT_EQ(img.pixelColor(1, 2), QColor(Qt::red));   // a dash at the start
    EXPECT_EQ(img.pixelColor(5, 2), QColor(Qt::white)); // then a gap of the same length
    EXPECT_EQ(img.pixelColor(97, 2), QColor(Qt::red));  // reaching the right end
    // Without a view there is nothing to draw on, and the function returns null.
    EXPECT_EQ(DashLine::drawDashLine(nullptr, 1, 1, Qt::red, 0), nullptr);
}

} // namespace
