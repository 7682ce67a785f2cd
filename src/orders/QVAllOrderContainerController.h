#pragma once

#include "core/link/RequestScope.h"
#include "platform/ui/CategoryTitleView.h"
#include "platform/ui/ListContainerView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QStringList>

// The orders tab's root: "订单" (the court order pager) and "组队" (the team order pager),
// each title with the red dot of its unread-order flag. Leaving the tab while signed in
// asks the server for the read state and stores the flags.
class QVAllOrderContainerController : public platform::ViewController,
                                      public platform::CategoryViewDelegate,
                                      public platform::ListContainerViewDelegate {
    Q_OBJECT
public:
    static inline const QString kReadMethod = QStringLiteral("vm.member.team.getOrderRead");
    explicit QVAllOrderContainerController(QObject *parent = nullptr);

    // The tab shown first: 0 court orders ("订单"), 1 team orders ("组队"). Set before load.
    int defalutSelectIndex() const { return m_defalutSelectIndex; }
    void setDefalutSelectIndex(int index) { m_defalutSelectIndex = index; }
    QStringList titles() const { return m_titles; }
    platform::CategoryTitleView *categoryView() const { return m_categoryView; }
    platform::ListContainerView *listContainerView() const { return m_listContainerView; }
    int currentIndex() const { return m_currentIndex; }
    int selectedPage() const
    {
        return m_categoryView ? m_categoryView->selectedIndex() : m_defalutSelectIndex;
    }
    bool placeDotShown() const;
    bool teamDotShown() const;
    // Full reloads of the tab bar with its pages (after a login, on new flags).
    int refreshCount() const { return m_refreshCount; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void refreshData();
    void didReceiveRefreshOrderCountNoti();
    // Asks for the read state; the reply stores the flags even when this page is gone.
    static void reqForReadOrder();
    void selectPage(int page);

    void didSelectedItemAtIndex(platform::CategoryTitleView *categoryView, int index) override;
    int numberOfListsInListContainerView(platform::ListContainerView *container) override;
    platform::ListContainerViewListDelegate *initListForIndex(platform::ListContainerView *container,
                                                              int index) override;
    void listContainerViewDidScroll(platform::ScrollView *scrollView) override;

private:
    void setBackSwipe(bool on);
    void configBar();
    int m_defalutSelectIndex = 0;
    QStringList m_titles;
    QPointer<platform::CategoryTitleView> m_categoryView;
    QPointer<platform::ListContainerView> m_listContainerView;
    int m_currentIndex = 0;
    int m_refreshCount = 0;
};
