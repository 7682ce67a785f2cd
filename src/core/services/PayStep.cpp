/*
 * Picks the branch for a pay type and, separately, starts a WeChat or Alipay payment through the
 * shared pay manager.
 */
#include "core/services/PayStep.h"

#include "core/services/QVPayManager.h"

void PayStep::run(int payType, bool weChatReady, const QJsonObject &payInfo, const Branches &branches)
{
    // Only the chosen branch is called, and it must be set: calling an empty std::function throws.
    switch (payType) {
    case 1:
        weChatReady ? branches.weChat() : branches.missing();
        break;
    case 2: {
        // A missing or non-text "response" becomes an empty string, so it ends in missing()
        // instead of reaching alipay().
        const QString order = payInfo.value(QStringLiteral("response")).toString();
        order.isEmpty() ? branches.missing() : branches.alipay(order);
        break;
    }
    case 3:
        branches.balance();
        break;
    default:
        branches.other();
    }
}

void PayStep::payWithWeChat(QObject *context, const QJsonObject &paramer, const QString &pendingOrderId,
                            std::function<void()> done, std::function<void(const QString &msg)> failed)
{
    auto &pay = QVPayManager::sharedPayManager();
    // Handlers go in before the payment starts, so that even an immediate outcome finds them.
    pay.setPayCompletionHandler(context, std::move(done), std::move(failed));
    pay.wxPayWithWxParamer(paramer, QJsonValue(pendingOrderId));
}

void PayStep::payWithAlipay(QObject *context, const QString &order, const QString &pendingOrderId,
                            std::function<void()> done, std::function<void(const QString &msg)> failed)
{
    auto &pay = QVPayManager::sharedPayManager();
    pay.setPayCompletionHandler(context, std::move(done), std::move(failed));
    pay.aliPayWithOrder(order, QJsonValue(pendingOrderId));
}
