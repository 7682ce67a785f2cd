/*
 * Shows the state of a booking selection above one submit button, as an empty bar, a strip of
 * chosen slots or the details of a team. Each config method sets the mode, throws away the old
 * panel, builds the one it needs from the stored data and lays the bar out again. Panels are
 * therefore never updated in place, and the data must be stored before the panel is built. Taps on
 * the button, the clear button and the chips leave through the std::function members, which may be
 * unset.
 */
#include "booking/grid/QVCourtSelectBottomView.h"

#include "booking/grid/QVCourtSelectBottomCell.h"
#include "booking/model/QVCourtSelectItem.h"
#include "model/QVTeamDetailItem.h"
#include "platform/Device.h"
#include "platform/Screen.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Font.h"
#include "ui/SafeArea.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIColorXXKit.h"
#include "ui/UIFontCustomFont.h"
#include "ui/team/QVInfoDisplayHelper.h"

namespace {
const QString kChipCellId = QStringLiteral("QVCourtSelectBottomCell");
constexpr double kButtonSide = 15;
constexpr double kButtonHeight = 44;
constexpr double kPanelGap = 20;
constexpr double kCourtsPanelHeight = 83;
constexpr double kTeamPanelHeight = 159;
constexpr double kChipHeight = 31;

// Falls back to the system font of the same size when the custom font is not available.
QFont brand(double size)
{
    return CustomFont::kvRegularOfSize(size).value_or(platform::Font::systemFont(size));
}

platform::Label *label(QWidget *parent, const QString &name)
{
    auto *l = new platform::Label(parent);
    l->setObjectName(name);
    return l;
}

// "领队 " / "队员 ": the caption word and a space in the number font.
platform::AttributedString caption(const QString &word)
{
    platform::AttributedString s;
    s.append(word, {.font = platform::Font::systemFont(13), .color = Theme::textLightGrayColor()});
    s.append(QStringLiteral(" "), {.font = brand(13), .color = Theme::textBlackColor()});
    return s;
}
} // namespace

QVCourtSelectBottomView::QVCourtSelectBottomView(QWidget *parent) : platform::View(parent)
{
    setObjectName(QStringLiteral("bottomView"));
    setBackgroundColor(Qt::white);
    // Round top corners; nothing shows below half a screen.
    setMaskPath(platform::BezierPath::roundedRect(
        QRectF(0, 0, platform::Screen::width(), platform::Screen::height() / 2),
        platform::RectCornerTopLeft | platform::RectCornerTopRight, 10));
    auto *done = new QVGradientButton(this);
    done->setObjectName(QStringLiteral("doneBtn"));
    done->setTitle(QStringLiteral("提交订单"));
    done->setEnabled(false);
    done->setClickedHandler([this] { clickDoneBtn(); });
    m_doneBtn = done;
    layoutSubviews();
}

bool QVCourtSelectBottomView::hasHomeIndicator()
{
    return SafeArea::hasHomeIndicator();
}

// The panel's height plus the gap under it, which is also the top of the button. It gives 103 for
// the slots and 179 for a team; with no panel, 1 point is left above the button.
double QVCourtSelectBottomView::panelHeight() const
{
    if (m_bottomType == 1)
        return kCourtsPanelHeight + kPanelGap;
    if (m_bottomType == 2)
        return kTeamPanelHeight + kPanelGap;
    return 1;
}

// With slots chosen this is 103 + 44 + 44 = 191 on a phone with a home indicator and 103 + 44 + 10
// = 157 on others. It depends on m_bottomType, so the value is out of date after any config call.
double QVCourtSelectBottomView::preferredHeight() const
{
    return panelHeight() + kButtonHeight + (hasHomeIndicator() ? 44 : 10);
}

// Panels are hidden at once but destroyed later, because a config call may come from inside the
// tap handler of a button that sits in the panel. Until the event loop deletes them the QPointers
// would still be set, so they are cleared by hand; otherwise the two panel getters would hand back
// the old panel.
void QVCourtSelectBottomView::removePanels()
{
    for (QPointer<platform::View> *panel : {&m_selectCourtContainerView, &m_joinTeamCourtContainerView}) {
        if (*panel) {
            (*panel)->hide();
            (*panel)->deleteLater();
        }
        *panel = nullptr;
    }
    // The panels' views go with them.
    m_selectCourtTitleLabel = nullptr;
    m_clearBtn = nullptr;
    m_courtCollectionView = nullptr;
    m_titleLabel = nullptr;
    m_freeTagContainerView = nullptr;
    m_freeTagLabel = nullptr;
    m_priceLabel = nullptr;
    m_numLabel = nullptr;
    m_managerLabel = nullptr;
    m_infoView = nullptr;
    m_memberLabel = nullptr;
    m_memberView = nullptr;
    m_levelLabel = nullptr;
}

void QVCourtSelectBottomView::configDefaultView()
{
    // Only the mode changes here. The last slot list and team stay stored, so m_bottomType has to
    // be checked before either is taken as current.
    m_bottomType = 0;
    m_doneBtn->setEnabled(false);
    m_doneBtn->setTitle(QStringLiteral("提交订单"));
    removePanels();
    layoutSubviews();
}

// Mode 1. An empty list is not treated apart: the title then counts 0 and the button is still
// enabled, so the caller decides when to go back to the default view.
void QVCourtSelectBottomView::configConfirmCourtView(const SlotList &list)
{
    m_bottomType = 1;
    m_doneBtn->setEnabled(true);
    m_doneBtn->setTitle(QStringLiteral("提交订单"));
    removePanels();
    // Stored before the panel is built, since the strip's data source callbacks read
    // m_courtSelectList. The caller may pass the bar's own list back, as assigning a vector to
    // itself leaves it unchanged.
    m_courtSelectList = list;
    selectCourtContainerView();
    platform::AttributedString title;
    const QFont bold = platform::Font::boldSystemFont(14);
    title.append(QStringLiteral("已选场地"), {.font = bold, .color = Theme::textBlackColor()});
    title.append(QStringLiteral("(%1片)").arg(list.size()), {.font = bold, .color = Theme::textGreenColor()});
    m_selectCourtTitleLabel->setAttributedText(title);
    m_courtCollectionView->reloadData();
    // The strip was just created and gets its frame here, before its offset is set.
    layoutSubviews();
    // The strip starts at its left inset, as a scroll view with insets does on the phone.
    m_courtCollectionView->setContentOffset(QPointF(-m_courtCollectionView->contentInset().left(), 0));
}

// Mode 2. A null team is accepted: the price in the button is then empty and buildJoinPanel fills
// the panel from a default item.
void QVCourtSelectBottomView::configJoinTeamView(const std::shared_ptr<QVTeamDetailItem> &team)
{
    m_teamInfoItem = team;
    m_bottomType = 2;
    m_doneBtn->setEnabled(true);
    // A women-only team is paid at the women's price.
    const QString price = team && team->genderType() == 2 ? team->priceGirl()
                          : team                          ? team->priceBoy()
                                                          : QString();
    m_doneBtn->setTitle(QStringLiteral("¥%1立即加入").arg(price));
    // The panel's texts are written only while it is built, so a new team needs a new panel.
    // m_teamInfoItem is already set at this point because buildJoinPanel reads it.
    removePanels();
    joinTeamCourtContainerView();
    layoutSubviews();
}

// Returns the existing panel or builds one without its title text, which configConfirmCourtView
// adds. Building it changes neither m_bottomType nor the bar's height.
platform::View *QVCourtSelectBottomView::selectCourtContainerView()
{
    if (m_selectCourtContainerView)
        return m_selectCourtContainerView;
    auto *panel = new platform::View(this);
    panel->setObjectName(QStringLiteral("selectCourtContainerView"));
    panel->setBackgroundColor(Qt::white);
    m_selectCourtContainerView = panel;
    m_selectCourtTitleLabel = label(panel, QStringLiteral("selectCourtTitleLabel"));

    auto *clear = new platform::Button(panel);
    clear->setObjectName(QStringLiteral("clearBtn"));
    clear->setTitle(QStringLiteral("清除"));
    clear->setTitleColor(Theme::buttonNormalBackgroundColor());
    clear->setTitleColor(Theme::buttonHighlightedBackgroundColor(), platform::ControlState::Highlighted);
    // The tap is only passed on; the chips stay until the owner calls a config method.
    clear->setClickedHandler([this] {
        if (clearAllSelectBlock)
            clearAllSelectBlock();
    });
    m_clearBtn = clear;

    platform::CollectionViewFlowLayout layout;
    layout.scrollDirection = platform::CollectionViewFlowLayout::ScrollDirection::Horizontal;
    layout.minimumLineSpacing = 10;
    layout.minimumInteritemSpacing = 10;
    layout.sectionInset = QMarginsF(0, 0, 10, 0);
    auto *chips = new platform::CollectionView(layout, panel);
    chips->setObjectName(QStringLiteral("courtCollectionView"));
    chips->setBackgroundColor(Qt::white);
    chips->setShowsHorizontalScrollIndicator(false);
    chips->setContentInset(QMarginsF(15, 0, 15, 0));
    chips->registerCell(kChipCellId, [] { return new QVCourtSelectBottomCell(kChipCellId); });
    // The strip asks the bar for its count, cells and sizes, so m_courtSelectList is the single
    // source of what it shows.
    chips->setDataSource(this);
    chips->setDelegate(this);
    m_courtCollectionView = chips;
    return panel;
}

platform::View *QVCourtSelectBottomView::joinTeamCourtContainerView()
{
    if (m_joinTeamCourtContainerView)
        return m_joinTeamCourtContainerView;
    auto *panel = new platform::View(this);
    panel->setObjectName(QStringLiteral("joinTeamCourtContainerView"));
    panel->setBackgroundColor(Qt::white);
    m_joinTeamCourtContainerView = panel;
    buildJoinPanel(panel);
    return panel;
}

void QVCourtSelectBottomView::buildJoinPanel(platform::View *panel)
{
    const auto team = m_teamInfoItem ? m_teamInfoItem : std::make_shared<QVTeamDetailItem>();
    m_titleLabel = label(panel, QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::boldSystemFont(15));
    m_titleLabel->setTextColor(Theme::textBlackColor());
    m_titleLabel->setText(team->teamName());

    auto *tag = new platform::View(panel);
    tag->setObjectName(QStringLiteral("freeTagContainerView"));
    tag->setBackgroundColor(XXKit::colorWithHexString(QStringLiteral("#FF5A00"), 0.1));
    tag->setCornerRadius(7);
    tag->setClipsToBounds(true);
    m_freeTagContainerView = tag;
    m_freeTagLabel = label(tag, QStringLiteral("freeTagLabel"));
    m_freeTagLabel->setFont(platform::Font::systemFont(10));
    m_freeTagLabel->setTextColor(Theme::textOrangeColor());
    m_freeTagLabel->setTextAlignment(Qt::AlignCenter);
    m_freeTagLabel->setAdjustsFontSizeToFitWidth(true);
    if (team->supplies() == 2)
        m_freeTagLabel->setText(QStringLiteral("免费提供羽毛球"));
    else if (team->supplies() == 1)
        m_freeTagLabel->setText(QStringLiteral("羽毛球自备"));
    // Only 1 (players bring shuttlecocks) and 2 (shuttlecocks are provided) have a text, so for
    // other values the empty tag is hidden.
    tag->setHidden(team->supplies() != 1 && team->supplies() != 2);

    m_priceLabel = label(panel, QStringLiteral("priceLabel"));
    m_priceLabel->setAttributedText(QVInfoDisplayHelper::priceDisplayWithGender(
        team->genderType(), team->priceBoy(), team->priceGirl(), Theme::textBlackColor(),
        Theme::textOrangeColor(), platform::Font::systemFont(13), brand(16), true,
        Theme::textLightGrayColor()));

    m_numLabel = label(panel, QStringLiteral("numLabel"));
    platform::AttributedString num;
    num.append(QStringLiteral("已报名"),
               {.font = platform::Font::systemFont(13), .color = Theme::textLightGrayColor()});
    num.append(QStringLiteral(" "), {.font = brand(13), .color = Theme::textBlackColor()});
    num.append(QStringLiteral("%1/%2").arg(team->currentNumber()).arg(team->maxNumber()),
               {.font = brand(16), .color = Theme::textBlackColor()});
    m_numLabel->setAttributedText(num);

    m_managerLabel = label(panel, QStringLiteral("managerLabel"));
    m_managerLabel->setAttributedText(caption(QStringLiteral("领队")));
    auto *leader = new QVTeamManagerView(panel);
    leader->setObjectName(QStringLiteral("infoView"));
    leader->configInfo(team->leaderItem());
    m_infoView = leader;

    m_memberLabel = label(panel, QStringLiteral("memberLabel"));
    m_memberLabel->setAttributedText(caption(QStringLiteral("队员")));
    auto *members = new QVTeamMemberView(panel);
    members->setObjectName(QStringLiteral("memberView"));
    // The width starts at 0 because it depends on the members; layoutSubviews sets it from
    // contentWidth() once reloadView has run.
    members->resize(0, 22);
    members->reloadView(team->displayMembersList());
    m_memberView = members;

    m_levelLabel = label(panel, QStringLiteral("levelLabel"));
    m_levelLabel->setFont(platform::Font::systemFont(13));
    if (!team->levelName().isEmpty()) {
        m_levelLabel->setText(QStringLiteral("段位：%1及以上").arg(team->levelName()));
        m_levelLabel->setTextColor(Theme::textOrangeColor());
    } else {
        m_levelLabel->setText(QStringLiteral("段位：无要求"));
        m_levelLabel->setTextColor(Theme::textLightGrayColor());
    }
}

// Hands over what the matching config method stored. In mode 0 neither branch applies and a call
// does nothing.
void QVCourtSelectBottomView::clickDoneBtn()
{
    if (m_bottomType == 1) {
        if (clickPayCourtBtnBlock)
            clickPayCourtBtnBlock(m_courtSelectList);
    } else if (m_bottomType == 2) {
        if (clickJoinTeamBtnBlock)
            clickJoinTeamBtnBlock(m_teamInfoItem);
    }
}

// Places the button and whichever panel exists. Testing the container is enough for its inner
// views, because they are created together with it and cleared together in removePanels; a view
// added to a panel has to follow the same pattern.
void QVCourtSelectBottomView::layoutSubviews()
{
    const double w = width();
    const double buttonTop = panelHeight();
    if (m_doneBtn)
        m_doneBtn->setFrame(kButtonSide, buttonTop, std::max(0.0, w - 2 * kButtonSide), kButtonHeight);
    if (m_selectCourtContainerView) {
        m_selectCourtContainerView->setFrame(0, 0, w, kCourtsPanelHeight);
        m_selectCourtTitleLabel->setFrame(15, 15, std::max(0.0, w - 15 - 60), 18);
        // The 40-point tap area is centred on the title line: both have their middle at 24 (15 +
        // 9, and 4 + 20).
        m_clearBtn->setFrame(w - 60, 15 + 9 - 20, 60, 40);
        m_courtCollectionView->setFrame(0, 15 + 18 + 19, w, 32);
    }
    if (m_joinTeamCourtContainerView) {
        m_joinTeamCourtContainerView->setFrame(0, 0, w, kTeamPanelHeight);
        const double half = w / 2;
        // Half the screen less 26, so in a bar as wide as the screen the right column, starting at
        // half + 16, ends 10 before the edge. At 375 it is 161.5 wide and runs from 203.5 to 365.
        const double wHalf = platform::Screen::width() / 2 - 26;
        const double tagX = w - 15 - 80;
        // The title stops 10 before the tag. At a width of 375 the tag starts at 280 and the title
        // runs from 16 to 270.
        m_titleLabel->setFrame(16, 18, std::max(0.0, tagX - 10 - 16), 19);
        // Centred on the title: 18 + 9.5 is the middle of its 19-point line, and 7 is half the
        // tag's height.
        m_freeTagContainerView->setFrame(tagX, 18 + 9.5 - 7, 80, 14);
        m_freeTagLabel->setGeometry(m_freeTagContainerView->rect());
        m_priceLabel->setFrame(16, 49, wHalf, 17);
        // Room for the 16-point count above and below the 17-point line.
        m_numLabel->setFrame(half + 16, 47, wHalf, 21);
        m_managerLabel->setFrame(16, 78, 32, 21);
        const double leaderX = 16 + 32 + 7;
        m_infoView->setFrame(leaderX, 78, std::max(0.0, half - 5 - leaderX), 21);
        m_memberLabel->setFrame(half + 16, 78, 32, 21);
        const double membersX = half + 16 + 32 + 7;
        // As wide as the members need, but ending 10 before the bar's edge. At a width of 375
        // membersX is 242.5, so at most 122.5 is left.
        m_memberView->setFrame(membersX, 78 - 0.5, std::min(m_memberView->contentWidth(), w - 10 - membersX),
                               22);
        m_levelLabel->setFrame(16, 125, std::max(0.0, w - 32), 17);
    }
}

int QVCourtSelectBottomView::numberOfItemsInSection(platform::CollectionView *, int)
{
    return int(m_courtSelectList.size());
}

platform::CollectionViewCell *QVCourtSelectBottomView::cellForItem(platform::CollectionView *cv,
                                                                   const platform::IndexPath &indexPath)
{
    // The cast holds because this identifier is registered with a factory that makes
    // QVCourtSelectBottomCell.
    auto *cell = static_cast<QVCourtSelectBottomCell *>(cv->dequeueReusableCell(kChipCellId));
    cell->setObjectName(QStringLiteral("chip_%1").arg(indexPath.row));
    // The handler is stored in the cell, so it holds a guarded pointer and does nothing once the
    // bar is gone.
    QPointer<QVCourtSelectBottomView> bar(this);
    // Nothing is removed here: the receiver gets the slot and the list that still contains it.
    // That list is the bar's own member by reference, so it changes under the receiver if it calls
    // configConfirmCourtView while still reading it.
    cell->deleteOneCourtBlock = [bar](const std::shared_ptr<QVCourtSelectItem> &item) {
        if (bar && bar->deleteOneCourtBlock)
            bar->deleteOneCourtBlock(item, bar->m_courtSelectList);
    };
    // A row outside the list still gets a cell, since one must be returned, but it is not
    // configured.
    if (indexPath.row >= 0 && indexPath.row < int(m_courtSelectList.size()))
        cell->configList(m_courtSelectList[size_t(indexPath.row)]);
    return cell;
}

// The chip's width follows its court name, so a name 40 wide gives 152 by 31. A row out of range
// or a null slot gets a fixed 130.
std::optional<QSizeF> QVCourtSelectBottomView::sizeForItem(platform::CollectionView *,
                                                           const platform::IndexPath &ip)
{
    if (ip.row < 0 || ip.row >= int(m_courtSelectList.size()) || !m_courtSelectList[size_t(ip.row)])
        return QSizeF(130, kChipHeight);
    return QSizeF(QVCourtSelectBottomCell::widthForPlaceName(m_courtSelectList[size_t(ip.row)]->placeName()),
                  kChipHeight);
}
