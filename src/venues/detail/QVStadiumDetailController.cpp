/*
 * Fetches one venue by id and builds a nested scrolling page from the reply. viewDidLoad starts
 * reqForDetail; a usable reply is stored and passed on to createUI, which fills the head, then the
 * title bar, then the pager that asks this controller for both. Taps in the head come back through
 * callbacks and push another screen or place a call. A failed reply shows a placeholder whose
 * retry sends the request again.
 */
#include "venues/detail/QVStadiumDetailController.h"

#include "booking/grid/QVCourtSelectController.h"
#include "core/link/ReplyData.h"
#include "photopicker/QVPhotoPreviewChooseController.h"
#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/shell/QVControllerPushHelper.h"
#include "venues/detail/QVStadiumDetailHead.h"
#include "venues/detail/QVStadiumEvaluationController.h"
#include "venues/detail/QVStadiumInfoController.h"
#include "venues/route/QVMapNavigateController.h"

namespace {

constexpr double kCategoryHeight = 58;
const QString kDetailMethod = QStringLiteral("vm.basic.gymDetail");

} // namespace

QVStadiumDetailHead *QVStadiumDetailController::detailHead() const
{
    return m_detailHead;
}

QVStadiumDetailController::QVStadiumDetailController(QObject *parent) : platform::ViewController(parent) {}

QVStadiumDetailController::~QVStadiumDetailController() = default;

void QVStadiumDetailController::viewDidLoad()
{
    view()->setObjectName(QStringLiteral("QVStadiumDetailController"));
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("场馆介绍"));
    reqForDetail();
}

void QVStadiumDetailController::reqForDetail()
{
    Params params;
    // An id that was never set is null and leaves gym_id out, while an empty but non-null string
    // would still be sent.
    if (!m_stadiumId.isNull())
        params.insert(QStringLiteral("gym_id"), m_stadiumId);
    // Zero means no request is waiting. The field is cleared before the new id is stored, and the
    // earlier request is cancelled so that two quick calls leave just the later one to answer.
    m_requests.cancel(std::exchange(m_detailReq, 0));
    m_detailReq = m_requests.send(
        kDetailMethod, params, [this](uint status, int, const QString &msg, const QJsonValue &data) {
            m_detailReq = 0;
            // A zero status is not enough: a reply without a filled object also counts as a
            // failure and shows the fixed text in place of the reply's message.
            if (status != 0 || !ReplyData::isFilledObject(data)) {
                namespace P = UIViewQVPlaceholderView;
                P::wp_showPlaceholderViewWithType(
                    view(), QVPlaceholderTypeNoNetwork, status != 0 ? msg : ReplyData::kUnusableText, [this] {
                        UIViewQVPlaceholderView::wp_removePlaceholderView(view());
                        reqForDetail();
                    });
                return;
            }
            // reqForDetail is public and may run again after the page is up; a second good reply
            // is then ignored, so the views are not built twice and m_stadiumItem stays the one
            // they were built from.
            if (m_buildCount > 0)
                return;
            m_stadiumItem = QVMapStadiumItem::jsonMapper().fromJson(data);
            createUI();
        });
}

void QVStadiumDetailController::createUI()
{
    ++m_buildCount;
    // The head, the titles and the bar come before the pager, since the delegate methods below
    // hand them out as soon as the pager asks.
    m_detailHead = new QVStadiumDetailHead;
    m_detailHead->reloadHead(m_stadiumItem);
    installHeadCallbacks();

    m_titles = {QStringLiteral("门店信息")};

    const int w = int(platform::Screen::width());
    m_categoryView = new platform::CategoryTitleView;
    m_categoryView->resize(w, int(kCategoryHeight));
    m_categoryView->setTitles(m_titles);
    m_categoryView->setBackgroundColor(Theme::commonBackgroundColor());
    m_categoryView->itemsView()->setBackgroundColor(Qt::white);
    m_categoryView->setItemsTopCornerRadius(10);
    m_categoryView->setDelegate(this);
    m_categoryView->setTitleFont(platform::Font::systemFont(17));
    m_categoryView->setTitleSelectedFont(platform::Font::boldSystemFont(17));
    m_categoryView->setTitleColor(Theme::textBlackColor());
    m_categoryView->setTitleSelectedColor(Theme::textBlackColor());
    m_categoryView->setTitleColorGradientEnabled(true);
    m_categoryView->setTitleLabelZoomEnabled(false);
    m_categoryView->setAverageCellSpacingEnabled(true);
    m_categoryView->setClipsToBounds(true);
    platform::CategoryIndicatorLine line;
    line.color = Theme::textGreenColor();
    line.width = 18;
    line.height = 3;
    line.cornerRadius = 1.5;
    line.verticalMargin = 10;
    m_categoryView->setIndicators({line});

    m_pagingView = new platform::PagerView(this, view());
    m_pagingView->setBackgroundColor(Theme::commonBackgroundColor());
    m_pagingView->listContainerView()->setBackgroundColor(Qt::white);
    m_pagingView->setSectionHeaderTopPadding(0);
    // Later layouts of the view reach the pager through this handler; the setGeometry call after
    // it covers the size the view has now.
    view()->setLayoutHandler([this](platform::View *v) {
        if (m_pagingView)
            m_pagingView->setGeometry(v->rect());
    });
    m_pagingView->setGeometry(view()->rect());
    // Qt leaves a child hidden when it is added to a parent already on screen, and this runs only
    // after a reply, so the pager has to be shown explicitly.
    m_pagingView->show();

    m_categoryView->setListContainer(m_pagingView->listContainerView());
    updateBackSwipe(m_categoryView->selectedIndex());
}

void QVStadiumDetailController::installHeadCallbacks()
{
    // The callbacks hold a QPointer, which turns null when the controller is destroyed, so a tap
    // arriving later does nothing.
    QPointer<QVStadiumDetailController> self(this);
    m_detailHead->clickPicBrowserBlock = [self](int index, const QStringList &gallery) {
        if (self)
            self->openPhotoBrowser(index, gallery);
    };
    m_detailHead->clickNavigationBtnBlock = [self](const std::shared_ptr<QVMapStadiumItem> &item) {
        if (self)
            self->openNavigation(item);
    };
    m_detailHead->clickCallBtnBlock = [self](const std::shared_ptr<QVMapStadiumItem> &item) {
        if (self)
            self->callStadium(item);
    };
    m_detailHead->clickChooseBallBlock = [self](const std::shared_ptr<QVMapStadiumItem> &item,
                                                const std::shared_ptr<QVBaseBallItem> &ball) {
        if (self)
            self->openCourtSelect(item, ball);
    };
}

void QVStadiumDetailController::openPhotoBrowser(int index, const QStringList &gallery)
{
    QList<std::shared_ptr<QVPhotoItem>> photos;
    const double side = platform::Screen::width();
    // One photo is appended per gallery string, even an empty one, so index means the same place
    // in both lists. The strings carry no size, so each photo is given a square of the screen
    // width, such as 375 by 375.
    for (const QString &url : gallery) {
        auto photo = std::make_shared<QVPhotoItem>();
        photo->setNetworkPhotoUrl(QUrl(url));
        photo->setImageSize(QSizeF(side, side));
        photo->setType(QVPhotoItem::kTypeNetwork);
        photos.append(photo);
    }
    auto *viewer = new QVPhotoPreviewChooseController;
    viewer->setModelArray(photos);
    viewer->setCurrentModelIndex(index);
    viewer->setDisableDelete(true);
    if (navigationController())
        navigationController()->pushViewController(viewer, true);
    else
        delete viewer;
}

void QVStadiumDetailController::openNavigation(const std::shared_ptr<QVMapStadiumItem> &item)
{
    auto *route = QVMapNavigateController::toStadium(item);
    if (navigationController())
        navigationController()->pushViewController(route, true);
    else
        delete route;
}

void QVStadiumDetailController::callStadium(const std::shared_ptr<QVMapStadiumItem> &item)
{
    // The call is reached only when the login helper returns true; a null item then gives an empty
    // number.
    if (!QVControllerPushHelper::presentLoginController(navigationController()))
        return;
    QVControllerPushHelper::displayCallWithTel(item ? item->telephone() : QString());
}

void QVStadiumDetailController::openCourtSelect(const std::shared_ptr<QVMapStadiumItem> &item,
                                                const std::shared_ptr<QVBaseBallItem> &ball)
{
    if (!navigationController())
        return;
    auto *grid = new QVCourtSelectController;
    grid->setStadiumItem(item);
    grid->setCurrentBallItem(ball);
    navigationController()->pushViewController(grid, true);
}

// Back swipe is on only at index 0. createUI applies this for the starting title and
// didSelectedItemAtIndex for each change; outside a navigation controller it does nothing.
void QVStadiumDetailController::updateBackSwipe(int selectedIndex)
{
    if (navigationController())
        navigationController()->setBackSwipeEnabled(selectedIndex == 0);
}

QWidget *QVStadiumDetailController::tableHeaderViewInPagerView(platform::PagerView *)
{
    return m_detailHead;
}

double QVStadiumDetailController::tableHeaderViewHeightInPagerView(platform::PagerView *)
{
    return QVStadiumDetailHead::kHeight;
}

QWidget *QVStadiumDetailController::viewForPinSectionHeaderInPagerView(platform::PagerView *)
{
    return m_categoryView;
}

double QVStadiumDetailController::heightForPinSectionHeaderInPagerView(platform::PagerView *)
{
    return kCategoryHeight;
}

// Counting the titles keeps pages and bar entries in step: one title gives one page, index 0.
int QVStadiumDetailController::numberOfListsInPagerView(platform::PagerView *)
{
    return int(m_titles.size());
}

platform::PagerViewListViewDelegate *QVStadiumDetailController::initListAtIndex(platform::PagerView *,
                                                                                int index)
{
    if (index == 0) {
        auto *list = new QVStadiumInfoController;
        list->setStadiumItem(m_stadiumItem);
        list->setCurrentBallItem(m_currentBallItem);
        return list;
    }
    return new QVStadiumEvaluationController;
}

void QVStadiumDetailController::mainTableViewDidScroll(platform::ScrollView *) {}

void QVStadiumDetailController::didSelectedItemAtIndex(platform::CategoryTitleView *, int index)
{
    updateBackSwipe(index);
}
