/*
 * Connects a scroll view's load-more signal to a refreshing block through a small state machine.
 * The helper installs the footer as a child of the list and finds it again by object name, so no
 * separate table is kept. Reaching the end moves Idle to Refreshing and runs the block; the page
 * must then call one of the end methods before another load can start.
 */
#include "sdk/QVRefreshAutoFooterHelper.h"

#include "platform/ui/ScrollView.h"

namespace {
const char *const kFooterName = "mj_footer";
}

QVRefreshAutoFooter::QVRefreshAutoFooter(bool automaticallyRefresh, std::function<void()> refreshingBlock)
    : m_auto(automaticallyRefresh), m_block(std::move(refreshingBlock))
{
    setObjectName(QString::fromLatin1(kFooterName));
}

void QVRefreshAutoFooter::attach(platform::ScrollView *scrollView)
{
    m_scrollView = scrollView;
    setParent(scrollView);
    scrollView->setLoadMoreFooterHidden(false);
    scrollView->setNoMoreData(false);
    // The handler is stored in the scroll view and could outlive the footer, hence the guarded
    // pointer.
    QPointer<QVRefreshAutoFooter> self(this);
    // The scroll view calls this when its end comes into view, once until endLoadingMore.
    scrollView->setLoadMoreHandler([self] {
        if (!self)
            return;
        // When no load is started here, the scroll view's own loading is ended so it can report
        // the end again. During a running refresh it is left alone, since endRefreshing will do
        // that.
        if (!self->m_auto || self->m_state != State::Idle) {
            if (self->m_scrollView && self->m_state != State::Refreshing)
                self->m_scrollView->endLoadingMore();
            return;
        }
        self->beginRefreshing();
    });
}

void QVRefreshAutoFooter::detach()
{
    if (m_scrollView) {
        m_scrollView->setLoadMoreHandler({});
        m_scrollView->endLoadingMore();
        m_scrollView->setNoMoreData(false);
        m_scrollView->setLoadMoreFooterHidden(true);
    }
    m_scrollView = nullptr;
}

void QVRefreshAutoFooter::beginRefreshing()
{
    if (m_state == State::Refreshing)
        return;
    // Set before the block runs, so a block that ends the refresh synchronously leaves the state
    // Idle.
    m_state = State::Refreshing;
    // The copy keeps the closure alive if the block removes this footer.
    auto block = m_block;
    if (block)
        block();
}

void QVRefreshAutoFooter::endRefreshing()
{
    // Only Refreshing falls back to Idle; NoMoreData stays until resetNoMoreData.
    if (m_state == State::Refreshing)
        m_state = State::Idle;
    if (m_scrollView)
        m_scrollView->endLoadingMore();
}

void QVRefreshAutoFooter::endRefreshingWithNoMoreData()
{
    m_state = State::NoMoreData;
    if (m_scrollView)
        m_scrollView->setNoMoreData(true);
}

void QVRefreshAutoFooter::resetNoMoreData()
{
    m_state = State::Idle;
    if (m_scrollView)
        m_scrollView->setNoMoreData(false);
}

QVRefreshAutoFooter *
QVRefreshAutoFooterHelper::qv_footerWithAutoRefresh(bool autoRefresh, std::function<void()> refreshingBlock)
{
    return new QVRefreshAutoFooter(autoRefresh, std::move(refreshingBlock));
}

void QVRefreshAutoFooterHelper::setFooter(platform::ScrollView *scrollView, QVRefreshAutoFooter *footer)
{
    if (!scrollView)
        return;
    // Installing the same footer again skips the removal and just attaches it anew, so it is not
    // deleted.
    if (QVRefreshAutoFooter *old = QVRefreshAutoFooterHelper::footer(scrollView); old && old != footer) {
        old->detach();
        old->deleteLater();
        // deleteLater leaves the object alive for a while; without a parent, footer() can no
        // longer find it in the meantime.
        old->setParent(nullptr);
    }
    if (footer)
        footer->attach(scrollView);
}

QVRefreshAutoFooter *QVRefreshAutoFooterHelper::footer(platform::ScrollView *scrollView)
{
    if (!scrollView)
        return nullptr;
    // Direct children only, so the footer of a list nested inside this one is not returned.
    return scrollView->findChild<QVRefreshAutoFooter *>(QString::fromLatin1(kFooterName),
                                                        Qt::FindDirectChildrenOnly);
}
