/*
 * Ties the account's fields to the server's JSON keys in one shared mapper, which QVAccountManager
 * uses both for the sign-in reply and for the profile refresh.
 */
#include "core/account/QVAccount.h"

const QVJsonMapper<QVAccount> &QVAccount::jsonMapper()
{
    using A = QVAccount;
    // Built on the first call only; C++ makes that initialisation thread-safe. In each line the
    // first text is the field's own name and the braces hold the server's key, and the two can
    // differ widely: balance is read from "overage", playingNum from "conduct_num" and refundNum
    // from "quit_num". Renaming a field must therefore leave the key alone.
    static const auto m = QVJsonMapper<A>()
                              .field("uid", &A::uid, {"guid"})
                              .field("realName", &A::realName, {"real_name"})
                              .field("nickName", &A::nickName, {"nickname"})
                              .field("gender", &A::gender, {"gender"})
                              .field("phone", &A::phone, {"phone"})
                              .field("avatarUrl", &A::avatarUrl, {"head_url"})
                              .field("sessionId", &A::sessionId, {"session_id"})
                              .field("userLevelName", &A::userLevelName, {"user_level_name"})
                              .field("balance", &A::balance, {"overage"})
                              .field("paymentName", &A::paymentName, {"payment_name"})
                              .field("totalNum", &A::totalNum, {"total_num"})
                              .field("winNum", &A::winNum, {"win_num"})
                              .field("winRate", &A::winRate, {"win_rate"})
                              .field("waitPayNum", &A::waitPayNum, {"wait_pay_num"})
                              .field("notStartNum", &A::notStartNum, {"not_start_num"})
                              .field("playingNum", &A::playingNum, {"conduct_num"})
                              .field("waitEvaluateNum", &A::waitEvaluateNum, {"wait_assess_num"})
                              .field("refundNum", &A::refundNum, {"quit_num"})
                              .field("isAuth", &A::isAuth, {"isAuth"})
                              .field("loginTime", &A::loginTime, {"loginTime"})
                              .field("isLogin", &A::isLogin, {"isLogin"});
    // The reference stays valid after the call, since the mapper is static. At sign-in, isLogin
    // and loginTime are set again after mapping, whatever the reply held.
    return m;
}
