// Gallery pictures of the venue list's filter menu in its states.
#include "fixtures/GalleryPage.h"
#include "fixtures/VenueListMenuFixture.h"
#include "ui/QVFilterItemInputCell.h"

#include <QTest>

namespace {

// The venue list's view under a navigation bar, with rows under the menu.
struct MenuPage {
    // Builds the page from back to front: the bar and the rows come first, and the menu owner is
    // made last, on a list view that already has its size and content. The sports argument sets
    // how many entries the sport tab offers.
    explicit MenuPage(int sports = 9)
    {
        auto *nav = new platform::Label(QStringLiteral("场馆"), page.view());
        nav->setFont(platform::Font::boldSystemFont(17));
        nav->setTextAlignment(Qt::AlignCenter);
        nav->setBackgroundColor(Qt::white);
        nav->setGeometry(0, 44, 375, 44);
        list = new platform::View(page.view());
        list->setGeometry(0, 88, 375, 724);
        list->setBackgroundColor(Theme::commonBackgroundColor());
        for (int i = 0; i < 8; ++i) {
            auto *row = new platform::Label(
                QStringLiteral("  %1号羽毛球馆 · 徐汇区  ¥%2起").arg(i + 1).arg(40 + 5 * i), list);
            row->setFont(platform::Font::systemFont(15));
            row->setTextColor(Theme::textBlackColor());
            row->setBackgroundColor(Qt::white);
            // The rows start at 54, below the menu's place at the top, and are 80 high at steps of
            // 81, so one point of background shows between them as a separator.
            row->setGeometry(0, 54 + i * 81, 375, 80);
        }
        owner = std::make_unique<fixtures::VenueListMenuOwner>(list, sports);
        vesmar::test::pumpEvents();
    }
    void tapTab(int i)
    {
        QTest::mouseClick(owner->menu->buttonArr()[i], Qt::LeftButton);
        vesmar::test::pumpEvents();
    }
    // Declared before owner, so the owner is destroyed first, while the views it was built on
    // still exist.
    fixtures::GalleryPage page;
    platform::View *list = nullptr;
    std::unique_ptr<fixtures::VenueListMenuOwner> owner;
};

TEST(FilterMenuGallery, States)
{
    {
        MenuPage p;
        p.page.save(QStringLiteral("menu-closed"));
    }
    {
        MenuPage p;
        p.tapTab(0);
        p.page.save(QStringLiteral("menu-sort-open"));
    }
    {
        MenuPage p;
        p.tapTab(1);
        p.page.save(QStringLiteral("menu-sport-open"));
    }
    {
        MenuPage p;
        // The choice is made on the data before the tab is tapped, so the area list already opens
        // with its third region marked.
        p.owner->dataItem->regionList()[2]->setSelected(true);
        p.tapTab(2);
        p.page.save(QStringLiteral("menu-area-open"));
    }
    {
        MenuPage p;
        p.owner->tabOneKind = QVFilterMenuDownTypePrice;
        p.owner->confirmKind = 1;
        QVMapMenuDataItem::List<QVMapPriceRangeItem> presets;
        for (const char *name : {"0-50", "50-100", "100-200", "200-300", "300以上"}) {
            auto r = std::make_shared<QVMapPriceRangeItem>();
            r->setName(QString::fromUtf8(name));
            presets.push_back(r);
        }
        p.owner->dataItem->setPriceRangeList(presets);
        p.owner->dataItem->setMinPrice(QStringLiteral("100"));
        p.owner->dataItem->setMaxPrice(QStringLiteral("200"));
        p.tapTab(1); // open, then closed with the typed range on the tab
        p.tapTab(1);
        // The title is written when the list closes, so this last tap opens it again and the
        // picture holds both the range title and the open list.
        p.tapTab(1);
        p.page.save(QStringLiteral("menu-price-range"));
    }
    {
        MenuPage p;
        p.tapTab(3);
        p.page.save(QStringLiteral("menu-toggle-map"));
    }
}

} // namespace
