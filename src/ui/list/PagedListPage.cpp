/*
 * Lists records page by page in a table and keeps the rows, the load-more footer and the
 * placeholder in step with each reply. Loading the view builds the table, gives the loader its
 * parameters and callback, and sends the first request. Later loads go through the loader, which
 * calls back into reqForListDataWithParamer. Replies end in takeReply, which passes the rows to
 * the subclass's hooks. The list type has to be set before the view loads, because the view's name
 * and the request parameters are made from it there.
 */
#include "ui/list/PagedListPage.h"

#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/ui/NavigationController.h"
#include "ui/UIColorTheme.h"

// The loader takes its method from m_look, as look has been moved from by then. This needs m_look
// to be declared before m_pager.
PagedListPage::PagedListPage(Look look, QObject *parent)
    : platform::ViewController(parent), m_look(std::move(look)), m_pager(m_look.method)
{
}

bool PagedListPage::notchedPhone()
{
    return platform::Device::isPhone() && platform::Screen::safeAreaInsets().bottom() > 0;
}

void PagedListPage::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(m_look.viewName.arg(m_listType));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    setUpTable();
    view()->setLayoutHandler([this](platform::View *v) {
        if (m_listTableView)
            m_listTableView->setGeometry(v->rect());
    });

    // Has to come before the first request, which reads these parameters back from the loader.
    m_pager.setParams({{m_look.typeKey, QString::number(m_listType)},
                       {"limit", QString::number(QVPagedListLoader::kPageSize)},
                       {"page", QStringLiteral("1")}});
    // The loader asks for pages through this callback; isAdd tells a page to append from one that
    // replaces the rows.
    m_pager.setRequest(
        [this](const Params &paramer, bool isAdd) { reqForListDataWithParamer(paramer, isAdd); });
    reqForListDataWithParamer(m_pager.params(), false);

    // Registered last, so a notification finds the table and the loader ready.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, m_look.refreshNotification, [this](const platform::Notification &) { refreshData(); });
}

void PagedListPage::setUpTable()
{
    auto *table = new platform::TableView(platform::TableView::Style::Plain, view());
    table->setObjectName(QStringLiteral("listTableView"));
    // The page's own colour, opaque: a scroll moves the painted rows instead of painting them all.
    table->setBackgroundColor(Theme::commonBackgroundColor());
    table->setSeparatorsHidden(true);
    if (m_look.estimatedRowHeight > 0)
        table->setEstimatedRowHeight(m_look.estimatedRowHeight);
    table->setTableFooterView(new platform::View);
    if (m_look.bottomInset)
        table->setContentInset(QMarginsF(0, 0, 0, 10));
    if (m_look.headerStrip) {
        auto *strip = new platform::View;
        strip->setBackgroundColor(Theme::commonBackgroundColor());
        strip->resize(int(platform::Screen::width()), 10);
        table->setTableHeaderView(strip);
    }
    table->registerCell(m_look.cellId, m_look.makeCell);
    table->setDataSource(this);
    table->setDelegate(this);
    // The pull-down leaves a placeholder where it is.
    table->setRefreshHandler([this] { reloadFirstPage(); });
    m_listTableView = table;
}

void PagedListPage::refreshData()
{
    if (!m_listTableView)
        return;
    m_pager.refresh(m_listTableView);
}

void PagedListPage::clearAndReload()
{
    if (!m_listTableView)
        return;
    clearRows();
    // Follows clearRows directly, as the table would otherwise go on showing rows that the data no
    // longer has. The list then stays empty until the new reply, even if that request fails.
    m_listTableView->reloadData();
    refreshData();
}

void PagedListPage::reloadFirstPage()
{
    m_pager.reloadFirstPage();
}

void PagedListPage::reqForListDataWithParamer(const Params &paramer, bool isAdd)
{
    // requestParams works on a copy, so keys that a list adds do not end up in paramer.
    m_pager.send(requestParams(paramer, isAdd), isAdd,
                 [this, isAdd](uint status, const QString &msg, const QJsonValue &data) {
                     takeReply(isAdd, status, msg, data);
                 });
}

void PagedListPage::takeReply(bool isAdd, uint status, const QString &msg, const QJsonValue &data)
{
    // A failed load-more keeps the rows and only ends the loading state. A failed first page also
    // puts up the placeholder with the reply's message; the old rows are not cleared.
    if (status != 0) {
        QVPagedListLoader::endLoading(m_listTableView);
        if (!isAdd)
            showPlaceholder(true, msg);
        return;
    }
    // This is the size of this reply alone, not of the whole list, which is what the footer needs.
    const size_t received = takeRows(data[QStringLiteral("list")], isAdd);
    if (!isAdd)
        takeCounts(data);
    if (m_look.rowsBeforeFooter)
        m_listTableView->reloadData();
    // A full page means that more may follow: 20 rows keep load-more, 19 end it. A list of exactly
    // 40 takes a third request, which brings 0 rows and ends it.
    isShowTableViewFooterView(received >= size_t(QVPagedListLoader::kPageSize));
    // Tests the whole list, not this reply: an empty third page after 40 rows needs no
    // placeholder.
    if (rowCount() == 0)
        showPlaceholder(false, QString());
    if (!m_look.rowsBeforeFooter)
        m_listTableView->reloadData();
}

void PagedListPage::isShowTableViewFooterView(bool hasMore)
{
    m_pager.updateFooter(m_listTableView, hasMore, rowCount());
}

// A screen 800 high gives 800 - 88 - 83 - 44 - 47 = 538 on a notched phone; one 667 high without a
// notch gives 667 - 64 - 49 - 44 - 47 = 463.
double PagedListPage::unlaidHeight(bool) const
{
    // Below the navigation area, the tab bar, the orders tab's bar and the pager's.
    return platform::Screen::height() - (notchedPhone() ? 88 : 64) - (notchedPhone() ? 83 : 49) - 44 - 47;
}

void PagedListPage::showPlaceholder(bool failed, const QString &message)
{
    // A page that has not been laid out yet still covers the whole page.
    const bool unlaid = m_look.unlaidByHeight ? view()->height() < 1 : view()->width() < 1;
    if (unlaid) {
        view()->setFrame(0, 0, platform::Screen::width(), unlaidHeight(failed));
        // The table follows the new frame now, so the placeholder is put on a table that already
        // has a size.
        m_listTableView->setGeometry(view()->rect());
    }
    putPlaceholder(failed, message);
}

void PagedListPage::putPlaceholder(bool failed, const QString &message)
{
    // The placeholder's button may be pressed after the page is gone.
    QPointer<PagedListPage> self(this);
    QVPagedListLoader::showPlaceholder(m_listTableView, failed, message, [self] {
        if (self)
            self->reloadFromPlaceholder();
    });
}

void PagedListPage::reloadFromPlaceholder()
{
    m_pager.refresh(m_listTableView);
}

int PagedListPage::numberOfRowsInSection(platform::TableView *, int)
{
    return int(rowCount());
}

std::optional<double> PagedListPage::heightForRow(platform::TableView *, const platform::IndexPath &indexPath)
{
    // A row past the end takes no height, and rowHeight can index the rows without a check of its
    // own.
    if (indexPath.row < 0 || size_t(indexPath.row) >= rowCount())
        return 0.0;
    return rowHeight(size_t(indexPath.row));
}

void PagedListPage::didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    // The same bounds check lets openRow rely on the row being there.
    if (indexPath.row < 0 || size_t(indexPath.row) >= rowCount())
        return;
    openRow(size_t(indexPath.row));
}

void PagedListPage::push(platform::ViewController *vc)
{
    // vc is either handed to the stack or deleted here, so it does not leak when there is no
    // stack.
    if (auto *nav = navigationController())
        nav->pushViewController(vc, true);
    else
        delete vc;
}
