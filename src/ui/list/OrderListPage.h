#pragma once

#include "core/link/RequestScope.h"
#include "ui/list/PagedListPage.h"

#include <QPointer>
#include <QSet>
#include <functional>

// A list page of an order pager: it reports the four per-state counts of every
// list-replacing reply and carries out what the cards ask for (confirmation, the action's
// request and toast, the continue-pay sheet). OrderListPageOf wires its cards.
class OrderListPage : public PagedListPage {
    Q_OBJECT
public:
    std::function<void(int unpaid, int notStart, int underway, int toEvaluate)> updateCategoryCountBlock;
    using PagedListPage::clearAndReload;

protected:
    // actAfterDismissal: a confirmed action starts once the dialog is gone, not as it goes.
    OrderListPage(Look look, bool actAfterDismissal, QObject *parent);

    void reportCounts(int unpaid, int notStart, int underway, int toEvaluate);
    // A dialog whose left button closes it and whose right one closes it and runs action.
    void confirm(const QString &title, const QString &info, const QString &left, const QString &right,
                 std::function<void()> action);
    // Loading, the request, its toast, and on success the first page again.
    void sendAction(const QString &loading, const QString &method, const Params &params,
                    const QString &success);
    // The continue-pay sheet over the open pay channels; a payment reloads the first page.
    void continuePay(uint orderType, const QString &payAmount, const QString &orderId);

private:
    bool m_actAfterDismissal;
    QSet<QString> m_actionsInFlight; // before the scope, so it outlives every reply
    RequestScope m_requests;
};

// The cards of an order list page: one Cell per Item, whose countdown end reloads the
// first page and whose buttons reach handleAction.
template <class Item, class Cell> class OrderListPageOf : public PagedListPageOf<Item, OrderListPage> {
public:
    using OrderPtr = std::shared_ptr<Item>;

    virtual void handleAction(const OrderPtr &order, int code) = 0;

    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override
    {
        auto *cell = static_cast<Cell *>(tableView->dequeueReusableCell(this->cellId()));
        cell->setObjectName(this->cardName(indexPath.row));
        if (indexPath.row >= 0 && size_t(indexPath.row) < this->rowCount())
            cell->configList(this->itemAt(indexPath.row));
        QPointer<OrderListPageOf> self(this);
        cell->timeCountDoneBlock = [self] {
            if (self)
                self->reloadFirstPage();
        };
        cell->clickOperateBtnBlock = [self](const OrderPtr &order, int code) {
            if (self)
                self->handleAction(order, code);
        };
        return cell;
    }

protected:
    using PagedListPageOf<Item, OrderListPage>::PagedListPageOf;
    double rowHeight(size_t row) const override { return Cell::heightForOrder(this->dataList()[row]); }
};
