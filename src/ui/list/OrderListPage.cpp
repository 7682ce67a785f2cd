/*
 * Carries out what the cards of an order list ask for: a confirmation, an action's request, or a
 * payment. The three are separate steps that a subclass combines. Both kinds of request go through
 * m_requests, and a success ends in refreshData, so changed orders come from a new reply rather
 * than from edits to the rows.
 */
#include "ui/list/OrderListPage.h"

#include "platform/ui/AlertController.h"
#include "ui/QVAlertControllerCommonStyle.h"
#include "ui/list/QVOrderListActions.h"

OrderListPage::OrderListPage(Look look, bool actAfterDismissal, QObject *parent)
    : PagedListPage(std::move(look), parent), m_actAfterDismissal(actAfterDismissal)
{
}

void OrderListPage::reportCounts(int unpaid, int notStart, int underway, int toEvaluate)
{
    // The block is empty until a pager sets it, and calling an empty std::function throws.
    if (updateCategoryCountBlock)
        updateCategoryCountBlock(unpaid, notStart, underway, toEvaluate);
}

void OrderListPage::confirm(const QString &title, const QString &info, const QString &left,
                            const QString &right, std::function<void()> action)
{
    // The dialog's handlers may run after the page is gone, so they hold a guarded pointer.
    QPointer<OrderListPage> self(this);
    const bool wait = m_actAfterDismissal;
    platform::AlertController *ctl = CommonStyle::factoryConfirmViewWithTitle(
        title, info, left,
        [self](platform::Button *) {
            if (self && self->presentedViewController())
                self->presentedViewController()->dismissViewController(true);
        },
        right,
        [self, action, wait](platform::Button *) {
            if (!self)
                return;
            auto *shown = self->presentedViewController();
            // When waiting, action runs from the dismissal's completion and the page is checked
            // again, as it may go in the meantime. Otherwise the dismissal is started and action
            // follows in the same call. With no dialog showing, action runs directly in both
            // modes.
            if (shown && wait) {
                shown->dismissViewController(true, [self, action] {
                    if (self)
                        action();
                });
                return;
            }
            if (shown)
                shown->dismissViewController(true);
            action();
        });
    ctl->setObjectName(QStringLiteral("confirmAlert"));
    presentViewController(ctl, true);
}

void OrderListPage::sendAction(const QString &loading, const QString &method, const Params &params,
                               const QString &success)
{
    QVOrderListActions::send(m_requests, this, m_actionsInFlight, loading, method, params, success,
                             [this] { refreshData(); });
}

void OrderListPage::continuePay(uint orderType, const QString &payAmount, const QString &orderId)
{
    // The page may be closed before the payment ends; the reload is then skipped.
    QPointer<OrderListPage> self(this);
    QVOrderListActions::continuePay(m_requests, this, orderType, payAmount, orderId, [self] {
        if (self)
            self->refreshData();
    });
}
