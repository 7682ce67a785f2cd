/*
 * Declares the page controller, which also acts as delegate for the pager and the title bar. A
 * caller sets the venue id, and optionally a sport, before the view loads; viewDidLoad then sends
 * the request, and the views exist only once a usable reply has come. Until then the view getters
 * return null and the title list is empty.
 */
#pragma once

#include "core/link/RequestScope.h"
#include "model/QVBaseBallItem.h"
#include "model/QVMapStadiumItem.h"
#include "platform/ui/CategoryTitleView.h"
#include "platform/ui/PagerView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

// A forward declaration is enough here because detailHead() is defined in the source file, where
// QPointer has the full type it needs to turn its stored QObject pointer back into this class.
class QVStadiumDetailHead;

// One venue: "场馆介绍". Loads the venue, then shows the header, the pinned "门店信息" bar
// and the information list; opens the picture viewer, the route page, a call and the
// booking grid.
class QVStadiumDetailController : public platform::ViewController,
                                  public platform::PagerViewDelegate,
                                  public platform::CategoryViewDelegate {
    Q_OBJECT
public:
    explicit QVStadiumDetailController(QObject *parent = nullptr);
    ~QVStadiumDetailController() override;

    QString stadiumId() const { return m_stadiumId; }
    // Read only when reqForDetail runs, so it must be set before the view loads.
    void setStadiumId(const QString &id) { m_stadiumId = id; }
    std::shared_ptr<QVBaseBallItem> currentBallItem() const { return m_currentBallItem; }
    // Handed to the information list when the pager asks for it, so a later change does not reach
    // a list already made.
    void setCurrentBallItem(const std::shared_ptr<QVBaseBallItem> &item) { m_currentBallItem = item; }

    std::shared_ptr<QVMapStadiumItem> stadiumItem() const { return m_stadiumItem; }
    QVStadiumDetailHead *detailHead() const;
    platform::PagerView *pagingView() const { return m_pagingView; }
    platform::CategoryTitleView *categoryView() const { return m_categoryView; }
    QStringList titles() const { return m_titles; }
    // How many times the page was built (once at most).
    int buildCount() const { return m_buildCount; }

    void viewDidLoad() override;
    void reqForDetail();

    // Nested pager.
    QWidget *tableHeaderViewInPagerView(platform::PagerView *pagerView) override;
    double tableHeaderViewHeightInPagerView(platform::PagerView *pagerView) override;
    QWidget *viewForPinSectionHeaderInPagerView(platform::PagerView *pagerView) override;
    double heightForPinSectionHeaderInPagerView(platform::PagerView *pagerView) override;
    int numberOfListsInPagerView(platform::PagerView *pagerView) override;
    platform::PagerViewListViewDelegate *initListAtIndex(platform::PagerView *pagerView, int index) override;
    void mainTableViewDidScroll(platform::ScrollView *scrollView) override;
    // Category bar.
    void didSelectedItemAtIndex(platform::CategoryTitleView *categoryView, int index) override;

private:
    void createUI();
    void installHeadCallbacks();
    void openPhotoBrowser(int index, const QStringList &gallery);
    void openNavigation(const std::shared_ptr<QVMapStadiumItem> &item);
    void callStadium(const std::shared_ptr<QVMapStadiumItem> &item);
    void openCourtSelect(const std::shared_ptr<QVMapStadiumItem> &item,
                         const std::shared_ptr<QVBaseBallItem> &ball);
    void updateBackSwipe(int selectedIndex);

    QString m_stadiumId;
    std::shared_ptr<QVBaseBallItem> m_currentBallItem;
    std::shared_ptr<QVMapStadiumItem> m_stadiumItem;
    // QPointers go null if Qt deletes the widgets first, which is why the layout handler tests the
    // pager before using it.
    QPointer<QVStadiumDetailHead> m_detailHead;
    QPointer<platform::PagerView> m_pagingView;
    QPointer<platform::CategoryTitleView> m_categoryView;
    QStringList m_titles;
    int m_buildCount = 0;
    RequestScope m_requests;
    // Id of the detail request in flight, 0 when there is none.
    qint32 m_detailReq = 0;
};
