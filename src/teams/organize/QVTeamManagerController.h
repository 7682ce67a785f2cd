/*
 * Declares a screen that is both the delegate of its tab bar and the source of its container's
 * pages. It can itself be placed in another list container, through listView(). Two small pieces
 * of state, m_building and m_justMade, keep a new page from being loaded twice.
 */
#pragma once

#include "platform/ui/CategoryTitleView.h"
#include "platform/ui/ListContainerView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QStringList>

// "组队管理": the teams the user leads in three tabs, "全部", "我发起的", "平台指派", one list
// page per tab (made when first shown, then kept); a reselected tab reloads its first page.
class QVTeamManagerController : public platform::ViewController,
                                public platform::CategoryViewDelegate,
                                public platform::ListContainerViewDelegate,
                                public platform::ListContainerViewListDelegate {
    Q_OBJECT
public:
    explicit QVTeamManagerController(QObject *parent = nullptr);

    int defalutSelectIndex() const { return m_defalutSelectIndex; }
    // Takes effect only if called before viewDidLoad, which reads the index once for the opening
    // tab.
    void setDefalutSelectIndex(int v) { m_defalutSelectIndex = v; }
    // Empty until viewDidLoad has run.
    QStringList titles() const { return m_titles; }
    platform::CategoryTitleView *categoryView() const { return m_categoryView; }
    platform::ListContainerView *listContainerView() const { return m_listContainerView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    QWidget *listView() override { return view(); }

    void didSelectedItemAtIndex(platform::CategoryTitleView *categoryView, int index) override;
    int numberOfListsInListContainerView(platform::ListContainerView *container) override;
    platform::ListContainerViewListDelegate *initListForIndex(platform::ListContainerView *container,
                                                              int index) override;

private:
    void configBar(bool onScreen);
    int m_defalutSelectIndex = 0;
    // True only while viewDidLoad makes the opening selection, so that selection triggers no
    // reload.
    bool m_building = false;
    // Index of the page made last and not yet matched by a selection, or -1 for none.
    int m_justMade = -1;
    QStringList m_titles;
    QPointer<platform::CategoryTitleView> m_categoryView;
    QPointer<platform::ListContainerView> m_listContainerView;
};
