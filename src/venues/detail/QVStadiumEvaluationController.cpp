#include "venues/detail/QVStadiumEvaluationController.h"

#include "ui/UIColorTheme.h"

QVStadiumEvaluationController::QVStadiumEvaluationController(QObject *parent)
    : platform::ViewController(parent)
{
}

void QVStadiumEvaluationController::viewDidLoad()
{
    platform::View *root = view();
    root->setObjectName(QStringLiteral("QVStadiumEvaluationController"));
    root->setBackgroundColor(Qt::white);
    m_listTableView = new platform::TableView(platform::TableView::Style::Plain, root);
    m_listTableView->setObjectName(QStringLiteral("listTableView"));
    m_listTableView->setBackgroundColor(Qt::white);
    m_listTableView->setSeparatorColor(Theme::tableViewSeparatorColor());
    m_listTableView->setRowHeight(60);
    m_listTableView->setTableFooterView(new platform::View);
    m_listTableView->registerCell(QStringLiteral("QVHomePageListCell"), [] {
        auto *cell = new platform::TableViewCell(QStringLiteral("QVHomePageListCell"));
        cell->setSeparatorInsetLeft(106);
        return cell;
    });
    m_listTableView->setDataSource(this);
    m_listTableView->setDelegate(this);
    root->setLayoutHandler([this](platform::View *v) { m_listTableView->setGeometry(v->rect()); });

    m_mParamers = {{QStringLiteral("city_code"), QStringLiteral("340100")},
                   {QStringLiteral("rowCount"), QStringLiteral("20")},
                   {QStringLiteral("page"), QStringLiteral("1")}};
    reqForListDataWithParamer(m_mParamers, false);
}

void QVStadiumEvaluationController::reqForListDataWithParamer(const Params &, bool) {}

platform::ScrollView *QVStadiumEvaluationController::listScrollView()
{
    view();
    return m_listTableView;
}

int QVStadiumEvaluationController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_dataList.size());
}

platform::TableViewCell *QVStadiumEvaluationController::cellForRow(platform::TableView *tableView,
                                                                   const platform::IndexPath &)
{
    return tableView->dequeueReusableCell(QStringLiteral("QVHomePageListCell"));
}

void QVStadiumEvaluationController::scrollViewDidScroll(platform::ScrollView *scrollView)
{
    if (m_scrollCallback)
        m_scrollCallback(scrollView);
}
