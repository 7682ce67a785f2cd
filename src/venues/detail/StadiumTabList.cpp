/*
 * Holds the set-up shared by the lists under the detail page's tabs. A subclass calls makeTable,
 * configures the table and then calls startTable, which relies on the table being there.
 */
#include "venues/detail/StadiumTabList.h"

platform::TableView *StadiumTabList::makeTable(const QString &name)
{
    platform::View *root = view();
    root->setObjectName(name);
    root->setBackgroundColor(Qt::white);
    m_listTableView = new platform::TableView(platform::TableView::Style::Plain, root);
    m_listTableView->setObjectName(QStringLiteral("listTableView"));
    m_listTableView->setBackgroundColor(Qt::white);
    m_listTableView->setRowHeight(60);
    return m_listTableView;
}

void StadiumTabList::startTable()
{
    m_listTableView->setDataSource(this);
    m_listTableView->setDelegate(this);
    // The table follows the root view's size on each layout.
    view()->setLayoutHandler([this](platform::View *v) { m_listTableView->setGeometry(v->rect()); });

    m_mParamers = {{QStringLiteral("city_code"), QStringLiteral("340100")},
                   {QStringLiteral("rowCount"), QStringLiteral("20")},
                   {QStringLiteral("page"), QStringLiteral("1")}};
    // The parameters stay readable through mParamers, though this call does nothing with them.
    reqForListDataWithParamer(m_mParamers, false);
}

void StadiumTabList::reqForListDataWithParamer(const Params &, bool) {}

platform::ScrollView *StadiumTabList::listScrollView()
{
    // Called for its effect: loading the view runs viewDidLoad, which makes the table returned
    // below.
    view();
    return m_listTableView;
}

void StadiumTabList::scrollViewDidScroll(platform::ScrollView *scrollView)
{
    if (m_scrollCallback)
        m_scrollCallback(scrollView);
}
