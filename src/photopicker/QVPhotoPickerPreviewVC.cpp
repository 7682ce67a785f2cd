/*
 * Shows a list of items as full-screen pages, with a selection toggle in the navigation bar and an
 * action bar at the bottom. Each scroll step turns the offset into m_currentModelIndex, while the
 * HD request, the title and the toggle wait until the pager comes to rest. The selection lives in
 * the shared manager, which must be set before the view loads because viewDidLoad reads its
 * configuration at once. Done and edit report to the delegate, or in direct mode pass their
 * results to the host's blocks and go back.
 */
#include "photopicker/QVPhotoPickerPreviewVC.h"

#include "model/QVPhotoPickerHelper.h"
#include "photopicker/PickedPictures.h"
#include "photopicker/QVPhotoPickerConstants.h"
#include "photopicker/QVPhotoPickerManager.h"
#include "photopicker/QVPhotoPickerPreviewCell.h"
#include "photopicker/QVPhotoPreviewPager.h"
#include "platform/Dispatch.h"
#include "platform/Screen.h"
#include "platform/photos/MediaFiles.h"
#include "platform/ui/Animator.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "ui/UIViewQVHUD.h"

#include <algorithm>
#include <cmath>

using platform::IndexPath;

namespace {
bool notched()
{
    return platform::Screen::hasNotch();
}

} // namespace

QVPhotoPickerPreviewVC::QVPhotoPickerPreviewVC(QObject *parent) : platform::ViewController(parent) {}

// A request for the current page may still be running when the controller goes, so it is cancelled
// here. pageAt gives nullptr for an empty list or a pager that is already gone, and then there is
// nothing to do.
QVPhotoPickerPreviewVC::~QVPhotoPickerPreviewVC()
{
    if (QVPhotoPickerPreviewCell *cell = pageAt(int(m_currentModelIndex)))
        cell->cancelRequest();
}

// Half a step is added before the floor, so the index changes when the next page is half way in.
// With a 390-point screen and the 20-point gap the step is 410: offset 204 gives 0, offset 205
// gives 1.
int QVPhotoPickerPreviewVC::pageIndexForOffset(double offsetX, double screenWidth, int count)
{
    const double step = screenWidth + kPageGap;
    // No pages or no positive step gives 0. This also keeps the division and the clamp valid,
    // because std::clamp needs an upper bound that is not below the lower one and count - 1 would
    // be -1.
    if (count <= 0 || step <= 0)
        return 0;
    const int index = int(std::floor((offsetX + step / 2) / step));
    // A pull past either end stays on the edge page. With 3 pages and a step of 410, offset -300
    // floors to -1 and becomes 0, and offset 1100 gives 3 and becomes 2.
    return std::clamp(index, 0, count - 1);
}

void QVPhotoPickerPreviewVC::viewDidLoad()
{
    platform::View *root = view();
    root->setBackgroundColor(Qt::black);
    const auto config = m_manager->configuration();

    auto *back = new platform::Button;
    back->setObjectName(QStringLiteral("navLeftButton"));
    back->resize(40, 44);
    back->setImageNamed(QStringLiteral("icon_nav_back_normal"));
    back->setImageNamed(QStringLiteral("icon_nav_back_high"), platform::ControlState::Highlighted);
    back->setClickedHandler([this] { navLeftClick(); });
    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(back, this));

    m_rightBarButton = new platform::Button;
    m_rightBarButton->setObjectName(QStringLiteral("rightBarButton"));
    m_rightBarButton->resize(44, 44);
    m_rightBarButton->setTitleColor(config->badgeNumColor());
    m_rightBarButton->setTitleColor(config->badgeNumDisableColor(), platform::ControlState::Disabled);
    // With type 2 the button only passes its tap to the delegate. No number label and no position
    // title are made, so m_selectIndexLabel stays null and later code has to allow for that.
    if (config->selectedStatusViewType() == 2) {
        m_rightBarButton->setTitle(QStringLiteral("使用"));
        m_rightBarButton->setClickedHandler([this] { navSinglePicSelectClick(); });
    } else {
        m_rightBarButton->setImageNamed(QStringLiteral("icon_photo_picker_status_selected"));
        m_rightBarButton->setClickedHandler([this] { navRightBtnClick(); });
        setTitle(QStringLiteral("1/%1").arg(m_modelArray.size()));
        m_selectIndexLabel = new platform::Label(m_rightBarButton);
        m_selectIndexLabel->setObjectName(QStringLiteral("selectIndexLabel"));
        m_selectIndexLabel->setTextAlignment(Qt::AlignCenter);
        m_selectIndexLabel->setFont(platform::Font::systemFont(14));
        m_selectIndexLabel->setTextColor(config->badgeNumColor());
        m_selectIndexLabel->setGeometry(12, 0, 20, 44);
        m_selectIndexLabel->setText(QStringLiteral("1"));
    }
    // In direct mode the toggle is not offered.
    if (m_isTopPhotoPreview) {
        // The button is still built and given a parent here, because navRightBtnClick changes its
        // picture without asking for the mode.
        m_rightBarButton->setParent(root);
        m_rightBarButton->hide();
    } else
        navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(m_rightBarButton, this));

    m_collectionView = QVPhotoPreviewPager::make(root, this, this);

    const bool notch = notched();
    // The bar starts with an empty rectangle; the layout handler below places it once the view has
    // a size.
    m_bottomView = new QVPhotoPickerBarView(QRect(), true, false, config, root);
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    m_bottomView->setBackgroundColor(Qt::white);
    m_bottomView->setDelegate(this);
    m_bottomView->configOriginalBtnSelected(m_manager->isOriginal());
    // With type 2 the bar exists but is hidden, so the code that updates it needs no special case.
    m_bottomView->setVisible(config->selectedStatusViewType() != 2);

    root->setLayoutHandler([this, notch](platform::View *v) {
        // Pages are 20 points apart and each sits exactly on the screen.
        QVPhotoPreviewPager::layout(m_collectionView, v);
        // On a view 844 points high the bar starts at 760 with a notch and at 794 without one.
        const int barHeight = notch ? 84 : 50;
        m_bottomView->setGeometry(0, v->height() - barHeight, v->width(), barHeight);
        m_bottomView->raise();
    });
    // Fills in the counts and the edit state for the start page, so the bar does not depend on a
    // first scroll.
    configBottomBarStatus(m_currentModelIndex, true);
}

void QVPhotoPickerPreviewVC::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    // The back swipe would compete with horizontal paging, so it is off while this screen shows.
    // viewWillDisappear turns it on again for the other screens of the same navigation controller.
    if (platform::NavigationController *nav = navigationController())
        nav->setBackSwipeEnabled(false);
    requestCurrentPage(true);
}

// Sets the current item and asks its page for the HD image. If the pager has no page for the index
// yet, it tries once more after 0.25 seconds with retry off, so a page that does not come cannot
// start an endless chain of timers.
void QVPhotoPickerPreviewVC::requestCurrentPage(bool retry)
{
    if (m_modelArray.isEmpty())
        return;
    // The start index comes unchecked from the opener, so it is clamped before use: 7 in a list of
    // 3 becomes 2.
    const int index = int(std::clamp<qint64>(m_currentModelIndex, 0, m_modelArray.size() - 1));
    m_currentModel = m_modelArray[index];
    if (QVPhotoPickerPreviewCell *cell = pageAt(index)) {
        cell->requestHDImage();
    } else if (retry) {
        QPointer<QVPhotoPickerPreviewVC> self(this);
        platform::Dispatch::after(0.25, this, [self] {
            if (self)
                self->requestCurrentPage(false);
        });
    }
}

void QVPhotoPickerPreviewVC::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    if (QVPhotoPickerPreviewCell *cell = pageAt(int(m_currentModelIndex))) {
        // The flag goes in before cancelRequest, so the cell already holds it when the cancel
        // reaches it.
        cell->setStopCancel(m_stopCancel);
        cell->cancelRequest();
    }
    // The flag counts for one disappearance; a caller that wants it again has to set it again.
    m_stopCancel = false;
    if (platform::NavigationController *nav = navigationController())
        nav->setBackSwipeEnabled(true);
}

int QVPhotoPickerPreviewVC::preferredStatusBarStyle() const
{
    // Answers 1 without a manager, so the style can be asked for before setManager.
    return int(m_manager ? m_manager->configuration()->statusBarStyle() : 1);
}

QVPhotoPickerPreviewCell *QVPhotoPickerPreviewVC::pageAt(int index) const
{
    if (!m_collectionView || index < 0 || index >= m_modelArray.size())
        return nullptr;
    // The cast gives nullptr both for a page that does not exist and for a cell of another type,
    // so callers need a single null test.
    return qobject_cast<QVPhotoPickerPreviewCell *>(m_collectionView->cellForItem(IndexPath{0, index}));
}

int QVPhotoPickerPreviewVC::numberOfItemsInSection(platform::CollectionView *, int)
{
    return int(m_modelArray.size());
}

platform::CollectionViewCell *QVPhotoPickerPreviewVC::cellForItem(platform::CollectionView *cv,
                                                                  const IndexPath &ip)
{
    // value() gives a null item for an index past the list instead of reading out of range. The
    // callbacks below are set on each call, and their guard pointer makes them do nothing once the
    // controller is gone.
    QVPhotoPickerPreviewCell *cell = QVPhotoPreviewPager::dequeuePage(cv, m_modelArray.value(ip.item()));
    QPointer<QVPhotoPickerPreviewVC> self(this);
    cell->cellTapClick = [self] {
        if (self)
            self->setSubviewAlphaAnimate(true);
    };
    cell->cellDidPlayVideoBtn = [self](bool playing) {
        if (!self || !self->m_bottomView)
            return;
        // The bottom bar takes touches exactly while the bars count as shown, so it serves as the
        // state to compare with. Play hides shown bars and stop brings hidden ones back; a
        // repeated report of the same state changes nothing.
        const bool takesTouches = self->m_bottomView->isUserInteractionEnabled();
        if ((playing && takesTouches) || (!playing && !takesTouches))
            self->setSubviewAlphaAnimate(true);
    };
    cell->cellDownloadICloudAssetComplete = [self](QVPhotoPickerPreviewCell *c) {
        if (self && self->m_delegate)
            self->m_delegate->photoPickerPreviewDownLoadICloudAssetCompletePhoto(c->model());
    };
    return cell;
}

void QVPhotoPickerPreviewVC::willDisplayCell(platform::CollectionView *, platform::CollectionViewCell *cell,
                                             const IndexPath &)
{
    QVPhotoPreviewPager::pageWillDisplay(cell);
}

void QVPhotoPickerPreviewVC::didEndDisplayingCell(platform::CollectionView *,
                                                  platform::CollectionViewCell *cell, const IndexPath &)
{
    QVPhotoPreviewPager::pageDidEndDisplaying(cell);
}

void QVPhotoPickerPreviewVC::scrollViewDidScroll(platform::ScrollView *scrollView)
{
    if (scrollView != m_collectionView)
        return;
    const int index =
        pageIndexForOffset(scrollView->contentOffset().x(), view()->width(), int(m_modelArray.size()));
    // This runs at each scroll step, so the counts are left alone: paging does not alter the
    // selection, only whether the page in view can be edited.
    configBottomBarStatus(index, false);
    m_currentModelIndex = index;
}

void QVPhotoPickerPreviewVC::scrollViewDidEndDecelerating(platform::ScrollView *scrollView)
{
    if (scrollView != m_collectionView || m_modelArray.isEmpty())
        return;
    settle();
}

// Catches up on what scrolling leaves out: the current item, its HD request, the title and the
// toggle. Type 2 stops before the last two, as it shows neither. Index 2 of 9 items gives the
// title "3/9".
void QVPhotoPickerPreviewVC::settle()
{
    m_currentModel = m_modelArray.value(int(m_currentModelIndex));
    if (QVPhotoPickerPreviewCell *cell = pageAt(int(m_currentModelIndex)))
        cell->requestHDImage();
    if (m_manager->configuration()->selectedStatusViewType() == 2)
        return;
    setTitle(QStringLiteral("%1/%2").arg(m_currentModelIndex + 1).arg(m_modelArray.size()));
    showSelectionOf(m_currentModel);
}

void QVPhotoPickerPreviewVC::showSelectionOf(const ItemPtr &item)
{
    if (!m_rightBarButton || !m_selectIndexLabel)
        return;
    // contains compares shared pointers, so the list must hold the same objects as the manager's
    // selection. A copy with equal content would show as not selected.
    if (item && m_manager->selectedArray().contains(item)) {
        m_selectIndexLabel->setText(item->selectIndexStr());
        m_selectIndexLabel->show();
        m_rightBarButton->setImageNamed(QStringLiteral("icon_photo_picker_status_selected"));
    } else {
        m_selectIndexLabel->hide();
        m_rightBarButton->setImageNamed(QStringLiteral("icon_photo_picker_shadow_normal"));
    }
}

void QVPhotoPickerPreviewVC::navRightBtnClick()
{
    // Before the first settle the shown page is the first one.
    if (!m_currentModel)
        m_currentModel = m_modelArray.value(int(m_currentModelIndex));
    if (!m_currentModel)
        return;
    // The manager's list decides the direction of the toggle, not the picture on the button, so
    // the two cannot drift apart.
    if (m_manager->selectedArray().contains(m_currentModel)) {
        m_selectIndexLabel->hide();
        m_rightBarButton->setImageNamed(QStringLiteral("icon_photo_picker_shadow_normal"));
        m_manager->selectedListdeletePhotoModel(m_currentModel);
    } else {
        m_rightBarButton->setImageNamed(QStringLiteral("icon_photo_picker_status_selected"));
        m_manager->selectedListAddPhotoModel(m_currentModel);
        // The number is read after the add, so the label shows the one the item has as part of the
        // selection.
        m_selectIndexLabel->setText(m_currentModel->selectIndexStr());
        m_selectIndexLabel->show();
    }
    // The selection has changed, so the counts are refreshed along with the edit rule, which
    // depends on how many items are selected.
    configBottomBarStatus(m_currentModelIndex, true);
}

// The index is passed in because scrollViewDidScroll calls this before it stores the new one. The
// counts are refreshed even for an empty list; the edit state needs a valid index.
void QVPhotoPickerPreviewVC::configBottomBarStatus(qint64 index, bool freshCount)
{
    if (!m_bottomView)
        return;
    const auto config = m_manager->configuration();
    if (freshCount)
        m_bottomView->refreshBarViewStateWithAllListCount(
            m_manager->selectedArray().size(), m_modelArray.size(), m_manager->selectedVideoArray().size(),
            config->photoCanEdit(), config->videoCanEdit());
    if (m_modelArray.isEmpty() || index < 0 || index >= m_modelArray.size())
        return;
    const ItemPtr item = m_modelArray[int(index)];
    const auto selected = m_manager->selectedArray();
    // Subtype 1 follows videoCanEdit, and so does any other item while selectTogether is off and a
    // video is selected. Otherwise photoCanEdit must be on and the shown item must be the only
    // selected one: with two selected, or just a different one, editing is off.
    bool editable;
    if (item->subType() == 1)
        editable = config->videoCanEdit();
    else if (!config->selectTogether() && !m_manager->selectedVideoArray().isEmpty())
        editable = config->videoCanEdit();
    else
        editable = config->photoCanEdit() && selected.size() == 1 && selected.first() == item;
    m_bottomView->canEdit(editable);
}

// Fades the bottom bar and the navigation bar together. The bottom bar's alpha alone sets the
// direction: exactly 1 means hide, and any other value, such as one in the middle of a fade, means
// show.
void QVPhotoPickerPreviewVC::setSubviewAlphaAnimate(bool animated)
{
    if (!m_bottomView)
        return;
    const bool shown = m_bottomView->alpha() == 1.0;
    // Touches switch at once rather than at the end of the fade, so a bar on its way out takes no
    // taps and the play callback sees the new state immediately.
    m_bottomView->setUserInteractionEnabled(!shown);
    platform::NavigationBar *bar = navigationController() ? navigationController()->navigationBar() : nullptr;
    const double from = shown ? 1 : 0, to = shown ? 0 : 1;
    // The step may run after either bar is destroyed, so it holds guarded pointers and tests both.
    QPointer<QVPhotoPickerBarView> bottom = m_bottomView;
    QPointer<platform::NavigationBar> navBar = bar;
    auto step = [bottom, navBar, from, to](double t) {
        const double a = from + (to - from) * t;
        if (bottom)
            bottom->setAlpha(a);
        if (navBar)
            navBar->setAlpha(a);
    };
    // Without an animation the final step is applied directly, so the bars end in the same state
    // either way.
    if (platform::Animator::willAnimate(animated, 0.15))
        platform::Animator::animate(0.15, this, step);
    else
        step(1);
}

void QVPhotoPickerPreviewVC::navLeftClick()
{
    // The delegate hears of it before the pop, while this controller is still on the stack.
    if (m_delegate)
        m_delegate->photoPickerPreviewDidPop();
    if (platform::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void QVPhotoPickerPreviewVC::navSinglePicSelectClick()
{
    if (m_delegate)
        m_delegate->photoPickerPreviewDidClickSendBtn();
}

void QVPhotoPickerPreviewVC::bottomBarDidClickOriginalBtn()
{
    // The flag changes before the delegate is called, so a delegate that reads the manager sees
    // the new value.
    m_manager->setIsOriginal(!m_manager->isOriginal());
    if (m_delegate)
        m_delegate->photoPickerPreviewDidClickOriginalBtn();
}

void QVPhotoPickerPreviewVC::bottomBarDidClickEditBtn()
{
    // m_currentModel is null until a page has been requested or has settled, so the item at the
    // current index stands in until then.
    const ItemPtr item = m_currentModel ? m_currentModel : m_modelArray.value(int(m_currentModelIndex));
    if (!item)
        return;
    QPointer<QVPhotoPickerPreviewVC> self(this);
    pickedpictures::editPicture(this, item, [self](const QImage &painted) {
        platform::NavigationController *nav = self->navigationController();
        if (self->m_isTopPhotoPreview) {
            if (self->didTopPhotoPreviewSendEditPhotoBlock)
                self->didTopPhotoPreviewSendEditPhotoBlock(QVEditPhotoItem::factoryEditImageModel(painted));
            // Back to the host's own screen below the preview.
            if (nav) {
                // Looks this controller up and pops to the one directly below, which also removes
                // whatever lies above it. In a stack of host, preview and editor the index is 1
                // and the target is the host; at index 0 there is nothing to go back to.
                const auto stack = nav->viewControllers();
                const int at = int(stack.indexOf(self.data()));
                if (at > 0)
                    nav->popToViewController(stack[at - 1], true);
            }
            return;
        }
        if (self->m_delegate)
            self->m_delegate->photoPickerPreviewDidSendEdit(painted);
        self->dismissViewController(true); // the whole picker closes
    });
}

void QVPhotoPickerPreviewVC::bottomBarDidClickDoneBtn()
{
    if (m_modelArray.isEmpty())
        return;
    if (!m_isTopPhotoPreview) {
        if (m_delegate)
            m_delegate->photoPickerPreviewDidClickSendBtn();
        return;
    }
    // A second tap while the save is running is dropped; the callback in finishDirectly releases
    // the flag.
    if (m_processing)
        return;
    m_processing = true;
    finishDirectly();
}

// Saves what is selected in the manager, not the whole list of pages, and hands the result to the
// host's block before going back.
void QVPhotoPickerPreviewVC::finishDirectly()
{
    QVHUD::qv_showActivityMessage(platform::Window::keyWindow(), QStringLiteral("正在处理..."));
    QPointer<QVPhotoPickerPreviewVC> self(this);
    // Every item goes as its picture: there is no video export here.
    pickedpictures::saveAll(this, m_manager->selectedArray(), m_manager->isOriginal(), {},
                            [self](const QList<ItemPtr> &result) {
                                // The save can end after the screen is gone, and then the result
                                // is dropped.
                                if (!self)
                                    return;
                                self->m_processing = false;
                                if (self->didTopPhotoPreviewSendPhotoBlock)
                                    self->didTopPhotoPreviewSendPhotoBlock(result);
                                if (platform::NavigationController *nav = self->navigationController())
                                    nav->popViewController(true);
                            });
}
