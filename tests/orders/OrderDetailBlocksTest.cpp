/*
 * Checks the blocks of the order detail page: splitting and drawing the entry codes, the court's
 * status and date lines, and the venue's buttons, pictures and distance. Fixtures build a fresh
 * cell for each test, which is configured with an item and then read back through its widgets; QR
 * pictures are decoded again with ZXing. The define must stand ahead of the ZXing header, as it
 * makes text() return UTF-8 for scan(). The clock and the location manager are shared between
 * tests, so times are offsets from now and the city is cleared around each venue test.
 */
#define ZX_USE_UTF8
#include "core/services/QVLocationManager.h"
#include "model/QVTeamDetailItem.h"
#include "model/QVTeamOrderListItem.h"
#include "platform/Clock.h"
#include "platform/Screen.h"
#include "support/Pump.h"
#include "support/Ui.h"
#include "ui/UIColorTheme.h"
#include "ui/list/QVCourtOrderDetailCourtCell.h"
#include "ui/list/QVCourtOrderDetailCourtItemCell.h"
#include "ui/list/QVCourtOrderDetailStadiumCell.h"

#include <QPainter>
#include <ZXing/ReadBarcode.h>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct Decoded {
    QString text;
    QString level;
};

// What a scanner reads from the picture (with a white margin round it, as on the tile).
std::optional<Decoded> scan(const QImage &image)
{
    // A null image counts as nothing read, so callers need just one check.
    if (image.isNull())
        return std::nullopt;
    // A reader needs a light margin around the code. 20 pixels on each side turn a 116 pixel
    // picture into one of 156.
    QImage padded(image.width() + 40, image.height() + 40, QImage::Format_Grayscale8);
    padded.fill(255);
    // The unnamed painter is destroyed at the end of this statement, so drawing has finished
    // before the pixels are read.
    QPainter(&padded).drawImage(20, 20, image.convertToFormat(QImage::Format_Grayscale8));
    // The view points into padded without copying, so padded must live until the read is done. The
    // line length is passed because QImage may pad its rows beyond their width.
    ZXing::ImageView view(padded.constBits(), padded.width(), padded.height(), ZXing::ImageFormat::Lum,
                          int(padded.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    if (!r.isValid())
        return std::nullopt;
    return Decoded{QString::fromStdString(r.text()), QString::fromStdString(r.ecLevel())};
}

// Times are offsets in seconds from the current whole second: (3, -10, 10) is an order in play,
// and an offset of 0 falls exactly on the clock's second. Codes and court name stay unset for the
// test to add.
std::shared_ptr<QVCourtOrderListItem> order(int state, qint64 startOffset, qint64 endOffset, int transfer = 0,
                                            int team = 0)
{
    const qint64 now = qint64(std::floor(platform::Clock::now()));
    auto o = std::make_shared<QVCourtOrderListItem>();
    o->setOrderstate(state);
    o->setOrderStateName(QStringLiteral("状态%1").arg(state));
    o->setStartTime(QString::number(now + startOffset));
    o->setEndTime(QString::number(now + endOffset));
    o->setIsTransfer(transfer);
    o->setIsTeam(team);
    o->setBallName(QStringLiteral("羽毛球"));
    return o;
}

} // namespace

TEST(CourtOrderCodes, SplitDropsOnlyEmptyParts)
{
    // Spaces count as content: " , " gives two codes of one space each and "b " keeps its tail,
    // while parts with nothing between the commas vanish.
    const struct {
        QString text;
        QStringList codes;
    } cases[] = {
        {",a,,b ,", {"a", "b "}},
        {"83726154,83726155", {"83726154", "83726155"}},
        {"", {}},
        {",,,", {}},
        {" , ", {" ", " "}},
        {"单个码", {"单个码"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVCourtOrderDetailCourtCell::splitCodes(c.text), c.codes) << c.text.toStdString();
}

TEST(CourtOrderCodes, EachQRDecodesToItsExactTextAtLevelH)
{
    // The texts cover plain digits, outer spaces, Chinese characters and 160 characters in a row,
    // which must still be readable at 116 pixels.
    for (const QString &text :
         {QStringLiteral("83726154"), QStringLiteral(" 8372 "), QStringLiteral("入场码-甲3号"),
          QString(QStringLiteral("A1b2C3d4")).repeated(20)}) {
        const QImage qr = QVCourtOrderDetailCourtItemCell::generateQRCode(text, QSizeF(116, 116));
        ASSERT_EQ(qr.size(), QSize(116, 116));
        const auto read = scan(qr);
        ASSERT_TRUE(read) << text.toStdString();
        EXPECT_EQ(read->text, text);
        EXPECT_EQ(read->level, QStringLiteral("H"));
    }
    // With no text or no area there is nothing to draw, and the result is a null image.
    EXPECT_TRUE(QVCourtOrderDetailCourtItemCell::generateQRCode(QString(), QSizeF(116, 116)).isNull());
    EXPECT_TRUE(QVCourtOrderDetailCourtItemCell::generateQRCode(QStringLiteral("1"), QSizeF(0, 0)).isNull());
}

TEST(CourtOrderCodes, ModulesStaySharpWhenScaled)
{
    // Nearest-neighbour: only black and white pixels, never a grey edge.
    const QImage qr =
        QVCourtOrderDetailCourtItemCell::generateQRCode(QStringLiteral("83726154"), QSizeF(116, 116));
    for (int y = 0; y < qr.height(); ++y)
        for (int x = 0; x < qr.width(); ++x) {
            const int g = qGray(qr.pixel(x, y));
            ASSERT_TRUE(g == 0 || g == 255) << x << "," << y;
        }
}

class CourtBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cell = std::make_unique<QVCourtOrderDetailCourtCell>();
        // 259 is the height the cell asks for when it has codes to show.
        cell->resize(int(platform::Screen::width()), 259);
        cell->show();
    }
    std::unique_ptr<QVCourtOrderDetailCourtCell> cell;
};

TEST_F(CourtBlockTest, TilesShowEachCodeAndATapReportsItUntrimmed)
{
    auto o = order(3, 3600, 7200);
    // Holds empty parts and a code with outer spaces, so the label, the picture and the tap can
    // each be caught trimming.
    o->setCourtCodes(QStringLiteral(",83726154,, 83726155 ,"));
    cell->configList(o);
    vesmar::test::pumpEvents();
    EXPECT_EQ(cell->dataList(), QStringList({"83726154", " 83726155 "}));
    EXPECT_EQ(cell->fittingHeight(375), 259);
    EXPECT_FALSE(cell->codeCollectionView()->isHidden());
    EXPECT_EQ(cell->codeCollectionView()->height(), 184);

    QStringList tapped;
    cell->clickCodeBlock = [&](const QString &code) { tapped << code; };
    for (int i = 0; i < 2; ++i) {
        auto *tile = qobject_cast<QVCourtOrderDetailCourtItemCell *>(
            cell->codeCollectionView()->cellForItem(platform::IndexPath::forItem(i, 0)));
        // The cast is null when the tile doesn't exist or is of another class, so this stops the
        // test before the pointer is used.
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->codeLabel()->text(), cell->dataList()[i]);
        const auto read = scan(tile->iconView()->image().toImage());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text, cell->dataList()[i]);
        // The frame is in the collection view's coordinates, so the tap goes to the view and has
        // to find its way to the right tile.
        const QRectF frame = cell->codeCollectionView()->frameForItem(platform::IndexPath::forItem(i, 0));
        vesmar::test::tap(cell->codeCollectionView(), frame.center().toPoint());
    }
    EXPECT_EQ(tapped, QStringList({"83726154", " 83726155 "}));

    // The same cell now gets an order without codes. The old tiles must go, and the height drops
    // by 168, from 259 to 91.
    o = order(3, 3600, 7200);
    cell->configList(o);
    EXPECT_TRUE(cell->dataList().isEmpty());
    EXPECT_EQ(cell->fittingHeight(375), 91);
    EXPECT_TRUE(cell->codeCollectionView()->isHidden());
}

TEST_F(CourtBlockTest, ATeamOrderShowsItsTeamsCourtTimeAndCodesButNoStatus)
{
    auto teamOrder = std::make_shared<QVTeamOrderListItem>();
    auto team = std::make_shared<QVTeamDetailItem>();
    team->setBallName(QStringLiteral("羽毛球"));
    team->setCourtCode(QStringLiteral("8801,,8802"));
    teamOrder->setTeamInfoItem(team);
    cell->configTeamList(teamOrder);
    vesmar::test::pumpEvents();
    EXPECT_EQ(cell->ballNameLabel()->text(), QStringLiteral("羽毛球"));
    EXPECT_TRUE(cell->courtContainerView()->isHidden()) << "no court booked: no pill";
    EXPECT_TRUE(cell->statusLabel()->isHidden());
    EXPECT_EQ(cell->dataList(), QStringList({"8801", "8802"}));
    EXPECT_EQ(cell->fittingHeight(375), 259);

    // The same team object is changed and configured again, so the cell must read it afresh. The
    // codes are now gone and the court is there, the reverse of before.
    team->setPlaceName(QStringLiteral("5号场"));
    team->setCourtCode(QString());
    cell->configTeamList(teamOrder);
    EXPECT_FALSE(cell->courtContainerView()->isHidden());
    EXPECT_EQ(cell->courtNameLabel()->text(), QStringLiteral("5号场"));
    EXPECT_TRUE(cell->dataList().isEmpty());
    EXPECT_EQ(cell->fittingHeight(375), 91);
}

TEST_F(CourtBlockTest, StatusFollowsStateOnTheClockStrictAtStartAndEnd)
{
    // Half a second into the current second: "now" drops the fraction.
    platform::Clock::advance(0.5);
    // The orders are built after the clock moved, so their offsets count from the second it is in.
    // At the start second the start equals the truncated now and must not count as playing; with
    // the half second kept it would. Transfer 2 shows a status even before the start, and team 2
    // hides the one for playing.
    const struct {
        const char *name;
        std::shared_ptr<QVCourtOrderListItem> item;
        bool shown;
        QColor colour;
    } cases[] = {
        {"playing", order(3, -10, 10), true, Theme::textGreenColor()},
        {"at the start second", order(3, 0, 10), false, {}},
        {"at the end second", order(3, -10, 0), false, {}},
        {"not started", order(3, 3600, 7200), false, {}},
        {"put up for transfer", order(3, 3600, 7200, 2), true, Theme::textLightGrayColor()},
        {"team launched while playing", order(3, -10, 10, 0, 2), false, {}},
        {"state 2", order(2, 3600, 7200), true, Theme::textOrangeColor()},
        {"finished", order(4, -7200, -3600), true, Theme::textLightGrayColor()},
        {"state 5", order(5, 0, 0), true, Theme::textLightGrayColor()},
        {"state 6", order(6, 0, 0), true, Theme::textLightGrayColor()},
        {"unknown state", order(9, -10, 10), false, {}},
    };
    // One cell runs through all cases, so a colour or hidden flag left by the case before would
    // show up here.
    for (const auto &c : cases) {
        cell->configList(c.item);
        EXPECT_EQ(!cell->statusLabel()->isHidden(), c.shown) << c.name;
        if (c.shown) {
            EXPECT_EQ(cell->statusLabel()->textColor(), c.colour) << c.name;
            EXPECT_EQ(cell->statusLabel()->text(), c.item->orderStateName()) << c.name;
        }
    }
    // Awaiting payment: shown, with nothing in it.
    cell->configList(order(1, 3600, 7200));
    EXPECT_FALSE(cell->statusLabel()->isHidden());
    EXPECT_TRUE(cell->statusLabel()->text().isEmpty());
}

TEST_F(CourtBlockTest, TakenOverOrderHasTheTransferIconBeforeTheDate)
{
    auto o = order(3, 3600, 7200);
    o->setOrderType(2);
    cell->configList(o);
    const auto runs = cell->dateLabel()->attributedText().runs();
    // The runs are indexed below, so fewer than three must stop the test.
    ASSERT_GE(runs.size(), 3);
    EXPECT_TRUE(runs[0].isImage());
    EXPECT_EQ(runs[1].text, QStringLiteral(" "));
    // The icon takes one character in the text and the space another, so the date starts at index
    // 2.
    EXPECT_EQ(cell->dateLabel()->attributedText().string().mid(2), o->displayTiem());
    // An empty court name still shows the (empty) pill.
    EXPECT_FALSE(cell->courtContainerView()->isHidden());

    // An order without a type on the same cell must lose the icon of the one before.
    auto plain = order(3, 3600, 7200);
    cell->configList(plain);
    EXPECT_FALSE(cell->dateLabel()->attributedText().runs().front().isImage());
}

class VenueBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cell = std::make_unique<QVCourtOrderDetailStadiumCell>();
        cell->resize(int(platform::Screen::width()) - 0, 212);
        cell->show();
        // The location manager outlives the test, and a known city adds a distance line. It is
        // cleared before and after so that neither this test nor a later one depends on the order
        // they run in.
        QVLocationManager::shared().setCityName(QString());
    }
    void TearDown() override { QVLocationManager::shared().setCityName(QString()); }
    // The number of pictures decides whether the strip is shown. The picture addresses differ by
    // index alone, which is enough to tell which one was tapped.
    static std::shared_ptr<QVMapStadiumItem> venue(int pictures)
    {
        auto v = std::make_shared<QVMapStadiumItem>();
        v->setStadiumName(QStringLiteral("天鹅湖羽毛球馆"));
        v->setArea(QStringLiteral("政务区 天鹅湖路 88 号"));
        v->setLatitude(QStringLiteral("31.816300"));
        v->setLongitude(QStringLiteral("117.233500"));
        QStringList urls;
        for (int i = 0; i < pictures; ++i)
            urls << QStringLiteral("http://127.0.0.1:1/images/p%1.svg").arg(i);
        v->setGalleryList(urls);
        return v;
    }
    std::unique_ptr<QVCourtOrderDetailStadiumCell> cell;
};

TEST_F(VenueBlockTest, ButtonsByTeamTypeAndHeightsByPictures)
{
    const double w = cell->contentView()->width();
    cell->configList(venue(3), 2);
    EXPECT_FALSE(cell->callBtn()->isHidden());
    // QRect's right() is one less than x plus width, hence the + 1. With team type 2 the call
    // button ends 7 from the edge and the map button 8 before it.
    EXPECT_EQ(cell->callBtn()->geometry().right() + 1, int(w - 7));
    EXPECT_EQ(cell->mapBtn()->geometry().right() + 1, cell->callBtn()->x() - 8);
    EXPECT_EQ(cell->fittingHeight(w), 212);
    // With pictures the buttons sit at 146, without them at 46. The difference of 100 is the
    // strip's 88 plus a gap of 12, the same as between the heights 212 and 112.
    EXPECT_EQ(cell->callBtn()->y(), 9 + 21 + 12 + 88 + 16);

    for (uint type : {0u, 1u}) {
        cell->configList(venue(0), type);
        EXPECT_TRUE(cell->callBtn()->isHidden());
        EXPECT_EQ(cell->mapBtn()->geometry().right() + 1, int(w - 15));
        EXPECT_EQ(cell->fittingHeight(w), 112);
        EXPECT_EQ(cell->mapBtn()->y(), 9 + 21 + 16);
        EXPECT_TRUE(cell->picCollectionView()->isHidden());
    }
    // Unset callbacks: taps do nothing.
    cell->configList(venue(0), 2);
    // No callback has been set yet, so both calls must get by without one.
    cell->clickCallBtn();
    cell->clickMapBtn();
    int calls = 0, maps = 0;
    cell->clickCallBtnBlock = [&] { ++calls; };
    cell->clickMapBtnBlock = [&] { ++maps; };
    vesmar::test::tap(cell->callBtn());
    vesmar::test::tap(cell->mapBtn());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(maps, 1);
}

TEST_F(VenueBlockTest, PictureTapReportsUrlAndIndex)
{
    cell->configList(venue(5), 2);
    vesmar::test::pumpEvents();
    auto *strip = cell->picCollectionView();
    const QRectF first = strip->frameForItem(platform::IndexPath::forItem(0, 0));
    const QRectF third = strip->frameForItem(platform::IndexPath::forItem(2, 0));
    EXPECT_EQ(first.size(), QSizeF(114, 88));
    // Pictures are 114 wide with 7 between them, so the third starts 242 to the right of the
    // first.
    EXPECT_EQ(third.left() - first.left(), 2 * (114 + 7));
    QString url;
    int index = -1;
    cell->clickImageBlock = [&](const QString &u, int i) {
        url = u;
        index = i;
    };
    vesmar::test::tap(strip, third.center().toPoint());
    EXPECT_EQ(index, 2);
    EXPECT_EQ(url, QStringLiteral("http://127.0.0.1:1/images/p2.svg"));
}

TEST_F(VenueBlockTest, DistanceLineOnlyWithAKnownCity)
{
    cell->configList(venue(0), 2);
    EXPECT_EQ(cell->infoLabel()->attributedText().string(), QStringLiteral("政务区 天鹅湖路 88 号"));

    QVLocationManager &location = QVLocationManager::shared();
    location.setCityName(QStringLiteral("合肥市"));
    // This is 0.01 degree of longitude east of the venue on the same latitude, a bit under a
    // kilometre.
    location.setLatitude(31.816300);
    location.setLongitude(117.243500);
    cell->configList(venue(0), 2);
    const QString text = cell->infoLabel()->attributedText().string();
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("政务区 天鹅湖路 88 号"));
    // The expected text comes from the location manager's own functions, so this checks that the
    // cell passes on the venue's coordinates and not how the distance is worked out.
    const qint64 metres =
        QVLocationManager::calculateDistanceFromMyLocationWithLatitude(31.816300f, 117.233500f);
    EXPECT_EQ(lines[1], QVLocationManager::calculateDistanceDisplay(metres));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("m")));
}
