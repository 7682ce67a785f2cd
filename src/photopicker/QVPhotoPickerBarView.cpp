/*
 * Builds the bottom bar's buttons on first use, lays them out, and turns the selection counts it
 * is given into enabled states, a number and a short pop animation. Taps go straight to the
 * delegate, which may be null. The configuration is held weakly, so colours and title have
 * fallbacks for when it is gone. The count label and the divider are children of the done button,
 * and m_countScale drives the label's size through placeCount.
 */
#include "photopicker/QVPhotoPickerBarView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "ui/UIColorTheme.h"

#include <QPointer>

using platform::Button;
using platform::ControlState;

namespace {

QPixmap colourImage(const QColor &c)
{
    return platform::Image::withColor(c, QSizeF(1, 1));
}

// White stands in for both states once the configuration has been released.
QColor badgeColour(const std::shared_ptr<QVPhotoPickerConfig> &config, bool enabled)
{
    if (!config)
        return Qt::white;
    return enabled ? config->badgeNumColor() : config->badgeNumDisableColor();
}

} // namespace

QVPhotoPickerBarView::QVPhotoPickerBarView(const QRect &frame, bool preViewBtnHidden, bool isEditEnable,
                                           const std::shared_ptr<QVPhotoPickerConfig> &config,
                                           QWidget *parent)
    : platform::View(parent), m_config(config), m_preViewHidden(preViewBtnHidden)
{
    setObjectName(QStringLiteral("bottomBarView"));
    if (!frame.isNull())
        setGeometry(frame);
    // A hidden preview button is not created here; it comes into being if someone calls
    // preViewBtn().
    if (!preViewBtnHidden)
        addSubview(preViewBtn());
    addSubview(editBtn());
    addSubview(originalBtn());
    addSubview(doneBtn());
    m_topLine = new platform::View(this);
    m_topLine->setObjectName(QStringLiteral("topLine"));
    m_topLine->setBackgroundColor(Theme::tableViewSeparatorColor());
    // Sets the starting state; the next refresh with new counts overrides it.
    editBtn()->setEnabled(isEditEnable);
}

Button *QVPhotoPickerBarView::preViewBtn()
{
    if (!m_preViewBtn) {
        // Owned by the bar even where it is hidden and never laid out (the preview's bar).
        m_preViewBtn = new Button(this);
        if (m_preViewHidden)
            m_preViewBtn->hide();
        m_preViewBtn->setObjectName(QStringLiteral("preViewBtn"));
        m_preViewBtn->setTitleFont(platform::Font::systemFont(15));
        m_preViewBtn->setBackgroundImage(colourImage(Theme::buttonNormalBackgroundColor()),
                                         ControlState::Normal);
        m_preViewBtn->setBackgroundImage(colourImage(Theme::buttonHighlightedBackgroundColor()),
                                         ControlState::Highlighted);
        m_preViewBtn->setTitle(QStringLiteral("预览"));
        m_preViewBtn->setTitleColor(badgeColour(config(), true), ControlState::Normal);
        m_preViewBtn->setTitleColor(badgeColour(config(), false), ControlState::Disabled);
        m_preViewBtn->setCornerRadius(15);
        m_preViewBtn->setClipsToBounds(true);
        // Starts disabled, as nothing is selected until the first refresh says otherwise.
        m_preViewBtn->setEnabled(false);
        m_preViewBtn->setClickedHandler([this] { didClickPreViewBtn(); });
    }
    return m_preViewBtn;
}

Button *QVPhotoPickerBarView::editBtn()
{
    if (!m_editBtn) {
        m_editBtn = new Button;
        m_editBtn->setObjectName(QStringLiteral("editBtn"));
        m_editBtn->setTitleFont(platform::Font::systemFont(15));
        m_editBtn->setBackgroundImage(colourImage(Qt::transparent), ControlState::Normal);
        m_editBtn->setBackgroundImage(colourImage(Qt::transparent), ControlState::Highlighted);
        m_editBtn->setTitle(QStringLiteral("编辑"));
        m_editBtn->setTitleColor(Theme::buttonNormalBackgroundColor(), ControlState::Normal);
        m_editBtn->setTitleColor(Theme::buttonHighlightedBackgroundColor(), ControlState::Highlighted);
        m_editBtn->setTitleColor(Theme::buttonDisableBackgroundColor(), ControlState::Disabled);
        m_editBtn->setClickedHandler([this] { didClickEditBtn(); });
    }
    return m_editBtn;
}

Button *QVPhotoPickerBarView::originalBtn()
{
    if (!m_originalBtn) {
        m_originalBtn = new Button;
        m_originalBtn->setObjectName(QStringLiteral("originalBtn"));
        m_originalBtn->setTitleFont(platform::Font::systemFont(15));
        m_originalBtn->setTitle(QStringLiteral("原图"));
        m_originalBtn->setTitleColor(Theme::buttonNormalBackgroundColor(), ControlState::Normal);
        m_originalBtn->setTitleColor(Theme::buttonHighlightedBackgroundColor(), ControlState::Highlighted);
        m_originalBtn->setTitleColor(Theme::buttonDisableBackgroundColor(), ControlState::Disabled);
        m_originalBtn->setImageNamed(QStringLiteral("icon_photo_picker_original_normal"),
                                     ControlState::Normal);
        m_originalBtn->setImageNamed(QStringLiteral("icon_photo_picker_original_selected"),
                                     ControlState::Highlighted);
        m_originalBtn->setImageNamed(QStringLiteral("icon_photo_picker_original_selected"),
                                     ControlState::Selected);
        m_originalBtn->setImageEdgeInsets(QMarginsF(-3, 0, 3, 0));
        m_originalBtn->setTitleEdgeInsets(QMarginsF(3, 0, -3, 0));
        m_originalBtn->setClickedHandler([this] { originalBtnClick(); });
    }
    return m_originalBtn;
}

// Title and colours are read from the configuration once, when the button is made, so later
// changes to them do not reach it. m_doneBtn is assigned before the children are attached. An
// empty or absent configured title gives the default one.
Button *QVPhotoPickerBarView::doneBtn()
{
    if (!m_doneBtn) {
        m_doneBtn = new Button;
        m_doneBtn->setObjectName(QStringLiteral("doneBtn"));
        m_doneBtn->setTitleFont(platform::Font::systemFont(15));
        m_doneBtn->setBackgroundImage(colourImage(Theme::buttonNormalBackgroundColor()),
                                      ControlState::Normal);
        m_doneBtn->setBackgroundImage(colourImage(Theme::buttonHighlightedBackgroundColor()),
                                      ControlState::Highlighted);
        const auto c = config();
        m_doneBtn->setTitle(c && !c->btnTitle().isEmpty() ? c->btnTitle() : QStringLiteral("发送"));
        m_doneBtn->setTitleColor(badgeColour(c, true), ControlState::Normal);
        m_doneBtn->setTitleColor(badgeColour(c, false), ControlState::Disabled);
        m_doneBtn->setCornerRadius(15);
        m_doneBtn->setClipsToBounds(true);
        m_doneBtn->setEnabled(false);
        auto *line = doneLine();
        line->setParent(m_doneBtn);
        // Spans y 8 to 22, centred in the 30 high button, and stands to the right of the count,
        // whose box ends at x = 25 when at rest.
        line->setGeometry(32, 8, 1, 14); // 0.5 wide in points; one Qt pixel is the thinnest line
        auto *count = countLabel();
        count->setParent(m_doneBtn);
        placeCount();
        m_doneBtn->setClickedHandler([this] { didClickDoneBtn(); });
    }
    return m_doneBtn;
}

platform::Label *QVPhotoPickerBarView::countLabel()
{
    if (!m_countLabel) {
        m_countLabel = new platform::Label;
        m_countLabel->setObjectName(QStringLiteral("countLabel"));
        m_countLabel->setTextColor(badgeColour(config(), true));
        m_countLabel->setTextAlignment(Qt::AlignCenter);
        m_countLabel->setFont(platform::Font::systemFont(16));
        // Lets clicks on the number fall through to the done button beneath it.
        m_countLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_countLabel;
}

platform::View *QVPhotoPickerBarView::doneLine()
{
    if (!m_doneLine) {
        m_doneLine = new platform::View;
        m_doneLine->setObjectName(QStringLiteral("doneLine"));
        m_doneLine->setBackgroundColor(badgeColour(config(), true));
        m_doneLine->setHidden(true);
        // As with the count, a press on the divider has to reach the button.
        m_doneLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_doneLine;
}

// Keeps the centre at 15, 15 whatever the scale: 0.1 gives a 2 x 2 box at 14, 14 and 1.0 gives 20
// x 20 at 5, 5. The lower bound of 0 keeps the size from going negative if a scale ever does.
void QVPhotoPickerBarView::placeCount()
{
    // The label grows from its centre as its number pops.
    const double s = 20 * std::max(0.0, m_countScale);
    countLabel()->setFrame(QRectF(15 - s / 2, 15 - s / 2, s, s));
}

// In a bar 375 x 44 the buttons sit at y = 7: preview from x = 15, edit from 70, original from 147
// and done from 282. Without the preview button, edit moves up to x = 15. The original toggle is
// centred on its own, so at a width of 320 it starts at 120, exactly where edit ends.
void QVPhotoPickerBarView::layoutSubviews()
{
    platform::View::layoutSubviews();
    const int h = height();
    const int y = (h - 30) / 2;
    int left = 15;
    if (!m_preViewHidden) {
        preViewBtn()->setGeometry(15, y, 50, 30);
        left = 15 + 50 + 5;
    }
    editBtn()->setGeometry(left, y, 50, 30);
    originalBtn()->setGeometry((width() - 80) / 2, y, 80, 30);
    doneBtn()->setGeometry(width() - 15 - 78, y, 78, 30);
    m_topLine->setFrame(QRectF(0, 0, width(), 1));
    // Keeps the separator above the buttons, including one created after it.
    m_topLine->raise();
}

// Shrinks the count to a tenth and lets a spring bring it back. With resetInsets the done title
// also returns to its normal place, on the animation's steps and not at once.
void QVPhotoPickerBarView::popCount(bool resetInsets)
{
    m_countScale = 0.1;
    placeCount();
    QPointer<QVPhotoPickerBarView> self(this);
    platform::Animator::animateSpring(0.7, 0.4, 0.4, this, [self, resetInsets](double v) {
        if (!self)
            return;
        if (resetInsets)
            self->doneBtn()->setTitleEdgeInsets(QMarginsF(0, 0, 0, 0));
        // Maps the spring's 0 to 1 onto 0.1 to 1.0; an overshoot to 1.1 gives 1.09, a label
        // slightly larger than at rest.
        self->m_countScale = 0.1 + 0.9 * v;
        self->placeCount();
    });
}

// Takes the complete counts after a change, not a difference. Zero clears the number, hides the
// divider and disables done, preview and edit; anything else enables done and preview. The
// original toggle is left as it is.
void QVPhotoPickerBarView::refreshBarViewStateWithAllListCount(qint64 all, qint64 photos, qint64 videos,
                                                               bool photoEditable, bool videoEditable)
{
    const auto c = config();
    doneLine()->setHidden(all == 0);
    if (all != 0) {
        doneBtn()->setEnabled(true);
        // Tests the member instead of calling preViewBtn(), which would create the button in a bar
        // that does not show it.
        if (m_preViewBtn)
            m_preViewBtn->setEnabled(true);
        countLabel()->setText(QString::number(all));
        // Title insets are (top, left, bottom, right) on the phone; Qt margins are
        // (left, top, right, bottom).
        doneBtn()->setTitleEdgeInsets(QMarginsF(0, 0, -25, 0));
        doneLine()->setBackgroundColor(badgeColour(c, true));
        popCount(false);
        // Editing needs exactly one selected item of an editable kind. One photo with
        // photoEditable true enables it; one photo and one video make all = 2 and disable it,
        // whatever the flags say.
        editBtn()->setEnabled(all == 1 && ((photos == 1 && photoEditable) || (videos == 1 && videoEditable)));
    } else {
        doneBtn()->setEnabled(false);
        if (m_preViewBtn)
            m_preViewBtn->setEnabled(false);
        editBtn()->setEnabled(false);
        doneLine()->setBackgroundColor(badgeColour(c, false));
        countLabel()->setText(QString());
        popCount(true);
    }
}

// Sets the toggle from outside without telling the delegate, unlike a tap.
void QVPhotoPickerBarView::configOriginalBtnSelected(bool selected)
{
    originalBtn()->setSelected(selected);
}

// Overrides the edit state directly; it lasts until the next refresh computes it again.
void QVPhotoPickerBarView::canEdit(bool enabled)
{
    editBtn()->setEnabled(enabled);
}

// The delegate's optional answer is ignored here.
void QVPhotoPickerBarView::didClickPreViewBtn()
{
    if (m_delegate)
        m_delegate->bottomBarDidClickPreviewBtn();
}

void QVPhotoPickerBarView::didClickEditBtn()
{
    if (m_delegate)
        m_delegate->bottomBarDidClickEditBtn();
}

void QVPhotoPickerBarView::didClickDoneBtn()
{
    if (m_delegate)
        m_delegate->bottomBarDidClickDoneBtn();
}

void QVPhotoPickerBarView::originalBtnClick()
{
    // Flipped before the delegate is told, so a delegate that reads the button's selected state
    // sees the new value.
    originalBtn()->setSelected(!originalBtn()->isSelected());
    if (m_delegate)
        m_delegate->bottomBarDidClickOriginalBtn();
}
