#pragma once

#include "core/util/QVJsonMapper.h"

#include <QString>
#include <memory>

// The signed-in user's record: filled from the server's user record and kept as one row
// per user in "AccountTable" (see QVAccountDBHelper). A uid of 1 or more is a user.
class QVAccount {
public:
    qint32 uid = 0;
    QString realName;
    QString nickName;
    quint64 gender = 0; // 1 male, 2 female
    QString phone;
    QString avatarUrl;
    QString sessionId;
    QString userLevelName;
    QString balance;
    QString paymentName;
    qint32 totalNum = 0;
    qint32 winNum = 0;
    QString winRate;
    qint32 waitPayNum = 0;
    qint32 notStartNum = 0;
    qint32 playingNum = 0;
    qint32 waitEvaluateNum = 0;
    qint32 refundNum = 0;
    bool isAuth = false; // kept in memory only
    qint64 loginTime = 0;
    qint32 isLogin = 0;

    // The server's keys: "guid", "real_name", "nickname" …; gender, isAuth, loginTime and
    // isLogin by their own names.
    static const QVJsonMapper<QVAccount> &jsonMapper();
};

using QVAccountPtr = std::shared_ptr<QVAccount>;
