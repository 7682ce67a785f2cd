/*
 * Checks the tag view, which lays out buttons in rows, and the search bar, which reports typed
 * text. A tag view asks its data source for the number of tags and the settings of each, builds or
 * reuses buttons in reloadData, and reports its height and the clicks to its delegate. The reuse
 * tests compare a view that has been configured before with a fresh one, pixel by pixel, so that
 * any leftover setting shows. The search bar test sends input method events by hand to tell text
 * still being composed from committed text.
 */
#include "fixtures/ComponentFixtures.h"
#include "platform/Clock.h"
#include "platform/ui/Button.h"
#include "support/Pump.h"
#include "ui/QVSearchBarView.h"
#include "ui/TextFlowLayoutView.h"
#include "ui/UIColorTheme.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

namespace K = TextFlowLayoutKey;

// Fixed-width tags, so rows follow from the numbers alone.
class WidthTags : public TextFlowLayoutViewDataSource, public TextFlowLayoutViewDelegate {
public:
    int count = 0;
    // Settings per tag, by index. The list may be shorter than count; tags beyond its end get the
    // defaults only.
    QList<QVariantMap> extra;
    QList<std::pair<int, QString>> clicks;
    QList<double> heights;
    int flowLayoutViewNumberOfRows(TextFlowLayoutView *) override { return count; }
    // Starts from a title and two border colours, then lets the entries in extra replace or add
    // single keys. An extra title, for example, leaves both border colours as they are.
    QVariantMap buttonConfigForRowAtIndex(TextFlowLayoutView *, int index) override
    {
        QVariantMap c{{K::title, QStringLiteral("标签%1").arg(index)},
                      {K::itemBorderColor, "#C8D2E1"},
                      {K::selectItemBorderColor, "#FF7800"}};
        if (index < extra.size())
            for (auto it = extra[index].begin(); it != extra[index].end(); ++it)
                c[it.key()] = it.value();
        return c;
    }
    double itemHeightFoxIndex(TextFlowLayoutView *, int) override { return 20; }
    std::optional<double> minimumLineSpacingFoxIndex(TextFlowLayoutView *, int) override { return 5; }
    std::optional<double> minimumInteritemSpacingFoxIndex(TextFlowLayoutView *, int) override { return 10; }
    void clickTagViewWithIndex(int index, const QString &text) override { clicks.append({index, text}); }
    // Appends instead of overwriting, so a test can also see how often the height was reported.
    void flowLayoutViewDidUpdateFrameWithHeight(double h, TextFlowLayoutView *) override { heights << h; }
};

// A tag wraps when its right edge would reach the width of the view. The rows lie 20 + 5 = 25
// apart, so five rows need 5 * 20 + 4 * 5 = 120. Without any tags the view keeps the height of one
// row, 20.
TEST(TextFlowLayoutView, RowsWrapAndHeightByWidth)
{
    // Tags are 50 wide with 10 between them.
    const struct {
        double width;
        int count;
        QList<QPoint> origins;
        double height;
    } cases[] = {
        {200, 0, {}, 20},
        {200, 3, {{0, 0}, {60, 0}, {120, 0}}, 20},
        {170, 3, {{0, 0}, {60, 0}, {0, 25}}, 45},  // 110 + 10 + 50 reaches 170: wraps
        {171, 3, {{0, 0}, {60, 0}, {120, 0}}, 20}, // one point more fits
        {40, 2, {{0, 0}, {0, 25}}, 45},            // wider than the view: still on the first row
        {100, 5, {{0, 0}, {0, 25}, {0, 50}, {0, 75}, {0, 100}}, 120},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        WidthTags tags;
        tags.count = c.count;
        TextFlowLayoutView view(QRectF(5, 7, c.width, 0));
        view.setDelegate(&tags);
        view.setDataSource(&tags);
        // Every tag comes out 50 wide with this, as checked below, so the expected positions do
        // not depend on the font.
        view.setItemMaxWidth(50);
        view.reloadData();
        ASSERT_EQ(view.buttonArray().size(), c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(view.buttonArray()[i]->geometry().topLeft(), c.origins[i]) << i;
            EXPECT_EQ(view.buttonArray()[i]->geometry().size(), QSize(50, 20));
            // The tag value carries the index with an offset of 1000.
            EXPECT_EQ(view.buttonArray()[i]->tag(), 1000 + i);
        }
        EXPECT_EQ(view.getViewHeight(), c.height);
        // Reloading changes the height only: the view was created with height 0 and keeps its
        // position and width.
        EXPECT_EQ(view.geometry(), QRect(5, 7, int(c.width), int(c.height)));
        // Exactly one entry: reloadData reports the height once, and attaching the delegate and
        // data source or setting the width reports nothing.
        EXPECT_EQ(tags.heights, QList<double>{c.height});
    }
}

TEST(TextFlowLayoutView, WidthFromTitleAndTheServiceTagAnswers)
{
    fixtures::ServiceTags services(
        {QStringLiteral("免费停车"), QStringLiteral("淋浴"), QStringLiteral("<i>WiFi</i>")}, true);
    TextFlowLayoutView view(QRectF(0, 0, 300, 0)); // created before its data source, as the cells do
    // Before the first reload the height is 0; the minimum of one row applies only once the view
    // has been loaded.
    EXPECT_EQ(view.getViewHeight(), 0);
    view.setDelegate(&services);
    view.setDataSource(&services);
    view.setExtraWidth(2);
    view.reloadData();
    ASSERT_EQ(view.buttonArray().size(), 3);
    platform::Button *first = view.buttonArray()[0];
    const double text =
        TextFlowLayoutView::sizeWithString(QStringLiteral("免费停车"), 14, first->titleFont()).width();
    // An extra width of 2 adds 4 in all, and the sum is rounded down: a text 56.7 wide gives a tag
    // of 60. The text is measured with the button's own font, so the check holds on any machine.
    EXPECT_EQ(first->width(), int(std::floor(text + 4)));
    EXPECT_EQ(view.buttonArray()[1]->x(), first->width() + 4);
    EXPECT_EQ(first->titleColor(), QColor(0xFF, 0x9F, 0x1F));
    EXPECT_EQ(view.buttonArray()[1]->titleColor(), QColor(0x5D, 0x77, 0xA5));
    // The title is taken as plain text, so the markup stays in it unchanged.
    EXPECT_EQ(view.buttonArray()[2]->currentTitle(), "<i>WiFi</i>");
    EXPECT_EQ(services.reportedHeights.last(), 14);

    // One value behind both spellings of the row height.
    view.setItemHeight(30);
    EXPECT_EQ(view.itemHeight(), 30);
    EXPECT_EQ(view.itemHight(), 30);
}

TEST(TextFlowLayoutView, SingleAndMultiSelection)
{
    WidthTags tags;
    tags.count = 4;
    tags.extra = {{}, {{K::itemIsSelected, "1"}}, {{K::titleColor, "not a colour"}}, {}};
    TextFlowLayoutView view(QRectF(0, 0, 375, 0));
    view.setDelegate(&tags);
    view.setDataSource(&tags);
    view.setSingleSelectMode(true);
    // Set before the reload, which applies it while building the tags.
    view.setSelectIndex(0);
    view.reloadData();
    view.show();
    // Reads buttonArray afresh on each call, so it gives the state after the latest click.
    auto selected = [&] {
        QList<bool> s;
        for (auto *b : view.buttonArray())
            s << b->isSelected();
        return s;
    };
    EXPECT_EQ(selected(), (QList<bool>{true, true, false, false}));    // itemIsSelected toggles on
    EXPECT_EQ(view.buttonArray()[2]->titleColor(), QColor(Qt::black)); // unreadable colour: default
    // Single mode is enforced by the click and not by the load: two tags were selected until now,
    // and the click clears both.
    QTest::mouseClick(view.buttonArray()[3], Qt::LeftButton);
    EXPECT_EQ(view.selectIndex(), 3);
    EXPECT_EQ(selected(), (QList<bool>{false, false, false, true}));
    EXPECT_EQ(tags.clicks.last(), (std::pair<int, QString>{3, QStringLiteral("标签3")}));

    // In multiple mode a click only toggles its own tag. The border colour follows the state, from
    // the configured selected colour back to the normal one.
    view.setSingleSelectMode(false);
    QTest::mouseClick(view.buttonArray()[1], Qt::LeftButton);
    EXPECT_TRUE(view.buttonArray()[1]->isSelected());
    EXPECT_EQ(view.buttonArray()[1]->borderColor(), QColor(0xFF, 0x78, 0x00));
    QTest::mouseClick(view.buttonArray()[1], Qt::LeftButton);
    EXPECT_FALSE(view.buttonArray()[1]->isSelected());
    EXPECT_EQ(view.buttonArray()[1]->borderColor(), QColor(0xC8, 0xD2, 0xE1));
    // One click in single mode and two in multiple mode: taking a selection back is reported like
    // making one.
    EXPECT_EQ(tags.clicks.size(), 3);
}

TEST(TextFlowLayoutView, ALongPressShakesAndTheNextTapOnlyStopsIt)
{
    WidthTags tags;
    tags.count = 2;
    TextFlowLayoutView view(QRectF(0, 0, 375, 0));
    view.setDelegate(&tags);
    view.setDataSource(&tags);
    view.setAllowShank(true);
    view.reloadData();
    view.show();
    platform::Button *first = view.buttonArray()[0];
    QTest::mousePress(first, Qt::LeftButton, {}, QPoint(5, 5));
    // Holds the button down for 0.6 seconds of the test clock, long enough for the press to count
    // as long. The release must come after this step, or it would be an ordinary tap.
    platform::Clock::advance(0.6);
    EXPECT_TRUE(view.isShanking());
    // The press was on the first tag, yet the second one shakes too: the state belongs to the
    // whole view.
    EXPECT_EQ(TextFlowLayoutView::animationKey(view.buttonArray()[1]), "shake");
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(5, 5));
    vesmar::test::pumpEvents();
    EXPECT_TRUE(tags.clicks.isEmpty());                            // the press's own release is no tap
    EXPECT_EQ(first->geometry(), QRect(0, 0, first->width(), 20)); // back in place
    QTest::mouseClick(view.buttonArray()[1], Qt::LeftButton);
    // A tap on any tag ends the shaking, here not the one that was pressed. This tap is used up:
    // it is neither reported nor does it select, and the click after it is the first to reach the
    // delegate.
    EXPECT_FALSE(view.isShanking());
    EXPECT_TRUE(TextFlowLayoutView::animationKey(first).isEmpty());
    EXPECT_TRUE(tags.clicks.isEmpty());
    EXPECT_FALSE(view.buttonArray()[1]->isSelected());
    QTest::mouseClick(view.buttonArray()[1], Qt::LeftButton);
    EXPECT_EQ(tags.clicks.size(), 1);
}

TEST(TextFlowLayoutView, TeamDetailCardKeepsItsViewsAtLeastOneRowHigh)
{
    fixtures::TeamDetailTags card;
    TextFlowLayoutView address(QRectF(0, 0, 300, 0)), team(QRectF(0, 0, 300, 0));
    // One card answers for both views, so it is given both pointers before either view asks it for
    // tags.
    card.addressView = &address;
    card.teamView = &team;
    card.placeName = QStringLiteral("奥体中心羽毛球馆");
    for (auto *v : {&address, &team}) {
        v->setDelegate(&card);
        v->setDataSource(&card);
        v->setExtraWidth(7);
        v->reloadData();
    }
    EXPECT_EQ(address.buttonArray().size(), 1);
    EXPECT_EQ(team.buttonArray().size(), 0);
    // The team view has no tags yet and still reports 18, the height of one row.
    EXPECT_EQ(card.teamHeight, 18);
    card.tags = {{QStringLiteral("新手友好"), "#1FB36B"}, {QStringLiteral("AA制"), "#zz"}};
    team.reloadData();
    EXPECT_EQ(team.buttonArray()[0]->titleColor(), QColor(0x1F, 0xB3, 0x6B));
    // A colour that cannot be read falls back to black and does not disturb the other tag.
    EXPECT_EQ(team.buttonArray()[1]->titleColor(), QColor(Qt::black));
}

// A list configures its cards every page: the tags stay, set up as new ones would be.
TEST(TextFlowLayoutView, KeepsItsTagsAcrossConfigures)
{
    WidthTags tags;
    tags.count = 5;
    // Between them the first three tags set colours, selection, radius, border, image and font
    // size, so that many settings would show if one survived the next reload.
    tags.extra = {{{K::itemColor, "#FF7800"}, {K::itemSelectColor, "#07C160"}, {K::itemIsSelected, 1}},
                  {{K::itemRadius, 6}, {K::itemBorderWidth, 2}, {K::titleSelectColor, "#FFFFFF"}},
                  {{K::image, "missing_icon"}, {K::fontSize, 14}}};
    TextFlowLayoutView view(QRectF(0, 0, 300, 0));
    view.setDelegate(&tags);
    view.setDataSource(&tags);
    view.setItemMaxWidth(50);
    view.reloadData();
    view.setRadius(4);
    // A copy of the list, needed because the view's own list shrinks below while these buttons
    // live on.
    const QList<platform::Button *> first = view.buttonArray();
    ASSERT_EQ(first.size(), 5);

    tags.count = 3;
    tags.extra.clear();
    view.reloadData();
    ASSERT_EQ(view.buttonArray().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view.buttonArray()[i], first[i]) << i;
        EXPECT_EQ(view.buttonArray()[i]->currentTitle(), QStringLiteral("标签%1").arg(i));
        EXPECT_EQ(view.buttonArray()[i]->objectName(), QStringLiteral("tag%1").arg(i));
        EXPECT_TRUE(view.buttonArray()[i]->isVisibleTo(&view));
    }
    // Surplus tags are hidden and not deleted, which is why the old pointers can still be used
    // here.
    EXPECT_FALSE(first[3]->isVisibleTo(&view));
    EXPECT_FALSE(first[4]->isVisibleTo(&view));
    // A hidden tag is still a child of the view but no longer answers to its name, so a search by
    // name cannot return a tag that is not in use.
    EXPECT_EQ(view.findChildren<platform::Button *>(QStringLiteral("tag3")).size(), 0);

    // Nothing of the earlier styles or the selection is left: drawn as a new view's tags.
    TextFlowLayoutView fresh(QRectF(0, 0, 300, 0));
    fresh.setDelegate(&tags);
    fresh.setDataSource(&tags);
    fresh.setItemMaxWidth(50);
    fresh.reloadData();
    // Renders both views and compares every pixel, which covers colours, borders, radius and fonts
    // without a check for each.
    EXPECT_EQ(view.grab().toImage(), fresh.grab().toImage());
    // The selection is checked separately, because a selected tag without selected colours could
    // look the same as a normal one.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(view.buttonArray()[i]->isSelected()) << i;

    // Growing again takes the hidden tags back before making new ones.
    tags.count = 6;
    view.reloadData();
    ASSERT_EQ(view.buttonArray().size(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view.buttonArray()[i], first[i]) << i;
    EXPECT_TRUE(first[4]->isVisibleTo(&view));
    EXPECT_EQ(first[4]->currentTitle(), QStringLiteral("标签4"));
    // Five reused tags and one new one: growing from three to six must not leave spare buttons
    // behind.
    EXPECT_EQ(view.findChildren<platform::Button *>().size(), 6);

    // The same configure again, after the view's setters and a selection changed the tags:
    // they come back as new ones, not as they were left.
    TextFlowLayoutView six(QRectF(0, 0, 300, 0));
    six.setDelegate(&tags);
    six.setDataSource(&tags);
    six.setItemMaxWidth(50);
    six.reloadData();
    // These three changes go straight to the tags, past the data source. The settings it returns
    // are the same as last time, so a reload that skipped unchanged tags would leave the red
    // titles and the selection in place.
    view.setRadius(4);
    view.setTagTitleColor(Qt::red);
    view.setMultiSelectBtn(view.buttonArray()[2]);
    view.reloadData();
    EXPECT_EQ(view.grab().toImage(), six.grab().toImage());
    EXPECT_FALSE(view.buttonArray()[2]->isSelected());
}

// Rows showing other records re-title and re-colour most of their tags: each looks as a new
// tag would.
TEST(TextFlowLayoutView, TagsShownAgainLookAsNewOnes)
{
    struct Case {
        const char *what;
        // The position in a list is the index of the tag, and an empty map or a missing entry
        // means defaults. In "other titles" the middle tag keeps its title while its neighbours
        // change width and so move it.
        QList<QVariantMap> before, after;
    };
    const QList<Case> cases{
        {"the same", {}, {}},
        {"other titles", {}, {{{K::title, "新"}}, {}, {{K::title, "长一些的标签"}}}},
        {"a title and its colour",
         {{{K::titleColor, "#0000FF"}}},
         {{{K::title, "新"}, {K::titleColor, "#FF0000"}}}},
        {"a colour gone", {{{K::titleColor, "#FF0000"}}}, {{{K::title, "新"}}}},
        {"a colour that does not parse",
         {{{K::titleColor, "#FF0000"}}},
         {{{K::title, "新"}, {K::titleColor, "#12345"}}}},
        {"a border colour",
         {{{K::itemBorderWidth, 2}, {K::itemBorderColor, "#0000FF"}}},
         {{{K::itemBorderWidth, 2}, {K::itemBorderColor, "#FF0000"}}}},
        {"a border colour that does not parse",
         {{{K::itemBorderWidth, 2}, {K::itemBorderColor, "#0000FF"}}},
         {{{K::title, "新"}, {K::itemBorderWidth, 2}, {K::itemBorderColor, "#12345"}}}},
        {"a border width", {{{K::itemBorderWidth, 2}}}, {{{K::title, "新"}, {K::itemBorderWidth, 3}}}},
        {"another size", {{{K::fontSize, 12}}}, {{{K::title, "新"}, {K::fontSize, 16}}}},
    };
    for (const Case &c : cases) {
        WidthTags tags;
        tags.count = 3;
        tags.extra = c.before;
        TextFlowLayoutView view(QRectF(0, 0, 300, 0));
        view.setDelegate(&tags);
        view.setDataSource(&tags);
        view.reloadData();
        const QList<platform::Button *> first = view.buttonArray();
        tags.extra = c.after;
        view.reloadData();
        // Sees only the second set of settings, so it shows what the reused view has to look like,
        // including for colours that do not parse.
        TextFlowLayoutView fresh(QRectF(0, 0, 300, 0));
        fresh.setDelegate(&tags);
        fresh.setDataSource(&tags);
        fresh.reloadData();
        // The same buttons must be in use, or the comparison of the pictures would prove nothing:
        // newly built tags would pass it as well.
        EXPECT_EQ(view.buttonArray(), first) << c.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(view.buttonArray()[i]->currentTitle(), fresh.buttonArray()[i]->currentTitle())
                << c.what;
        EXPECT_EQ(view.grab().toImage(), fresh.grab().toImage()) << c.what;
    }
}

TEST(QVSearchBarView, ReportsCommittedChangesOnly)
{
    QVSearchBarView bar(QRect(0, 0, 375, 44));
    bar.show();
    QStringList changes, begins, dones;
    bar.textDidChangedBlock = [&](const QString &t) { changes << t; };
    bar.textDidBeginEditingBlock = [&](const QString &t) { begins << t; };
    bar.textDidClickDoneBlock = [&](const QString &t) { dones << t; };
    // The delegate and the block are two ways to receive the same text; both are attached to show
    // that each of them gets it.
    struct Recorder : QVSearchBarViewDelegate {
        QStringList seen;
        void qvSearchBarView(QVSearchBarView *, const QString &text) override { seen << text; }
    } recorder;
    bar.setBarDelegate(&recorder);
    EXPECT_EQ(bar.inputView()->placeholder(), "搜索");
    // Margins of 16 on the left, 10 on the right and 5 above and below: 375 - 26 = 349 by 44 - 10
    // = 34.
    EXPECT_EQ(bar.inputContainerView()->geometry(), QRect(16, 5, 349, 34));

    bar.inputViewBecomeFirstResponder();
    // Taking the focus reports the text at that moment, which is still empty: one entry, not none.
    EXPECT_EQ(begins, QStringList{QString()});
    // Text passed to the constructor is only being composed; setCommitString adds what is final.
    // This event has no final part, so nothing is reported.
    QInputMethodEvent composing(QStringLiteral("ao"), {});
    QCoreApplication::sendEvent(bar.inputView(), &composing);
    EXPECT_TRUE(changes.isEmpty());
    // A commit that starts the next syllable at once is still composing.
    QInputMethodEvent commitAndCompose(QStringLiteral("t"), {});
    commitAndCompose.setCommitString(QStringLiteral("奥"));
    QCoreApplication::sendEvent(bar.inputView(), &commitAndCompose);
    EXPECT_TRUE(changes.isEmpty());
    QInputMethodEvent commit;
    // No composition is left after this event, so the whole text is reported once, including the
    // character committed earlier.
    commit.setCommitString(QStringLiteral("体"));
    QCoreApplication::sendEvent(bar.inputView(), &commit);
    EXPECT_EQ(changes, QStringList{"奥体"});
    EXPECT_EQ(recorder.seen, QStringList{"奥体"});

    bar.setText(QStringLiteral("场馆"));
    // Text set by the program is not a change made by the user, so the count stays at 1.
    EXPECT_EQ(changes.size(), 1);

    bar.setText(QString());
    QTest::keyClick(bar.inputView(), Qt::Key_Return); // empty: nothing, keyboard stays
    EXPECT_TRUE(dones.isEmpty());
    EXPECT_TRUE(bar.inputView()->isFirstResponder());
    bar.setText(QStringLiteral("网球"));
    QTest::keyClick(bar.inputView(), Qt::Key_Return);
    // With text in the field, Return reports it and gives up the focus, unlike the empty case
    // above.
    EXPECT_EQ(dones, QStringList{"网球"});
    EXPECT_FALSE(bar.inputView()->isFirstResponder());

    bar.setPlaceholder(QString());
    EXPECT_TRUE(bar.inputView()->placeholder().isEmpty());
    platform::View accessory;
    bar.setAccessoryView(&accessory);
    EXPECT_EQ(bar.accessoryView(), nullptr);
    bar.setAccessoryView(nullptr);
}

} // namespace
