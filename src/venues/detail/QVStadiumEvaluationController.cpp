/*
 * Gives the shared tab list a table with one kind of cell. The table is made and its cell factory
 * registered before startTable connects the controller as data source and delegate.
 */
#include "venues/detail/QVStadiumEvaluationController.h"

#include "ui/UIColorTheme.h"

QVStadiumEvaluationController::QVStadiumEvaluationController(QObject *parent) : StadiumTabList(parent) {}

void QVStadiumEvaluationController::viewDidLoad()
{
    platform::TableView *table = makeTable(QStringLiteral("QVStadiumEvaluationController"));
    table->setSeparatorColor(Theme::tableViewSeparatorColor());
    table->setTableFooterView(new platform::View);
    table->registerCell(QStringLiteral("QVHomePageListCell"), [] {
        auto *cell = new platform::TableViewCell(QStringLiteral("QVHomePageListCell"));
        // Moves the separator's left end 106 in from the edge.
        cell->setSeparatorInsetLeft(106);
        return cell;
    });
    startTable();
}

int QVStadiumEvaluationController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_dataList.size());
}

platform::TableViewCell *QVStadiumEvaluationController::cellForRow(platform::TableView *tableView,
                                                                   const platform::IndexPath &)
{
    // The name must equal the one registered in viewDidLoad, since the cell is returned here
    // without a fallback.
    return tableView->dequeueReusableCell(QStringLiteral("QVHomePageListCell"));
}
