#pragma once

#include "core/util/Params.h"
#include "platform/ui/PagerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <functional>

// A second list of the venue detail's kind (reviews); the detail page has no tab for it.
class QVStadiumEvaluationController : public platform::ViewController,
                                      public platform::PagerViewListViewDelegate,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit QVStadiumEvaluationController(QObject *parent = nullptr);

    platform::TableView *listTableView() const { return m_listTableView; }
    Params mParamers() const { return m_mParamers; }
    QList<QJsonValue> dataList() const { return m_dataList; }

    void viewDidLoad() override;
    void reqForListDataWithParamer(const Params &paramer, bool isAdd);

    QWidget *listView() override { return view(); }
    platform::ScrollView *listScrollView() override;
    void listViewDidScrollCallback(std::function<void(platform::ScrollView *)> callback) override
    {
        m_scrollCallback = std::move(callback);
    }

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;

private:
    QPointer<platform::TableView> m_listTableView;
    Params m_mParamers;
    QList<QJsonValue> m_dataList;
    std::function<void(platform::ScrollView *)> m_scrollCallback;
};
