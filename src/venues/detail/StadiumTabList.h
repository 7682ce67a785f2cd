#pragma once

#include "core/util/Params.h"
#include "platform/ui/PagerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <functional>

// A list under the venue detail page's tabs: its table fills the page, its scrolling is
// reported to the pager, and it keeps the list template's first-page parameters (the lists
// have nothing to load).
class StadiumTabList : public platform::ViewController,
                       public platform::PagerViewListViewDelegate,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate {
    Q_OBJECT
public:
    platform::TableView *listTableView() const { return m_listTableView; }
    Params mParamers() const { return m_mParamers; }

    // The list template's paging request; nothing is asked.
    void reqForListDataWithParamer(const Params &paramer, bool isAdd);

    QWidget *listView() override { return view(); }
    platform::ScrollView *listScrollView() override;
    void listViewDidScrollCallback(std::function<void(platform::ScrollView *)> callback) override
    {
        m_scrollCallback = std::move(callback);
    }
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;

protected:
    explicit StadiumTabList(QObject *parent) : platform::ViewController(parent) {}

    // The white "listTableView" on the page's root, named name.
    platform::TableView *makeTable(const QString &name);
    // Serves the table, sizes it with the page and asks for the first page.
    void startTable();

private:
    QPointer<platform::TableView> m_listTableView;
    Params m_mParamers;
    std::function<void(platform::ScrollView *)> m_scrollCallback;
};
