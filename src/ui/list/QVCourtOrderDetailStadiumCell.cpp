/*
 * Fills and lays out the venue block, with its picture strip and one or two buttons beside the
 * address. configList stores the picture addresses in m_dataList and sets the call button's
 * visibility before it calls layoutSubviews, because both move the other frames. The same list
 * picks one of two fixed heights in fittingHeight, so the cell has to be configured before it is
 * measured. Taps on buttons and tiles pass through small forwarding methods to the callbacks.
 */
#include "ui/list/QVCourtOrderDetailStadiumCell.h"

#include "core/services/QVLocationManager.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "ui/UIButtonKXEdgeInsets.h"
#include "ui/UIColorTheme.h"
#include "ui/list/QVOrderDetailPage.h"

namespace {
constexpr double kSide = 15;
constexpr double kNameTop = 9;
constexpr double kNameHeight = 21;
constexpr double kStripGap = 12;
constexpr double kStripHeight = 88;
constexpr double kButtonGap = 16;
constexpr double kButtonSide = 44;
constexpr double kCallRight = 7;
constexpr double kMapToCall = 8;

// Leaves the click handler to the caller; the position comes later from layoutSubviews, which
// repeats the 44 by 44 size.
platform::Button *makeButton(QWidget *parent, const QString &name, const QString &image, const QString &title)
{
    auto *b = new platform::Button(parent);
    b->setObjectName(name);
    b->setImageNamed(image);
    b->setTitle(title);
    b->setTitleFont(platform::Font::systemFont(10));
    b->setTitleColor(Theme::textDarkGrayColor());
    b->resize(int(kButtonSide), int(kButtonSide));
    KXEdgeInsets::setImagePositionWithType(b, KXImagePositionTop, 4);
    return b;
}
} // namespace

QVCourtOrderDetailStadiumCell::QVCourtOrderDetailStadiumCell(QWidget *parent)
    : TileStripCell(kReuseIdentifier, parent)
{
    setObjectName(kReuseIdentifier);
    setSelectionStyle(SelectionStyle::None);
    platform::View *content = contentView();
    m_nameLabel = new platform::Label(content);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setFont(platform::Font::boldSystemFont(17));
    m_nameLabel->setTextColor(Theme::textBlackColor());
    m_arrowView = new platform::ImageView(QStringLiteral("icon_common_gray_indicator"), content);
    m_arrowView->setObjectName(QStringLiteral("arrowView"));

    m_picCollectionView = makeStrip(content, QStringLiteral("picCollectionView"), 7);

    m_callBtn = makeButton(content, QStringLiteral("callBtn"), QStringLiteral("icon_stadium_detail_call"),
                           QStringLiteral("电话"));
    // The handler keeps a plain this, so the button must not outlive the cell. Going through
    // clickCallBtn means the callback is looked up at the tap and can be assigned after
    // construction.
    m_callBtn->setClickedHandler([this] { clickCallBtn(); });
    m_mapBtn = makeButton(content, QStringLiteral("mapBtn"), QStringLiteral("icon_stadium_detail_map"),
                          QStringLiteral("地图"));
    m_mapBtn->setClickedHandler([this] { clickMapBtn(); });

    m_infoLabel = new platform::Label(content);
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    m_infoLabel->setFont(platform::Font::systemFont(12));
    m_infoLabel->setTextColor(Theme::textDarkGrayColor());
    m_infoLabel->setNumberOfLines(0);
    m_infoLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void QVCourtOrderDetailStadiumCell::configList(const std::shared_ptr<QVMapStadiumItem> &item, uint teamTyp)
{
    QVOrderDetailPage::showAsBlock(this);
    QVMapStadiumItem empty;
    const QVMapStadiumItem &v = item ? *item : empty;
    m_nameLabel->setText(v.stadiumName());

    const platform::AttributedString::Attributes style{platform::Font::systemFont(12),
                                                       Theme::textDarkGrayColor()};
    platform::AttributedString info(v.area(), style);
    QVLocationManager &location = QVLocationManager::shared();
    // When distance is off, the text is the area alone and no line spacing is set.
    if (location.enableDistance()) {
        // Text that is no number becomes 0. Near 116 degrees a float steps by about 0.0000076,
        // under a metre on the ground, so the detour through float costs little.
        const qint64 metres = QVLocationManager::calculateDistanceFromMyLocationWithLatitude(
            double(v.latitude().toFloat()), double(v.longitude().toFloat()));
        info.append(QStringLiteral("\n") + QVLocationManager::calculateDistanceDisplay(metres), style);
        info.setLineSpacing(5);
    }
    m_infoLabel->setAttributedText(info);

    m_callBtn->setHidden(teamTyp != 2);
    m_dataList = v.galleryList();
    m_picCollectionView->setHidden(m_dataList.isEmpty());
    m_picCollectionView->reloadData();
    layoutSubviews();
}

void QVCourtOrderDetailStadiumCell::clickCallBtn()
{
    // An unassigned std::function throws when called, so the tap is dropped instead.
    if (clickCallBtnBlock)
        clickCallBtnBlock();
}

void QVCourtOrderDetailStadiumCell::clickMapBtn()
{
    if (clickMapBtnBlock)
        clickMapBtnBlock();
}

double QVCourtOrderDetailStadiumCell::fittingHeight(double)
{
    return m_dataList.isEmpty() ? kHeightWithoutPictures : kHeightWithPictures;
}

void QVCourtOrderDetailStadiumCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    m_arrowView->setGeometry(int(w - kSide - 6), int(kNameTop + (kNameHeight - 10) / 2), 6, 10);
    // Stops 8 before the 6 wide arrow: at width 375 the arrow starts at 354 and the name ends at
    // 15 + 331 = 346.
    m_nameLabel->setGeometry(int(kSide), int(kNameTop), int(std::max(0.0, w - 2 * kSide - 6 - 8)),
                             int(kNameHeight));
    const double stripTop = kNameTop + kNameHeight + kStripGap;
    m_picCollectionView->setGeometry(int(kSide), int(stripTop), int(w - 2 * kSide), int(kStripHeight));
    // With pictures the buttons start at 9 + 21 + 12 + 88 + 16 = 146, without them at 9 + 21 + 16
    // = 46. After the 44 high buttons, 22 remain to the bottom in both cases, 212 and 112.
    const double buttonTop =
        (m_dataList.isEmpty() ? kNameTop + kNameHeight : stripTop + kStripHeight) + kButtonGap;
    const double callX = w - kCallRight - kButtonSide;
    m_callBtn->setGeometry(int(callX), int(buttonTop), int(kButtonSide), int(kButtonSide));
    // At width 375 the call button starts at 324 and the map button at 324 - 8 - 44 = 272. With
    // the call button hidden the map button moves to 316, and the text beside it widens from 247
    // to 291.
    const double mapX = m_callBtn->isHidden() ? w - kSide - kButtonSide : callX - kMapToCall - kButtonSide;
    m_mapBtn->setGeometry(int(mapX), int(buttonTop), int(kButtonSide), int(kButtonSide));
    const int infoWidth = int(std::max(0.0, mapX - 10 - kSide));
    // Wraps downwards from the buttons' top; the card cuts off what passes its bottom.
    const int infoHeight = std::max(m_infoLabel->sizeThatFits(QSize(infoWidth, 10000)).height(), 0);
    m_infoLabel->setGeometry(int(kSide), int(buttonTop), infoWidth, infoHeight);
}

void QVCourtOrderDetailStadiumCell::configureTile(QVCourtOrderDetailPicItemCell *tile, const QString &url)
{
    tile->configCell(url);
}

void QVCourtOrderDetailStadiumCell::tileTapped(const QString &url, int index)
{
    if (clickImageBlock)
        clickImageBlock(url, index);
}
