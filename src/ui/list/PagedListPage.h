#pragma once

#include "core/util/Params.h"
#include "platform/ui/ListContainerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "ui/list/QVPagedListLoader.h"

#include <QJsonValue>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

// One tab of a pager that lists the signed-in user's records of one kind, 20 a request:
// the table, pull-down refresh, load-more, placeholders and the refresh notification. The
// lists differ only in what Look names and in the hooks below; PagedListPageOf keeps the rows.
class PagedListPage : public platform::ViewController,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate,
                      public platform::ListContainerViewListDelegate {
    Q_OBJECT
public:
    // What a list is: its request, names and table.
    struct Look {
        QString method;
        QString viewName; // with "%1" for listType
        QString typeKey;  // the parameter that carries listType
        QString cellId;
        QString cardName; // a row's objectName, with "%1" for the row
        std::function<platform::TableViewCell *()> makeCell;
        QString refreshNotification;
        double estimatedRowHeight = 0; // 0: none
        bool bottomInset = true;       // 10 points below the last card
        bool headerStrip = false;      // a 10-point strip above the first card
        // The reply's rows go in before the footer is set up: a footer set up over the
        // old rows would see their end and ask for a page at once.
        bool rowsBeforeFooter = false;
        // A page is taken as not laid out by its height (else by its width).
        bool unlaidByHeight = false;
    };

    uint listType() const { return m_listType; }
    void setListType(uint v) { m_listType = v; }
    platform::TableView *listTableView() const { return m_listTableView; }
    Params mParamers() const { return m_pager.params(); }

    void viewDidLoad() override;
    QWidget *listView() override { return view(); }

    // Takes the placeholder off and loads the first page again.
    void refreshData();
    void reqForListDataWithParamer(const Params &paramer, bool isAdd);
    void isShowTableViewFooterView(bool hasMore);
    // Whether the load-more footer is installed, and whether it says there is no more.
    bool footerInstalled() const { return m_pager.footerInstalled(); }
    bool footerNoMoreData() const { return m_pager.footerNoMoreData(m_listTableView); }
    // List replies applied so far, and those dropped as stale.
    int appliedReplies() const { return m_pager.appliedReplies(); }
    int droppedReplies() const { return m_pager.droppedReplies(); }

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    PagedListPage(Look look, QObject *parent);

    const QString &cellId() const { return m_look.cellId; }
    QString cardName(int row) const { return m_look.cardName.arg(row); }
    void reloadFirstPage();
    // Drops the rows at once and loads the first page (another account signed in).
    void clearAndReload();
    // Pushes vc animated, or drops it when the page is on no navigation stack.
    void push(platform::ViewController *vc);
    static bool notchedPhone();

    virtual size_t rowCount() const = 0;
    virtual void clearRows() = 0;
    // Takes the reply's "list" as rows (appended when isAdd); returns how many it held.
    virtual size_t takeRows(const QJsonValue &list, bool isAdd) = 0;
    // What else a list-replacing reply carries (the per-state counts).
    virtual void takeCounts(const QJsonValue &) {}
    // The request sent for paramer (a list may add keys of its own).
    virtual Params requestParams(Params paramer, bool) const { return paramer; }
    virtual double rowHeight(size_t row) const = 0;
    // A tap on a row that exists.
    virtual void openRow(size_t row) = 0;
    // The height a page that is not laid out yet takes before a placeholder goes on.
    virtual double unlaidHeight(bool failed) const;
    // The failed placeholder names the reply's message; either one's button reloads.
    virtual void putPlaceholder(bool failed, const QString &message);
    void reloadFromPlaceholder();

private:
    void setUpTable();
    void takeReply(bool isAdd, uint status, const QString &msg, const QJsonValue &data);
    void showPlaceholder(bool failed, const QString &message);
    Look m_look;
    uint m_listType = 0;
    QPointer<platform::TableView> m_listTableView;
    QVPagedListLoader m_pager;
};

// The rows of a PagedListPage: Item records in reply order, pages appended.
template <class Item, class Base = PagedListPage> class PagedListPageOf : public Base {
public:
    using ItemPtr = std::shared_ptr<Item>;
    const std::vector<ItemPtr> &dataList() const { return m_dataList; }

protected:
    using Base::Base;
    size_t rowCount() const override { return m_dataList.size(); }
    void clearRows() override { m_dataList.clear(); }
    size_t takeRows(const QJsonValue &list, bool isAdd) override
    {
        auto rows = Item::jsonMapper().listFromJson(list);
        const size_t received = rows.size();
        if (isAdd)
            m_dataList.insert(m_dataList.end(), rows.begin(), rows.end());
        else
            m_dataList = std::move(rows);
        return received;
    }
    // The row's record, or none past the end.
    ItemPtr itemAt(int row) const
    {
        return row >= 0 && row < int(m_dataList.size()) ? m_dataList[size_t(row)] : ItemPtr();
    }

private:
    std::vector<ItemPtr> m_dataList;
};
