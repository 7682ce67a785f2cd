/*
 * Follows single requests through the shared agent, from building the address, arguments and body
 * to delivering the parsed result. Most tests start a request, inspect or answer the task that the
 * fake transport recorded, then pump the event loop, because results are delivered on the main
 * thread. Delegate and block calls go into one shared list, which shows their order and their
 * thread. Further tests call the address, argument, encoding, digest and security helpers
 * directly. Settings changed on the shared configuration are put back by the fixture.
 */
#include "HttpTestSupport.h"

#include "core/http/QVBaseRequest.h"
#include "core/http/QVNetworkUtils.h"
#include "core/http/QVQtHttpTransport.h"
#include "core/http/QVRequestSerializer.h"
#include "core/http/QVResponseSerializer.h"

#include <QJsonObject>
#include <QThread>
#include <QUrlQuery>
#include <thread>

using namespace vesmar::test;

namespace {

// One instance is shared by the delegate and the blocks of a request, so that their calls appear
// in a single sequence.
struct Outcome {
    QStringList events; // in order: "delegate:finished", "success", "delegate:failed", "failure"
    // Turns false at the first call off the main thread and stays false, so one check at the end
    // covers the calls recorded before it.
    bool allOnMain = true;
};

class RecordingDelegate : public QVRequestDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<Outcome> o) : outcome(std::move(o)) {}
    void requestFinished(const std::shared_ptr<QVBaseRequest> &) override { note("delegate:finished"); }
    void requestFailed(const std::shared_ptr<QVBaseRequest> &) override { note("delegate:failed"); }
    void note(const QString &e)
    {
        outcome->events << e;
        outcome->allOnMain = outcome->allOnMain && platform::Dispatch::isMainThread();
    }
    std::shared_ptr<Outcome> outcome;
};

std::shared_ptr<QVBaseRequest> requestFor(const QString &methodName, uint type = QVRequestMethodGET)
{
    auto r = std::make_shared<QVBaseRequest>();
    r->setMethodName(methodName);
    r->setRequestType(type);
    return r;
}

// Hooks up both ways of reporting. A delivered result therefore adds two events, the delegate's
// first, which is why tests wait for a size of 2. The blocks hold their own reference to the
// outcome.
void watch(const std::shared_ptr<QVBaseRequest> &r, const std::shared_ptr<Outcome> &o,
           RecordingDelegate *delegate)
{
    r->setDelegate(delegate);
    r->setSuccessCompletionBlock([o](const auto &) {
        o->events << "success";
        o->allOnMain = o->allOnMain && platform::Dispatch::isMainThread();
    });
    r->setFailureCompletionBlock([o](const auto &) {
        o->events << "failure";
        o->allOnMain = o->allOnMain && platform::Dispatch::isMainThread();
    });
}

} // namespace

TEST_F(HttpTest, RequestUrlIsBuiltFromTheMethodNameAndTheBases)
{
    struct Case {
        QString methodName, requestBase, configBase, expected;
    } cases[] = {
        {"https://other.example/x?y=1", "https://a.example/api", "https://c.example",
         "https://other.example/x?y=1"},
        {"user/info", "https://a.example/api", "", "https://a.example/api/user/info"},
        {"user/info", "https://a.example/api/", "", "https://a.example/api/user/info"},
        {"user/info", "", "https://c.example/v1", "https://c.example/v1/user/info"},
        {"/root", "https://a.example/api", "", "https://a.example/root"},
        {"", "https://a.example/api", "", "https://a.example/api/"},
        {"user/info", "", "", "user/info"},
    };
    for (const Case &c : cases) {
        // Set on each pass, empty string included, so that the base of the previous case does not
        // carry over.
        QVNetworkConfig::sharedConfig().setBaseUrl(c.configBase);
        auto r = requestFor(c.methodName);
        r->setBaseUrl(c.requestBase);
        EXPECT_EQ(QVNetworkAgent::sharedAgent().buildRequestUrl(*r), c.expected)
            << c.methodName.toStdString();
    }
}

namespace {
// Copies the arguments and adds one key, so the presence of "sign" shows whether the hook was
// called.
class UpperSigner : public QVNetworkConfigDelegate {
public:
    QVariantMap signatureVerificationWithOriginalArgument(const QVariantMap &argument) override
    {
        QVariantMap out = argument;
        out.insert("sign", "S");
        return out;
    }
};
} // namespace

TEST_F(HttpTest, ArgumentsMergeTheFilterAndPassTheSignatureHookForGetOnly)
{
    QVNetworkConfig &config = QVNetworkConfig::sharedConfig();
    QVNetworkAgent &agent = QVNetworkAgent::sharedAgent();
    auto r = requestFor("x");
    // No arguments is a state of its own, distinct from an empty map.
    EXPECT_FALSE(agent.buildRequestArgument(*r).has_value()); // none stays none

    config.setUrlArgumentsFilter(QVariantMap{{"app", "8"}, {"a", "filter"}});
    EXPECT_FALSE(agent.buildRequestArgument(*r).has_value()); // filter off on the request
    r->setIsUrlArgumentsFilterEnabel(true);
    // The filter alone is enough to produce arguments, even though the request has none of its
    // own.
    EXPECT_EQ(*agent.buildRequestArgument(*r), (QVariantMap{{"app", "8"}, {"a", "filter"}}));
    r->setRequestArgument(QVariantMap{{"a", "mine"}, {"b", "2"}});
    // On a shared key the filter wins: "a" is "filter", not "mine", while "b" passes through
    // untouched.
    EXPECT_EQ(*agent.buildRequestArgument(*r), (QVariantMap{{"app", "8"}, {"a", "filter"}, {"b", "2"}}));

    // Signature on without a delegate: unchanged; with one: its answer, for GET only.
    config.setUrlArgumentsFilter(std::nullopt);
    // Set on the request itself, since the configuration's flag is copied only when a request is
    // made.
    r->setIsSignatureVerification(true);
    EXPECT_EQ(*agent.buildRequestArgument(*r), (QVariantMap{{"a", "mine"}, {"b", "2"}}));
    UpperSigner signer;
    config.setDelegate(&signer);
    EXPECT_EQ(agent.buildRequestArgument(*r)->value("sign"), "S");
    // Only the method changes here; the delegate and the flag stay on, so the missing "sign" is
    // due to POST alone.
    r->setRequestType(QVRequestMethodPOST);
    EXPECT_FALSE(agent.buildRequestArgument(*r)->contains("sign"));
    // The signer is a local object, so the configuration must let go of it before this test ends.
    config.setDelegate(nullptr);

    // A new request copies the configuration's two flags.
    config.setIsSignatureVerification(true);
    config.setIsUrlArgumentsFilterEnabel(true);
    EXPECT_TRUE(std::make_shared<QVBaseRequest>()->isSignatureVerification());
    EXPECT_TRUE(std::make_shared<QVBaseRequest>()->isUrlArgumentsFilterEnabel());
}

TEST_F(HttpTest, FormEncodingEscapesLikeAFormEncoder)
{
    // A space becomes %20, not a plus sign, while "/" and "?" stay readable. A map nests its keys
    // as m[x] and a list repeats l[], both with escaped brackets. The pairs follow the map's key
    // order, so "l" comes before "m" although it is listed second.
    struct Case {
        QVariantMap params;
        QString expected;
    } cases[] = {
        {{{"a", "1"}, {"b", "x y"}}, "a=1&b=x%20y"},
        {{{"q", "中文"}}, "q=%E4%B8%AD%E6%96%87"},
        {{{"k", "a&b=c+d:#[]@!$'()*,;"}}, "k=a%26b%3Dc%2Bd%3A%23%5B%5D%40%21%24%27%28%29%2A%2C%3B"},
        {{{"path", "/a/b?c"}, {"t", "-._~"}}, "path=/a/b?c&t=-._~"},
        {{{"m", QVariantMap{{"x", "1"}, {"y", "2"}}}, {"l", QVariantList{"p", "q"}}},
         "l%5B%5D=p&l%5B%5D=q&m%5Bx%5D=1&m%5By%5D=2"},
        {{{"flag", true}, {"n", 3}}, "flag=1&n=3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVRequestSerializer::queryStringFromParameters(c.params), c.expected)
            << c.expected.toStdString();
}

TEST_F(HttpTest, MethodsPutArgumentsInTheQueryOrTheBody)
{
    // GET, HEAD and DELETE add the arguments to the query after the existing "z=0" and send no
    // body. POST, PUT and PATCH leave the address alone and fill the body, as a form for
    // serializer 0 and as JSON for serializer 1.
    struct Case {
        uint type;
        int serializer;
        QByteArray method;
        QString url;
        QByteArray body;
        QByteArray contentType;
    } cases[] = {
        {QVRequestMethodGET, 0, "GET", "https://h.example/p?z=0&a=1&b=x%20y", "", ""},
        {QVRequestMethodHEAD, 0, "HEAD", "https://h.example/p?z=0&a=1&b=x%20y", "", ""},
        {QVRequestMethodDELETE, 0, "DELETE", "https://h.example/p?z=0&a=1&b=x%20y", "", ""},
        {QVRequestMethodPOST, 0, "POST", "https://h.example/p?z=0", "a=1&b=x%20y",
         "application/x-www-form-urlencoded"},
        {QVRequestMethodPUT, 1, "PUT", "https://h.example/p?z=0", R"({"a":"1","b":"x y"})",
         "application/json"},
        {QVRequestMethodPATCH, 0, "PATCH", "https://h.example/p?z=0", "a=1&b=x%20y",
         "application/x-www-form-urlencoded"},
    };
    for (const Case &c : cases) {
        auto r = requestFor("https://h.example/p?z=0", c.type);
        r->setRequestSerializerType(c.serializer);
        r->setRequestArgument(QVariantMap{{"a", "1"}, {"b", "x y"}});
        r->start();
        // No reply and no pumping is needed: the finished request reaches the transport inside
        // start().
        auto task = fake->last();
        ASSERT_TRUE(task);
        EXPECT_EQ(task->request.method, c.method);
        EXPECT_EQ(task->request.url.toString(QUrl::FullyEncoded), c.url) << c.method.toStdString();
        EXPECT_EQ(task->request.body, c.body) << c.method.toStdString();
        EXPECT_EQ(task->request.header("Content-Type"), c.contentType);
        // No test case sets a timeout, so this is the default in seconds.
        EXPECT_DOUBLE_EQ(task->request.timeoutInterval, 20.0);
        // Creating a task does not start it; the agent has to call resume() itself.
        EXPECT_TRUE(task->resumed);
        // Each case ends its own request, so none is left running when the next one starts.
        r->stop();
    }
}

TEST_F(HttpTest, MultipartBodyCarriesTheArgumentsThenTheBuiltParts)
{
    auto r = requestFor("https://h.example/up", QVRequestMethodPOST);
    r->setRequestArgument(QVariantMap{{"k", "v"}});
    r->setConstructingBodyBlock([](QVMultipartFormData &form) {
        // The quote inside the file name is deliberate: unescaped, it would end the quoted value
        // in the part's header too early.
        form.appendPartWithFileData("hello", "filename", "a\"b.txt", "text/plain");
    });
    r->start();
    auto task = fake->last();
    ASSERT_TRUE(task);
    const QByteArray type = task->request.header("Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary="));
    // The boundary is not fixed in advance, so it is read from the header; header and body must
    // agree on it.
    const QByteArray boundary = type.mid(type.indexOf('=') + 1);
    const QByteArray body = task->request.body;
    EXPECT_TRUE(
        body.startsWith("--" + boundary + "\r\nContent-Disposition: form-data; name=\"k\"\r\n\r\nv\r\n"));
    EXPECT_TRUE(body.contains(
        "name=\"filename\"; filename=\"a\\\"b.txt\"\r\nContent-Type: text/plain\r\n\r\nhello\r\n"));
    // The closing boundary carries two extra dashes, which tell the receiver that no further part
    // follows.
    EXPECT_TRUE(body.endsWith("--" + boundary + "--\r\n"));
}

TEST_F(HttpTest, PriorityMapsOnlyTheTwoNamedValues)
{
    // Only -4 and 4 have a meaning of their own. Other numbers, such as the neighbour 1, fall back
    // to the default instead of being scaled in between.
    struct Case {
        int priority;
        float expected;
    } cases[] = {{-4, 0.0f}, {4, 1.0f}, {1, QVHttpTask::kDefaultPriority}, {0, QVHttpTask::kDefaultPriority}};
    for (const Case &c : cases) {
        auto r = requestFor("https://h.example/p");
        r->setRequestPriority(c.priority);
        r->start();
        EXPECT_FLOAT_EQ(fake->last()->priority(), c.expected) << c.priority;
        r->stop();
    }
    // And the Qt request follows the task's priority.
    QVHttpTransferRequest t;
    t.url = QUrl("https://h.example/");
    // The task's range from 0 to 1 is reduced to the three levels of Qt: 0 is low, 1 is high and
    // 0.5 is normal.
    EXPECT_EQ(QVQtHttpTransport::networkRequest(t, 0.0f).priority(), QNetworkRequest::LowPriority);
    EXPECT_EQ(QVQtHttpTransport::networkRequest(t, 1.0f).priority(), QNetworkRequest::HighPriority);
    EXPECT_EQ(QVQtHttpTransport::networkRequest(t, 0.5f).priority(), QNetworkRequest::NormalPriority);
}

TEST_F(HttpTest, SuccessReachesTheDelegateThenTheCallbackOnTheMainThreadThenLeavesTheRecord)
{
    auto outcome = std::make_shared<Outcome>();
    RecordingDelegate delegate(outcome);
    auto r = requestFor("https://h.example/p");
    watch(r, outcome, &delegate);
    bool recordedInCallback = false;
    // Takes the place of the success block set by watch(), so the total stays at two events.
    r->setSuccessCompletionBlock([&, outcome](const auto &req) {
        outcome->events << "success";
        // The request must still be recorded while its callback runs; it is removed only
        // afterwards, as checked further down.
        recordedInCallback = QVNetworkAgent::sharedAgent().isRecorded(req);
    });
    r->start();
    EXPECT_TRUE(QVNetworkAgent::sharedAgent().isRecorded(r));
    // 500 with a JSON error body is a success with that body.
    std::thread([task = fake->last()] { task->respond(500, R"({"error":"boom"})"); }).join();
    ASSERT_TRUE(pumpUntil([&] { return outcome->events.size() == 2; }));
    EXPECT_EQ(outcome->events, (QStringList{"delegate:finished", "success"}));
    EXPECT_TRUE(outcome->allOnMain);
    EXPECT_TRUE(recordedInCallback);
    EXPECT_EQ(r->responseData(), R"({"error":"boom"})");
    EXPECT_EQ(r->responseString(), R"({"error":"boom"})");
    // The status alone does not make a request fail; the caller has to look at it.
    EXPECT_EQ(r->responseStatusCode(), 500);
    EXPECT_FALSE(QVNetworkAgent::sharedAgent().isRecorded(r));
    // Letting go of the block also releases what it captured, so a block that holds its own
    // request does not keep it alive.
    EXPECT_FALSE(r->successCompletionBlock()); // dropped after delivery
}

TEST_F(HttpTest, StoppedBeforeTheReplyNothingIsEverCalled)
{
    auto outcome = std::make_shared<Outcome>();
    RecordingDelegate delegate(outcome);
    // Stopped before the reply, and stopped while the reply is already on its way.
    for (bool replyFirst : {false, true}) {
        auto r = requestFor("https://h.example/p");
        watch(r, outcome, &delegate);
        r->start();
        auto task = fake->last();
        // In this round the completion has already run and its result may be waiting in the event
        // loop, so stop() has to silence that as well.
        if (replyFirst)
            task->respond(200, "late");
        r->stop();
        // A transfer that was already answered need not be cancelled, so the flag counts only in
        // the first round.
        EXPECT_TRUE(task->cancelled || replyFirst);
        // Reaches nobody in either round, because the task's completion was used up by the cancel
        // or by the first reply.
        task->respond(200, "late");
        pumpEvents(10);
        QVNetworkAgent::sharedAgent().cancelAllRequests();
        EXPECT_FALSE(QVNetworkAgent::sharedAgent().isRecorded(r));
    }
    EXPECT_TRUE(outcome->events.isEmpty()) << outcome->events.join(",").toStdString();
}

TEST_F(HttpTest, ARunningRequestStartedAgainRunsOnce)
{
    int successes = 0;
    auto r = requestFor("https://h.example/p");
    r->startWithCompletionBlockWithSuccess([&](const auto &) { ++successes; }, {});
    // Must neither create a second task nor lose the callback given to the first start.
    r->start();
    ASSERT_EQ(fake->tasks.size(), 1u);
    fake->last()->respond(200, "x");
    ASSERT_TRUE(pumpUntil([&] { return successes == 1; }));
    // Leaves time for a second delivery, which would raise the counter to 2.
    pumpEvents(5);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(QVNetworkAgent::sharedAgent().recordedRequestCount(), 0);

    // Once finished it may run again.
    r->startWithCompletionBlockWithSuccess([&](const auto &) { ++successes; }, {});
    ASSERT_EQ(fake->tasks.size(), 2u);
    fake->last()->respond(200, "y");
    ASSERT_TRUE(pumpUntil([&] { return successes == 2; }));
}

TEST_F(HttpTest, UnbuildableRequestsFailAtOnceOnTheMainThreadUnrecorded)
{
    // The cases fail at different stages: no address at all, a request type without a method, an
    // unknown serializer, and text that is no usable address. The code tells them apart.
    struct Case {
        QString methodName;
        uint type;
        int serializer;
        int code;
    } cases[] = {
        {"", QVRequestMethodGET, 0, QVNetworkError::BadURL},
        {"https://h.example/p", 6, 0, QVNetworkError::UnsupportedURL},
        {"https://h.example/p", QVRequestMethodGET, 7, QVNetworkError::Unknown},
        {"not a url", QVRequestMethodGET, 0, QVNetworkError::BadURL},
    };
    for (const Case &c : cases) {
        auto outcome = std::make_shared<Outcome>();
        RecordingDelegate delegate(outcome);
        auto r = requestFor(c.methodName, c.type);
        r->setRequestSerializerType(c.serializer);
        watch(r, outcome, &delegate);
        // Compared with the count before the start, to show that the transport was not asked for
        // anything.
        const size_t tasksBefore = fake->tasks.size();
        std::thread([r] { r->start(); }).join(); // from another thread, delivered on the main one
        // Checked after the starting thread has ended and before any pumping, so the request was
        // turned away inside start() and not removed later.
        EXPECT_FALSE(QVNetworkAgent::sharedAgent().isRecorded(r));
        EXPECT_EQ(fake->tasks.size(), tasksBefore);
        // The failure is not reported from within start() on the worker thread but waits for the
        // main loop to run.
        ASSERT_TRUE(pumpUntil([&] { return outcome->events.size() == 2; })) << c.methodName.toStdString();
        EXPECT_EQ(outcome->events, (QStringList{"delegate:failed", "failure"}));
        EXPECT_TRUE(outcome->allOnMain);
        EXPECT_EQ(r->error().code, c.code) << c.methodName.toStdString();
    }
}

TEST_F(HttpTest, TransferErrorsAndParseErrorsFailTheRequest)
{
    // The error domain shows which stage failed: the serialization domain for a body that does not
    // parse, the URL domain for a broken transfer. The plain type accepts any text, and an empty
    // body counts as valid JSON.
    struct Case {
        int responseType;
        QByteArray body;
        // When set, the task fails and the body of the case is not sent, so even valid JSON cannot
        // save the request.
        bool transferError;
        bool succeeds;
        QString domain;
    } cases[] = {
        {QVResponseSerializerTypeHTTP, "not json", false, true, ""},
        {QVResponseSerializerTypeJSON, R"({"a":1})", false, true, ""},
        {QVResponseSerializerTypeJSON, "", false, true, ""},
        {QVResponseSerializerTypeJSON, "{broken", false, false, QVNetworkError::serializationDomain()},
        {QVResponseSerializerTypeXMLParser, "<a><b/></a>", false, true, ""},
        {QVResponseSerializerTypeXMLParser, "<a><b></a>", false, false,
         QVNetworkError::serializationDomain()},
        {QVResponseSerializerTypeJSON, R"({"a":1})", true, false, QVNetworkError::urlDomain()},
    };
    for (const Case &c : cases) {
        auto outcome = std::make_shared<Outcome>();
        RecordingDelegate delegate(outcome);
        auto r = requestFor("https://h.example/p");
        r->setResponseSerializerType(c.responseType);
        watch(r, outcome, &delegate);
        r->start();
        if (c.transferError)
            fake->last()->fail(QVNetworkError::url(QVNetworkError::TimedOut, "timed out"));
        else
            fake->last()->respond(200, c.body);
        ASSERT_TRUE(pumpUntil([&] { return outcome->events.size() == 2; }));
        // The last event comes from the block, because the delegate is told first.
        EXPECT_EQ(outcome->events.last(), c.succeeds ? "success" : "failure") << c.body.toStdString();
        EXPECT_EQ(r->error().domain, c.domain) << c.body.toStdString();
        // An empty body succeeds without an object, so there is no value to look up.
        if (c.succeeds && c.responseType == QVResponseSerializerTypeJSON && !c.body.isEmpty()) {
            EXPECT_EQ(r->responseJSONObject().toObject().value("a").toInt(), 1);
        }
        if (c.succeeds && c.responseType == QVResponseSerializerTypeXMLParser) {
            // The parser must arrive at the start of the document, although malformed XML was
            // already ruled out: the first element read here is the root, "a".
            auto parser = r->responseObject().value<QVXMLParser>();
            ASSERT_TRUE(parser);
            parser->readNextStartElement();
            EXPECT_EQ(parser->name(), QLatin1String("a"));
        }
    }
}

TEST_F(HttpTest, ResponseTextFollowsTheCharsetAndFallsBackToUtf8)
{
    // The same word in two encodings: the accented letter is the single byte E9 in ISO-8859-1 and
    // the pair C3 A9 in UTF-8. A quoted charset name is understood, and an unknown or missing one
    // is read as UTF-8.
    struct Case {
        QByteArray contentType;
        QByteArray body;
        QString expected;
    } cases[] = {
        {"text/plain; charset=ISO-8859-1", "caf\xe9", QString::fromUtf8("café")},
        {"text/plain; charset=\"utf-8\"", "caf\xc3\xa9", QString::fromUtf8("café")},
        {"text/plain; charset=no-such-set", "caf\xc3\xa9", QString::fromUtf8("café")},
        {"text/plain", "caf\xc3\xa9", QString::fromUtf8("café")},
    };
    for (const Case &c : cases) {
        bool done = false;
        auto r = requestFor("https://h.example/p");
        r->startWithCompletionBlockWithSuccess([&](const auto &) { done = true; }, {});
        fake->last()->respond(200, c.body, {{"Content-Type", c.contentType}});
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        EXPECT_EQ(r->responseString(), c.expected) << c.contentType.toStdString();
    }
}

TEST_F(HttpTest, ResponseParsersAreMadeOnceAcrossThreads)
{
    QVNetworkAgent &agent = QVNetworkAgent::sharedAgent();
    // Each thread writes only to its own slot, so the vectors need no lock as long as they are not
    // resized.
    std::vector<const void *> json(8), xml(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // Eight threads may ask for the first time at once. Creation without protection could
            // hand out different objects, which the pointer comparison below would show.
            json[i] = agent.jsonResponseSerializer().get();
            xml[i] = agent.xmlParserResponseSerialzier().get();
        });
    // The slots may be read only after the writing threads have ended.
    for (auto &t : threads)
        t.join();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(json[i], json[0]);
        EXPECT_EQ(xml[i], xml[0]);
    }
    EXPECT_EQ(agent.jsonResponseSerializer()->acceptableStatusCodes().size(), 500);
    // With 599 among the accepted codes, a server error can still have its body parsed.
    EXPECT_TRUE(agent.xmlParserResponseSerialzier()->acceptableStatusCodes().contains(599));
}

TEST_F(HttpTest, UtilsDigestAndResumeData)
{
    // The digest is the well-known MD5 value of "abc", written as lower-case hex.
    EXPECT_EQ(QVNetworkUtils::md5StringFromString("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_FALSE(QVNetworkUtils::validateResumeData({}));
    EXPECT_FALSE(QVNetworkUtils::validateResumeData("garbage"));
    // This one is valid JSON but an array, so being able to parse the data is not enough to accept
    // it.
    EXPECT_FALSE(QVNetworkUtils::validateResumeData("[1]"));
    // Data made by the transport itself has to pass, which keeps the producer and the validator in
    // step.
    EXPECT_TRUE(QVNetworkUtils::validateResumeData(
        QVQtHttpTransport::resumeDataFor(QUrl("https://h/x"), 4, "\"e\"")));
}

TEST_F(HttpTest, LogLinesNeverCarrySecrets)
{
    QStringList lines;
    // The sink refers to the local list and is taken out again below, before the list goes away.
    QVNetworkUtils::setLogSink([&](const QString &line) { lines << line; });
    // Marked values sit both in the address and in the arguments, since the two are logged in
    // different forms and both need masking.
    auto r = requestFor(
        "https://api.example/sns/oauth2/access_token?appid=wx1&secret=S3CR3T&code=C0DE&grant_type=x");
    r->setRequestArgument(QVariantMap{{"session_token", "SESS10N"},
                                      {"token", "T0KEN"},
                                      {"openid", "0PEN"},
                                      {"access_token", "ACC3SS"},
                                      {"page", "2"}});
    bool done = false;
    r->startWithCompletionBlockWithSuccess([&](const auto &) { done = true; }, {});
    fake->last()->respond(200, "{}");
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // A failing request is included because its log lines are written on a different path and may
    // carry the address too.
    auto failing = requestFor("https://api.example/x?access_token=ACC3SS");
    bool failed = false;
    failing->startWithCompletionBlockWithSuccess({}, [&](const auto &) { failed = true; });
    fake->last()->fail(QVNetworkError::url(QVNetworkError::TimedOut, "timed out"));
    ASSERT_TRUE(pumpUntil([&] { return failed; }));
    // Collects lines that are logged only after the callbacks have run.
    pumpEvents(5);
    QVNetworkUtils::setLogSink({});
    const QString all = lines.join('\n');
    // With no lines at all, the search for leaked values would pass without proving anything.
    ASSERT_FALSE(lines.isEmpty());
    for (const char *secret : {"S3CR3T", "C0DE", "SESS10N", "T0KEN", "0PEN", "ACC3SS"})
        EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret << "\n" << all.toStdString();
    // Harmless values must survive, in the address as "appid=wx1" and in the argument list as
    // "page = 2", so that the log stays useful.
    EXPECT_TRUE(all.contains("appid=wx1"));
    EXPECT_TRUE(all.contains("page = 2"));
}

TEST_F(HttpTest, CertificatesAndHostNamesStayVerified)
{
    QVNetworkConfig &config = QVNetworkConfig::sharedConfig();
    EXPECT_TRUE(config.securityPolicy().validatesDomainName);
    // Accepting invalid certificates is a separate switch and must leave the host name check on.
    config.setAllowInvalidCertificates(true);
    EXPECT_TRUE(config.allowInvalidCertificates());
    EXPECT_TRUE(config.securityPolicy().validatesDomainName);
    QVSecurityPolicy loose;
    loose.validatesDomainName = false;
    // A policy that turns the name check off is accepted, but the check is back on when the policy
    // is read.
    config.setSecurityPolicy(loose);
    EXPECT_TRUE(config.securityPolicy().validatesDomainName);

    QVHttpTransferRequest t;
    t.url = QUrl("https://h.example/");
    // Looks at the TLS settings of the built Qt request, so no connection is needed to see that
    // the peer's certificate is verified.
    EXPECT_EQ(QVQtHttpTransport::networkRequest(t, 0.5f).sslConfiguration().peerVerifyMode(),
              QSslSocket::VerifyPeer);
}
