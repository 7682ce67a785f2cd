/*
 * Shows one team in full in a single table cell. commonInit builds the views once, configList
 * fills them from an item, and place works out the frames from top to bottom and returns the total
 * height, so measuring and drawing share one piece of arithmetic. The two tag rows ask this cell
 * for their contents and report their height back; it is stored for place, which runs again
 * because the rows below move. A height means something only after configList, since it depends on
 * the texts in the labels.
 */
#include "teams/join/QVTeamMakeDetailCell.h"

#include "core/util/Foundation.h"
#include "core/util/QVDateHelper.h"
#include "model/QVTeamDetailItem.h"
#include "platform/Screen.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIColorXXKit.h"
#include "ui/UIFontCustomFont.h"
#include "ui/team/QVInfoDisplayHelper.h"

namespace {

namespace K = TextFlowLayoutKey;
const QString kTagBlue = QStringLiteral("#5D77A5");
const QString kOrange = QStringLiteral("#FF5A00");
// Height of each tag, and the least height kept for a whole tag row.
constexpr double kTagRowHeight = 18;

QFont regular(double size)
{
    // Falls back to the system font of the same size when the custom font is not available.
    return CustomFont::kvRegularOfSize(size).value_or(platform::Font::systemFont(size));
}

// An 18-point icon sitting 4 low, a space, then the row's title.
platform::AttributedString rowTitle(const QString &icon, const QString &title)
{
    platform::AttributedString s;
    s.appendImage(platform::Image::named(icon), QSizeF(18, 18), -4);
    s.append(QStringLiteral(" "), {platform::Font::systemFont(15), Theme::textDarkGrayColor()});
    s.append(title, {platform::Font::systemFont(15), Theme::textDarkGrayColor()});
    return s;
}

platform::Label *tagTitle(const QString &text, QWidget *parent, const QString &name)
{
    auto *l = new platform::Label(text, parent);
    l->setObjectName(name);
    l->setFont(platform::Font::systemFont(11));
    l->setTextColor(RZAdd::colorWithHexString(kTagBlue));
    // place gives these captions a fixed width of 30, so the text shrinks to fit instead of being
    // cut off.
    l->setAdjustsFontSizeToFitWidth(true);
    return l;
}

platform::View *line(QWidget *parent, const QString &name)
{
    auto *v = new platform::View(parent);
    v->setObjectName(name);
    v->setBackgroundColor(Theme::tableViewSeparatorColor());
    return v;
}

} // namespace

QVTeamMakeDetailCell::QVTeamMakeDetailCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setSeparatorHidden(true);
    commonInit();
}

void QVTeamMakeDetailCell::commonInit()
{
    setObjectName(QStringLiteral("QVTeamMakeDetailCell"));
    setBackgroundColor(Qt::white);
    platform::View *c = contentView();
    c->setBackgroundColor(Qt::white);

    m_iconView = new platform::ImageView(c);
    m_iconView->setObjectName(QStringLiteral("iconView"));
    m_iconView->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_iconView->setClipsToBounds(true);
    m_iconView->setCornerRadius(6);
    m_iconView->setImageNamed(QStringLiteral("icon_common_stadium_avatar"));
    new platform::TapGestureRecognizer(m_iconView,
                                       [this](platform::GestureRecognizer *) { clickStadiumPicView(); });

    // A child of the picture, so the frame place gives it is counted from the picture's own
    // corner, not the cell's.
    m_iconCountView = new platform::View(m_iconView);
    m_iconCountView->setObjectName(QStringLiteral("iconCountView"));
    m_iconCountView->setBackgroundColor(XXKit::colorWithHexString(QStringLiteral("222222"), 0.6));
    m_iconCountView->setCornerRadius(10);
    m_iconCountLabel = new platform::Label(m_iconCountView);
    m_iconCountLabel->setObjectName(QStringLiteral("iconCountLabel"));

    m_titleLabel = new platform::Label(c);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::boldSystemFont(16));
    m_titleLabel->setTextColor(Theme::textBlackColor());
    m_titleLabel->setNumberOfLines(2);
    m_titleLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_subTitleLabel = new platform::Label(c);
    m_subTitleLabel->setObjectName(QStringLiteral("subTitleLabel"));
    m_subTitleLabel->setFont(platform::Font::systemFont(13));
    m_subTitleLabel->setTextColor(Theme::textDarkGrayColor());
    m_subTitleLabel->setNumberOfLines(2);
    m_subTitleLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_statusView = new platform::ImageView(c);
    m_statusView->setObjectName(QStringLiteral("statusView"));
    m_statusView->setImageNamed(QStringLiteral("icon_teammake_detail_status_ordered"));

    m_priceLabel = new platform::Label(c);
    m_priceLabel->setObjectName(QStringLiteral("priceLabel"));
    m_priceLabel->setFont(platform::Font::systemFont(13));
    m_priceLabel->setTextColor(Theme::textOrangeColor());
    m_priceLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);

    m_freeTagContainerView = new platform::View(c);
    m_freeTagContainerView->setObjectName(QStringLiteral("freeTagContainerView"));
    m_freeTagContainerView->setBackgroundColor(XXKit::colorWithHexString(QStringLiteral("FF5A00"), 0.1));
    m_freeTagContainerView->setCornerRadius(7);
    m_freeTagContainerView->setClipsToBounds(true);
    m_freeTagLabel = new platform::Label(m_freeTagContainerView);
    m_freeTagLabel->setObjectName(QStringLiteral("freeTagLabel"));
    m_freeTagLabel->setFont(platform::Font::systemFont(10));
    m_freeTagLabel->setTextColor(Theme::textOrangeColor());
    m_freeTagLabel->setAdjustsFontSizeToFitWidth(true);
    m_freeTagLabel->setTextAlignment(Qt::AlignCenter);

    m_dateLabel = new platform::Label(c);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_seperateLine1 = line(c, QStringLiteral("seperateLine1"));

    m_placeTitleLabel = new platform::Label(c);
    m_placeTitleLabel->setObjectName(QStringLiteral("placeTitleLabel"));
    m_placeTitleLabel->setAttributedText(
        rowTitle(QStringLiteral("icon_teammake_detail_address"), QStringLiteral("地点：")));
    m_addressLabel = new platform::Label(c);
    m_addressLabel->setObjectName(QStringLiteral("addressLabel"));
    m_addressLabel->setNumberOfLines(0);
    m_addressLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_navigationBtn = new platform::Button(c);
    m_navigationBtn->setObjectName(QStringLiteral("navigationBtn"));
    m_navigationBtn->setImageNamed(QStringLiteral("icon_teammake_detail_navigation"));
    m_navigationBtn->setClickedHandler([this] { clickNavigationBtn(); });

    m_addressTagLabel = tagTitle(QStringLiteral("场地："), c, QStringLiteral("addressTagLabel"));
    // 70 on the left and 15 on the right: a screen 375 wide leaves 290. place uses the same sum.
    const double flowWidth = platform::Screen::width() - 85;
    auto makeFlow = [this, c, flowWidth](const QString &name) {
        auto *flow = new TextFlowLayoutView(QRectF(70, 0, flowWidth, 0), c);
        flow->setObjectName(name);
        // Both tag rows have this cell as delegate and data source, so the callbacks tell them
        // apart by comparing the view with m_addressTagView.
        flow->setDelegate(this);
        flow->setDataSource(this);
        flow->setSingleSelectMode(false);
        flow->setUserInteractionEnabled(false);
        flow->setAllowShank(false);
        flow->setExtraWidth(7);
        return flow;
    };
    m_addressTagView = makeFlow(QStringLiteral("addressTagView"));
    m_seperateLine2 = line(c, QStringLiteral("seperateLine2"));

    m_managerLabel = new platform::Label(c);
    m_managerLabel->setObjectName(QStringLiteral("managerLabel"));
    m_managerLabel->setAttributedText(
        rowTitle(QStringLiteral("icon_teammake_detail_leader"), QStringLiteral("领队：")));
    m_managerAvatarView = new platform::ImageView(c);
    m_managerAvatarView->setObjectName(QStringLiteral("managerAvatarView"));
    m_managerAvatarView->setClipsToBounds(true);
    m_managerAvatarView->setCornerRadius(17);
    m_managerAvatarView->setBorderWidth(1);
    m_managerAvatarView->setBorderColor(Qt::white);
    m_managerNameLabel = new platform::Label(c);
    m_managerNameLabel->setObjectName(QStringLiteral("managerNameLabel"));
    m_managerNameLabel->setFont(platform::Font::systemFont(15));
    m_managerNameLabel->setTextColor(Theme::textBlackColor());

    m_userTagLabel = tagTitle(QStringLiteral("标签："), c, QStringLiteral("userTagLabel"));
    m_teamTagView = makeFlow(QStringLiteral("teamTagView"));
    m_seperateLine3 = line(c, QStringLiteral("seperateLine3"));

    m_numberLabel = new platform::Label(c);
    m_numberLabel->setObjectName(QStringLiteral("numberLabel"));
    m_memberView = new QVTeamMemberView(32, 7, 10, c);
    m_memberView->setObjectName(QStringLiteral("memberView"));
    new platform::TapGestureRecognizer(m_memberView,
                                       [this](platform::GestureRecognizer *) { tapMemberView(); });
    m_indicatorView = new platform::ImageView(c);
    m_indicatorView->setObjectName(QStringLiteral("indicatorView"));
    m_indicatorView->setImageNamed(QStringLiteral("icon_common_blue_indicator"));
    m_bottomLine = line(c, QStringLiteral("bottomLine"));

    // With no team both tag rows start folded.
    m_addressTagView->reloadData();
    // The reloads come last because the height callback needs m_addressTagView to be set and hides
    // captions that are created above.
    m_teamTagView->reloadData();
}

// Fills the cell from an item and then places everything. With null only m_detailItem changes, and
// the views keep what they last showed.
void QVTeamMakeDetailCell::configList(const std::shared_ptr<QVTeamDetailItem> &item)
{
    m_detailItem = item;
    if (!item)
        return;
    // The tag rows read their contents from m_detailItem, so they are reloaded only after it is
    // set. The height callback may place the cell while the labels still hold old texts; the place
    // call at the end puts that right.
    m_addressTagView->reloadData();
    m_teamTagView->reloadData();

    const QStringList gallery = item->stadiumGalleryList();
    const QString url = item->stadiumUrl();
    // The stock picture is set again for an empty address, or a reused cell would go on showing
    // the previous team's stadium.
    if (url.isEmpty())
        m_iconView->setImageNamed(QStringLiteral("icon_common_stadium_avatar"));
    else
        m_iconView->setImageWithURL(QUrl(url), QStringLiteral("icon_common_stadium_avatar"));
    platform::AttributedString count;
    count.appendImage(platform::Image::named(QStringLiteral("icon_teammake_detail_pic")), QSizeF(12, 11), -1);
    count.append(QStringLiteral(" "), {regular(12), Qt::white});
    count.append(QString::number(gallery.size()), {regular(12), Qt::white});
    // place sizes the dark badge from this label's text, so the count has to be in before the
    // frames are worked out.
    m_iconCountLabel->setAttributedText(count);
    m_iconCountView->setHidden(gallery.isEmpty());

    // The badge shows for a place id of 1 or more: "12" shows it, "0" hides it.
    m_statusView->setHidden(Foundation::intValue(item->placeId()) < 1);
    m_titleLabel->setText(item->teamName());
    m_subTitleLabel->setText(item->stadiumNotice());
    const QColor orange = RZAdd::colorWithHexString(kOrange);
    m_priceLabel->setAttributedText(QVInfoDisplayHelper::priceDisplayWithGender(
        item->genderType(), item->priceBoy(), item->priceGirl(), orange, orange,
        platform::Font::systemFont(13), regular(15), false, orange));

    const QString supply = QVInfoDisplayHelper::supplyTagText(item->supplies(), item->ballName());
    // The pill has its own background colour, so it is hidden as a whole when there is no supply
    // text; an empty label would leave a coloured bar.
    m_freeTagContainerView->setHidden(supply.isEmpty());
    m_freeTagLabel->setText(supply);

    platform::AttributedString date =
        rowTitle(QStringLiteral("icon_teammake_detail_date"), QStringLiteral("时间："));
    // Passing both strings to one arg call fills both places in a single pass, so a percent sign
    // in the first text is not taken for a place marker.
    date.append(QStringLiteral("%1 %2").arg(QVDateHelper::courtDateDisplayTime(item->startTime()),
                                            item->displayOpenTime()),
                {platform::Font::systemFont(15), Theme::textBlackColor()});
    m_dateLabel->setAttributedText(date);

    platform::AttributedString address(item->stadiumName(),
                                       {platform::Font::systemFont(15), Theme::textBlackColor()});
    address.setLineSpacing(4);
    m_addressLabel->setAttributedText(address);

    const auto leader = item->leaderItem();
    // place reads this flag to decide whether the avatar takes up room.
    m_hasLeader = leader != nullptr;
    if (leader) {
        m_managerAvatarView->setImageWithURL(QUrl(leader->headUrl()),
                                             QStringLiteral("icon_common_user_avatar"));
        m_managerNameLabel->setText(leader->nickname());
    } else {
        // Without a leader the row stays and says so, while the avatar is hidden below; the rows
        // under it therefore keep their distance.
        m_managerNameLabel->setText(QStringLiteral("无"));
    }
    m_managerAvatarView->setHidden(!leader);

    platform::AttributedString number =
        rowTitle(QStringLiteral("icon_teammake_detail_member"), QStringLiteral("人数："));
    // Members so far over the limit, such as 3/8.
    number.append(QStringLiteral("%1/%2").arg(item->currentNumber()).arg(item->maxNumber()),
                  {platform::Font::systemFont(15), Theme::textBlackColor()});
    m_numberLabel->setAttributedText(number);
    // Must come before place, which asks the member strip for its content width.
    m_memberView->reloadView(item->displayMembersList());
    // Comes last because the frames depend on the texts set above. Before the first layout the
    // content view may have no width, so the screen's stands in until layoutSubviews places again
    // with the real one.
    place(contentView()->width() > 0 ? contentView()->width() : platform::Screen::width(), true);
}

void QVTeamMakeDetailCell::clickStadiumPicView()
{
    // With no pictures there is nothing to browse, so the tap is dropped even though the stock
    // picture is on show.
    if (!m_detailItem || m_detailItem->stadiumGalleryList().isEmpty())
        return;
    // The cell shows one picture for the whole gallery, so browsing starts at index 0.
    if (clickStadiumPicBrowserBlock)
        clickStadiumPicBrowserBlock(0, m_detailItem->stadiumGalleryList());
}

void QVTeamMakeDetailCell::clickNavigationBtn()
{
    if (clickNavigationBlock)
        clickNavigationBlock(m_detailItem);
}

void QVTeamMakeDetailCell::tapMemberView()
{
    if (clickMemberViewBlock)
        clickMemberViewBlock(m_detailItem);
}

int QVTeamMakeDetailCell::flowLayoutViewNumberOfRows(TextFlowLayoutView *view)
{
    // The court row has one tag even with no team or an empty name;
    // flowLayoutViewDidUpdateFrameWithHeight hides the row in that case.
    if (view == m_addressTagView)
        return 1;
    return m_detailItem ? int(m_detailItem->tagList().size()) : 0;
}

QVariantMap QVTeamMakeDetailCell::buttonConfigForRowAtIndex(TextFlowLayoutView *view, int index)
{
    // Settings shared by both rows. A radius of 9 is half the tag height of 18, which gives the
    // tags round ends.
    QVariantMap m{{K::fontSize, QStringLiteral("11")},
                  {K::itemColor, QStringLiteral("#FFFFFF")},
                  {K::itemSelectColor, QStringLiteral("#FFFFFF")},
                  {K::titleSelectColor, QStringLiteral("#FF7800")},
                  {K::selectItemBorderColor, QStringLiteral("#FF7800")},
                  {K::itemBorderWidth, QStringLiteral("0.5")},
                  {K::itemRadius, QStringLiteral("9")}};
    if (view == m_addressTagView) {
        m.insert(K::title, m_detailItem ? m_detailItem->placeName() : QString());
        m.insert(K::titleColor, kTagBlue);
        m.insert(K::itemBorderColor, QStringLiteral("#C8D2E1"));
        return m;
    }
    const auto tags =
        m_detailItem ? m_detailItem->tagList() : std::vector<std::shared_ptr<QVCommonTagItem>>();
    // An index outside the list, or a null entry in it, ends up as an empty title in the default
    // blue instead of a read past the end.
    const auto tag = index >= 0 && index < int(tags.size()) ? tags[size_t(index)] : nullptr;
    m.insert(K::title, tag ? tag->name() : QString());
    m.insert(K::titleColor, tag ? tag->color() : kTagBlue);
    m.insert(K::itemBorderColor, tag ? tag->color() : kTagBlue);
    return m;
}

double QVTeamMakeDetailCell::itemHeightFoxIndex(TextFlowLayoutView *, int)
{
    return kTagRowHeight;
}

std::optional<double> QVTeamMakeDetailCell::minimumLineSpacingFoxIndex(TextFlowLayoutView *, int)
{
    return 5.0;
}

std::optional<double> QVTeamMakeDetailCell::minimumInteritemSpacingFoxIndex(TextFlowLayoutView *, int)
{
    return 5.0;
}

std::optional<double> QVTeamMakeDetailCell::flowLayoutViewForExtraWidth(TextFlowLayoutView *)
{
    // The same 7 that commonInit sets on the rows; change the two together.
    return 7.0;
}

// Takes a tag row's new height, hides the row and its caption together when there is nothing to
// show, and places the cell again so that the rows below follow.
void QVTeamMakeDetailCell::flowLayoutViewDidUpdateFrameWithHeight(double height, TextFlowLayoutView *view)
{
    // A reported height of 0 is kept as 18, while 41 stays 41.
    const double h = std::max(height, kTagRowHeight);
    if (view == m_addressTagView) {
        m_addressTagHeight = h;
        // Decided from the item and not from the height, because the height kept is never below
        // 18, even for an empty row.
        const bool none = !m_detailItem || m_detailItem->placeName().isEmpty();
        m_addressTagLabel->setHidden(none);
        m_addressTagView->setHidden(none);
    } else {
        m_teamTagHeight = h;
        const bool none = !m_detailItem || m_detailItem->tagList().empty();
        m_userTagLabel->setHidden(none);
        m_teamTagView->setHidden(none);
    }
    // With no item the heights and hidden flags are still stored, but no frames are set; during
    // construction this leaves the placing to layoutSubviews.
    if (m_detailItem)
        place(contentView()->width() > 0 ? contentView()->width() : platform::Screen::width(), true);
}

// The one place where the layout is worked out. It goes down the cell at width W, each row
// starting from the bottom of the one above, and returns the height needed. With apply false it
// still measures the labels but moves nothing.
double QVTeamMakeDetailCell::place(double W, bool apply)
{
    auto set = [apply](QWidget *v, double x, double y, double w, double h) {
        // Negative sizes become 0, which matters in very narrow cells. Frames are rounded to whole
        // units, so the 0.5-high separators come out 1 high.
        if (apply && v)
            v->setGeometry(QRect(qRound(x), qRound(y), qRound(std::max(0.0, w)), qRound(std::max(0.0, h))));
    };
    set(m_iconView, 15, 15, 100, 100);
    // One is added so that rounding does not cut the text. A text 20 wide gives countW 21 and a
    // badge 33 wide, at x = 100 - 3 - 33 = 64 and y = 76 inside the picture.
    const double countW = m_iconCountLabel->sizeThatFits(QSize()).width() + 1;
    set(m_iconCountView, 100 - 3 - (countW + 12), 100 - 4 - 20, countW + 12, 20);
    set(m_iconCountLabel, 6, 0, countW, 20);

    // The texts start 11 right of the picture, at 126. With W 375 that leaves 375 - 126 - 15 = 234
    // for them.
    const double textLeft = 15 + 100 + 11;
    const double textW = W - textLeft - 15;
    // At least one line of 19 is kept even for an empty title. The notice starts 8 below: at 15 +
    // 19 + 8 = 42 under a one-line title.
    const double titleH = std::max(19, m_titleLabel->sizeThatFits(QSize(int(textW), 0)).height());
    set(m_titleLabel, textLeft, 15, textW, titleH);
    // An empty notice takes no height. The price does not depend on it: it is tied to the
    // picture's bottom edge at 115, so its top stays at 94.
    const double subH =
        m_subTitleLabel->text().isEmpty() ? 0 : m_subTitleLabel->sizeThatFits(QSize(int(textW), 0)).height();
    set(m_subTitleLabel, textLeft, 15 + titleH + 8, textW, subH);
    set(m_statusView, W - 14 - 45, 15 - 8, 45, 45);
    set(m_priceLabel, textLeft, 115 - 21, std::max(0.0, W - textLeft - 15 - 80 - 4), 21);
    set(m_freeTagContainerView, W - 15 - 80, 115 - 21 / 2.0 - 7, 80, 14);
    set(m_freeTagLabel, 0, 0, 80, 14);

    // 115 is the bottom of the picture, so the date row starts at 144 however long the title and
    // notice are.
    const double dateTop = 115 + 29;
    set(m_dateLabel, 15, dateTop, W - 15 - 50, 19);
    // The separator lies 20 below the date row, at 144 + 19 + 20 = 183, and the address starts
    // another 20 down, at 203.
    const double line1 = dateTop + 19 + 20;
    set(m_seperateLine1, 15, line1, W - 15, 0.5);
    const double addressTop = line1 + 20;
    set(m_placeTitleLabel, 15, addressTop, 67, 19);
    // The caption ends at 15 + 67 = 82. The 50 kept on the right holds the 33-wide button, its
    // margin of 15 and a gap of 2; W 375 leaves 243.
    const double addressW = W - 82 - 50;
    // The address can wrap to several lines. Its height moves all the rows below, and the button
    // is centred on it.
    const double addressH = std::max(19, m_addressLabel->sizeThatFits(QSize(int(addressW), 0)).height());
    set(m_addressLabel, 82, addressTop, addressW, addressH);
    set(m_navigationBtn, W - 15 - 33, addressTop + addressH / 2 - 15, 33, 30);
    const double addressBottom = addressTop + addressH;

    // Uses the screen width as commonInit does, not W, so the rows keep the width they were made
    // with and the stored tag heights still match.
    const double flowW = platform::Screen::width() - 85;
    const double courtTop = addressBottom + 17;
    set(m_addressTagLabel, 35, courtTop, 30, 18);
    set(m_addressTagView, 70, courtTop, flowW, m_addressTagHeight);
    // isHidden tells what setHidden last asked for, even while the cell is not on screen.
    // isVisible would be false there and make a measured height too small.
    const bool hasCourt = !m_addressTagView->isHidden();
    // A hidden court row leaves no gap. With the address ending at 222, the separator lies at 239
    // + 18 + 18 = 275 with a one-line court row and at 242 without.
    const double line2 = hasCourt ? courtTop + m_addressTagHeight + 18 : addressBottom + 20;
    set(m_seperateLine2, 15, line2, W - 15, 0.5);

    const double managerTop = line2 + 20;
    // The icon, the space and "领队：" in 15 can need more than 65 by 19: the caption grows
    // (rightwards, and upwards from the row's bottom) rather than cutting itself short, and
    // the leader moves along.
    const QSize captionNeeds = m_managerLabel->sizeThatFits(QSize());
    const double captionW = std::max(65, captionNeeds.width());
    // The extra height goes upwards: a caption 23 high starts 4 above managerTop and still ends at
    // managerTop + 19, level with the name.
    const double captionH = std::max(19, captionNeeds.height());
    set(m_managerLabel, 15, managerTop + 19 - captionH, captionW, captionH);
    // Without a leader the avatar takes no width, so the name moves left: with a caption of 65 it
    // starts at 96 instead of 128.
    const double avatarW = m_hasLeader ? 32 : 0;
    set(m_managerAvatarView, 15 + captionW + 8, managerTop + 19 / 2.0 - 16, avatarW, 32);
    const double nameLeft = 15 + captionW + 8 + avatarW + 8;
    set(m_managerNameLabel, nameLeft, managerTop, W - 15 - nameLeft, 19);
    const double managerBottom = managerTop + 19;

    const double tagTop = managerBottom + 17;
    set(m_userTagLabel, 35, tagTop, 30, 18);
    set(m_teamTagView, 70, tagTop, flowW, m_teamTagHeight);
    const bool hasTags = !m_teamTagView->isHidden();
    // The same rule as for the court row, here with a height that grows with the tags. If the
    // leader row ends at 300 and the tags are 41 high, the separator lies at 317 + 41 + 18 = 376;
    // with no tags it lies at 320.
    const double line3 = hasTags ? tagTop + m_teamTagHeight + 18 : managerBottom + 20;
    set(m_seperateLine3, 15, line3, W - 15, 0.5);

    const double numberTop = line3 + 20;
    set(m_numberLabel, 15, numberTop, W * 0.5 - 15, 19);
    // The indicator and the member strip are centred on the caption's middle, since their heights
    // of 12 and 32 differ from its 19.
    const double centre = numberTop + 19 / 2.0;
    set(m_indicatorView, W - 15 - 7, centre - 6, 7, 12);
    // The strip is set from the right, after the margin of 15, the indicator of 7 and a gap of 8,
    // so it grows leftwards. With W 375, a strip 110 wide starts at 375 - 30 - 110 = 235.
    const double stripW = m_memberView->contentWidth();
    set(m_memberView, W - 15 - 7 - 8 - stripW, centre - 16, stripW, 32);
    // The caption's 19 and a bottom margin of 20 close the cell. A row added below has to be
    // counted here, or fittingHeight will report too little.
    const double height = numberTop + 19 + 20;
    set(m_bottomLine, 15, height - 0.5, W - 15, 0.5);
    return height;
}

// Gives the height for a width without moving any view. Call configList with the item first,
// because the labels are measured with the texts they hold.
double QVTeamMakeDetailCell::fittingHeight(double width)
{
    return place(width, false);
}

void QVTeamMakeDetailCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // Runs after the base class has laid out, and replaces frames that configList may have worked
    // out from the screen's width.
    place(contentView()->width(), true);
}
