#pragma once

#include "venues/detail/StadiumTabList.h"

#include <QJsonValue>
#include <QList>

// A second list of the venue detail's kind (reviews); the detail page has no tab for it.
class QVStadiumEvaluationController : public StadiumTabList {
    Q_OBJECT
public:
    explicit QVStadiumEvaluationController(QObject *parent = nullptr);

    QList<QJsonValue> dataList() const { return m_dataList; }

    void viewDidLoad() override;

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;

private:
    QList<QJsonValue> m_dataList;
};
