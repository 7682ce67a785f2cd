/*
 * Sends a list's page requests, drops replies that a newer fresh load has overtaken, and keeps the
 * page number and the load-more footer in step with what came back. reloadFirstPage and loadMore
 * go through the owner's request callback, which is expected to come back to send. After a reply
 * the owner calls updateFooter, which raises the page for the next loadMore.
 */
#include "ui/list/QVPagedListLoader.h"

#include "core/link/ReplyData.h"
#include "platform/ui/TableView.h"
#include "ui/UIViewQVPlaceholderView.h"

void QVPagedListLoader::send(const Params &paramer, bool isAdd, Reply reply)
{
    // A load-more keeps the current number, so it stays valid until a fresh load starts. If one
    // leaves at 3 and a refresh raises the count to 4, its reply finds 3 against 4 and is dropped.
    if (!isAdd)
        ++m_generation;
    const quint64 generation = m_generation;
    m_requests.send(m_method, paramer,
                    [this, generation, reply = std::move(reply)](uint status, int, const QString &msg,
                                                                 const QJsonValue &data) {
                        if (generation != m_generation) {
                            ++m_dropped;
                            return;
                        }
                        ++m_applied;
                        // Every paged list is the reply's "list"; without one the page failed.
                        if (status == 0 && !ReplyData::hasListsOfObjects(data, {QStringLiteral("list")})) {
                            // A successful status without a usable list is passed on as status 1
                            // with empty data, so the owner's failure path handles it.
                            reply(1, ReplyData::kUnusableText, QJsonValue());
                            return;
                        }
                        reply(status, msg, data);
                    });
}

void QVPagedListLoader::reloadFirstPage()
{
    rewind();
    if (m_request)
        m_request(m_params, false);
}

void QVPagedListLoader::loadMore()
{
    if (m_request)
        m_request(m_params, true);
}

void QVPagedListLoader::refresh(QWidget *table)
{
    UIViewQVPlaceholderView::wp_removePlaceholderView(table);
    reloadFirstPage();
}

void QVPagedListLoader::updateFooter(platform::TableView *t, bool hasMore, size_t rows)
{
    t->endRefreshing();
    // m_footer makes this run once per showing of the footer; later pages reuse the handler
    // already set.
    auto install = [this, t] {
        if (!m_footer) {
            t->setLoadMoreHandler([this] { loadMore(); });
            t->setLoadMoreFooterHidden(false);
            m_footer = true;
        }
    };
    if (hasMore) {
        // "1" becomes "2"; a missing or unreadable page counts as 0 and becomes "1".
        m_params[QStringLiteral("page")] = QString::number(m_params.value("page").toInt() + 1);
        t->setNoMoreData(false);
        t->endLoadingMore();
        install();
    } else if (rows >= size_t(kFooterRows)) {
        // With no more to load, 9 rows keep the footer and 8 rows take it away.
        install();
        t->setNoMoreData(true);
    } else {
        t->endLoadingMore();
        t->setNoMoreData(false);
        t->setLoadMoreFooterHidden(true);
        // Lets the next install show the hidden footer again.
        m_footer = false;
    }
}

void QVPagedListLoader::endLoading(platform::TableView *t)
{
    t->endLoadingMore();
    t->endRefreshing();
}

bool QVPagedListLoader::footerNoMoreData(const platform::TableView *t) const
{
    return m_footer && t && t->hasNoMoreData();
}

void QVPagedListLoader::showPlaceholder(QWidget *table, bool failed, const QString &message,
                                        std::function<void()> retry)
{
    if (failed)
        UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(table, QVPlaceholderTypeNoNetwork, message,
                                                                std::move(retry));
    else
        UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(table, QVPlaceholderTypeNoData,
                                                                std::move(retry));
}
