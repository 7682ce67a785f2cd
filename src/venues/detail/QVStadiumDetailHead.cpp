/*
 * Builds the venue header at fixed vertical offsets: a picture carousel, a name and address block,
 * two action buttons and a sideways strip of sports. The constructor makes the views once;
 * reloadHead stores a venue, fills the labels and makes both scrolling views ask again for their
 * content. They get it through the data source methods, which read m_stadiumItem and report no
 * items while it is null. Taps leave through optional callback members.
 */
#include "venues/detail/QVStadiumDetailHead.h"

#include "core/services/QVLocationManager.h"
#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "ui/UIButtonKXEdgeInsets.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "venues/detail/QVStadiumActivityTypeCell.h"
#include "venues/detail/QVStadiumDetailTopCell.h"

#include <QFontMetricsF>
#include <QPainterPath>

namespace {

constexpr double kTopY = 6;
constexpr double kTopHeight = 194;
constexpr double kStripHeight = 86;
const QString kPicturePlaceholder = QStringLiteral("icon_common_stadium_avatar");

// Only the given corners rounded, as a mask of the view's rectangle.
QRegion roundedMask(const QRect &r, double radius, bool top)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(QRectF(r), radius, radius);
    path.addRect(top ? QRectF(0, r.height() / 2.0, r.width(), r.height() / 2.0)
                     : QRectF(0, 0, r.width(), r.height() / 2.0));
    return QRegion(path.simplified().toFillPolygon().toPolygon());
}

platform::Button *makeActionButton(QWidget *parent, const QString &name, const QString &image,
                                   const QString &title)
{
    auto *b = new platform::Button(parent);
    b->setObjectName(name);
    b->setImageNamed(image);
    b->setTitle(title);
    b->setTitleFont(platform::Font::systemFont(10));
    b->setTitleColor(Theme::textDarkGrayColor());
    b->resize(44, 44);
    KXEdgeInsets::setImagePositionWithType(b, KXImagePositionTop, 4);
    return b;
}

} // namespace

QVStadiumDetailHead::QVStadiumDetailHead(QWidget *parent) : platform::View(parent)
{
    setObjectName(QStringLiteral("detailHead"));
    resize(int(platform::Screen::width()), int(kHeight));

    m_bottomBand = new platform::View(this);
    m_bottomBand->setObjectName(QStringLiteral("bottomBand"));
    m_bottomBand->setBackgroundColor(Theme::commonBackgroundColor());

    m_topView = new platform::PagedFlowView(this);
    m_topView->setObjectName(QStringLiteral("topView"));
    m_topView->setBackgroundColor(Qt::white);
    m_topView->setMinimumPageAlpha(0.4);
    m_topView->setLeftRightMargin(6);
    m_topView->setTopBottomMargin(0);
    m_topView->setIsOpenAutoScroll(false);
    m_topView->setIsCarousel(true);
    m_topView->setShowsPageControl(false);
    m_topView->setDataSource(this);
    m_topView->setDelegate(this);

    m_iconCountView = new platform::View(this);
    m_iconCountView->setObjectName(QStringLiteral("iconCountView"));
    QColor fill = RZAdd::colorWithHexString(QStringLiteral("#222222"));
    fill.setAlphaF(0.6f);
    m_iconCountView->setBackgroundColor(fill);
    // Half of the badge's height of 20, which gives it fully round ends.
    m_iconCountView->setCornerRadius(10);
    m_iconCountView->setClipsToBounds(true);
    m_iconCountImage = new platform::ImageView(QStringLiteral("icon_teammake_detail_pic"), m_iconCountView);
    m_iconCountImage->setObjectName(QStringLiteral("iconCountImageView"));
    m_iconCountLabel = new platform::Label(m_iconCountView);
    m_iconCountLabel->setObjectName(QStringLiteral("iconCountLabel"));

    m_nameLabel = new platform::Label(this);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setFont(platform::Font::boldSystemFont(19));
    m_nameLabel->setTextColor(Theme::textBlackColor());

    m_infoLabel = new platform::Label(this);
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    m_infoLabel->setFont(platform::Font::systemFont(12));
    m_infoLabel->setTextColor(Theme::textDarkGrayColor());
    m_infoLabel->setNumberOfLines(2);

    m_callBtn = makeActionButton(this, QStringLiteral("callBtn"), QStringLiteral("icon_stadium_detail_call"),
                                 QStringLiteral("电话"));
    m_callBtn->setClickedHandler([this] { clickCallBtn(); });
    m_navigationBtn = makeActionButton(this, QStringLiteral("navigationBtn"),
                                       QStringLiteral("icon_stadium_detail_map"), QStringLiteral("地图"));
    m_navigationBtn->setClickedHandler([this] { clickMapBtn(); });

    m_separator = new platform::View(this);
    m_separator->setObjectName(QStringLiteral("separator"));
    m_separator->setBackgroundColor(Theme::tableViewSeparatorColor());

    m_sectionIcon = new platform::ImageView(QStringLiteral("icon_stadium_detail_order"), this);
    m_sectionIcon->setObjectName(QStringLiteral("sectionIconView"));
    m_sectionLabel = new platform::Label(QStringLiteral("场馆预定"), this);
    m_sectionLabel->setObjectName(QStringLiteral("sectionTitleLabel"));
    m_sectionLabel->setFont(platform::Font::boldSystemFont(16));
    m_sectionLabel->setTextColor(Theme::textBlackColor());

    platform::CollectionViewFlowLayout layout;
    layout.scrollDirection = platform::CollectionViewFlowLayout::ScrollDirection::Horizontal;
    // Five sports fit across the screen, 75 each at a width of 375; further ones scroll in from
    // the side.
    layout.itemSize = QSizeF(platform::Screen::width() / 5.0, kStripHeight);
    layout.minimumLineSpacing = 0;
    layout.minimumInteritemSpacing = 0;
    m_dateCollectionView = new platform::CollectionView(layout, this);
    m_dateCollectionView->setObjectName(QStringLiteral("dateCollectionView"));
    m_dateCollectionView->setBackgroundColor(Qt::white);
    m_dateCollectionView->setShowsHorizontalScrollIndicator(false);
    m_dateCollectionView->registerCell(QVStadiumActivityTypeCell::kReuseIdentifier,
                                       [] { return new QVStadiumActivityTypeCell; });
    m_dateCollectionView->setDataSource(this);
    m_dateCollectionView->setDelegate(this);
    // Every child view has to exist by now, because layoutSubviews uses them without null checks.
    layoutSubviews();
}

void QVStadiumDetailHead::reloadHead(const std::shared_ptr<QVMapStadiumItem> &item)
{
    m_stadiumItem = item;
    m_nameLabel->setText(item ? item->stadiumName() : QString());

    const platform::AttributedString::Attributes small{platform::Font::systemFont(12),
                                                       Theme::textDarkGrayColor()};
    platform::AttributedString info(item ? item->area() : QString(), small);
    // The distance is a second line of the same label and is added only when the manager allows
    // it; otherwise the label holds the area alone. For a null venue 0,0 is passed as its
    // position.
    if (QVLocationManager::shared().enableDistance()) {
        const qint64 metres = QVLocationManager::calculateDistanceFromMyLocationWithLatitude(
            item ? item->latitude().toFloat() : 0.f, item ? item->longitude().toFloat() : 0.f);
        info.append(QStringLiteral("\n") + QVLocationManager::calculateDistanceDisplay(metres), small);
        info.setLineSpacing(5);
    }
    m_infoLabel->setAttributedText(info);

    const int pictures = item ? int(item->galleryList().size()) : 0;
    const QFont countFont = CustomFont::kvRegularOfSize(12).value_or(platform::Font::systemFont(12));
    // The leading space keeps the count apart from the picture icon, and it is measured with the
    // number when the badge is sized.
    m_iconCountLabel->setAttributedText(platform::AttributedString(
        QStringLiteral(" ") + QString::number(pictures), {countFont, QColor(Qt::white)}));
    m_iconCountView->setHidden(pictures == 0);

    m_topView->reloadData();
    m_dateCollectionView->reloadData();
    // Runs last because the badge width and the address height depend on the texts just set.
    layoutSubviews();
}

void QVStadiumDetailHead::clickCallBtn()
{
    if (clickCallBtnBlock)
        clickCallBtnBlock(m_stadiumItem);
}

void QVStadiumDetailHead::clickMapBtn()
{
    if (clickNavigationBtnBlock)
        clickNavigationBtnBlock(m_stadiumItem);
}

int QVStadiumDetailHead::numberOfPagesInFlowView(platform::PagedFlowView *)
{
    return m_stadiumItem ? int(m_stadiumItem->galleryList().size()) : 0;
}

platform::PagedFlowViewCell *QVStadiumDetailHead::cellForPageAtIndex(platform::PagedFlowView *flowView,
                                                                     int index)
{
    // qobject_cast gives null both for a null pointer and for a cell of another class, and either
    // way a new cell is made.
    auto *cell = qobject_cast<QVStadiumDetailTopCell *>(flowView->dequeueReusableCell());
    if (!cell)
        cell = new QVStadiumDetailTopCell;
    const QStringList gallery = m_stadiumItem ? m_stadiumItem->galleryList() : QStringList();
    if (index < gallery.size())
        cell->iconView()->setImageWithURL(QUrl(gallery.at(index)), kPicturePlaceholder);
    return cell;
}

QSizeF QVStadiumDetailHead::sizeForPageInFlowView(platform::PagedFlowView *)
{
    // Uses the carousel's own height, so a page fills it; the width leaves 30 over, giving 345 on
    // a 375 screen.
    return QSizeF(platform::Screen::width() - 30, kTopHeight);
}

void QVStadiumDetailHead::didSelectCell(platform::PagedFlowViewCell *, int index)
{
    const QStringList gallery = m_stadiumItem ? m_stadiumItem->galleryList() : QStringList();
    // The picked picture goes out with the whole gallery, so the receiver can page on from it. An
    // index outside the list or an unset callback is ignored.
    if (index >= 0 && index < gallery.size() && clickPicBrowserBlock)
        clickPicBrowserBlock(index, gallery);
}

int QVStadiumDetailHead::numberOfItemsInSection(platform::CollectionView *, int)
{
    return m_stadiumItem ? int(m_stadiumItem->ballList().size()) : 0;
}

platform::CollectionViewCell *QVStadiumDetailHead::cellForItem(platform::CollectionView *cv,
                                                               const platform::IndexPath &indexPath)
{
    // The cast is unchecked and relies on the constructor registering this identifier with a
    // factory that makes this class; change both together.
    auto *cell = static_cast<QVStadiumActivityTypeCell *>(
        cv->dequeueReusableCell(QVStadiumActivityTypeCell::kReuseIdentifier));
    const auto balls =
        m_stadiumItem ? m_stadiumItem->ballList() : std::vector<std::shared_ptr<QVBaseBallItem>>();
    if (indexPath.row >= 0 && size_t(indexPath.row) < balls.size())
        cell->configList(balls[size_t(indexPath.row)]);
    return cell;
}

void QVStadiumDetailHead::didSelectItem(platform::CollectionView *, const platform::IndexPath &indexPath)
{
    chooseBall(indexPath.row);
}

void QVStadiumDetailHead::chooseBall(int index)
{
    // The list is copied, and the copied shared pointers keep the sports alive while the callback
    // runs, even if it reloads the head.
    const auto balls =
        m_stadiumItem ? m_stadiumItem->ballList() : std::vector<std::shared_ptr<QVBaseBallItem>>();
    if (index >= 0 && size_t(index) < balls.size() && clickChooseBallBlock)
        clickChooseBallBlock(m_stadiumItem, balls[size_t(index)]);
}

void QVStadiumDetailHead::layoutSubviews()
{
    const int w = width();
    const double topBottom = kTopY + kTopHeight; // 200
    m_topView->setGeometry(0, int(kTopY), w, int(kTopHeight));

    const double labelWidth =
        QFontMetricsF(m_iconCountLabel->font()).horizontalAdvance(m_iconCountLabel->text());
    // Padding 6, icon 12, label and padding 6 are added and rounded up so that a fraction does not
    // cut the text: a 13.4 wide label gives 37.4, so 38. On a 375 wide head the badge then starts
    // at x = 315 and y = 174, ending 22 from the right edge and 6 above the carousel's bottom.
    const int badgeWidth = int(std::ceil(6 + 12 + labelWidth + 6));
    m_iconCountView->setGeometry(w - 22 - badgeWidth, int(topBottom - 6 - 20), badgeWidth, 20);
    m_iconCountImage->setGeometry(6, (20 - 11) / 2 + 1, 12, 11);
    m_iconCountLabel->setGeometry(18, 0, badgeWidth - 18 - 6 + 2, 20);

    m_nameLabel->setGeometry(15, int(topBottom + 17), w - 30, 23);
    // The address stops 118 from the right edge, 15 short of the map button at w - 103. Its height
    // follows the text, at least 14, so two lines make it taller without moving anything below.
    const int infoWidth = w - 15 - 118;
    const int infoHeight = std::max(14, m_infoLabel->sizeThatFits(QSize(infoWidth, 1000)).height());
    m_infoLabel->setGeometry(15, int(topBottom + 17 + 23 + 8), infoWidth, infoHeight);

    const double separatorY = topBottom + 114; // 314
    m_callBtn->setGeometry(w - 7 - 44, int(separatorY - 20 - 44), 44, 44);
    m_navigationBtn->setGeometry(m_callBtn->x() - 8 - 44, int(separatorY - 20 - 44), 44, 44);
    m_separator->setGeometry(15, int(separatorY), w - 30, 1);

    const double sectionY = separatorY + 20; // 334
    const double stripY = sectionY + 22;     // 356
    m_sectionIcon->setGeometry(15, int(sectionY) + 2, 18, 18);
    // A bold 16 line can stand taller than the 22-high row: it grows about the row's middle,
    // and upwards only, so the strip below never covers its lower part.
    const int titleWidth = w - 52;
    const int titleHeight = std::max(22, m_sectionLabel->sizeThatFits(QSize(titleWidth, 0)).height());
    // For a 26 high title the centred top would be 332 and the other bound is 330; the smaller
    // wins, so the title ends at 356, where the strip starts. At 22 both give 334.
    const int titleY = std::min(int(sectionY) - (titleHeight - 22) / 2, int(stripY) - titleHeight);
    m_sectionLabel->setGeometry(15 + 18 + 4, titleY, titleWidth, titleHeight);

    m_dateCollectionView->setGeometry(0, int(stripY), w, int(kStripHeight));
    // The mask is in the strip's own coordinates and has to be rebuilt whenever its size changes.
    m_dateCollectionView->setMask(roundedMask(m_dateCollectionView->rect(), 10, false));
    // The band starts at 422, 20 above the strip's end at 442, and runs to 451. Lowered behind the
    // strip, it shows through the two cut corners and in the 9 left below.
    m_bottomBand->setGeometry(0, int(stripY + kStripHeight - 20), w,
                              int(kHeight - (stripY + kStripHeight - 20)));
    m_bottomBand->lower();
}
