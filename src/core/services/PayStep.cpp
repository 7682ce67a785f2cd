#include "core/services/PayStep.h"

void PayStep::run(int payType, bool weChatReady, const QJsonObject &payInfo, const Branches &branches)
{
    switch (payType) {
    case 1:
        weChatReady ? branches.weChat() : branches.missing();
        break;
    case 2: {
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
