// Gallery pictures of the day strip, countdown, tag flow and search bar.
#include "fixtures/ComponentFixtures.h"
#include "fixtures/GalleryPage.h"
#include "platform/Clock.h"
#include "ui/QVCommonDateView.h"
#include "ui/QVCountDownView.h"
#include "ui/QVSearchBarView.h"
#include "ui/TextFlowLayoutView.h"

#include <QInputMethodEvent>

namespace {

// Builds seven days with keys from 2026-03-02 to 2026-03-08. With withAll set, the all-days item
// goes in front and no day is selected; otherwise the first day is.
std::vector<QVCommonDateItemPtr> week(bool withAll)
{
    static const char *weekdays[] = {"今天", "明天", "周三", "周四", "周五", "周六", "周日"};
    std::vector<QVCommonDateItemPtr> list;
    if (withAll)
        list.push_back(QVCommonDateItem::factoryAllDataItem());
    for (int i = 0; i < 7; ++i) {
        auto item = std::make_shared<QVCommonDateItem>();
        item->setTitle(QString::fromUtf8(weekdays[i]));
        // The field width of 2 with a zero as fill keeps single-digit days at two characters: i =
        // 0 gives 02.
        item->setInfo(QStringLiteral("03月%1日").arg(2 + i, 2, 10, QLatin1Char('0')));
        item->setReqKey(QStringLiteral("2026-03-%1").arg(2 + i, 2, 10, QLatin1Char('0')));
        item->setSelected(!withAll && i == 0);
        list.push_back(item);
    }
    return list;
}

TEST(ComponentGallery, DayStrip)
{
    // Each style gets a page of its own, with an untouched strip above and one after a tap below.
    for (unsigned long style : {0ul, 1ul}) {
        fixtures::GalleryPage page;
        page.caption(style == 0 ? QStringLiteral("订场日期（样式 0）") : QStringLiteral("首页日期（样式 1）"),
                     100);
        auto *strip = new QVCommonDateView(style, page.view());
        strip->setGeometry(0, 120, 375, style == 0 ? 62 : 55);
        auto list = week(style == 1);
        strip->reloadDateView(list);
        page.caption(QStringLiteral("点选周四之后"), 220);
        auto *tapped = new QVCommonDateView(style, page.view());
        tapped->setGeometry(0, 240, 375, style == 0 ? 62 : 55);
        // A second set of items is needed because the list holds shared pointers and a tap changes
        // their selected flags. With one list for both strips, the upper one would share the
        // changed selection.
        auto list2 = week(style == 1);
        tapped->reloadDateView(list2);
        // Lets pending layout work run before the tap is delivered.
        vesmar::test::pumpEvents();
        // Thursday is at index 3 in the plain week and at 4 when the all-days item comes first.
        // The handler is called directly, so no mouse event is involved.
        tapped->didSelectItem(tapped->dateCollectionView(),
                              platform::IndexPath::forItem(style == 1 ? 4 : 3, 0));
        page.save(style == 0 ? QStringLiteral("date-court") : QStringLiteral("date-home"));
    }
}

TEST(ComponentGallery, Countdown)
{
    fixtures::GalleryPage page;
    page.caption(QStringLiteral("报名截止还剩 2 天以上"), 100);
    auto *days = new QVCountDownView(QRectF(16, 122, 200, 21), page.view());
    // That is 2 days and 03:25:09. The day count goes into its own box and the rest into the hour
    // view.
    days->configCountDownTimeInterval(2 * 86400 + 3 * 3600 + 25 * 60 + 9);
    page.caption(QStringLiteral("最后一天"), 160);
    auto *hours = new QVCountDownView(QRectF(16, 182, 200, 21), page.view());
    hours->configCountDownTimeInterval(5 * 3600 + 7 * 60 + 40);
    page.caption(QStringLiteral("走过 10 秒之后"), 220);
    auto *later = new QVCountDownView(QRectF(16, 242, 200, 21), page.view());
    // Five seconds more than a day, so the 10 second step takes it to 86395 seconds: the day box
    // goes and the time reads 23:59:55.
    later->configCountDownTimeInterval(86400 + 5);
    // The clock is shared, so the two views above run on as well. They are saved at 03:24:59 and
    // 05:07:30, not at the values they were given.
    platform::Clock::advance(10);
    page.save(QStringLiteral("countdown"));
}

TEST(ComponentGallery, TagFlow)
{
    fixtures::GalleryPage page;
    page.caption(QStringLiteral("场馆服务（换行）"), 100);
    fixtures::ServiceTags services(
        {QStringLiteral("免费停车"), QStringLiteral("淋浴"), QStringLiteral("更衣室"), QStringLiteral("WiFi"),
         QStringLiteral("器材租赁"), QStringLiteral("空调"), QStringLiteral("休息区"),
         QStringLiteral("饮料售卖"), QStringLiteral("灯光球场")},
        true);
    // At 180 wide the nine tags cannot fit on one row, which is what makes the flow wrap.
    auto *tags = new TextFlowLayoutView(QRectF(16, 122, 180, 0), page.view());
    tags->setDelegate(&services);
    tags->setDataSource(&services);
    tags->setExtraWidth(2);
    // Comes after the delegate, data source and extra width are set, since the tags are built from
    // them here.
    tags->reloadData();

    page.caption(QStringLiteral("球队标签，选中两个"), 220);
    fixtures::TeamDetailTags card;
    auto *team = new TextFlowLayoutView(QRectF(16, 242, 343, 0), page.view());
    card.teamView = team;
    card.tags = {{QStringLiteral("新手友好"), "#1FB36B"},
                 {QStringLiteral("AA制"), "#5D77A5"},
                 {QStringLiteral("周末局"), "#FF9F1F"},
                 {QStringLiteral("高手进阶"), "#E64340"},
                 {QStringLiteral("女生优先"), "#9B59B6"}};
    team->setDelegate(&card);
    team->setDataSource(&card);
    team->setExtraWidth(7);
    team->reloadData();
    // The buttons exist only after reloadData, so selection has to follow it. The second call adds
    // to the first, which leaves both tags selected.
    team->setMultiSelectBtn(team->buttonArray()[1]);
    team->setMultiSelectBtn(team->buttonArray()[3]);
    page.save(QStringLiteral("tag-flow"));
}

TEST(ComponentGallery, SearchBar)
{
    // Three bars on one page: one with no text, one with a radius of 4 and text, and one with a
    // border in the table separator colour.
    fixtures::GalleryPage page;
    page.caption(QStringLiteral("空白"), 100);
    auto *empty = new QVSearchBarView(QRect(0, 120, 375, 44), page.view());
    empty->setBarBackgroundColor(Qt::white);
    page.caption(QStringLiteral("已输入，圆角 4"), 180);
    auto *typed = new QVSearchBarView(QRect(0, 200, 375, 44), page.view());
    typed->setBarCornerRadius(4);
    typed->setPlaceholder(QStringLiteral("搜索地点"));
    typed->setText(QStringLiteral("奥体"));
    page.caption(QStringLiteral("带边框"), 260);
    auto *bordered = new QVSearchBarView(QRect(0, 280, 375, 44), page.view());
    bordered->addInputContainerViewBorderWithColor(Theme::tableViewSeparatorColor());
    bordered->setText(QStringLiteral("羽毛球馆"));
    page.save(QStringLiteral("search"));
}

} // namespace
