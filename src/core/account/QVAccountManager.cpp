/*
 * Holds the one current account of the process and takes it through sign-in, restart, refresh and
 * sign-out. It is set from a sign-in reply or from the stored row, refreshed in place from the
 * server, and on exit marked as signed out, stored and dropped. The static methods work on the
 * same singleton, which also keeps the ball and date lists. Home page and level replies go to the
 * user defaults.
 */
#include "core/account/QVAccountManager.h"

#include "core/account/QVAccountDBHelper.h"
#include "core/account/QVDatabaseManager.h"
#include "core/account/QVMemberLevelItem.h"
#include "core/account/QVNotificationNames.h"
#include "core/link/QVLoginHelper.h"
#include "core/link/QVMessageParserManager.h"
#include "core/link/QVUdpConfig.h"
#include "core/util/QVCurrentUser.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QtDebug>
#include <cmath>

namespace {
// A static inside a function exists from its first use, whatever the order in which other statics
// start up. It is empty until one is set, so it is tested before each call.
std::function<void(const QString &)> &userIdentifierSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}
} // namespace

QVAccountManager &QVAccountManager::sharedAccountManager()
{
    // As it is never deleted, the reply handler of the profile refresh can hold a plain reference
    // to it.
    static QVAccountManager *manager = new QVAccountManager; // lives for the process
    return *manager;
}

QVAccountManager::QVAccountManager()
{
    // The account is looked up on each call, so the uid follows sign-in and sign-out, with 0 for
    // nobody. The provider must not be called while this constructor runs, since it would enter
    // the initialisation of the singleton a second time.
    QVCurrentUser::setUidProvider([] {
        const QVAccountPtr a = sharedAccountManager().m_account;
        return a ? int(a->uid) : 0;
    });
}

void QVAccountManager::setUserIdentifierSink(std::function<void(const QString &)> sink)
{
    userIdentifierSink() = std::move(sink);
}

QVAccountPtr QVAccountManager::currentAccount()
{
    // Callers share the record itself, so they see the changes a later refresh or sign-out makes
    // to it.
    return sharedAccountManager().m_account;
}

bool QVAccountManager::isLogin()
{
    const QVAccountPtr a = currentAccount();
    return a && a->uid >= 1;
}

bool QVAccountManager::configLoginAccount()
{
    QVAccountPtr stored = QVAccountDBHelper::selectLoginAccount();
    // With no usable stored user the current account is left as it was.
    if (!stored || stored->uid < 1)
        return false;
    sharedAccountManager().m_account = std::move(stored);
    return true;
}

bool QVAccountManager::setupAccountInfo(const QJsonValue &data)
{
    QVAccountPtr account = QVAccount::jsonMapper().fromJson(data);
    // A reply that maps to nobody is a failed login: nothing becomes current or stored.
    if (!account || account->uid < 1 || account->sessionId.isEmpty()) {
        qCWarning(lcCore, "登录成功解析用户信息错误！"); // the reply itself carries the session: never logged
        if (userIdentifierSink())
            userIdentifierSink()(QStringLiteral("0"));
        return false;
    }
    // Set after mapping so that they override the reply. selectLoginAccount finds the row by
    // isLogin and selectLastLoginAccount by loginTime.
    account->isLogin = 1;
    // loginTime is a whole number, so the fraction is cut off: 1700.9 becomes 1700.
    account->loginTime = qint64(std::floor(platform::Clock::now()));
    sharedAccountManager().m_account = account;
    QVAccountDBHelper::insertOrReplaceAccount(*account);
    if (userIdentifierSink())
        userIdentifierSink()(QString::number(account->uid));
    return true;
}

void QVAccountManager::reqCurrentUserInfoComplicationBlock(std::function<void()> completion)
{
    QVAccountManager &self = sharedAccountManager();
    const QVAccountPtr asked = self.m_account;
    // With nobody signed in, the completion runs before this method returns, so callers must be
    // ready for it at once.
    if (!asked || asked->uid < 1) {
        if (completion)
            completion();
        return;
    }
    // Copied now because the record is shared and could change before the reply arrives.
    const qint32 uid = asked->uid;
    Params p{{QStringLiteral("uid"), QString::number(uid)}, {QStringLiteral("is_all"), QStringLiteral("1")}};
    self.m_requests.send(
        QStringLiteral("vm.Member.User.getUserInfo"), p,
        [&self, asked, uid, completion](uint status, int, const QString &, const QJsonValue &data) {
            // The data is mapped only for status 0; any other status gives null and skips the
            // update.
            const QVAccountPtr r = status == 0 ? QVAccount::jsonMapper().fromJson(data) : nullptr;
            // A late reply after a switch of user, or for another uid, is dropped.
            if (r && self.m_account == asked && r->uid == uid) {
                // Fields are copied one by one into the existing record, so its holders see the
                // new values, and its session, isLogin and loginTime are kept.
                asked->nickName = r->nickName;
                asked->gender = r->gender;
                asked->realName = r->realName;
                asked->avatarUrl = r->avatarUrl;
                asked->totalNum = r->totalNum;
                asked->winNum = r->winNum;
                asked->winRate = r->winRate;
                asked->waitPayNum = r->waitPayNum;
                asked->notStartNum = r->notStartNum;
                asked->balance = r->balance;
                asked->paymentName = r->paymentName;
                // Passing the fresh record is enough: its uid was just checked, and the statement
                // writes the same 11 fields as are copied above.
                QVAccountDBHelper::updateAccountInfo(*r);
            }
            // Runs for failed and dropped replies too, so it tells that the request is finished,
            // not that anything changed.
            if (completion)
                completion();
        });
}

void QVAccountManager::exitAccount()
{
    QVAccountManager &self = sharedAccountManager();
    // The signed-out mark must be stored before the database is closed and the account cleared
    // below. Without it, configLoginAccount would find this user again at its next call.
    if (self.m_account && self.m_account->uid != 0) {
        self.m_account->isLogin = 0;
        QVAccountDBHelper::insertOrReplaceAccount(*self.m_account);
    }
    QVMessageParserManager::shared().updateParserState(0);
    QVDatabaseManager::closeUserTableDatabase();
    // A profile refresh still out belongs to the user who left.
    self.m_requests.cancelAll();
    self.clearAccountInfo();
    // Signed out: no request carries the old user's uid, cookie or user agent.
    QVUdpConfig::setupUid(0);
    QVUdpConfig::setupCookie(QString());
    QVUdpConfig::setupUserAgent(QVLoginHelper::resetReqUseragentWithUid(0, QString()));
}

void QVAccountManager::clearAccountInfo()
{
    m_account.reset();
}

void QVAccountManager::setupHomePageData(const QJsonObject &data)
{
    auto &defaults = platform::UserDefaults::standard();
    // The whole reply is stored, while only its "ball" list is also parsed and held in memory.
    defaults.setObject(data.toVariantMap(), QVUserDefaultsOfHomePageDataInfo);
    defaults.synchronize();
    sharedAccountManager().m_allBallList =
        QVBaseBallItem::jsonMapper().listFromJson(data.value(QLatin1String("ball")));
}

void QVAccountManager::setupAllDateList(const DateList &list)
{
    sharedAccountManager().m_allDateList = list;
}

// Each item is copied, so a caller can change what it gets without touching the shared list. Null
// entries are left out.
QVAccountManager::BallList QVAccountManager::allBallList()
{
    BallList copies;
    for (const auto &item : sharedAccountManager().m_allBallList)
        if (item)
            copies.push_back(item->copy());
    return copies;
}

QVAccountManager::DateList QVAccountManager::allDateList()
{
    return sharedAccountManager().m_allDateList;
}

void QVAccountManager::reqForLevelInfo()
{
    Params p{{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("limit"), QStringLiteral("50")}};
    sharedAccountManager().m_requests.send(
        QStringLiteral("vmadmin.Setting.getUserLevel"), p,
        [](uint status, int, const QString &, const QJsonValue &data) {
            // A failed reply, like an empty level list below, leaves the levels stored earlier in
            // place.
            if (status != 0)
                return;
            // The parsed levels only serve to check that the reply holds any; what gets stored is
            // the reply's own data.
            const auto levels =
                QVMemberLevelItem::jsonMapper().listFromJson(data.toObject().value(QLatin1String("list")));
            if (levels.empty())
                return;
            auto &defaults = platform::UserDefaults::standard();
            defaults.setObject(data.toObject().toVariantMap(), QVUserDefaultsOfMemeberLevelListInfo);
            defaults.synchronize();
        });
}
