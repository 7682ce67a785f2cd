/*
 * Answers five account methods: sending a phone code, two ways to log in, reading the user's
 * record and listing skill levels. Both logins first prove a phone number, one by a typed code and
 * the other by a signed token, then meet in openSession, which finds or creates the user and puts
 * a session id in the reply. Pending codes and used tokens share AccountState in memory, while
 * users go through the store. sendCode has to run for a phone before mobileLogin can accept it.
 */
#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/Store.h"

#include "platform/Bundle.h"
#include "platform/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QtDebug>
#include <map>

// vm.Member.AppLogin.* and the user's own records: users by phone, SMS codes, one-tap
// tokens and the sessions they open.
namespace devserver {

namespace {

constexpr double kCodeLifeSeconds = 5 * 60;
// Wrong guesses allowed for one code; the fifth erases it.
constexpr int kCodeTries = 5;
// The wait between two codes for one phone; at exactly 60 seconds the next is allowed.
constexpr double kResendSeconds = 60;
// The fixture user: phone 13800138000 is uid 10001; new phones count on from there.
constexpr qint64 kFirstUid = 10001;
const QString kFixturePhone = QStringLiteral("13800138000");

// The latest code of one phone. sendCode replaces the whole record, so a new code ends the old one
// and starts with a full count of tries.
struct PendingCode {
    QString code;
    double sentAt = 0;
    int triesLeft = kCodeTries;
};

// Codes being sent live only as long as the server; users are in the store.
struct AccountState {
    std::map<QString, PendingCode> codes; // by phone
    // Tokens that have already opened a session, kept as whole strings so tokenLogin can turn away
    // a second use.
    QSet<QString> redeemedTokens;
};

// Accepts eleven digits beginning 13 to 19, so a number with a country code fails. An empty string
// fails too, which tokenLogin relies on when a token yields no phone.
bool isPhone(const QString &phone)
{
    static const QRegularExpression re(QStringLiteral("^1[3-9][0-9]{9}$"));
    return re.match(phone).hasMatch();
}

// Masks a phone for the console: 13800138000 becomes *******8000.
QString lastFour(const QString &phone)
{
    return QStringLiteral("*******") + phone.right(4);
}

Reply badParam(const QString &msg)
{
    return Reply::error(kCodeBadParams, msg);
}

// Uses the server's clock source, so tests move a code's life with the test clock.
double now()
{
    return platform::Clock::now();
}

Reply sendCode(DevServer &server, const Request &r)
{
    const QString phone = r.param(QStringLiteral("phone"));
    const QString type = r.param(QStringLiteral("type"));
    if (!isPhone(phone))
        return badParam(QStringLiteral("请输入正确的手机号"));
    // "1" is a voice code and "0" a text message; the type changes only the word printed on the
    // console.
    if (type != QLatin1String("0") && type != QLatin1String("1"))
        return badParam(QStringLiteral("验证码类型错误"));
    AccountState &st = server.state<AccountState>();
    // Checked before a new code is made, so a refused request leaves the earlier code, its age and
    // its tries as they were.
    if (const auto it = st.codes.find(phone);
        it != st.codes.end() && now() - it->second.sentAt < kResendSeconds)
        return badParam(QStringLiteral("验证码发送过于频繁，请稍后再试"));
    PendingCode pending;
    // Draws 0 to 9999 and pads to four digits: 42 becomes "0042". Codes are compared as text, so
    // the leading zeros count.
    pending.code =
        QString::number(QRandomGenerator::system()->bounded(10000)).rightJustified(4, QLatin1Char('0'));
    pending.sentAt = now();
    st.codes[phone] = pending;
    // The console plays the phone: the code is shown here and never sent in a reply.
    qInfo().noquote() << QStringLiteral("vesmar-devserver: %1 %2 → %3")
                             .arg(type == QLatin1String("1") ? QStringLiteral("语音验证码")
                                                             : QStringLiteral("短信验证码"),
                                  pending.code, lastFour(phone));
    return Reply::ok(QJsonObject{});
}

// Finds the uid for a phone, creating the user on first login. Callers must have checked the
// phone, as any string given here becomes a user.
qint64 userForPhone(DevServer &server, const QString &phone)
{
    Store &store = server.store();
    qint64 uid = store.value(QStringLiteral("SELECT uid FROM users WHERE phone = ?"), {phone}).toLongLong();
    if (uid == 0) {
        uid = phone == kFixturePhone ? kFirstUid : store.next(QStringLiteral("uid"), kFirstUid + 1);
        store.write([&] {
            store.run(QStringLiteral("INSERT OR REPLACE INTO users (uid, phone, info) VALUES (?, ?, '{}')"),
                      {uid, phone});
            return true;
        });
    }
    // Puts the phone into the user's record when it is absent or different; a repeated login finds
    // it equal and writes nothing.
    QJsonObject info = server.user(uid);
    if (info.value(QLatin1String("phone")).toString() != phone)
        server.setUser(uid, QJsonObject{{QStringLiteral("phone"), phone}});
    return uid;
}

Reply openSession(DevServer &server, const QString &phone)
{
    const qint64 uid = userForPhone(server, phone);
    QJsonObject record = server.user(uid);
    // The session id goes into this reply's copy of the record only, not into the saved user.
    record.insert(QStringLiteral("session_id"), server.createSession(uid));
    return Reply::ok(record);
}

Reply mobileLogin(DevServer &server, const Request &r)
{
    const QString phone = r.param(QStringLiteral("phone"));
    const QString code = r.param(QStringLiteral("verification_code"));
    if (!isPhone(phone))
        return badParam(QStringLiteral("请输入正确的手机号"));
    if (code.isEmpty())
        return badParam(QStringLiteral("请输入验证码"));
    AccountState &st = server.state<AccountState>();
    const auto it = st.codes.find(phone);
    // No code sent and a code too old get the same answer. A code is still good at exactly 300
    // seconds.
    if (it == st.codes.end() || now() - it->second.sentAt > kCodeLifeSeconds) {
        if (it != st.codes.end())
            st.codes.erase(it);
        return badParam(QStringLiteral("验证码已失效，请重新获取"));
    }
    if (it->second.code != code) {
        // Tries go 5, 4, 3, 2, 1 over four wrong guesses; the fifth reaches 0 and erases the code,
        // so even the right one then needs a new request.
        if (--it->second.triesLeft <= 0) {
            st.codes.erase(it);
            return badParam(QStringLiteral("验证码错误次数过多，请重新获取"));
        }
        return badParam(QStringLiteral("验证码错误"));
    }
    st.codes.erase(it); // good once
    return openSession(server, phone);
}

// The one-tap library's token: "<payload>.<signature>", signed with the shared key.
QString phoneOfToken(const QString &token)
{
    // Returns the phone from a correctly signed token, or an empty string on any failure. The
    // signature covers the payload's encoded text, so it is checked before anything is decoded.
    const QList<QString> parts = token.split(QLatin1Char('.'));
    if (parts.size() != 2)
        return {};
    const QByteArray body = parts[0].toLatin1();
    const QByteArray key =
        platform::Bundle::config().value(QStringLiteral("oneTapTokenKey")).toString().toUtf8();
    // A SHA-256 digest is 32 bytes, which makes 43 base64url characters without padding; a
    // signature sent with a trailing "=" fails the length check below.
    const QByteArray expected = QMessageAuthenticationCode::hash(body, key, QCryptographicHash::Sha256)
                                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const QByteArray given = parts[1].toLatin1();
    // Compare every byte, so the time taken says nothing about where they differ.
    if (given.size() != expected.size())
        return {};
    // Collects the bits that differ in any position and stays 0 only when all bytes match.
    char diff = 0;
    for (qsizetype i = 0; i < given.size(); ++i)
        diff |= char(given[i] ^ expected[i]);
    if (diff != 0)
        return {};
    // Text that is not a JSON object gives an empty object here, and so an empty phone.
    const QJsonObject payload =
        QJsonDocument::fromJson(QByteArray::fromBase64(body, QByteArray::Base64UrlEncoding)).object();
    return payload.value(QLatin1String("phone")).toString();
}

Reply tokenLogin(DevServer &server, const Request &r)
{
    const QString token = r.param(QStringLiteral("loginToken"));
    if (token.isEmpty())
        return badParam(QStringLiteral("缺少登录凭证"));
    const QString phone = phoneOfToken(token);
    AccountState &st = server.state<AccountState>();
    if (!isPhone(phone) || st.redeemedTokens.contains(token))
        return badParam(QStringLiteral("一键登录凭证无效，请重试"));
    // Recorded only after the token has passed, so rejected tokens do not fill the set.
    st.redeemedTokens.insert(token);
    return openSession(server, phone);
}

Reply userInfo(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    return Reply::ok(server.user(r.uid));
}

Reply userLevels(const Request &r)
{
    // Missing or non-numeric text converts to 0, which the range check below rejects.
    const int page = r.param(QStringLiteral("page")).toInt();
    const int limit = r.param(QStringLiteral("limit")).toInt();
    if (page < 1 || limit < 1 || limit > 100)
        return badParam(QStringLiteral("分页参数错误"));
    static const QList<QPair<QString, QString>> levels{{QStringLiteral("1"), QStringLiteral("入门")},
                                                       {QStringLiteral("2"), QStringLiteral("初级")},
                                                       {QStringLiteral("3"), QStringLiteral("中级")},
                                                       {QStringLiteral("4"), QStringLiteral("高级")},
                                                       {QStringLiteral("5"), QStringLiteral("专业")}};
    QJsonArray list;
    // Pages count from 1: page 2 with limit 2 lists indexes 2 and 3, page 3 only index 4, and
    // later pages are empty. The page is widened to qsizetype before multiplying, so a large one
    // is not cut to int range where that type is 64 bits.
    for (qsizetype i = qsizetype(page - 1) * limit; i < levels.size() && i < qsizetype(page) * limit; ++i)
        list.append(QJsonObject{{QStringLiteral("level_id"), levels[i].first},
                                {QStringLiteral("name"), levels[i].second}});
    // The total counts all levels, not those on this page.
    return Reply::ok(QJsonObject{{QStringLiteral("list"), list}, {QStringLiteral("total"), levels.size()}});
}

} // namespace

void installAccountHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.setBuiltInHandler(QStringLiteral("vm.Member.AppLogin.getVerificationCode"),
                             [s](const Request &r) { return sendCode(*s, r); });
    server.setBuiltInHandler(QStringLiteral("vm.Member.AppLogin.mobileLogin"),
                             [s](const Request &r) { return mobileLogin(*s, r); });
    server.setBuiltInHandler(QStringLiteral("vm.Member.AppLogin.jiguangLogin"),
                             [s](const Request &r) { return tokenLogin(*s, r); });
    server.setBuiltInHandler(QStringLiteral("vm.Member.User.getUserInfo"),
                             [s](const Request &r) { return userInfo(*s, r); });
    server.setBuiltInHandler(QStringLiteral("vmadmin.Setting.getUserLevel"),
                             [](const Request &r) { return userLevels(r); });
}

} // namespace devserver
