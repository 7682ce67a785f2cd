/*
 * Adds to the pay-flow fixture what the order list tests need: opening a list page, feeding it
 * made-up orders and finding a card, order or dialog on it. A test normally installs its answers
 * first, opens the page, then waits with settle() before it looks at rows. The page's count
 * callback writes into the fixture, so what the page reported can be compared afterwards.
 */
#pragma once

#include "booking/PayTestSupport.h"
#include "orders/QVAllOrderContainerController.h"
#include "orders/list/QVCourtOrderListCell.h"
#include "orders/list/QVCourtOrderListController.h"
#include "platform/ui/AlertController.h"
#include "ui/WPPlaceholderContainer.h"
#include "ui/pay/QVCoutinusPayAlertController.h"

#include <QJsonArray>

namespace orders_test {

constexpr qint64 kFixtureUser = 10001;
inline const QString kList = QStringLiteral("vm.place.getUserOrderList");

// Ids count up from 900000, so i = 4 gives "900004". The times are 7200 seconds apart, a two-hour
// booking. The state name stays the same whatever state is passed, so only the number changes.
inline QJsonObject fakeOrder(int i, int state = 3)
{
    return QJsonObject{{"order_id", QString::number(900000 + i)},
                       {"order_state", state},
                       {"order_state_name", "待使用"},
                       {"place_name", "1号场"},
                       {"start_time", "1772503200"},
                       {"end_time", "1772510400"}};
}

// Orders tests: the in-process server with the fixture user, a window and a nav stack.
class OrdersTest : public booking_test::PayFlowTest {
protected:
    QVCourtOrderListController *openList(uint type)
    {
        openWindow();
        auto *page = new QVCourtOrderListController;
        page->setListType(type);
        // Set before the push, so counts from the very first reply are recorded too. The callback
        // captures the fixture, which must therefore outlive the page.
        page->updateCategoryCountBlock = [this](int a, int b, int c, int d) {
            counts.push_back({a, b, c, d});
        };
        nav->pushViewController(page, false);
        vesmar::test::pumpEvents();
        return page;
    }
    // A list method that answers n made-up orders (and statistics 1, 2, 3, 4).
    void answerOrders(int n)
    {
        // The count is captured by value, since the handler runs after this function has returned.
        // The request is not read: a second page would bring the same n ids again.
        server.setHandler(kList, [n](const devserver::Request &) {
            QJsonArray list;
            for (int i = 0; i < n; ++i)
                list.append(fakeOrder(i));
            return devserver::Reply::ok(
                QJsonObject{{"list", list},
                            {"statistics", QJsonObject{{"place_order_num_nopay", 1},
                                                       {"place_order_num_nostart", 2},
                                                       {"place_order_num_underway", 3},
                                                       {"place_order_num_evaluate", 4}}}});
        });
    }
    // Tells only that the requests reached the server; the page may not have handled the replies
    // yet. Use settle() before looking at rows.
    bool waitForList(int calls)
    {
        return vesmar::test::pumpUntil([&] { return server.requestCount(kList) >= calls; });
    }
    // Waits until the page has applied n list replies.
    bool settle(QVCourtOrderListController *page, int n)
    {
        return vesmar::test::pumpUntil([&] { return page->appliedReplies() >= n; });
    }
    // Asks the page itself for the cell and not the table, so the row need not be scrolled into
    // view. Null if the order is not among the loaded rows.
    QVCourtOrderListCell *card(QVCourtOrderListController *page, const QString &orderId)
    {
        const auto &rows = page->dataList();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->orderId() == orderId)
                return vesmar::test::ownedCell<QVCourtOrderListCell>(
                    page->cellForRow(page->listTableView(), platform::IndexPath{0, int(i)}), page->view());
        return nullptr;
    }
    bool hasOrder(QVCourtOrderListController *page, const QString &orderId)
    {
        for (const auto &o : page->dataList())
            if (o->orderId() == orderId)
                return true;
        return false;
    }
    // Reads only what the page itself presents; an alert presented by the navigation stack is not
    // found here.
    platform::AlertController *dialog(platform::ViewController *page)
    {
        return qobject_cast<platform::AlertController *>(page->presentedViewController());
    }
    // One entry for each callback, in order of arrival.
    std::vector<std::array<int, 4>> counts;
};

} // namespace orders_test
