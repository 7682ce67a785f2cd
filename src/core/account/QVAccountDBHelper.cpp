/*
 * Stores and loads account records in "AccountTable". Each statement asks QVDatabaseManager for
 * the connection and gives up at once if it is not open. Values are bound and read by position, so
 * the column list, the placeholders, the bind lists and the reader have to agree on one order.
 */
#include "core/account/QVAccountDBHelper.h"

#include "core/account/QVDatabaseManager.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// This order is a contract: accountFromQuery reads by it and insertOrReplaceAccount binds by it. A
// column added or moved here needs the same change in both, and a new one also needs another "?"
// in the insert.
const QString kColumns = QStringLiteral(
    "uid, realName, nickName, gender, phone, avatarUrl, sessionId, userLevelName, balance, paymentName, "
    "totalNum, winNum, winRate, waitPayNum, notStartNum, playingNum, waitEvaluateNum, refundNum, "
    "loginTime, isLogin");

// NULL for an empty text would read back the same; keep "" so a row round-trips exactly.
QVariant text(const QString &s)
{
    // Qt binds a null QString as SQL NULL, so only that case is swapped for an empty, non-null
    // string; other text passes unchanged.
    return s.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(s);
}

QVAccountPtr accountFromQuery(const QSqlQuery &q)
{
    auto a = std::make_shared<QVAccount>();
    // The index runs through kColumns, from 0 for uid to 19 for isLogin, so the lines below cannot
    // be reordered freely. isAuth has no column and keeps its default of false.
    int i = 0;
    a->uid = q.value(i++).toInt();
    a->realName = q.value(i++).toString();
    a->nickName = q.value(i++).toString();
    a->gender = q.value(i++).toULongLong();
    a->phone = q.value(i++).toString();
    a->avatarUrl = q.value(i++).toString();
    a->sessionId = q.value(i++).toString();
    a->userLevelName = q.value(i++).toString();
    a->balance = q.value(i++).toString();
    a->paymentName = q.value(i++).toString();
    a->totalNum = q.value(i++).toInt();
    a->winNum = q.value(i++).toInt();
    a->winRate = q.value(i++).toString();
    a->waitPayNum = q.value(i++).toInt();
    a->notStartNum = q.value(i++).toInt();
    a->playingNum = q.value(i++).toInt();
    a->waitEvaluateNum = q.value(i++).toInt();
    a->refundNum = q.value(i++).toInt();
    a->loginTime = q.value(i++).toLongLong();
    a->isLogin = q.value(i++).toInt();
    return a;
}

// The tail becomes part of the SQL text as it stands, so it must remain a fixed clause, as both
// callers pass. A closed database, a failed statement and an empty result all give nullptr.
QVAccountPtr selectOne(const QString &tail)
{
    QSqlDatabase db = QVDatabaseManager::commonTableOfAccount();
    if (!db.isOpen())
        return nullptr;
    // Naming the connection keeps the query off Qt's default one. After exec the query stands
    // before the first row, so next() is needed to reach it as well as to learn whether there is
    // one.
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("SELECT %1 FROM AccountTable %2").arg(kColumns, tail)) || !q.exec() ||
        !q.next())
        return nullptr;
    return accountFromQuery(q);
}

} // namespace

bool QVAccountDBHelper::insertOrReplaceAccount(const QVAccount &a)
{
    QSqlDatabase db = QVDatabaseManager::commonTableOfAccount();
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("INSERT OR REPLACE INTO AccountTable (%1) VALUES "
                                  "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(kColumns)))
        return false;
    // One value per placeholder, 20 in all, in the order of kColumns; a swapped pair would land in
    // the wrong columns.
    for (const QVariant &v : {QVariant(a.uid),
                              text(a.realName),
                              text(a.nickName),
                              QVariant(qulonglong(a.gender)),
                              text(a.phone),
                              text(a.avatarUrl),
                              text(a.sessionId),
                              text(a.userLevelName),
                              text(a.balance),
                              text(a.paymentName),
                              QVariant(a.totalNum),
                              QVariant(a.winNum),
                              text(a.winRate),
                              QVariant(a.waitPayNum),
                              QVariant(a.notStartNum),
                              QVariant(a.playingNum),
                              QVariant(a.waitEvaluateNum),
                              QVariant(a.refundNum),
                              QVariant(qlonglong(a.loginTime)),
                              QVariant(a.isLogin)})
        q.addBindValue(v);
    return q.exec();
}

bool QVAccountDBHelper::updateAccountInfo(const QVAccount &a)
{
    QSqlDatabase db = QVDatabaseManager::commonTableOfAccount();
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    // Phone, session, level name, the other counters, loginTime and isLogin are not named here, so
    // a profile refresh leaves their stored values alone.
    if (!q.prepare(
            QStringLiteral("UPDATE AccountTable SET avatarUrl = ?, nickName = ?, gender = ?, realName = ?, "
                           "balance = ?, paymentName = ?, totalNum = ?, winNum = ?, winRate = ?, "
                           "waitPayNum = ?, notStartNum = ? WHERE uid = ?")))
        return false;
    // The order is that of the SET clause, not of kColumns, with uid last for the WHERE.
    for (const QVariant &v :
         {text(a.avatarUrl), text(a.nickName), QVariant(qulonglong(a.gender)), text(a.realName),
          text(a.balance), text(a.paymentName), QVariant(a.totalNum), QVariant(a.winNum), text(a.winRate),
          QVariant(a.waitPayNum), QVariant(a.notStartNum), QVariant(a.uid)})
        q.addBindValue(v);
    // True means that the statement ran. An UPDATE that matches no row also succeeds, and it
    // inserts nothing.
    return q.exec();
}

QVAccountPtr QVAccountDBHelper::selectLoginAccount()
{
    return selectOne(QStringLiteral("WHERE isLogin = 1 AND uid >= 1 ORDER BY uid LIMIT 1"));
}

QVAccountPtr QVAccountDBHelper::selectLastLoginAccount()
{
    // isLogin is not tested here, so this also finds a user who has signed out: exitAccount keeps
    // the row and its loginTime.
    return selectOne(QStringLiteral("ORDER BY loginTime DESC LIMIT 1"));
}
