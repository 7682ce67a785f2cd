/*
 * Feeds messages to the shared parser and checks when they are parsed, in which order and what is
 * logged. Received messages go into a list, and only state 1 drains it, through a serial queue,
 * into the handler. State 0 stops and empties the list, while state 2 holds it. As the parser
 * outlives each test, SetUp forces it to "0", waits for the queue and only then installs its
 * handler and the console capture. Results are read under locks because they may be written off
 * the main thread.
 */
#include "core/link/QVMessageParserManager.h"

#include "platform/Dispatch.h"
#include "support/Pump.h"

#include <QJsonObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <mutex>

using namespace vesmar::test;

namespace {

// Console lines of the parser, captured while a test runs.
std::mutex g_consoleLock;
QStringList g_console;
// Kept so that captured lines still reach it, and so that TearDown can restore it.
QtMessageHandler g_previousHandler = nullptr;

void captureConsole(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        // The lock covers the append only. The earlier handler runs after its release, so it may
        // take its time or read the console without blocking.
        std::lock_guard<std::mutex> guard(g_consoleLock);
        g_console.append(text);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

class QVMessageParserManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A held state survives a stop; running first makes the stop land in "0".
        parser().updateParserState(1);
        parser().updateParserState(0);
        // The drain that the start submitted has run before the test begins.
        platform::DispatchQueue::serial("com.keltor.message.parser.queue")->waitForIdle();
        // Installed after the queue went idle, so leftovers of an earlier test are not recorded
        // here. Each entry reads "type:id", for example "1:a".
        parser().setMessageHandler([this](int msgType, const QJsonObject &message) {
            std::lock_guard<std::mutex> guard(lock);
            parsed.append(QStringLiteral("%1:%2").arg(msgType).arg(message.value("id").toString()));
        });
        {
            std::lock_guard<std::mutex> guard(g_consoleLock);
            g_console.clear();
        }
        g_previousHandler = qInstallMessageHandler(captureConsole);
    }
    void TearDown() override
    {
        // Stop first, then wait for the empty list, then take the handler away: it captures this
        // fixture and must not outlive it.
        parser().updateParserState(0);
        pumpUntil([this] { return drained(); }, 1000);
        parser().setMessageHandler({});
        qInstallMessageHandler(g_previousHandler);
    }

    static QVMessageParserManager &parser() { return QVMessageParserManager::shared(); }
    QStringList parsedMessages() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return parsed;
    }
    static QStringList console()
    {
        std::lock_guard<std::mutex> guard(g_consoleLock);
        return g_console;
    }
    bool drained() const { return parser().messageList().isEmpty(); }

    mutable std::mutex lock;
    QStringList parsed;
};

TEST_F(QVMessageParserManagerTest, MessagesWaitWhileStoppedAndDrainOnceEachAfterTheStart)
{
    const QString a = R"({"msgType":1,"id":"a"})";
    const QString b = R"({"msgType":"2","id":"b"})";
    parser().receivedOnlineMessage(a);
    parser().receivedOnlineMessage(b);
    parser().receivedOnlineMessage(a);
    parser().receivedOnlineMessage(QString()); // ignored
    // While stopped the list keeps duplicates and order. The repeated message is dropped only when
    // the list is drained.
    EXPECT_EQ(parser().messageList(), (QStringList{a, b, a}));
    EXPECT_TRUE(console().contains("status = 0, 在线消息 =" + a));
    // Gives a wrongly started drain the chance to show itself before the check for no results.
    pumpEvents();
    EXPECT_TRUE(parsedMessages().isEmpty());

    parser().updateParserState(1);
    EXPECT_EQ(parser().parserState(), "1");
    // Waits for the empty list as well, since the two results alone do not show that the third
    // entry has gone.
    ASSERT_TRUE(pumpUntil([&] { return parsedMessages().size() == 2 && drained(); }));
    // A msgType given as the string "2" is read as the number 2.
    EXPECT_EQ(parsedMessages(), (QStringList{"1:a", "2:b"})); // the two a's were one

    // While running, each message is parsed as it comes.
    parser().receivedOnlineMessage(R"({"msgType":3,"id":"c"})");
    ASSERT_TRUE(pumpUntil([&] { return parsedMessages().size() == 3; }));
}

TEST_F(QVMessageParserManagerTest, BrokenMessageIsLoggedAndTheNextStillParsed)
{
    parser().updateParserState(1);
    parser().receivedOnlineMessage("不是JSON");
    parser().receivedOnlineMessage(R"({"msgType":5,"id":"n"})");
    // Two messages went in and one result comes out: the handler is not called for the text that
    // is no JSON.
    ASSERT_TRUE(pumpUntil([&] { return parsedMessages().size() == 1; }));
    EXPECT_EQ(parsedMessages(), QStringList{"5:n"});
    EXPECT_TRUE(console().contains("Message_Parser_Error = 不是JSON"));
}

TEST_F(QVMessageParserManagerTest, StopEmptiesTheListAndAHeldStateStaysHeld)
{
    parser().receivedOnlineMessage(R"({"msgType":1})");
    parser().updateParserState(0); // already stopped: still emptied
    EXPECT_TRUE(parser().messageList().isEmpty());

    parser().updateParserState(2);
    parser().receivedOnlineMessage(R"({"msgType":1,"id":"h"})");
    pumpEvents();
    EXPECT_EQ(parser().messageList().size(), 1) << "held messages wait";
    parser().updateParserState(0);
    // A stop empties the list even in the held state but does not change that state.
    EXPECT_EQ(parser().parserState(), "2");
    EXPECT_TRUE(parser().messageList().isEmpty());

    // Only by way of 1 does a held parser get back to "0". The list is empty by then, so this
    // short run parses nothing.
    parser().updateParserState(1);
    parser().updateParserState(0);
    EXPECT_EQ(parser().parserState(), "0");
    EXPECT_TRUE(parsedMessages().isEmpty());
}

} // namespace
