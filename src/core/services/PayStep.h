#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>

// The pay-type switch the pay pages share: what the chosen type does with the server's
// reply once the order stands. Each branch runs at once, on the caller's thread.
namespace PayStep {

struct Branches {
    std::function<void()> weChat;                     // its payment data is there
    std::function<void(const QString &order)> alipay; // the order text Alipay pays
    std::function<void()> balance;                    // paid from the balance: finished
    std::function<void()> missing;                    // the chosen app has nothing to pay
    std::function<void()> other;                      // no known type
};

// payType as the pay list gives it (1 WeChat, 2 Alipay, 3 balance); weChatReady says
// whether the reply carries WeChat's payment; payInfo holds Alipay's "response".
void run(int payType, bool weChatReady, const QJsonObject &payInfo, const Branches &branches);

// Hands the payment to WeChat (its paramer) or Alipay (its order text) for the pending order;
// the outcome comes back once to done or failed, while context lives.
void payWithWeChat(QObject *context, const QJsonObject &paramer, const QString &pendingOrderId,
                   std::function<void()> done, std::function<void(const QString &msg)> failed);
void payWithAlipay(QObject *context, const QString &order, const QString &pendingOrderId,
                   std::function<void()> done, std::function<void(const QString &msg)> failed);

} // namespace PayStep
