/*
 * Lets a test talk to a local server through the app's own request link. SetUp starts the server,
 * points the client library at it and signs out; call() then sends a request and runs the event
 * loop until the reply is in. Sign-in state is global to the app, so it is cleared before and
 * after a test.
 */
#pragma once

#include "core/account/QVAccountManager.h"
#include "core/link/QVUdpConfig.h"
#include "core/link/QVUdpNetwork.h"
#include "core/util/QVCurrentUser.h"
#include "devserver/lib/DevServer.h"
#include "sdk/ConfigApi.h"
#include "support/DevServerClient.h"
#include "support/Pump.h"

#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

namespace booking_test {

struct Answer {
    int calls = 0;
    uint status = 0;
    int code = 0;
    QString msg;
    QJsonValue data;
};

// A test against the in-process local server, through the app's request link.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        vesmar::test::useForClientLibrary(server);
        QVUdpConfig::configApp(8, 0);
        signOut();
    }
    void TearDown() override
    {
        signOut();
        ConfigApi::setServerOverride(QString(), QString());
    }
    void signIn(qint64 uid = 77)
    {
        // The server issues the session, so it knows the id in the cookie. Cookie, uid, current
        // user and account must name the same user.
        const QString session = server.createSession(uid);
        QVUdpConfig::setupCookie(QStringLiteral("session_id=") + session);
        QVUdpConfig::setupUid(uint(uid));
        QVCurrentUser::setUid(int(uid));
        // The session owns the signed-in user (the login gate and QVCurrentUser ask it).
        auto account = std::make_shared<QVAccount>();
        account->uid = qint32(uid);
        account->sessionId = session;
        QVAccountManager::sharedAccountManager().setAccount(account);
    }
    static void signOut()
    {
        QVUdpConfig::setupCookie(QString());
        QVUdpConfig::setupUid(0);
        QVCurrentUser::setUid(0);
        QVAccountManager::sharedAccountManager().clearAccountInfo();
    }
    Answer call(const QString &method, const Params &params)
    {
        // The callback shares ownership, so a reply that comes after the wait has given up still
        // writes to live memory.
        auto a = std::make_shared<Answer>();
        QVUdpNetwork::shared().reqWithInterface(
            method, params, [a](uint status, int code, const QString &msg, const QJsonValue &data) {
                a->calls++;
                a->status = status;
                a->code = code;
                a->msg = msg;
                a->data = data;
            });
        EXPECT_TRUE(vesmar::test::pumpUntil([&] { return a->calls > 0; })) << method.toStdString();
        // After a timeout this is a blank Answer whose status 0 looks like success; the
        // expectation above has then recorded the failure.
        return *a;
    }

    devserver::DevServer server;
};

} // namespace booking_test
