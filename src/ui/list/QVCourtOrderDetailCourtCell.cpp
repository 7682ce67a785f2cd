/*
 * Fills and lays out the top block of an order's detail from either a court order or a team order.
 * Both entry points write the labels, store the split codes in m_dataList, reload the strip and
 * end with layoutSubviews. That list then decides the strip's visibility and the block's height,
 * so fittingHeight answers for the order configured last. Name, pill and status are sized by their
 * current text, which is why layout comes last.
 */
#include "ui/list/QVCourtOrderDetailCourtCell.h"

#include "platform/Clock.h"
#include "platform/Screen.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"

#include <QPainterPath>
#include <QRegion>
#include <cmath>

namespace {
constexpr double kSide = 15;
constexpr double kNameTop = 23;
constexpr double kNameHeight = 20;
constexpr double kPillHeight = 22;
constexpr double kDateGap = 11;
constexpr double kDateHeight = 18;
constexpr double kGridGap = 3;
constexpr double kGridSide = 8;
// The grid starts at 23 + 20 + 11 + 18 + 3 = 75, and 75 + 184 gives the 259 of kHeightWithCodes. A
// change to one of these sizes has to be carried into that constant.
constexpr double kGridHeight = 184;
constexpr double kMaskHeight = 260;
constexpr double kCornerRadius = 10;

// Square top corners, rounded bottom ones.
QRegion bottomRoundedMask(double width)
{
    QPainterPath path;
    // The plain rectangle overlaps the rounded one across the upper 130. Winding fill counts the
    // overlap as inside, where QPainterPath's default odd-even rule would turn it into a hole.
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(QRectF(0, 0, width, kMaskHeight), kCornerRadius, kCornerRadius);
    path.addRect(QRectF(0, 0, width, kMaskHeight / 2));
    return QRegion(path.simplified().toFillPolygon().toPolygon());
}
} // namespace

QVCourtOrderDetailCourtCell::QVCourtOrderDetailCourtCell(QWidget *parent)
    : TileStripCell(kReuseIdentifier, parent)
{
    setObjectName(kReuseIdentifier);
    setSelectionStyle(SelectionStyle::None);
    platform::View *content = contentView();
    // The mask is cut once, from the screen's width and a height of 260, one more than the taller
    // block.
    content->setMask(bottomRoundedMask(platform::Screen::width()));

    m_ballNameLabel = new platform::Label(content);
    m_ballNameLabel->setObjectName(QStringLiteral("ballNameLabel"));
    m_ballNameLabel->setFont(platform::Font::boldSystemFont(17));
    m_ballNameLabel->setTextColor(Theme::textBlackColor());

    m_courtContainerView = new platform::ImageView(content);
    m_courtContainerView->setObjectName(QStringLiteral("courtContainerView"));
    m_courtContainerView->setBackgroundColor(Theme::textGreenColor());
    m_courtContainerView->setCornerRadius(kPillHeight / 2);
    m_courtContainerView->setClipsToBounds(true);
    m_courtContainerView->setBorderWidth(0.5);
    m_courtContainerView->setBorderColor(Qt::transparent);
    m_courtNameLabel = new platform::Label(m_courtContainerView);
    m_courtNameLabel->setObjectName(QStringLiteral("courtNameLabel"));
    m_courtNameLabel->setFont(platform::Font::systemFont(13));
    m_courtNameLabel->setTextColor(Qt::white);

    m_statusLabel = new platform::Label(content);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setFont(platform::Font::systemFont(13));
    m_statusLabel->setHidden(true);

    m_dateLabel = new platform::Label(content);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));

    m_codeCollectionView = makeStrip(content, QStringLiteral("codeCollectionView"), 0);
}

// "12,,34" gives 12 and 34. An empty text splits into one empty part, which is dropped too, so the
// list is empty and the block takes its short form.
QStringList QVCourtOrderDetailCourtCell::splitCodes(const QString &codes)
{
    QStringList out;
    for (const QString &part : codes.split(QLatin1Char(',')))
        if (!part.isEmpty())
            out << part;
    return out;
}

void QVCourtOrderDetailCourtCell::configList(const std::shared_ptr<QVCourtOrderListItem> &item)
{
    setBackgroundColor(Theme::commonBackgroundColor());
    contentView()->setBackgroundColor(Qt::white);
    QVCourtOrderListItem empty;
    // Binds to the caller's order without copying it, or to a default-built one for a null item,
    // so empty has to live as long as o.
    QVCourtOrderListItem &o = item ? *item : empty;
    m_ballNameLabel->setText(o.ballName());
    m_courtNameLabel->setText(o.placeName());
    m_courtContainerView->setHidden(false);

    platform::AttributedString date;
    if (o.orderType() == 2) {
        date.appendImage(platform::Image::named(QStringLiteral("icon_court_list_transfer")), QSizeF(15, 15),
                         -2);
        date.append(QStringLiteral(" "));
    }
    date.append(o.displayTiem(), {CustomFont::kvRegularOfSize(15).value_or(platform::Font::systemFont(15)),
                                  Theme::textBlackColor()});
    m_dateLabel->setAttributedText(date);

    reloadCodes(o.courtCodes());
    configStatus(o);
    layoutSubviews();
}

void QVCourtOrderDetailCourtCell::configTeamList(const std::shared_ptr<QVTeamOrderListItem> &item)
{
    setBackgroundColor(Theme::commonBackgroundColor());
    contentView()->setBackgroundColor(Qt::white);
    // A null order and an order without a team both end up as null here and are shown through the
    // default-built item.
    const std::shared_ptr<QVTeamDetailItem> team = item ? item->teamInfoItem() : nullptr;
    QVTeamDetailItem empty;
    QVTeamDetailItem &t = team ? *team : empty;
    m_ballNameLabel->setText(t.ballName());
    // Unlike configList, this hides the pill for an empty place name. The layout makes the pill 16
    // wider than its text, so it would otherwise remain as a bare green shape.
    m_courtContainerView->setHidden(t.placeName().isEmpty());
    m_courtNameLabel->setText(t.placeName());

    platform::AttributedString date;
    date.append(
        t.displayFullTime(),
        {CustomFont::kvRegularOfSize(15).value_or(platform::Font::systemFont(15)), Theme::textBlackColor()});
    m_dateLabel->setAttributedText(date);

    reloadCodes(t.courtCode());
    layoutSubviews();
}

void QVCourtOrderDetailCourtCell::reloadCodes(const QString &codes)
{
    m_dataList = splitCodes(codes);
    m_codeCollectionView->reloadData();
}

// Picks a colour first and lets its presence decide visibility: a state that leaves it unset hides
// the label, with the old text still in it.
void QVCourtOrderDetailCourtCell::configStatus(const QVCourtOrderListItem &o)
{
    const qint64 now = qint64(std::floor(platform::Clock::now()));
    // Text that is no number turns into 0, and an end of 0 fails now < end, so such an order gets
    // no green status.
    const qint64 start = o.startTime().toLongLong();
    const qint64 end = o.endTime().toLongLong();
    std::optional<QColor> colour;
    switch (o.orderstate()) {
    case 3:
        // A transfer value of 2 wins over the time test. Otherwise both bounds are exclusive: with
        // start 1000 and end 4600 the label shows from 1001 to 4599 and is hidden at 1000 and
        // 4600. An isTeam of 2 hides it at any time.
        if (o.isTransfer() == 2)
            colour = Theme::textLightGrayColor();
        else if (o.isTeam() != 2 && start < now && now < end)
            colour = Theme::textGreenColor();
        break;
    case 2:
        colour = Theme::textOrangeColor();
        break;
    case 4:
    case 5:
    case 6:
        colour = Theme::textLightGrayColor();
        break;
    case 1:
        // Shown, but with nothing to show.
        m_statusLabel->setText(QString());
        m_statusLabel->setHidden(false);
        return;
    default:
        break;
    }
    m_statusLabel->setHidden(!colour);
    if (colour) {
        m_statusLabel->setText(o.orderStateName());
        m_statusLabel->setTextColor(*colour);
    }
}

double QVCourtOrderDetailCourtCell::fittingHeight(double)
{
    return m_dataList.isEmpty() ? kHeightWithoutCodes : kHeightWithCodes;
}

void QVCourtOrderDetailCourtCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    const double h = contentView()->height();
    const int nameWidth = m_ballNameLabel->sizeHint().width();
    m_ballNameLabel->setGeometry(int(kSide), int(kNameTop), nameWidth, int(kNameHeight));
    const double centre = kNameTop + kNameHeight / 2;
    const int courtWidth = m_courtNameLabel->sizeHint().width();
    // With a name 40 wide the pill starts at x 15 + 40 + 2 = 57 and y 33 - 11 = 22, on the name's
    // centre line. Its extra 16 leaves 8 on each side of the text, matching the label's x of 8.
    m_courtContainerView->setGeometry(int(kSide) + nameWidth + 2, int(centre - kPillHeight / 2),
                                      courtWidth + 16, int(kPillHeight));
    m_courtNameLabel->setGeometry(8, 0, courtWidth, int(kPillHeight));
    const QSize status = m_statusLabel->sizeHint();
    // Placed from the right: at width 375 a status 39 wide starts at 360 - 39 = 321.
    m_statusLabel->setGeometry(int(w - kSide) - status.width(), int(centre - status.height() / 2.0),
                               status.width(), status.height());
    const double dateTop = kNameTop + kNameHeight + kDateGap;
    m_dateLabel->setGeometry(int(kSide), int(dateTop), int(w - 2 * kSide), int(kDateHeight));
    const double gridTop = dateTop + kDateHeight + kGridGap;
    const bool hasCodes = !m_dataList.isEmpty();
    m_codeCollectionView->setHidden(!hasCodes);
    // With codes the grid reaches the block's bottom; without it is empty, 16 above it.
    const double gridHeight = hasCodes ? std::max(0.0, h - gridTop) : 0;
    m_codeCollectionView->setGeometry(int(kGridSide), int(gridTop), int(w - 2 * kGridSide),
                                      int(hasCodes ? kGridHeight : gridHeight));
}

void QVCourtOrderDetailCourtCell::configureTile(QVCourtOrderDetailCourtItemCell *tile, const QString &code)
{
    tile->configCode(code);
}

void QVCourtOrderDetailCourtCell::tileTapped(const QString &code, int)
{
    // Calling an empty std::function throws, so a tap does nothing until a callback is assigned.
    // The index is dropped.
    if (clickCodeBlock)
        clickCodeBlock(code);
}
