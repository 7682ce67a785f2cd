/*
 * Drives view controllers through being presented and dismissed in a window and checks the order
 * of their life-cycle calls, when completions run, who presents whom and what stays visible.
 * Recorder screens append to one shared log, which the tests clear between steps and compare with
 * an expected sequence. With the first fixture a transition has finished by the time the call
 * returns, and pumping events then delivers the completion. The second fixture adds the real clock
 * and animations, so a request can arrive while another transition is still running, and its tests
 * wait for the whole presentation chain to settle.
 */
#include "platform/Animations.h"
#include "platform/Clock.h"
#include "platform/Screen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Records its life-cycle calls into a shared log.
class Recorder : public ViewController {
public:
    // The log is borrowed and must outlive the recorder. The parent decides how long a presented
    // recorder lives: without one it is deleted once dismissed, with one it stays and can be
    // presented again.
    Recorder(const QString &name, QStringList *log, QObject *parent = nullptr)
        : ViewController(parent), m_name(name), m_log(log)
    {
    }
    void viewDidLoad() override { m_log->append(m_name + ".load"); }
    void viewWillAppear(bool) override { m_log->append(m_name + ".willAppear"); }
    void viewDidAppear(bool) override { m_log->append(m_name + ".didAppear"); }
    void viewWillDisappear(bool) override { m_log->append(m_name + ".willDisappear"); }
    void viewDidDisappear(bool) override { m_log->append(m_name + ".didDisappear"); }

private:
    QString m_name;
    QStringList *m_log;
};

// Keeps its own style whatever a presenter sets.
class CardScreen : public Recorder {
public:
    using Recorder::Recorder;
    // Setting a style still succeeds but has no effect on what this getter reports, so code that
    // reads the style through it gets Custom even after FullScreen was set.
    ModalPresentationStyle modalPresentationStyle() const override { return ModalPresentationStyle::Custom; }
};

class PresentationTest : public ::testing::Test {
protected:
    // The log is cleared last, so that whatever root records while it is installed and shown does
    // not head the exact sequences the tests compare.
    void SetUp() override
    {
        root = new Recorder("root", &log);
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        log.clear();
    }
    // The hook belongs to the class, not to one controller, so a hook left in place would go on
    // changing presentations in the tests that follow.
    void TearDown() override { ViewController::setPresentationHook({}); }

    // Declared before the window and so destroyed after it: recorders keep a pointer to this list,
    // and some of them are children of the window.
    QStringList log;
    Window window;
    Recorder *root = nullptr;
};

TEST_F(PresentationTest, CompletionRunsAfterTheCallReturnsAndAfterTheAppearance)
{
    auto *modal = new Recorder("modal", &log);
    modal->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    // Although animation is asked for, the load and all four appearance calls are logged before
    // "returned". Only the completion waits for the event loop, which is why the events are pumped
    // before comparing.
    root->presentViewController(modal, true, [this] { log.append("completion"); });
    log.append("returned");
    vesmar::test::pumpEvents();

    EXPECT_EQ(log, (QStringList{"modal.load", "modal.willAppear", "root.willDisappear", "modal.didAppear",
                                "root.didDisappear", "returned", "completion"}));
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);
    EXPECT_EQ(modal->view()->window(), &window);
    EXPECT_EQ(modal->view()->geometry(), window.rect());

    log.clear();
    // A QPointer turns null when its object is deleted, so the test can ask about the controller
    // after the dismissal without touching freed memory.
    QPointer<Recorder> gone(modal);
    modal->dismissViewController(true, [this] { log.append("dismissed"); });
    log.append("returned");
    vesmar::test::pumpEvents();
    // The mirror of presenting: the screen that leaves is told first in each pair, and there is no
    // root.load, because root's view stayed loaded while it was covered.
    EXPECT_EQ(log, (QStringList{"modal.willDisappear", "root.willAppear", "modal.didDisappear",
                                "root.didAppear", "returned", "dismissed"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(gone.isNull()) << "an adopted controller goes once dismissed";
}

TEST_F(PresentationTest, PresentingWhilePresentingIsRefusedWithoutCompletion)
{
    auto *first = new Recorder("first", &log);
    root->presentViewController(first, false);
    // A second request from the presenter, and from a plain child of it, are refused.
    auto *child = new Recorder("child", &log);
    root->addChildViewController(child);
    bool secondRan = false, thirdRan = false;
    // The window is its parent, so it has an owner even while the presentations asked for it are
    // refused.
    QPointer<Recorder> second(new Recorder("second", &log, &window));
    root->presentViewController(second, false, [&] { secondRan = true; });
    child->presentViewController(second, false, [&] { thirdRan = true; });
    // Completions are delivered by the event loop, so the flags mean something only after pumping;
    // checked straight after the calls they would be false in any case.
    vesmar::test::pumpEvents();
    EXPECT_FALSE(secondRan);
    EXPECT_FALSE(thirdRan);
    EXPECT_EQ(root->presentedViewController(), first);
    EXPECT_EQ(second->presentingViewController(), nullptr);
    // A refusal happens before the controller is touched: it has no presenter and its view has not
    // even been loaded.
    EXPECT_FALSE(second->isViewLoaded());

    // The presented controller itself may present over itself.
    bool overRan = false;
    // The controller refused twice above is accepted here, so a refusal leaves nothing behind that
    // blocks a later presentation. It works because first itself presents nothing yet.
    first->presentViewController(second, false, [&] { overRan = true; });
    vesmar::test::pumpEvents();
    EXPECT_TRUE(overRan);
    EXPECT_EQ(first->presentedViewController(), second);
}

TEST_F(PresentationTest, DismissFromAChildDismissesThePresentedStackItBelongsTo)
{
    auto *loginRoot = new Recorder("login", &log);
    auto *nav = new NavigationController(loginRoot);
    nav->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    root->presentViewController(nav, false);
    auto *alert = new Recorder("alert", &log);
    // This style leaves the presenter visible beneath it, unlike FullScreen, so login must not be
    // told that it disappears.
    alert->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    loginRoot->presentViewController(alert, false); // presented by the stack, not the screen
    vesmar::test::pumpEvents();
    EXPECT_EQ(nav->presentedViewController(), alert);
    EXPECT_EQ(alert->presentingViewController(), nav);
    EXPECT_EQ(ViewController::topViewController(root), alert);

    // The screen inside the stack first dismisses what its stack presents...
    log.clear();
    loginRoot->dismissViewController(false);
    vesmar::test::pumpEvents();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(root->presentedViewController(), nav);
    EXPECT_TRUE(log.contains("alert.didDisappear"));
    EXPECT_FALSE(log.contains("login.didDisappear")) << "an over-full-screen alert left the stack visible";

    // ...then the stack it belongs to.
    bool done = false;
    QPointer<NavigationController> navGone(nav);
    // The same call on the same screen now reaches one level further: nav no longer presents
    // anything, so nav itself is what root's presentation loses.
    loginRoot->dismissViewController(false, [&] { done = true; });
    vesmar::test::pumpEvents();
    EXPECT_TRUE(done);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The log has not been cleared since before the first dismissal, but login.didDisappear was
    // shown to be missing after that one, so the entry must come from the second.
    EXPECT_TRUE(log.contains("login.didDisappear"));
    EXPECT_TRUE(log.contains("root.didAppear"));
    EXPECT_TRUE(navGone.isNull());
    EXPECT_TRUE(window.presentationLayers().isEmpty());
}

TEST_F(PresentationTest, DismissFromThePresenterTakesTheWholeChain)
{
    auto *a = new Recorder("a", &log);
    auto *b = new Recorder("b", &log);
    a->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    b->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    root->presentViewController(a, false);
    a->presentViewController(b, false);
    vesmar::test::pumpEvents();
    log.clear();
    // Called on the bottom of the chain root, a, b, this removes both screens in a single
    // transition from b straight to root.
    root->dismissViewController(false);
    vesmar::test::pumpEvents();
    // The comparison is exact, so a brief reappearance of a on the way down would fail it.
    EXPECT_EQ(log, (QStringList{"b.willDisappear", "root.willAppear", "b.didDisappear", "root.didAppear"}))
        << "a had already disappeared under b";
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(window.presentationLayers().isEmpty());
}

TEST_F(PresentationTest, FullScreenRuleAppliesUnlessTheControllerKeepsItsStyle)
{
    // The app's rule: every presented screen full screen unless it opts out.
    ViewController::setPresentationHook([](ViewController *, ViewController *presented) {
        // keepStyle is a dynamic property set per object. On a controller that never had it set,
        // property() gives an invalid QVariant, whose toBool() is false, so the rule applies by
        // default.
        if (presented->property("keepStyle").toBool())
            return;
        presented->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    });
    // The given style is set before presenting, and the expected one is what the getter returns
    // after the hook has run. Root's visibility follows from the latter: FullScreen hides it,
    // Custom leaves it showing. In the last row the hook does set FullScreen, but the getter
    // answers Custom and root stays.
    struct Case {
        const char *name;
        bool card;
        bool keepStyle;
        ModalPresentationStyle given;
        ModalPresentationStyle expected;
        bool rootStaysVisible;
    } cases[] = {
        {"plain", false, false, ModalPresentationStyle::PageSheet, ModalPresentationStyle::FullScreen, false},
        {"opted out", false, true, ModalPresentationStyle::Custom, ModalPresentationStyle::Custom, true},
        {"overrides getter", true, false, ModalPresentationStyle::PageSheet, ModalPresentationStyle::Custom,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new controller, because one without a parent is deleted when it is
        // dismissed at the end of the round.
        Recorder *vc = c.card ? new CardScreen("card", &log) : new Recorder("vc", &log);
        vc->setModalPresentationStyle(c.given);
        vc->setProperty("keepStyle", c.keepStyle);
        root->presentViewController(vc, false);
        vesmar::test::pumpEvents();
        EXPECT_EQ(vc->modalPresentationStyle(), c.expected);
        // The controller's own state and the visibility of its widget are checked separately, as
        // one could change without the other.
        EXPECT_EQ(root->isVisible(), c.rootStaysVisible);
        EXPECT_EQ(root->view()->isVisible(), c.rootStaysVisible);
        root->dismissViewController(false);
        vesmar::test::pumpEvents();
        EXPECT_TRUE(root->isVisible());
        EXPECT_TRUE(root->view()->isVisible());
    }
}

TEST_F(PresentationTest, PresentedControllerWithOwnParentSurvivesDismissAndCanBeShownAgain)
{
    auto *kept = new Recorder("kept", &log, &window);
    for (int round = 0; round < 2; ++round) {
        bool presented = false;
        root->presentViewController(kept, false, [&] { presented = true; });
        vesmar::test::pumpEvents();
        ASSERT_TRUE(presented);
        root->dismissViewController(false);
        vesmar::test::pumpEvents();
    }
    // The second round uses the view loaded in the first: two appearances, one load.
    EXPECT_EQ(log.count("kept.load"), 1);
    EXPECT_EQ(log.count("kept.didAppear"), 2);
}

} // namespace

// Presentations and dismissals as they animate on the real clock, also overlapping: the
// window never ends with nothing shown, and what was presented last and not dismissed is
// on top.
class OverlappingTransitionsTest : public PresentationTest {
protected:
    // The base set-up runs first, so the window and root are in place before animations are
    // switched on.
    void SetUp() override
    {
        PresentationTest::SetUp();
        platform::Clock::useRealClock();
        platform::Animations::setEnabled(true);
    }
    // The animation switch is global. It is turned off again so that tests on the plain fixture
    // still find their transitions finished when the call returns.
    void TearDown() override
    {
        platform::Animations::setEnabled(false);
        PresentationTest::TearDown();
    }
    // The controller has no parent, so it goes with its dismissal unless the test gives it one.
    static Recorder *fullScreen(const QString &name, QStringList *log)
    {
        auto *vc = new Recorder(name, log);
        vc->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        return vc;
    }
    // Until every transition has run.
    bool settle()
    {
        return vesmar::test::pumpUntil([&] {
            // The chain is walked again from root on each check, as it changes while transitions
            // run. A controller already taken off the chain is not looked at, and a completion may
            // still be outstanding, so tests that need one also wait for its flag.
            for (ViewController *vc = root; vc; vc = vc->presentedViewController())
                if (vc->isBeingPresented() || vc->isBeingDismissed())
                    return false;
            return true;
        });
    }
};

// A screen that slid in sits where its layout puts it: over the whole window, or as a card
// below the status bar.
TEST_F(OverlappingTransitionsTest, ASlideEndsWithTheScreenInPlace)
{
    // The card reaches the bottom of the window, so what it leaves free at the top comes off its
    // height. With a status bar of 44, for example, it would start at 54 and be 54 shorter than
    // the window.
    const int cardTop = int(platform::Screen::statusBarHeight()) + 10;
    const struct {
        ModalPresentationStyle style;
        QRect place;
    } cases[] = {
        {ModalPresentationStyle::FullScreen, window.rect()},
        {ModalPresentationStyle::PageSheet, QRect(0, cardTop, window.width(), window.height() - cardTop)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.style));
        auto *modal = new Recorder("modal", &log);
        modal->setModalPresentationStyle(c.style);
        bool presented = false;
        root->presentViewController(modal, true, [&] { presented = true; });
        ASSERT_TRUE(settle());
        ASSERT_TRUE(vesmar::test::pumpUntil([&] { return presented; }));
        EXPECT_EQ(modal->view()->geometry(), c.place);
        EXPECT_TRUE(modal->view()->isVisibleTo(&window));
        // Dismissed without animation, so that the next style starts from a bare root.
        modal->dismissViewController(false);
        ASSERT_TRUE(settle());
    }
}

TEST_F(OverlappingTransitionsTest, DismissedWhileItsPresentationRunsTheWindowShowsThePresenter)
{
    auto *modal = fullScreen("modal", &log);
    root->presentViewController(modal, true);
    // The condition never holds, so this is simply a wait that keeps the event loop, and with it
    // the animation, running. Its result is of no interest.
    vesmar::test::pumpUntil([] { return false; }, 100); // a third of the way in
    // Guards the premise: had the presentation already finished, the dismissal below would overlap
    // nothing and the test would pass for the wrong reason.
    ASSERT_TRUE(modal->isBeingPresented());
    bool dismissed = false;
    modal->dismissViewController(true, [&] { dismissed = true; });
    ASSERT_TRUE(settle());
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return dismissed; }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(root->view()->isVisibleTo(&window)) << "the window shows nothing";
    // Being visible is not enough: root must also have reached the final appearance state, not be
    // left halfway through appearing.
    EXPECT_EQ(root->appearance(), ViewController::Appearance::Appeared);
    EXPECT_TRUE(window.presentationLayers().isEmpty());
}

TEST_F(OverlappingTransitionsTest, PresentedOverAScreenWhoseOwnPresentationRunsBothEndShown)
{
    auto *nav = new NavigationController(new Recorder("login", &log));
    nav->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    root->presentViewController(nav, true);
    vesmar::test::pumpUntil([] { return false; }, 100);
    auto *sms = fullScreen("sms", &log);
    bool presented = false;
    // The request comes from the screen inside the stack while the stack is still sliding in, so
    // two presentations run at once.
    nav->topViewController()->presentViewController(sms, true, [&] { presented = true; });
    ASSERT_TRUE(settle());
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return presented; }));
    EXPECT_EQ(ViewController::topViewController(root), sms);
    EXPECT_EQ(sms->appearance(), ViewController::Appearance::Appeared);
    EXPECT_TRUE(sms->view()->isVisibleTo(&window));
    // Dismissing it shows the login again, then dismissing that shows the root.
    sms->dismissViewController(true);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(nav->view()->isVisibleTo(&window));
    EXPECT_EQ(nav->topViewController()->appearance(), ViewController::Appearance::Appeared);
    nav->dismissViewController(true);
    ASSERT_TRUE(settle());
    // The layers are waited for, not checked once, so they may be removed somewhat later than the
    // transition flags clear.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return window.presentationLayers().isEmpty(); }));
    EXPECT_TRUE(root->view()->isVisibleTo(&window));
    EXPECT_EQ(root->appearance(), ViewController::Appearance::Appeared);
}

// The second request comes while the first presented screen slides away: the window ends
// with the presenter, or with the new screen on top of it, never with nothing and never
// with a screen left over it that nothing can dismiss.
TEST_F(OverlappingTransitionsTest, PresentedWhileADismissalRunsTheWindowIsNeverEmpty)
{
    for (const bool fromDismissed : {false, true}) {
        SCOPED_TRACE(fromDismissed ? "from the screen going away" : "from the presenter");
        auto *first = fullScreen("first", &log);
        root->presentViewController(first, false);
        ASSERT_TRUE(settle());
        first->dismissViewController(true);
        vesmar::test::pumpUntil([] { return false; }, 100);
        // Both rounds rely on the dismissal still running here; otherwise the next request would
        // be an ordinary one.
        ASSERT_TRUE(first->isBeingDismissed());
        // Kept by its own parent: nothing deletes it with the screen it was presented on.
        QPointer<Recorder> next(fullScreen("next", &log));
        next->setParent(&window);
        bool nextRan = false;
        (fromDismissed ? static_cast<ViewController *>(first) : root)->presentViewController(next, true, [&] {
            nextRan = true;
        });
        ASSERT_TRUE(settle());
        // The result is ignored on purpose. The request may be carried out or refused, and in the
        // second case the flag never turns true, so the wait needs a limit.
        vesmar::test::pumpUntil([&] { return nextRan; }, 1000);
        ViewController *top = ViewController::topViewController(root);
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top->view()->isVisibleTo(&window)) << "the window shows nothing";
        EXPECT_EQ(top->appearance(), ViewController::Appearance::Appeared);
        // Either outcome is accepted, but each has to be consistent: a completion that ran means
        // next is on top, and one that did not run means root is.
        if (nextRan) {
            EXPECT_EQ(top, next.data()) << "a presentation whose transition ran shows its screen";
        } else {
            EXPECT_EQ(top, root);
            EXPECT_TRUE(root->view()->isVisibleTo(&window));
        }
        root->dismissViewController(false);
        ASSERT_TRUE(settle());
        vesmar::test::pumpEvents();
        EXPECT_TRUE(root->view()->isVisibleTo(&window));
        EXPECT_TRUE(window.presentationLayers().isEmpty()) << "a screen left over the window";
        // The parent kept next alive through the dismissal, so it is removed here before the next
        // round. Had it been deleted already, the QPointer would be null, and deleting null does
        // nothing.
        delete next.data();
    }
}
