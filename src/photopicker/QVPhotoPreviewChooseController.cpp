/*
 * Pages through its own copy of a picture list and can delete the picture in view.
 * m_currentModelIndex ties the list, the pager and the title together: scrolling derives it from
 * the offset, and a deletion sets the offset from it. The order at the start matters: viewDidLoad
 * clamps the index and builds the pager, the first layout with a width moves to the start page,
 * and only then do scroll events count. A confirmed deletion is reported by index, so the caller
 * can keep its own list in step.
 */
#include "photopicker/QVPhotoPreviewChooseController.h"

#include "photopicker/QVPhotoPickerPreviewCell.h"
#include "photopicker/QVPhotoPickerPreviewVC.h"
#include "photopicker/QVPhotoPreviewPager.h"
#include "platform/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "ui/QVCustomNavigationView.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewControllerInterfaceOrientationsConfig.h"

#include <algorithm>

using platform::IndexPath;

QVPhotoPreviewChooseController::QVPhotoPreviewChooseController(QObject *parent)
    : platform::ViewController(parent)
{
}

// Prefers the pager's real width, so offsets and indexes agree with the pages as laid out. Before
// the first layout it falls back to the screen: a width of 390 gives 410 either way.
double QVPhotoPreviewChooseController::pageStep() const
{
    // The pager runs 10 points past both edges: its width is one page step.
    if (m_collectionView && m_collectionView->width() > 0)
        return m_collectionView->width();
    return platform::Screen::width() + kPageGap;
}

void QVPhotoPreviewChooseController::viewDidLoad()
{
    // The custom bar takes the place of the system one, and the back gesture is off because it
    // would compete with horizontal paging.
    setPrefersNavigationBarHidden(true);
    setInteractivePopDisabled(true);
    platform::View *root = view();
    root->setBackgroundColor(Qt::black);
    // A start outside the list would delete what is not there.
    m_currentModelIndex =
        std::clamp<qint32>(m_currentModelIndex, 0, std::max<qint32>(0, qint32(m_modelArray.size()) - 1));

    m_collectionView = QVPhotoPreviewPager::make(root, this, this);
    m_collectionView->setBackgroundColor(Qt::transparent);

    m_customNavigationView = new QVCustomNavigationView(QString(), 0, root);
    m_customNavigationView->setObjectName(QStringLiteral("customNavigationView"));
    m_customNavigationView->setBackgroundColor(Qt::white);
    // The choice is fixed here, so the button, the sheet and deleteButton() agree even if
    // setDisableDelete is called later.
    m_deleteOffered = !m_disableDelete;
    if (m_deleteOffered)
        m_customNavigationView->setupRightBtnWithNormalImage(QStringLiteral("btn_nav_delete_normal"),
                                                             QStringLiteral("btn_nav_delete_pressed"));
    QPointer<QVPhotoPreviewChooseController> self(this);
    m_customNavigationView->setDidClickBackBtnBlock([self] {
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    });
    m_customNavigationView->setDidClickRightBtnBlock([self] {
        if (self)
            self->showDeleteSheet();
    });
    updateTitle();

    root->setLayoutHandler([this](platform::View *v) {
        // Each page is the screen plus a 20-point gap; the pager runs 10 points past both edges.
        QVPhotoPreviewPager::layout(m_collectionView, v);
        m_customNavigationView->setGeometry(0, 0, v->width(), int(QVCustomNavigationView::barHeight()));
        m_customNavigationView->raise();
        // Runs once, at the first layout that has a width; later layouts must not throw the user
        // back to the start page. With a 390-point view and start index 2 the offset is 410 * 2 =
        // 820.
        if (!m_initialOffsetSet && v->width() > 0) {
            m_collectionView->layoutSubviews();
            m_collectionView->setContentOffset(QPointF((v->width() + kPageGap) * m_currentModelIndex, 0));
            // Set last, so a scroll reported while the offset is being placed is still ignored and
            // cannot overwrite the start index.
            m_initialOffsetSet = true;
        }
    });
}

void QVPhotoPreviewChooseController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    toggleNavigationView();
}

void QVPhotoPreviewChooseController::toggleNavigationView()
{
    if (!m_customNavigationView)
        return;
    // Starts from the present alpha, so a tap during a fade goes on without a jump. From 0.4 the
    // target is 1, and half way the bar is at 0.4 + 0.6 * 0.5 = 0.7.
    const double from = m_customNavigationView->alpha();
    const double to = from == 1.0 ? 0.0 : 1.0;
    QPointer<QVCustomNavigationView> bar = m_customNavigationView;
    auto step = [bar, from, to](double t) {
        if (bar)
            bar->setAlpha(from + (to - from) * t);
    };
    // Without an animation the end value is applied directly.
    if (platform::Animator::willAnimate(true, kBarFadeSeconds))
        platform::Animator::animate(kBarFadeSeconds, this, step);
    else
        step(1);
}

platform::Button *QVPhotoPreviewChooseController::deleteButton() const
{
    return m_deleteOffered && m_customNavigationView ? m_customNavigationView->rightBtn() : nullptr;
}

QVPhotoPickerPreviewCell *QVPhotoPreviewChooseController::pageAt(int index) const
{
    if (!m_collectionView || index < 0 || index >= m_modelArray.size())
        return nullptr;
    return qobject_cast<QVPhotoPickerPreviewCell *>(m_collectionView->cellForItem(IndexPath{0, index}));
}

void QVPhotoPreviewChooseController::updateTitle()
{
    // "%d/%zd": the position from 1, then the count.
    if (m_customNavigationView)
        m_customNavigationView->setTitle(
            QStringLiteral("%1/%2").arg(m_currentModelIndex + 1).arg(m_modelArray.size()));
    // Copied from the bar, so the two titles cannot differ.
    setTitle(m_customNavigationView ? m_customNavigationView->title() : QString());
}

void QVPhotoPreviewChooseController::showDeleteSheet()
{
    // Tested here as well, because this method is public and can be called without the button.
    if (!m_deleteOffered || m_modelArray.isEmpty())
        return;
    auto *sheet = platform::AlertController::alertControllerWithTitle(
        QString(), QStringLiteral("要删除这张照片吗？"), platform::AlertController::Style::ActionSheet);
    sheet->setObjectName(QStringLiteral("photoPreviewDeleteSheet"));
    QPointer<QVPhotoPreviewChooseController> self(this);
    sheet->addAction(platform::AlertAction::actionWithTitle(
        QStringLiteral("删除"), platform::AlertAction::Style::Destructive, [self](platform::AlertAction *) {
            // The answer can come after the viewer is gone, and then nothing is deleted.
            if (self)
                self->deleteCurrent();
        }));
    auto cancel =
        platform::AlertAction::actionWithTitle(QStringLiteral("取消"), platform::AlertAction::Style::Cancel);
    cancel->setTitleTextColor(Theme::textLightGrayColor());
    sheet->addAction(cancel);
    InterfaceOrientationsConfig::setQv_automaticallySetModalPresentationStyle(sheet, false);
    presentViewController(sheet, true);
}

void QVPhotoPreviewChooseController::deleteCurrent()
{
    if (m_modelArray.isEmpty())
        return;
    const qint32 index = std::clamp<qint32>(m_currentModelIndex, 0, qint32(m_modelArray.size()) - 1);
    // The caller is told before the list here changes, so the index still fits a list that holds
    // the same items.
    if (m_didPreviewChooseCtlDeleteBlock)
        m_didPreviewChooseCtlDeleteBlock(index);
    if (m_modelArray.size() == 1) {
        // The caller's list is already empty: back to it with the last page as it was.
        if (navigationController())
            navigationController()->popViewController(true);
    } else {
        m_modelArray.removeAt(index);
        m_collectionView->reloadData();
    }
    // Removing the last of several pictures moves the index back: with 3 items and index 2 the
    // size becomes 2 and the index 1. Removing an earlier one keeps the index, which now belongs
    // to the next picture.
    if (m_currentModelIndex >= m_modelArray.size())
        m_currentModelIndex = qint32(m_modelArray.size()) - 1;
    if (m_modelArray.size() > 0 && m_collectionView) {
        // The page that now holds the index (the next one, or the new last one).
        m_collectionView->layoutSubviews();
        // Here the offset follows the index, the reverse of scrollViewDidScroll: index 1 with a
        // step of 410 gives 410.
        m_collectionView->setContentOffset(QPointF(pageStep() * m_currentModelIndex, 0));
    }
    updateTitle();
}

int QVPhotoPreviewChooseController::numberOfItemsInSection(platform::CollectionView *, int)
{
    return int(m_modelArray.size());
}

platform::CollectionViewCell *QVPhotoPreviewChooseController::cellForItem(platform::CollectionView *cv,
                                                                          const IndexPath &ip)
{
    // An index past the list gives a null item rather than a read out of range. The tap callback
    // is set on each call and does nothing once the viewer is gone.
    QVPhotoPickerPreviewCell *cell = QVPhotoPreviewPager::dequeuePage(cv, m_modelArray.value(ip.item()));
    QPointer<QVPhotoPreviewChooseController> self(this);
    cell->cellTapClick = [self] {
        if (self)
            self->toggleNavigationView();
    };
    return cell;
}

void QVPhotoPreviewChooseController::willDisplayCell(platform::CollectionView *,
                                                     platform::CollectionViewCell *cell, const IndexPath &)
{
    QVPhotoPreviewPager::pageWillDisplay(cell);
}

void QVPhotoPreviewChooseController::didEndDisplayingCell(platform::CollectionView *,
                                                          platform::CollectionViewCell *cell,
                                                          const IndexPath &)
{
    QVPhotoPreviewPager::pageDidEndDisplaying(cell);
}

void QVPhotoPreviewChooseController::scrollViewDidScroll(platform::ScrollView *scrollView)
{
    // The pager scrolls to 0 while it is built: the start page holds until it is placed.
    if (scrollView != m_collectionView || !m_initialOffsetSet)
        return;
    // pageIndexForOffset adds the gap to the width it is given, so the gap comes off first: 410 -
    // 20 = 390, which it turns back into a step of 410.
    m_currentModelIndex = QVPhotoPickerPreviewVC::pageIndexForOffset(
        scrollView->contentOffset().x(), pageStep() - kPageGap, int(m_modelArray.size()));
}

void QVPhotoPreviewChooseController::scrollViewDidEndDecelerating(platform::ScrollView *scrollView)
{
    // The title waits for the pager to come to rest, so it does not change while a page is only
    // half way in.
    if (scrollView == m_collectionView)
        updateTitle();
}
