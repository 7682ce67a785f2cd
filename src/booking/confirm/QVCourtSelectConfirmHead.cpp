/*
 * Builds the confirmation header once and refills it on each reload. The constructor creates the
 * subviews and registers this object as source for the tags and the chips, both of which pull
 * their content back through callbacks. A reload therefore stores the venue and slots first and
 * then tells both to read again, while the labels are filled directly. layoutSubviews uses fixed
 * vertical positions that add up to kHeight, so only the widths depend on the view.
 */
#include "booking/confirm/QVCourtSelectConfirmHead.h"

#include "booking/grid/QVCourtSelectBottomCell.h"
#include "core/util/QVCalculateHelper.h"
#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"

#include <QUrl>

namespace {
const QString kChipCellId = QStringLiteral("QVCourtSelectBottomCell");
constexpr double kChipHeight = 31;

QFont brandFont(double size)
{
    // Falls back to the system font of the same size when the custom font cannot be had.
    return CustomFont::kvRegularOfSize(size).value_or(platform::Font::systemFont(size));
}
} // namespace

QVCourtSelectConfirmHead::QVCourtSelectConfirmHead(QWidget *parent) : platform::View(parent)
{
    setBackgroundColor(Qt::white);
    auto *icon = new platform::ImageView(this);
    icon->setObjectName(QStringLiteral("iconView"));
    icon->setBackgroundColor(Theme::commonBackgroundColor());
    icon->setContentMode(platform::ContentMode::ScaleAspectFill);
    icon->setClipsToBounds(true);
    icon->setCornerRadius(6);
    m_iconView = icon;

    auto *name = new platform::Label(this);
    name->setObjectName(QStringLiteral("nameLabel"));
    name->setTextColor(Theme::textBlackColor());
    name->setFont(platform::Font::boldSystemFont(17));
    m_nameLabel = name;

    auto *info = new platform::Label(this);
    info->setObjectName(QStringLiteral("infoLabel"));
    m_infoLabel = info;

    // A provisional frame that gives the tags a width for their first load; layoutSubviews sets
    // the final one.
    auto *tags = new TextFlowLayoutView(QRectF(90, 0, platform::Screen::width() - 105, 0), this);
    tags->setObjectName(QStringLiteral("tagView"));
    tags->setSingleSelectMode(false);
    tags->setAllowShank(false);
    tags->setExtraWidth(2);
    tags->setDataSource(this);
    tags->setDelegate(this);
    m_tagView = tags;

    auto *title = new platform::Label(this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setTextColor(Theme::textBlackColor());
    title->setFont(platform::Font::boldSystemFont(15));
    m_titleLabel = title;

    platform::CollectionViewFlowLayout layout;
    layout.scrollDirection = platform::CollectionViewFlowLayout::ScrollDirection::Horizontal;
    layout.minimumLineSpacing = 10;
    layout.minimumInteritemSpacing = 10;
    auto *chips = new platform::CollectionView(layout, this);
    chips->setObjectName(QStringLiteral("dateCollectionView"));
    // The inset scrolls with the chips: the first one rests 15 from the edge, yet can slide right
    // up to it.
    chips->setContentInset(QMarginsF(15, 0, 15, 0));
    chips->setShowsHorizontalScrollIndicator(false);
    chips->setBackgroundColor(Qt::white);
    // cellForItem casts to this type unchecked, so the id must stay tied to this factory.
    chips->registerCell(kChipCellId, [] { return new QVCourtSelectBottomCell(kChipCellId); });
    chips->setDataSource(this);
    chips->setDelegate(this);
    m_dateCollectionView = chips;

    auto *price = new platform::Label(this);
    price->setObjectName(QStringLiteral("priceLabel"));
    price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_priceLabel = price;

    auto *line = new platform::View(this);
    line->setBackgroundColor(Theme::commonBackgroundColor());
    m_lineView = line;

    // No venue is set yet, so tagStadium() returns null during this first load.
    tags->reloadData();
    // Done last because layoutSubviews uses every subview without a null check, so all have to
    // exist before a layout can run.
    setFrame(0, 0, platform::Screen::width(), kHeight);
}

void QVCourtSelectConfirmHead::reloadConfirmHeadWithStadiumItem(
    const std::shared_ptr<QVMapStadiumItem> &stadiumItem, const SlotList &selectCourtList,
    const QString &confirmTitle, const QString &payAmountCount)
{
    // Both members are stored before any reload, since the tags and chips read them and not the
    // arguments.
    m_courtSelectList = selectCourtList;
    m_stadiumItem = stadiumItem;
    m_tagView->reloadData();

    // A null venue is accepted: the name is then empty and the info line shrinks to its " | "
    // separator.
    m_iconView->setImageWithURL(QUrl(stadiumItem ? stadiumItem->stadiumIconUrl() : QString()),
                                QStringLiteral("icon_common_stadium_avatar"));
    m_nameLabel->setText(stadiumItem ? stadiumItem->stadiumName() : QString());

    const QFont small = platform::Font::systemFont(11);
    platform::AttributedString info;
    info.append(stadiumItem ? stadiumItem->businessTimeStr() : QString(), {small, Theme::textGreenColor()});
    info.append(QStringLiteral(" | %1").arg(stadiumItem ? stadiumItem->area() : QString()),
                {small, Theme::textDarkGrayColor()});
    m_infoLabel->setAttributedText(info);

    m_titleLabel->setText(confirmTitle);

    const QFont plain = platform::Font::systemFont(15);
    platform::AttributedString price;
    // Three slots and "120" give "场地3个;合计¥" followed by the formatted 120. The count is of slots,
    // so two hours on one court count as two if they are separate entries.
    price.append(QStringLiteral("场地"), {plain, Theme::textBlackColor()});
    price.append(QString::number(selectCourtList.size()), {brandFont(15), Theme::textBlackColor()});
    price.append(QStringLiteral("个;合计"), {plain, Theme::textBlackColor()});
    price.append(QStringLiteral("¥"), {brandFont(15), Theme::textOrangeColor()});
    // toFloat returns 0 for text that is not a number, so such an amount is shown as zero.
    price.append(QVCalculateHelper::formatFloat(payAmountCount.toFloat()),
                 {brandFont(21), Theme::textOrangeColor()});
    price.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_priceLabel->setAttributedText(price);

    m_dateCollectionView->reloadData();
    // With a left inset of 15 the resting offset is -15; an offset of 0 would press the first chip
    // against the edge. This also undoes any earlier scrolling.
    m_dateCollectionView->setContentOffset(QPointF(-m_dateCollectionView->contentInset().left(), 0));
    setNeedsLayout();
}

int QVCourtSelectConfirmHead::numberOfItemsInSection(platform::CollectionView *, int)
{
    return int(m_courtSelectList.size());
}

platform::CollectionViewCell *QVCourtSelectConfirmHead::cellForItem(platform::CollectionView *cv,
                                                                    const platform::IndexPath &indexPath)
{
    auto *cell = static_cast<QVCourtSelectBottomCell *>(cv->dequeueReusableCell(kChipCellId));
    cell->setObjectName(QStringLiteral("chip_%1").arg(indexPath.row));
    // Set on every dequeue, reused cells included, because the slots are fixed on this page.
    cell->setDisableDelete(true);
    if (indexPath.row >= 0 && indexPath.row < int(m_courtSelectList.size()))
        cell->configList(m_courtSelectList[size_t(indexPath.row)]);
    return cell;
}

std::optional<QSizeF> QVCourtSelectConfirmHead::sizeForItem(platform::CollectionView *,
                                                            const platform::IndexPath &ip)
{
    // Without a slot there is no name to measure, so a fixed width of 130 is used.
    if (ip.row < 0 || ip.row >= int(m_courtSelectList.size()) || !m_courtSelectList[size_t(ip.row)])
        return QSizeF(130, kChipHeight);
    const QSizeF text = QVCalculateHelper::calculateTextSize(m_courtSelectList[size_t(ip.row)]->placeName(),
                                                             QSizeF(platform::Screen::width() / 2, 30), 13);
    // The parts beside the text add 1 + 10 + 81 = 92, so a name 48 wide gives a chip of 140 by 31.
    return QSizeF(text.width() + 1 + 10 + 81, kChipHeight);
}

void QVCourtSelectConfirmHead::layoutSubviews()
{
    platform::View::layoutSubviews();
    const double w = width();
    m_iconView->setFrame(15, 10, 64, 64);
    // The text column starts at 89, right of the picture, and ends 15 before the edge. std::max
    // keeps its width from going negative in a very narrow view.
    const double x = 15 + 64 + 10;
    m_nameLabel->setFrame(x, 10, std::max(0.0, w - x - 15), 19);
    m_infoLabel->setFrame(x, 10 + 19 + 8, std::max(0.0, w - x - 15), 15);
    // The column stacks up as name 10 to 29, info 37 to 52 and tags 58 to 72, which stays above
    // the picture's lower edge at 74.
    m_tagView->setFrame(x, 37 + 15 + 6, std::max(0.0, w - x - 15), 14);
    m_titleLabel->setFrame(15, 74 + 21, std::max(0.0, w - 30), 18);
    // Spans the full width, as the side margins come from the content inset. The height of 32
    // leaves 1 to spare over a chip.
    m_dateCollectionView->setFrame(0, 95 + 18 + 15, w, 32);
    // 20 high as laid out; the 21-point amount needs a little more room around that line.
    m_priceLabel->setFrame(15, 128 + 32 + 23 - 4, std::max(0.0, w - 30), 28);
    // Starts at 227 and ends at 236, which is kHeight. Moving a row above means adjusting this
    // line and that constant as well.
    m_lineView->setFrame(0, 183 + 20 + 24, w, 9);
}
