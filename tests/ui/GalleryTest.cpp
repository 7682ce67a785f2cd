// Pictures of every component, saved as screenshots/gallery-<component>.png for review.
#include "platform/Clock.h"
#include "platform/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/Ui.h"
#include "ui/HNBadge.h"
#include "ui/QVAlertControllerCommonStyle.h"
#include "ui/QVBlackGradientButton.h"
#include "ui/QVCircleProgressView.h"
#include "ui/QVCustomNavigationView.h"
#include "ui/QVGradientButton.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIButtonKXEdgeInsets.h"
#include "ui/UIColorTheme.h"
#include "ui/UIImageRZAdd.h"
#include "ui/UIViewDashLine.h"
#include "ui/UIViewQVHUD.h"
#include "ui/UIViewQVPlaceholderView.h"

#include <QFileInfo>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Saves the widget under the gallery prefix and checks that a path came back and the file exists.
// The checks are non-fatal, so one failed picture doesn't stop the others in a loop, and the
// component name in the message tells which it was.
void expectSaved(QWidget *w, const QString &component)
{
    const QString path = vesmar::test::saveScreenshot(w, QStringLiteral("gallery-") + component);
    EXPECT_FALSE(path.isEmpty()) << component.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
}

// A screen with some content, so panels and placeholders are seen over something.
class GalleryScreen {
public:
    // Puts a root controller into a visible window, adds six venue rows unless told not to, and
    // pumps events, so the screen is settled before a test lays a panel over it.
    explicit GalleryScreen(bool withRows = true)
    {
        root = new platform::ViewController;
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        platform::View *v = root->view();
        v->setBackgroundColor(Theme::commonBackgroundColor());
        // withRows is tested in the loop condition, so false skips the loop and leaves the plain
        // background.
        for (int i = 0; withRows && i < 6; ++i) {
            auto *row = new platform::Label(
                QStringLiteral("羽毛球场 %1号馆  ¥%2/小时").arg(i + 1).arg(60 + i * 10), v);
            row->setFont(platform::Font::systemFont(15));
            row->setTextColor(Theme::textBlackColor());
            row->setBackgroundColor(Qt::white);
            // Rows are 60 high at steps of 61, so a line of background separates them. The last
            // one ends at 100 + 5 * 61 + 60 = 465, which leaves the lower part of the screen
            // empty.
            row->setGeometry(0, 100 + i * 61, 375, 60);
            row->setContentsMargins(16, 0, 16, 0);
        }
        vesmar::test::pumpEvents();
    }
    platform::Window window;
    platform::ViewController *root;
};

TEST(Gallery, Toasts)
{
    // Each state pairs a file name with the call that brings up its panel, so another toast needs
    // only another entry. Names must differ, or one picture would take the place of another.
    const struct {
        const char *name;
        std::function<void(QWidget *)> show;
    } states[] = {
        {"hud-error", [](QWidget *v) { QVHUD::qv_showError(v, QStringLiteral("网络错误"), 2.0); }},
        {"hud-longerror",
         [](QWidget *v) {
             // The same call as above with a longer text, to see how the panel copes with its
             // width.
             QVHUD::qv_showError(v, QStringLiteral("当前场次已被预订，请选择其他时间段"), 2.0);
         }},
        {"hud-loading", [](QWidget *v) { QVHUD::qv_showVIZMessage(v, QStringLiteral("加载中...")); }},
        {"hud-success", [](QWidget *v) { QVHUD::qv_showSuccess(v, QStringLiteral("支付成功"), 2.0); }},
        {"hud-activity", [](QWidget *v) { QVHUD::qv_showActivityMessage(v, QStringLiteral("正在提交")); }},
        {"hud-gesture",
         [](QWidget *v) {
             QVHUD::qv_showMessageWithGestureEnable(v, QStringLiteral("已复制到剪贴板"), 2.0);
         }},
    };
    for (const auto &s : states) {
        // A new screen for each state keeps a panel that is still up from showing in the next
        // picture.
        GalleryScreen screen;
        s.show(screen.root->view());
        // The picture follows a single pump, so the panels given 2.0 are taken while they are
        // still up.
        vesmar::test::pumpEvents();
        expectSaved(&screen.window, QString::fromUtf8(s.name));
    }
}

TEST(Gallery, Placeholders)
{
    for (auto profile : {platform::Screen::Profile::Notched, platform::Screen::Profile::Classic}) {
        // The profile is set before the screen is built, so the window, the view and the
        // placeholder are all made under it.
        platform::Screen::setProfile(profile);
        // Only the classic profile adds a suffix, so the two rounds don't overwrite each other:
        // nonet gives placeholder-nonet and then placeholder-nonet-classic.
        const QString suffix =
            profile == platform::Screen::Profile::Notched ? QString() : QStringLiteral("-classic");
        // Three types a user meets on a real page: the first without a handler, the other two with
        // one. Only the last gives its own title, the others pass an empty one.
        const struct {
            QVPlaceholderType type;
            const char *title;
            bool handler;
            const char *name;
        } cases[] = {
            {0, "", false, "loading"},
            {1, "", true, "nodata"},
            {6, "网络不给力，请稍后再试", true, "nonet"},
        };
        for (const auto &c : cases) {
            GalleryScreen screen(false); // a list with nothing to show yet
            // The loading case passes an empty std::function, not a lambda that does nothing, so
            // the placeholder is drawn with no handler at all.
            UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(
                screen.root->view(), c.type, QString::fromUtf8(c.title),
                c.handler ? [] {} : std::function<void()>());
            vesmar::test::pumpEvents();
            expectSaved(&screen.window, QStringLiteral("placeholder-") + QString::fromUtf8(c.name) + suffix);
        }
    }
    // The profile is global, so it is put back for the sheet below and for the tests that run
    // later.
    platform::Screen::setProfile(platform::Screen::Profile::Notched);

    // Every type on one sheet.
    platform::View sheet;
    sheet.setBackgroundColor(Qt::white);
    // Ten types of 300 each make a sheet 3000 high.
    sheet.resize(375, 10 * 300);
    for (int type = 0; type <= 9; ++type) {
        auto *cell = new platform::View(&sheet);
        // Each cell is one point shorter than its step, so the white sheet shows through as a
        // dividing line. Type 9 starts at 2700 and ends at 2999.
        cell->setGeometry(0, type * 300, 375, 299);
        cell->setBackgroundColor(Theme::commonBackgroundColor());
        // This overload takes no title, so each type appears with whatever text it has by itself.
        UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(cell, type, [] {});
    }
    sheet.show();
    vesmar::test::pumpEvents();
    expectSaved(&sheet, QStringLiteral("placeholder-types"));
}

TEST(Gallery, Alerts)
{
    {
        GalleryScreen screen;
        // Both handlers are null because the buttons are only drawn here and never pressed.
        screen.root->presentViewController(CommonStyle::factoryConfirmViewWithTitle(
                                               QStringLiteral("取消订单"), QStringLiteral("确定取消订单吗？"),
                                               QStringLiteral("暂不取消"), nullptr,
                                               QStringLiteral("确定取消"), nullptr),
                                           false);
        // The alert is presented without animation, and the clock still moves on by 1 before the
        // pump, so anything timed on it has run before the picture is taken.
        platform::Clock::advance(1);
        vesmar::test::pumpEvents();
        expectSaved(&screen.window, QStringLiteral("alert-confirm"));
    }
    {
        GalleryScreen screen;
        // The same factory with a message too long for one line, to show how the panel grows with
        // its text.
        screen.root->presentViewController(
            CommonStyle::factoryConfirmViewWithTitle(
                QStringLiteral("退订"),
                QStringLiteral("加入组队的费用，将原路退回到您的账户，退订后名额将释放给其他球友"),
                QStringLiteral("暂不退订"), nullptr, QStringLiteral("确定退订"), nullptr),
            false);
        platform::Clock::advance(1);
        vesmar::test::pumpEvents();
        expectSaved(&screen.window, QStringLiteral("alert-confirm-long"));
    }
    {
        GalleryScreen screen;
        // This factory takes only the message, so both actions are added by hand, before the alert
        // is presented. The cancel and default styles then appear side by side in one picture.
        platform::AlertController *alert = CommonStyle::factoryCommonAlertCtl(QStringLiteral(
            "定位服务未开启，请在手机设置中允许“Vesmar”访问您的位置信息，以便为您推荐附近的场馆"));
        alert->addAction(platform::AlertAction::actionWithTitle(QStringLiteral("取消"),
                                                                platform::AlertAction::Style::Cancel));
        alert->addAction(platform::AlertAction::actionWithTitle(QStringLiteral("去设置"),
                                                                platform::AlertAction::Style::Default));
        screen.root->presentViewController(alert, false);
        platform::Clock::advance(1);
        vesmar::test::pumpEvents();
        expectSaved(&screen.window, QStringLiteral("alert-message"));
    }
}

// Lays out the button variants on one page: gradient buttons in their normal, pressed and disabled
// states, a different corner radius, the dark gradient, the four image positions, a dashed line
// and a plain colour image.
TEST(Gallery, Buttons)
{
    platform::View page;
    page.setBackgroundColor(Qt::white);
    page.resize(375, 420);
    page.show();
    auto *normal = new QVGradientButton(&page);
    normal->setTitle(QStringLiteral("立即预订"));
    normal->setFrame(16, 16, 343, 44);
    auto *pressed = new QVGradientButton(&page);
    pressed->setTitle(QStringLiteral("按下"));
    // Two buttons of 165 share a row: the left one ends at 181 and the right one runs from 194 to
    // 359, which keeps the margin of 16 on both sides.
    pressed->setFrame(16, 76, 165, 44);
    // The pressed look is set directly, so no mouse button has to be held while the picture is
    // taken.
    pressed->setDown(true);
    auto *disabled = new QVGradientButton(&page);
    disabled->setTitle(QStringLiteral("不可用"));
    disabled->setFrame(194, 76, 165, 44);
    disabled->setEnabled(false);
    auto *ten = new QVGradientButton(&page);
    ten->setMCornerRadius(6);
    ten->setTitle(QStringLiteral("圆角 6"));
    ten->setFrame(16, 136, 165, 44);
    auto *dark = new QVBlackGradientButton(&page);
    dark->setTitle(QStringLiteral("深色渐变"));
    dark->setFrame(194, 136, 165, 44);

    // The order is part of the test: the index also goes to setImagePositionWithType as the
    // position, so 0 is left, 1 right, 2 above and 3 below the title. Reordering the labels would
    // caption the buttons wrongly.
    const char *positions[] = {"图左", "图右", "图上", "图下"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new platform::Button(&page);
        // Buttons of 80 at steps of 88 leave gaps of 8, and the fourth ends at 16 + 3 * 88 + 80 =
        // 360, inside the page.
        b->setFrame(16 + i * 88, 200, 80, 70);
        b->setBorderWidth(1);
        b->setBorderColor(Theme::tableViewSeparatorColor());
        b->setTitle(QString::fromUtf8(positions[i]));
        b->setTitleColor(Theme::textBlackColor());
        b->setImageNamed(QStringLiteral("icon_nav_back_normal"));
        // Comes last, when the button has its frame, title and image, since placing the two
        // against each other depends on their sizes.
        KXEdgeInsets::setImagePositionWithType(b, i, 4);
    }
    auto *line = new platform::View(&page);
    // The frame is set before drawDashLine, so the view already has its width of 343 when the
    // dashes are drawn.
    line->setFrame(16, 300, 343, 2);
    DashLine::drawDashLine(line, 1, 4, Theme::textLightGrayColor(), 0);
    auto *swatch = new platform::ImageView(&page);
    // The image is made in the same size as the frame below, so it fills the view without being
    // stretched.
    swatch->setImage(RZAdd::imageWithColor(Theme::textOrangeColor(), QSizeF(40, 40)));
    swatch->setFrame(16, 320, 40, 40);
    vesmar::test::pumpEvents();
    expectSaved(&page, QStringLiteral("buttons"));
}

TEST(Gallery, Badges)
{
    platform::View page;
    page.setBackgroundColor(Qt::white);
    page.resize(375, 80);
    page.show();
    // The empty text stands for the plain dot, and the rest run from one digit to three and a
    // Chinese character, so the badge is seen at several widths.
    const char *texts[] = {"", "5", "23", "128", "新"};
    for (int i = 0; i < 5; ++i) {
        auto *icon = new platform::ImageView(&page);
        icon->setImage(RZAdd::imageWithColor(Theme::tableViewSeparatorColor(), QSizeF(30, 30)));
        icon->setFrame(30 + i * 70, 25, 30, 30);
        auto *badge = new HNBadge(&page);
        badge->setReferenceView(icon);
        if (i == 0) {
            badge->setFrame(0, 0, 8, 8);
            // The dot has no text to size it, so it gets its 8 by 8 frame and its place by hand.
            // With x at 20 on an icon 30 wide, it ends 2 points short of the icon's right edge.
            badge->setRelativeRect(QRectF(20, 1, 8, 8));
            badge->setBackgroundColor(Theme::textRedColor());
        } else {
            // Text badges get no frame or place here, so the picture shows the size and position
            // they work out from the text and the reference view.
            badge->setText(QString::fromUtf8(texts[i]));
        }
        badge->show();
    }
    vesmar::test::pumpEvents();
    expectSaved(&page, QStringLiteral("badge"));
}

TEST(Gallery, CustomNavigationBar)
{
    for (auto profile : {platform::Screen::Profile::Notched, platform::Screen::Profile::Classic}) {
        // Set before barHeight is first asked for, so the page and both bars are measured under
        // the same profile in each round.
        platform::Screen::setProfile(profile);
        platform::View page;
        // The page is exactly two bars high: the light one sits at the top and the dark one starts
        // where it ends.
        page.resize(375, int(QVCustomNavigationView::barHeight()) * 2);
        page.show();
        auto *light = new QVCustomNavigationView(QStringLiteral("场馆详情"), 0, &page);
        light->setBackgroundColor(Qt::white);
        light->setFrame(0, 0, 375, QVCustomNavigationView::barHeight());
        // The second argument picks the bar's style: 0 is shown on white and 1 on a dark
        // background, so each can be judged on the kind of colour it goes with.
        auto *darkBar = new QVCustomNavigationView(QStringLiteral("扫一扫"), 1, &page);
        darkBar->setBackgroundColor(QColor(30, 30, 30));
        // The same image serves for both states, as the picture only shows the button at rest.
        darkBar->setupRightBtnWithNormalImage(QStringLiteral("icon_hud_success"),
                                              QStringLiteral("icon_hud_success"));
        darkBar->setFrame(0, QVCustomNavigationView::barHeight(), 375, QVCustomNavigationView::barHeight());
        vesmar::test::pumpEvents();
        expectSaved(&page, profile == platform::Screen::Profile::Notched ? QStringLiteral("navbar")
                                                                         : QStringLiteral("navbar-classic"));
    }
    // Puts the global profile back, so later tests don't inherit the classic screen.
    platform::Screen::setProfile(platform::Screen::Profile::Notched);
}

TEST(Gallery, CircleProgress)
{
    platform::View page;
    page.setBackgroundColor(QColor(40, 40, 40));
    page.resize(375, 90);
    page.show();
    // Both ends of the range are included, as the empty and the full circle are drawn at the
    // limits of the arc.
    const double values[] = {0, 0.3, 0.75, 1.0};
    for (int i = 0; i < 5; ++i) {
        auto *p = new QVCircleProgressView(QRectF(20 + i * 70, 20, 10, 10), &page);
        // There are five views but only four values: the fifth shows the error look, and the check
        // also keeps the index from running past the array.
        if (i < 4)
            p->setProgress(values[i]);
        else
            p->showError();
        p->show();
    }
    vesmar::test::pumpEvents();
    expectSaved(&page, QStringLiteral("circleprogress"));
}

TEST(Gallery, ThemePalette)
{
    // Each entry holds the theme function itself, not its result, so the colour is asked for when
    // its row is drawn. The name is typed by hand and has to match the function beside it, as
    // nothing else ties the two together.
    const struct {
        const char *name;
        QColor (*color)();
    } palette[] = {
        {"commonBackgroundColor", Theme::commonBackgroundColor},
        {"navBottomLineColor", Theme::navBottomLineColor},
        {"chatTopBackgroundColor", Theme::chatTopBackgroundColor},
        {"tableViewSeparatorColor", Theme::tableViewSeparatorColor},
        {"badgeBackgroundColor", Theme::badgeBackgroundColor},
        {"buttonNormalBackgroundColor", Theme::buttonNormalBackgroundColor},
        {"buttonHighlightedBackgroundColor", Theme::buttonHighlightedBackgroundColor},
        {"buttonDisableBackgroundColor", Theme::buttonDisableBackgroundColor},
        {"redPointColor", Theme::redPointColor},
        {"textYellowColor", Theme::textYellowColor},
        {"textBlackColor", Theme::textBlackColor},
        {"textDarkGrayColor", Theme::textDarkGrayColor},
        {"textLightGrayColor", Theme::textLightGrayColor},
        {"textPlaceholderColor", Theme::textPlaceholderColor},
        {"textRedColor", Theme::textRedColor},
        {"textGreenColor", Theme::textGreenColor},
        {"textDarkGreenColor", Theme::textDarkGreenColor},
        {"textOrangeColor", Theme::textOrangeColor},
        {"textLinkColor", Theme::textLinkColor},
    };
    platform::View page;
    page.setBackgroundColor(Qt::white);
    // The height follows the table: 19 entries at 28 each and 8 more make 540. A new colour
    // therefore lengthens the page by itself.
    page.resize(375, int(std::size(palette)) * 28 + 8);
    page.show();
    int y = 4;
    for (const auto &entry : palette) {
        auto *swatch = new platform::View(&page);
        swatch->setBackgroundColor(entry.color());
        // The border keeps very light colours visible against the white page.
        swatch->setBorderWidth(1);
        swatch->setBorderColor(Theme::tableViewSeparatorColor());
        swatch->setFrame(12, y, 40, 24);
        auto *label = new platform::Label(QString::fromUtf8(entry.name) + QStringLiteral(" 文字"), &page);
        label->setFont(platform::Font::systemFont(14));
        // The name is written in the colour it describes, so each entry is seen both as an area
        // and as text.
        label->setTextColor(entry.color());
        label->setFrame(60, y, 300, 24);
        // Rows are 24 high, so this step leaves gaps of 4. The last row starts at 4 + 18 * 28 =
        // 508 and ends at 532, within the page.
        y += 28;
    }
    vesmar::test::pumpEvents();
    expectSaved(&page, QStringLiteral("theme"));
}

} // namespace
