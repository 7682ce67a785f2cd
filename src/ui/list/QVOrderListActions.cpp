/*
 * Runs the order requests of a list page and shows their progress and outcome over the page's
 * view. send keeps a key in the page's set from the request until its reply, which blocks a repeat
 * in between, and calls done only on status 0. continuePay first fetches the payment
 * configuration, keeps the open channels and hands them with the order's data to a sheet it
 * presents.
 */
#include "ui/list/QVOrderListActions.h"

#include "core/services/QVPayTypeItem.h"
#include "platform/ui/ViewController.h"
#include "ui/UIViewQVHUD.h"
#include "ui/pay/QVCoutinusPayAlertController.h"

namespace {
constexpr double kToast = 2.0;
}

namespace QVOrderListActions {

void send(RequestScope &requests, platform::ViewController *page, QSet<QString> &inFlight,
          const QString &loading, const QString &method, const Params &params, const QString &success,
          std::function<void()> done)
{
    QStringList key{method};
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        key << it.key() << it.value();
    // The zero character keeps the parts apart: "ab" with "c" and "a" with "bc" would both read
    // "abc" if simply joined.
    const QString action = key.join(QChar(0));
    if (inFlight.contains(action))
        return;
    inFlight.insert(action);
    QVHUD::qv_showVIZMessage(page->view(), loading);
    // The scope goes with the page, and the set with it: the reply finds both alive.
    requests.send(method, params,
                  [page, &inFlight, action, success,
                   done = std::move(done)](uint status, int, const QString &msg, const QJsonValue &) {
                      // Taken out before the status is looked at, so a failed action can be sent
                      // again, and done may itself start the same action.
                      inFlight.remove(action);
                      if (status != 0) {
                          QVHUD::qv_showError(page->view(), msg, kToast);
                          return;
                      }
                      QVHUD::qv_showMessage(page->view(), success, kToast);
                      done();
                  });
}

void continuePay(RequestScope &requests, platform::ViewController *page, uint orderType,
                 const QString &payAmount, const QString &orderId, std::function<void()> finished)
{
    QVHUD::qv_showActivity(page->view());
    requests.send(
        QStringLiteral("vm.basic.payCfg"), {},
        [page, orderType, payAmount, orderId,
         finished = std::move(finished)](uint status, int, const QString &msg, const QJsonValue &data) {
            if (status != 0) {
                QVHUD::qv_showError(page->view(), msg, kToast);
                return;
            }
            QVHUD::qv_hideHUD(page->view());
            std::vector<std::shared_ptr<QVPayTypeItem>> open;
            for (const auto &p : QVPayTypeItem::jsonMapper().listFromJson(data[QStringLiteral("pay_cfg")]))
                if (p->isOpen()) {
                    // The list is still empty only for the first open channel. With closed, open,
                    // open in the reply, the second entry is selected and the third is not.
                    p->setIsSelected(open.empty());
                    open.push_back(p);
                }
            auto *sheet = new QVCoutinusPayAlertController;
            sheet->setOrderType(orderType);
            sheet->setPayAmount(payAmount);
            sheet->setOrderId(orderId);
            sheet->setPayList(open);
            // The callback goes to the sheet, not run here: presenting the sheet does not mean the
            // order is paid.
            sheet->finishPayBlock = finished;
            page->presentViewController(sheet, false);
        });
}

} // namespace QVOrderListActions
