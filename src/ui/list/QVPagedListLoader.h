#pragma once

#include "core/link/RequestScope.h"
#include "core/util/Params.h"

#include <QJsonValue>
#include <QString>
#include <functional>
#include <vector>

class QWidget;
namespace platform {
class TableView;
}

// The paging a list page owns: its list requests, the "page" parameter, the load-more
// footer and the stale-reply bookkeeping. A fresh first page makes every reply still on
// its way stale, so an older page's rows and "page" never land on top of it.
class QVPagedListLoader {
public:
    static constexpr int kPageSize = 20;
    // From this many rows a list that has no more keeps its footer to say so.
    static constexpr int kFooterRows = 9;
    // Runs only for a reply that is not stale.
    using Reply = std::function<void(uint status, const QString &msg, const QJsonValue &data)>;

    explicit QVPagedListLoader(QString method) : m_method(std::move(method)) {}

    Params &params() { return m_params; }
    const Params &params() const { return m_params; }
    void setParams(Params p) { m_params = std::move(p); }
    // Points "page" back at the first page.
    void rewind() { m_params[QStringLiteral("page")] = QStringLiteral("1"); }

    // Sends one list request; isAdd false starts a fresh load.
    void send(const Params &paramer, bool isAdd, Reply reply);

    // How the page asks for a page of its list (its own request, which may add keys).
    void setRequest(std::function<void(const Params &paramer, bool isAdd)> request)
    {
        m_request = std::move(request);
    }
    void reloadFirstPage();
    void loadMore();
    // Takes the placeholder off the table, then loads the first page again.
    void refresh(QWidget *table);

    // After a current reply: the footer shows while there is more (asking for the next
    // page) or while rows >= kFooterRows (saying there is no more), else it goes.
    // "page" is raised before the footer goes in: a footer already in view asks at once.
    void updateFooter(platform::TableView *table, bool hasMore, size_t rows);
    // A reply's page goes into rows: after them on a load-more, in their place on a fresh
    // load. Answers whether the page was full, so there may be more.
    template <class Row> static bool takePage(std::vector<Row> &rows, std::vector<Row> page, bool isAdd)
    {
        const bool full = page.size() >= size_t(kPageSize);
        if (isAdd)
            rows.insert(rows.end(), page.begin(), page.end());
        else
            rows = std::move(page);
        return full;
    }
    // A failed reply stops both spinners.
    static void endLoading(platform::TableView *table);
    // The failed placeholder names the reply's message; either one's button runs retry.
    static void showPlaceholder(QWidget *table, bool failed, const QString &message,
                                std::function<void()> retry);

    bool footerInstalled() const { return m_footer; }
    bool footerNoMoreData(const platform::TableView *table) const;
    int appliedReplies() const { return m_applied; }
    int droppedReplies() const { return m_dropped; }

private:
    QString m_method;
    Params m_params;
    std::function<void(const Params &, bool)> m_request;
    RequestScope m_requests;
    quint64 m_generation = 0;
    bool m_footer = false;
    int m_applied = 0;
    int m_dropped = 0;
};
