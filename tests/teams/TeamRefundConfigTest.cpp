/*
 * Drives the refund-rule editor through its real view: each test presents it over the fixture's
 * navigation controller, types or taps, then checks the rule list, the layout and the confirm
 * button. The open helper presents the editor and routes its commit callback into a vector, so a
 * test sees what was committed and how often. A rule is a pair of strings, and an empty string
 * means that the value is not filled in yet. Closing takes event pumping, so tests wait for it
 * before they read the result or open a second editor.
 */
#include "sdk/KeyboardManager.h"
#include "teams/TeamManageTestSupport.h"
#include "teams/organize/QVTeamBuildRefunConfigCell.h"
#include "teams/organize/QVTeamBuildRefunConfigController.h"
#include "ui/QVGradientButton.h"

using vesmar::test::findByName;
using vesmar::test::pumpUntil;
using Rules = QVTeamBuildRefunConfigController::Rules;

namespace {

std::shared_ptr<QVTeamBuildRefunConfigItem> rule(const QString &hour, const QString &persent)
{
    auto r = std::make_shared<QVTeamBuildRefunConfigItem>();
    r->setHour(hour);
    r->setPersent(persent);
    return r;
}

class RefundConfigTest : public teammanage_test::TeamManageTest {
protected:
    // Presents the editor as the form does: choice, rules, present, then the callback.
    QVTeamBuildRefunConfigController *open(bool enable, const Rules &rules)
    {
        // A test may open the editor twice. The second call reuses the window and its navigation
        // controller, and the tests that do so close the first editor before.
        if (!window)
            openWindow();
        auto *editor = new QVTeamBuildRefunConfigController;
        editor->setEnableRefund(enable);
        editor->setPreConfigList(rules);
        // The app's full-screen default does not reach this sheet.
        editor->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
        nav->presentViewController(editor, false);
        // Keeps a copy of the list, but the rules in it are shared pointers, so their contents are
        // still the objects the editor handed over.
        editor->commitConfigBlock = [this](bool on, const Rules &given) { commits.push_back({on, given}); };
        vesmar::test::pumpUntil([&] { return editor->view()->isVisible(); });
        vesmar::test::pumpEvents();
        return editor;
    }
    QVTeamBuildRefunConfigCell *row(QVTeamBuildRefunConfigController *e, int i)
    {
        // qobject_cast passes a null cell through. The scrolling test relies on this: a row that
        // is out of view has no cell.
        return qobject_cast<QVTeamBuildRefunConfigCell *>(
            e->listTableView()->cellForRow(platform::IndexPath{0, i}));
    }
    struct Commit {
        bool enable;
        Rules rules;
    };
    // One entry per callback call, so the size also tells whether the editor committed twice or,
    // after a cancel, not at all.
    std::vector<Commit> commits;
};

} // namespace

TEST_F(RefundConfigTest, OpeningOffShowsOneHiddenEmptyRuleAndNoFieldTakesTheFocus)
{
    auto *e = open(false, {});
    // open() asked for FullScreen just before presenting, so reading Custom here shows that the
    // editor's own style wins.
    EXPECT_EQ(e->modalPresentationStyle(), platform::ModalPresentationStyle::Custom);
    EXPECT_EQ(e->disableStatusView()->imageName(), "icon_common_status_selected");
    EXPECT_EQ(e->enableStatusView()->imageName(), "icon_photo_picker_original_normal");
    // An empty list is turned into one blank rule, which gives the user a row to type into once
    // refunds are switched on.
    ASSERT_EQ(e->dataList().size(), 1u);
    EXPECT_TRUE(e->dataList()[0]->hour().isEmpty());
    EXPECT_TRUE(e->dataList()[0]->persent().isEmpty());
    EXPECT_TRUE(e->listTableView()->isHidden());
    EXPECT_TRUE(e->addBtn()->isHidden());
    EXPECT_TRUE(e->commitBtn()->isEnabled());
    EXPECT_FALSE(row(e, 0)->hourTextField()->hasFocus()) << "a hidden field took the focus";
    // The keyboard manager is one shared object, so a distance set for this editor would also hold
    // on other screens. The end of the test checks that it is 100 again after closing.
    EXPECT_EQ(KeyboardManager::sharedManager().keyboardDistanceFromTextField(), 60);
    shot("team-refund-off");

    ASSERT_TRUE(vesmar::test::tap(e->commitBtn()));
    ASSERT_TRUE(pumpUntil([&] { return !commits.empty(); }));
    EXPECT_EQ(nav->presentedViewController(), nullptr) << "the commit comes after the dismissal";
    EXPECT_FALSE(commits[0].enable);
    // With refunds off the blank rule is handed over as it is, not filtered out, so the receiver
    // must cope with empty strings.
    ASSERT_EQ(commits[0].rules.size(), 1u);
    EXPECT_TRUE(commits[0].rules[0]->hour().isEmpty());
    // Pumps once more before counting, so that a second, late callback would show up.
    vesmar::test::pumpEvents();
    EXPECT_EQ(commits.size(), 1u);
    EXPECT_EQ(KeyboardManager::sharedManager().keyboardDistanceFromTextField(), 100);
}

TEST_F(RefundConfigTest, HandedRulesComeBackInOrderAndTheLastRowTakesTheFocus)
{
    // The last two rules are equal on purpose: duplicates must neither be merged nor dropped, and
    // "0" and "999" must come back unaltered.
    const Rules given{rule("48", "0"), rule("2", "999"), rule("2", "999")};
    auto *e = open(true, given);
    ASSERT_EQ(e->dataList().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row(e, i)->hourTextField()->text(), given[size_t(i)]->hour());
        EXPECT_EQ(row(e, i)->persentTextField()->text(), given[size_t(i)]->persent());
    }
    // Three rows of 103 points each.
    EXPECT_EQ(e->listTableView()->height(), 309);
    EXPECT_TRUE(row(e, 2)->hourTextField()->hasFocus());
    EXPECT_FALSE(e->listTableView()->isHidden());
    shot("team-refund-rules");
    ASSERT_TRUE(vesmar::test::tap(e->commitBtn()));
    ASSERT_TRUE(pumpUntil([&] { return !commits.empty(); }));
    ASSERT_EQ(commits[0].rules.size(), 3u);
    EXPECT_TRUE(commits[0].enable);
    // Compares by content, not by pointer, because the editor works on rules of its own, as the
    // cancel test shows.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(commits[0].rules[i]->hour(), given[i]->hour());
        EXPECT_EQ(commits[0].rules[i]->persent(), given[i]->persent());
    }
}

// The confirm rule from opening on: refunds on want one rule with both numbers.
TEST_F(RefundConfigTest, ConfirmNeedsARuleWithBothNumbers)
{
    auto *e = open(false, {});
    ASSERT_TRUE(vesmar::test::tap(findByName(e->view(), "enableRefundBtn")));
    EXPECT_FALSE(e->commitBtn()->isEnabled()) << "only an empty rule";
    auto *r = row(e, 0);
    ASSERT_TRUE(vesmar::test::typeText(r->hourTextField(), "24"));
    EXPECT_EQ(e->dataList()[0]->hour(), "24");
    EXPECT_FALSE(e->commitBtn()->isEnabled()) << "hours only";
    ASSERT_TRUE(vesmar::test::typeText(r->persentTextField(), "10"));
    EXPECT_TRUE(e->commitBtn()->isEnabled());
    // Two key presses because the field holds "10"; after one it would still hold "1" and count as
    // filled in.
    QTest::keyClick(r->persentTextField(), Qt::Key_Backspace);
    QTest::keyClick(r->persentTextField(), Qt::Key_Backspace);
    EXPECT_EQ(e->dataList()[0]->persent(), "");
    EXPECT_FALSE(e->commitBtn()->isEnabled()) << "cleared again";
    // Letters and a fourth digit do not get in.
    ASSERT_TRUE(vesmar::test::typeText(r->persentTextField(), "1a2345"));
    // From "1a2345" the 1 goes in, the a is dropped, 2 and 3 fill the three places, and 4 and 5
    // are refused.
    EXPECT_EQ(r->persentTextField()->text(), "123");
    EXPECT_TRUE(e->commitBtn()->isEnabled());
    // Off again always allows confirming.
    ASSERT_TRUE(vesmar::test::tap(findByName(e->view(), "disableRefundBtn")));
    EXPECT_TRUE(e->commitBtn()->isEnabled());
    EXPECT_TRUE(e->listTableView()->isHidden());
}

TEST_F(RefundConfigTest, ConfirmRuleAlsoRunsOnOpeningAndAfterAddOrDelete)
{
    auto *e = open(true, {});
    EXPECT_FALSE(e->commitBtn()->isEnabled()) << "opened on with only an empty rule";
    auto *e2 = e;
    // Cancelling and pumping take the first editor off the navigation controller before the next
    // one is presented on it.
    e2->clickCancelBtn();
    vesmar::test::pumpEvents();
    e = open(true, {rule("24", "10")});
    EXPECT_TRUE(e->commitBtn()->isEnabled());
    ASSERT_TRUE(vesmar::test::tap(e->addBtn()));
    EXPECT_TRUE(e->commitBtn()->isEnabled()) << "the first rule still has both";
    ASSERT_TRUE(vesmar::test::tap(row(e, 0)->deleteBtn()));
    ASSERT_EQ(e->dataList().size(), 1u);
    EXPECT_FALSE(e->commitBtn()->isEnabled()) << "only the new empty rule is left";
    // Opening replaces an empty list with a blank rule, but deleting the last rule does not: the
    // list stays empty.
    ASSERT_TRUE(vesmar::test::tap(row(e, 0)->deleteBtn()));
    EXPECT_TRUE(e->dataList().empty());
    EXPECT_FALSE(e->commitBtn()->isEnabled()) << "an empty list";
}

TEST_F(RefundConfigTest, ListHeightsScrollingAndTheFifthRuleInView)
{
    auto *e = open(true, {rule("24", "10")});
    struct Step {
        size_t rules;
        int height;
        bool scrolls;
    };
    // One rule still gets the height of two rows, 2 * 103 = 206.
    EXPECT_EQ(e->listTableView()->height(), 206);
    EXPECT_EQ(e->panelView()->height(), 58 + 43 + 206 + 58 + 44 + 43) << "notched phone";
    // The height is 103 times the number of rules, held between two and four rows: 2 gives 206, 3
    // gives 309, and 5 stays at 412. Scrolling starts with the fifth rule, the first that does not
    // fit.
    const Step adds[] = {{2, 206, false}, {3, 309, false}, {4, 412, false}, {5, 412, true}, {6, 412, true}};
    for (const Step &s : adds) {
        SCOPED_TRACE(s.rules);
        ASSERT_TRUE(vesmar::test::tap(e->addBtn()));
        vesmar::test::pumpEvents();
        ASSERT_EQ(e->dataList().size(), s.rules);
        EXPECT_EQ(e->listTableView()->height(), s.height);
        EXPECT_EQ(e->listTableView()->isScrollEnabled(), s.scrolls);
        // QRect::bottom() is top + height - 1, hence the + 1.
        EXPECT_EQ(e->panelView()->geometry().bottom() + 1, e->view()->height()) << "pinned to the bottom";
        auto *last = row(e, int(s.rules) - 1);
        ASSERT_NE(last, nullptr) << "the new rule is scrolled into view";
        EXPECT_TRUE(last->hourTextField()->hasFocus());
        const QRectF r = e->listTableView()->rectForRow(platform::IndexPath{0, int(s.rules) - 1});
        // rectForRow is in content coordinates, so the scroll offset is taken off first. The sixth
        // row ends at 6 * 103 = 618 and needs an offset of about 206 to end within 412; the 0.5
        // allows for a fractional offset.
        EXPECT_LE(r.bottom() - e->listTableView()->contentOffset().y(), s.height + 0.5);
    }
    shot("team-refund-five");
    // The loop left six rules. Two fewer makes four, which fill the same 412 points without
    // scrolling.
    e->deleteConfig(e->dataList().back());
    e->deleteConfig(e->dataList().back());
    EXPECT_EQ(e->listTableView()->height(), 412);
    EXPECT_FALSE(e->listTableView()->isScrollEnabled()) << "back at four rules";
}

TEST_F(RefundConfigTest, CancelLeavesTheFormsRulesAsTheyWere)
{
    // The const list does not protect the rules it points to, so only an editor that copies each
    // rule leaves these untouched.
    const Rules formRules{rule("24", "10"), rule("6", "50")};
    auto *e = open(true, formRules);
    auto *r = row(e, 0);
    // Selecting first makes "99" replace "24" instead of being added to it.
    r->hourTextField()->selectAll();
    ASSERT_TRUE(vesmar::test::typeText(r->hourTextField(), "99"));
    ASSERT_TRUE(vesmar::test::tap(row(e, 1)->deleteBtn()));
    EXPECT_FALSE(row(e, 0)->hourTextField()->hasFocus()) << "deleting closes the keyboard";
    ASSERT_TRUE(vesmar::test::tap(findByName(e->view(), "cancelBtn")));
    ASSERT_TRUE(pumpUntil([&] { return nav->presentedViewController() == nullptr; }));
    // Gives a wrongly sent commit time to arrive before the list is checked for being empty.
    vesmar::test::pumpEvents();
    EXPECT_TRUE(commits.empty());
    EXPECT_EQ(formRules[0]->hour(), "24") << "the editor typed into the form's own rule";
    EXPECT_EQ(formRules.size(), 2u);

    // A later visit starts from the form's rules again.
    e = open(true, formRules);
    // The row deleted in the cancelled visit is back as well.
    EXPECT_EQ(e->dataList().size(), 2u);
    EXPECT_EQ(row(e, 0)->hourTextField()->text(), "24");
}
