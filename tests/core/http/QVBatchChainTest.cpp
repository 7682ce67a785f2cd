/*
 * Checks groups of requests: batches, whose members run side by side, and chains, whose steps run
 * one after the other. A test starts a group on the fake transport, looks up its tasks by path,
 * answers them in a chosen order and pumps the event loop until the outcome shows. It then
 * compares the recorded callbacks and checks whether the group's agent still holds it, since a
 * group must be held while it runs and released however it ends.
 */
#include "HttpTestSupport.h"

#include "core/http/QVBatchRequest.h"
#include "core/http/QVChainRequest.h"
#include "core/http/QVNetworkUtils.h"

using namespace vesmar::test;

namespace {

// Uses an absolute address, so no base URL is needed, and the path doubles as the key by which
// taskFor() finds the task.
std::shared_ptr<QVBaseRequest> get(const QString &path)
{
    auto r = std::make_shared<QVBaseRequest>();
    r->setMethodName("https://h.example/" + path);
    return r;
}

// Returns the earliest task with this path, or null when that request has not been started. Paths
// therefore have to be unique among the tasks in the list.
std::shared_ptr<FakeTask> taskFor(FakeTransport &fake, const QString &path)
{
    for (const auto &t : fake.tasks)
        if (t->request.url.path() == "/" + path)
            return t;
    return nullptr;
}

bool inBatchAgent(const std::shared_ptr<QVBatchRequest> &b)
{
    return QVBatchRequestAgent::sharedAgent().requestArray().contains(b);
}

bool inChainAgent(const std::shared_ptr<QVChainRequest> &c)
{
    return QVChainRequestAgent::sharedAgent().requestArray().contains(c);
}

class BatchRecorder : public QVBatchRequestDelegate {
public:
    // Tests add their own block events to this list too, which makes the order between delegate
    // and blocks visible.
    QStringList events;
    void batchRequestFinished(const std::shared_ptr<QVBatchRequest> &) override
    {
        events << "delegate:finished";
    }
    void batchRequestFailed(const std::shared_ptr<QVBatchRequest> &) override { events << "delegate:failed"; }
};

class ChainRecorder : public QVChainRequestDelegate {
public:
    QStringList events;
    // Kept so that a test can check which step was reported, by comparing pointers.
    std::shared_ptr<QVBaseRequest> failed;
    void chainRequestFinished(const std::shared_ptr<QVChainRequest> &) override { events << "finished"; }
    void chainRequestFailed(const std::shared_ptr<QVChainRequest> &,
                            const std::shared_ptr<QVBaseRequest> &r) override
    {
        events << "failed";
        failed = r;
    }
};

} // namespace

TEST_F(HttpTest, BatchReportsOnceWhenAllSucceedAndLeavesItsAgent)
{
    auto a = get("a"), b = get("b");
    bool memberCallbackRan = false;
    // Set before the batch is built, to show that joining a batch silences a member's own
    // callback.
    a->setSuccessCompletionBlock([&](const auto &) { memberCallbackRan = true; });
    auto batch = QVBatchRequest::initWithRequestArray({a, b});
    ASSERT_TRUE(batch);
    BatchRecorder delegate;
    batch->setDelegate(&delegate);
    batch->startWithCompletionBlockWithSuccess([&](const auto &) { delegate.events << "success"; },
                                               [&](const auto &) { delegate.events << "failure"; });
    EXPECT_TRUE(inBatchAgent(batch));
    // Answered in reverse order: the batch goes by how many members have finished, not by their
    // place in the array.
    taskFor(*fake, "b")->respond(200, "b");
    ASSERT_TRUE(pumpUntil([&] { return batch->finishedCount() == 1; }));
    EXPECT_TRUE(delegate.events.isEmpty());
    taskFor(*fake, "a")->respond(200, "a");
    ASSERT_TRUE(pumpUntil([&] { return delegate.events.size() == 2; }));
    EXPECT_EQ(delegate.events, (QStringList{"delegate:finished", "success"}));
    EXPECT_FALSE(memberCallbackRan); // members report to the batch only
    EXPECT_FALSE(inBatchAgent(batch));

    // Started once only.
    const size_t tasks = fake->tasks.size();
    // Starting a finished batch must neither create tasks nor put it back into its agent.
    batch->start();
    EXPECT_EQ(fake->tasks.size(), tasks);
    EXPECT_FALSE(inBatchAgent(batch));
}

TEST_F(HttpTest, BatchFailsAtTheFirstFailureAndStopsTheOthers)
{
    auto a = get("a"), b = get("b"), c = get("c");
    auto batch = QVBatchRequest::initWithRequestArray({a, b, c});
    QStringList events;
    batch->startWithCompletionBlockWithSuccess([&](const auto &) { events << "success"; },
                                               [&](const auto &x) { events << "failure"; });
    // One success comes before the failure, so the batch has to report failure even though part of
    // it went well.
    taskFor(*fake, "a")->respond(200, "a");
    taskFor(*fake, "b")->fail(QVNetworkError::url(QVNetworkError::TimedOut, "timed out"));
    ASSERT_TRUE(pumpUntil([&] { return !events.isEmpty(); }));
    taskFor(*fake, "c")->respond(200, "c"); // too late: stopped
    // Gives a wrongly delivered second report time to arrive before the events are compared.
    pumpEvents(10);
    EXPECT_EQ(events, QStringList{"failure"});
    EXPECT_EQ(batch->failedRequest(), b);
    EXPECT_TRUE(taskFor(*fake, "c")->cancelled);
    EXPECT_FALSE(inBatchAgent(batch));
}

TEST_F(HttpTest, BatchEdgeCases)
{
    // A missing member gives no batch.
    EXPECT_EQ(QVBatchRequest::initWithRequestArray({get("a"), nullptr}), nullptr);

    // An empty batch completes at once and is never held.
    auto empty = QVBatchRequest::initWithRequestArray({});
    bool done = false;
    empty->startWithCompletionBlockWithSuccess([&](const auto &) { done = true; }, {});
    // Checked without pumping, so the success block has to run inside the start call itself.
    EXPECT_TRUE(done);
    EXPECT_FALSE(inBatchAgent(empty));

    // Stopped: leaves its agent, members cancelled, nothing reported.
    auto a = get("a");
    auto batch = QVBatchRequest::initWithRequestArray({a});
    bool reported = false;
    batch->startWithCompletionBlockWithSuccess([&](const auto &) { reported = true; },
                                               [&](const auto &) { reported = true; });
    batch->start(); // a second start before any member finished starts nothing more
    EXPECT_EQ(fake->tasks.size(), 1u);
    batch->stop();
    EXPECT_FALSE(inBatchAgent(batch));
    EXPECT_TRUE(fake->last()->cancelled);
    // The members' cancellation errors get a chance to travel through the loop here; none may turn
    // into a batch failure.
    pumpEvents(10);
    EXPECT_FALSE(reported);
}

TEST_F(HttpTest, ChainRunsStepsInOrderAndACallbackMayAppendTheNext)
{
    auto chain = QVChainRequest::init();
    ChainRecorder delegate;
    chain->setDelegate(&delegate);
    QStringList order;
    // The step is appended while "two" is still waiting, so it goes to the end of the queue: one,
    // two, appended.
    chain->addRequest(get("one"), [&](const auto &ch, const auto &) {
        order << "one";
        ch->addRequest(get("appended"), [&](const auto &, const auto &) { order << "appended"; });
    });
    chain->addRequest(get("two"), [&](const auto &, const auto &) { order << "two"; });
    chain->start();
    EXPECT_TRUE(inChainAgent(chain));
    // Only the first step has a task now. The second appears after the first reply has passed
    // through the event loop, hence the waits on the task count below.
    ASSERT_EQ(fake->tasks.size(), 1u);
    taskFor(*fake, "one")->respond(200, "1");
    ASSERT_TRUE(pumpUntil([&] { return fake->tasks.size() == 2; }));
    taskFor(*fake, "two")->respond(200, "2");
    // The third task can only come from the request added inside the first callback, so the chain
    // must look for further steps after callbacks have run.
    ASSERT_TRUE(pumpUntil([&] { return fake->tasks.size() == 3; }));
    taskFor(*fake, "appended")->respond(200, "3");
    ASSERT_TRUE(pumpUntil([&] { return !delegate.events.isEmpty(); }));
    EXPECT_EQ(order, (QStringList{"one", "two", "appended"}));
    EXPECT_EQ(delegate.events, QStringList{"finished"});
    EXPECT_FALSE(inChainAgent(chain));
}

TEST_F(HttpTest, ChainEndingsAlwaysLeaveTheAgent)
{
    // A failed step ends the chain; no later step runs; without a delegate too.
    for (bool withDelegate : {true, false}) {
        auto chain = QVChainRequest::init();
        ChainRecorder delegate;
        if (withDelegate)
            chain->setDelegate(&delegate);
        auto first = get("first");
        chain->addRequest(first);
        chain->addRequest(get("never"));
        chain->start();
        taskFor(*fake, "first")->fail(QVNetworkError::url(QVNetworkError::TimedOut, "timed out"));
        // Waits on the agent rather than on the delegate, because the second round has no delegate
        // to report the end.
        ASSERT_TRUE(pumpUntil([&] { return !inChainAgent(chain); }));
        EXPECT_EQ(taskFor(*fake, "never"), nullptr);
        if (withDelegate) {
            EXPECT_EQ(delegate.events, QStringList{"failed"});
            EXPECT_EQ(delegate.failed, first);
        }
        // Without this, taskFor() in the second round would find the settled "first" task of the
        // round before, and failing that one would do nothing.
        fake->tasks.clear();
    }

    // Finished without a delegate.
    auto quiet = QVChainRequest::init();
    quiet->addRequest(get("only"));
    quiet->start();
    fake->last()->respond(200, "x");
    // With no delegate and no callback, leaving the agent is the sign that the chain is done.
    ASSERT_TRUE(pumpUntil([&] { return !inChainAgent(quiet); }));

    // Stopped: the running step is cancelled.
    auto stopped = QVChainRequest::init();
    stopped->addRequest(get("running"));
    stopped->start();
    stopped->stop();
    // Cancelling and leaving the agent both happen inside stop(), so no pumping is needed.
    EXPECT_TRUE(fake->last()->cancelled);
    EXPECT_FALSE(inChainAgent(stopped));

    // Empty, or started twice: only logged.
    QStringList lines;
    // The sink refers to a local list, so it has to be removed again before this test returns.
    QVNetworkUtils::setLogSink([&](const QString &l) { lines << l; });
    auto empty = QVChainRequest::init();
    empty->start();
    EXPECT_FALSE(inChainAgent(empty));
    auto twice = QVChainRequest::init();
    twice->addRequest(get("t"));
    twice->start();
    const size_t tasks = fake->tasks.size();
    twice->start();
    EXPECT_EQ(fake->tasks.size(), tasks);
    // Ends the unanswered step here, so the chain does not stay in its agent beyond this test.
    twice->stop();
    QVNetworkUtils::setLogSink({});
    EXPECT_TRUE(lines.contains("Error! Chain request array is empty."));
    EXPECT_TRUE(lines.contains("Error! Chain request has already started."));
}
