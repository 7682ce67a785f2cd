/*
 * Writes account records through the DB helper and reads them back with its two selects, one for
 * the row flagged as logged in and one for the latest login time whatever the flag. sample()
 * builds a filled record and expectSameRow() compares it field by field, so a column that is
 * missing or bound in the wrong place shows up. The tests count on a table without rows at their
 * start: a leftover row could win either select.
 */
#include "core/account/QVAccountDBHelper.h"
#include "core/account/QVDatabaseManager.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The five order counters run from 1 to 5, so two of them swapped in a statement cannot pass
// unnoticed.
QVAccount sample(qint32 uid, qint32 isLogin, qint64 loginTime)
{
    QVAccount a;
    a.uid = uid;
    a.realName = QStringLiteral("张三");
    // The quote would end a string literal if the value were pasted into the SQL text instead of
    // bound to it.
    a.nickName = QStringLiteral("球友'); DROP TABLE AccountTable; --");
    a.gender = 2;
    a.phone = QStringLiteral("13800138000");
    a.avatarUrl = QStringLiteral("http://127.0.0.1/a.png");
    a.sessionId = QStringLiteral("s-%1").arg(uid);
    a.userLevelName = QStringLiteral("初级");
    a.balance = QStringLiteral("12.50");
    a.paymentName = QStringLiteral("支付宝");
    a.totalNum = 10;
    a.winNum = 6;
    a.winRate = QStringLiteral("60%");
    a.waitPayNum = 1;
    a.notStartNum = 2;
    a.playingNum = 3;
    a.waitEvaluateNum = 4;
    a.refundNum = 5;
    // Set to true so that reading back false proves the field is not stored.
    a.isAuth = true;
    a.loginTime = loginTime;
    a.isLogin = isLogin;
    return a;
}

// Leaves out isAuth, which does not survive storage. A new stored column needs a line here and a
// value in sample(), or its loss goes unnoticed.
void expectSameRow(const QVAccount &a, const QVAccount &b)
{
    EXPECT_EQ(a.uid, b.uid);
    EXPECT_EQ(a.realName, b.realName);
    EXPECT_EQ(a.nickName, b.nickName);
    EXPECT_EQ(a.gender, b.gender);
    EXPECT_EQ(a.phone, b.phone);
    EXPECT_EQ(a.avatarUrl, b.avatarUrl);
    EXPECT_EQ(a.sessionId, b.sessionId);
    EXPECT_EQ(a.userLevelName, b.userLevelName);
    EXPECT_EQ(a.balance, b.balance);
    EXPECT_EQ(a.paymentName, b.paymentName);
    EXPECT_EQ(a.totalNum, b.totalNum);
    EXPECT_EQ(a.winNum, b.winNum);
    EXPECT_EQ(a.winRate, b.winRate);
    EXPECT_EQ(a.waitPayNum, b.waitPayNum);
    EXPECT_EQ(a.notStartNum, b.notStartNum);
    EXPECT_EQ(a.playingNum, b.playingNum);
    EXPECT_EQ(a.waitEvaluateNum, b.waitEvaluateNum);
    EXPECT_EQ(a.refundNum, b.refundNum);
    EXPECT_EQ(a.loginTime, b.loginTime);
    EXPECT_EQ(a.isLogin, b.isLogin);
}

TEST(AccountTable, FirstUseCreatesAnOwnerOnlyFileWithNoSession)
{
    // Must come before the file checks, as this first query is what makes the database file
    // appear.
    EXPECT_EQ(QVAccountDBHelper::selectLoginAccount(), nullptr);
    const QFileInfo file(QVDatabaseManager::sharedManager().commonDatabasePath());
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.fileName(), QStringLiteral("CommonDB"));
    // Keeps only the group and other read and write bits; the result has to be empty, whatever the
    // owner may do.
    EXPECT_EQ(file.permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    const QFileInfo folder(file.absolutePath());
    // On a folder the execute bit is the right to enter it, so it is checked for others along with
    // reading.
    EXPECT_EQ(folder.permissions() & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup),
              QFile::Permissions());
}

TEST(AccountTable, RowRoundTripsAndReplaceChangesAllColumnsButNeverStoresIsAuth)
{
    const QVAccount first = sample(7, 1, 1000);
    ASSERT_TRUE(QVAccountDBHelper::insertOrReplaceAccount(first));
    QVAccountPtr read = QVAccountDBHelper::selectLoginAccount();
    ASSERT_NE(read, nullptr);
    expectSameRow(*read, first); // the text that looks like SQL is only text
    EXPECT_FALSE(read->isAuth);

    // Same uid, so the row is replaced and not added. With the flag now 0, the login select finds
    // nothing while the last-login select still returns the row.
    QVAccount replaced = sample(7, 0, 2000);
    replaced.nickName = QStringLiteral("新名字");
    // QString treats null and empty as equal, so the comparison holds whichever of the two comes
    // back.
    replaced.sessionId = QString();
    ASSERT_TRUE(QVAccountDBHelper::insertOrReplaceAccount(replaced));
    EXPECT_EQ(QVAccountDBHelper::selectLoginAccount(), nullptr);
    read = QVAccountDBHelper::selectLastLoginAccount();
    ASSERT_NE(read, nullptr);
    expectSameRow(*read, replaced);
}

TEST(AccountTable, UpdateWritesElevenColumnsOfTheRecordsOwnRow)
{
    ASSERT_TRUE(QVAccountDBHelper::insertOrReplaceAccount(sample(7, 1, 1000)));
    // Phone, session, login time and flag stay at their defaults. If the update wrote them, the
    // stored ones would be lost and the comparison below would fail.
    QVAccount fresh;
    fresh.uid = 7;
    fresh.avatarUrl = QStringLiteral("http://127.0.0.1/b.png");
    fresh.nickName = QStringLiteral("改名");
    fresh.gender = 1;
    fresh.realName = QStringLiteral("李四");
    fresh.balance = QStringLiteral("0.00");
    fresh.paymentName = QStringLiteral("微信");
    fresh.totalNum = 20;
    fresh.winNum = 11;
    fresh.winRate = QStringLiteral("55%");
    fresh.waitPayNum = 9;
    fresh.notStartNum = 8;
    // Differs from the stored 3 but is not carried into expected: the update leaves playingNum
    // alone, and the same goes for userLevelName.
    fresh.playingNum = 99;
    fresh.userLevelName = QStringLiteral("高级");
    ASSERT_TRUE(QVAccountDBHelper::updateAccountInfo(fresh));

    QVAccount expected = sample(7, 1, 1000);
    expected.avatarUrl = fresh.avatarUrl;
    expected.nickName = fresh.nickName;
    expected.gender = 1;
    expected.realName = fresh.realName;
    expected.balance = fresh.balance;
    expected.paymentName = fresh.paymentName;
    expected.totalNum = 20;
    expected.winNum = 11;
    expected.winRate = fresh.winRate;
    expected.waitPayNum = 9;
    expected.notStartNum = 8;
    expectSameRow(*QVAccountDBHelper::selectLoginAccount(), expected);

    // A reply without "guid" (uid 0) matches no row.
    fresh.uid = 0;
    fresh.nickName = QStringLiteral("无主");
    // True says that the statement ran, not that a row changed; the next check shows the row as it
    // was.
    EXPECT_TRUE(QVAccountDBHelper::updateAccountInfo(fresh));
    EXPECT_EQ(QVAccountDBHelper::selectLoginAccount()->nickName, QStringLiteral("改名"));
}

TEST(AccountTable, LoggedInRowIsTheLowestUidWithTheFlag)
{
    // The rows are uid 30 (flag 1, time 3), 20 (flag 0, time 9) and 10 (flag 1, time 1). Of the
    // flagged 30 and 10 the lower uid wins, although it logged in earlier and was inserted last.
    // Time 9 makes 20 the last login, although it is signed out.
    ASSERT_TRUE(QVAccountDBHelper::insertOrReplaceAccount(sample(30, 1, 3)));
    ASSERT_TRUE(QVAccountDBHelper::insertOrReplaceAccount(sample(20, 0, 9)));
    ASSERT_TRUE(QVAccountDBHelper::insertOrReplaceAccount(sample(10, 1, 1)));
    EXPECT_EQ(QVAccountDBHelper::selectLoginAccount()->uid, 10);
    EXPECT_EQ(QVAccountDBHelper::selectLastLoginAccount()->uid, 20);
    QVDatabaseManager::closeUserTableDatabase(); // nothing open: no effect
    EXPECT_EQ(QVAccountDBHelper::selectLoginAccount()->uid, 10);
}

} // namespace
