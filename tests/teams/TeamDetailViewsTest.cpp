// The team card, the join bar, the detail's main block and its description row.
#include "booking/BookingTestSupport.h"
#include "core/services/QVLocationManager.h"
#include "model/QVTeamDetailItem.h"
#include "platform/Clock.h"
#include "platform/ui/Image.h"
#include "support/Ui.h"
#include "teams/join/QVTeamMakeDetailCell.h"
#include "teams/join/QVTeamMakeDetailTextCell.h"
#include "teams/join/QVTeamMakeListCell.h"
#include "teams/join/QVTeamMakeMenuView.h"
#include "ui/UIColorTheme.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using TeamPtr = std::shared_ptr<QVTeamDetailItem>;

// The uid also makes the nickname, so member(9001, true) reads 球友9001 in the leader row. The
// leader flag goes in as 1 or 0, not as a JSON boolean.
QJsonObject member(int uid, bool leader)
{
    return QJsonObject{{"uid", QString::number(uid)},
                       {"nickname", QStringLiteral("球友%1").arg(uid)},
                       {"head_url", ""},
                       {"is_leader", leader ? 1 : 0},
                       {"number_boy", 1},
                       {"number_girl", 0}};
}

// Builds a badminton team with a leader and a second member, then lays the test's own values over
// it. A test names just the keys it cares about; an array such as members is replaced whole, not
// merged.
TeamPtr makeTeam(QJsonObject extra = {})
{
    // The two times lie 7200 s apart and show as 19:00-21:00 on 3月4日. The head count is the number
    // field, so 8/10 is expected although the members array holds two people.
    QJsonObject t{{"team_id", "5001"},
                  {"team_name", "周三晚羽毛球畅打"},
                  {"gym_name", "天鹅湖羽毛球馆"},
                  {"ball_name", "羽毛球"},
                  {"s_time", "1772622000"},
                  {"e_time", "1772629200"},
                  {"price_boy", "30"},
                  {"price_girl", "20"},
                  {"max_number", 10},
                  {"number", 8},
                  {"latitude", "31.818"},
                  {"longitude", "117.228"},
                  {"members", QJsonArray{member(9001, true), member(9002, false)}}};
    // This has to follow the defaults: insert() overwrites the value of a key that is already
    // there, so the test's value wins.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        t.insert(it.key(), it.value());
    // Going through the JSON mapper keeps the tests on the same path as a server reply, with its
    // mix of numbers and numeric strings.
    return QVTeamDetailItem::jsonMapper().fromJson(t);
}

// An icon inside a label is one attachment character in its attributed string. Taking that
// character out leaves the text around it untouched, which is why some expected strings begin with
// a space, as in " 人数：8/10".
QString plain(platform::Label *l)
{
    return l->hasAttributedText()
               ? l->attributedText().string().remove(platform::AttributedString::kAttachmentCharacter)
               : l->text();
}

} // namespace

// ---- The join bar ---------------------------------------------------------------------

class TeamMenuViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.resize(375, int(QVTeamMakeMenuView::barHeight()));
        bar.show();
        // Counts the ends of the countdown, so that a test can tell one end from none or from
        // several.
        bar.countTimeoutBlock = [this] { ++timeouts; };
    }
    // Makes a team from the values the bar's state depends on. The deadline is given in seconds
    // from the test clock's present: 3600 is an hour ahead, -60 a minute ago. A negative
    // applyState leaves my_apply out, which is how a user without an application looks.
    TeamPtr team(bool canJoin, uint status, int applyState, double deadlineIn = 3600)
    {
        // The deadline is cut to whole seconds, and it is read from platform::Clock because the
        // tests move that clock by hand.
        QJsonObject extra{{"can_join", canJoin ? 1 : 0},
                          {"status", int(status)},
                          {"deadline", qint64(platform::Clock::now() + deadlineIn)}};
        if (applyState >= 0)
            extra.insert("my_apply", QJsonObject{{"state", applyState}});
        return makeTeam(extra);
    }
    bool counting() const { return bar.countView()->hourCountView()->isCounting(); }
    QVTeamMakeMenuView bar;
    int timeouts = 0;
};

// Walks through the bar's states in order of precedence. can_join comes first, then the statuses
// 3, 5, 4 and 2 with their own titles, then the application: states 1, 2 and 5 read as joined.
// What is left, such as state 3 or no application, gets the general refusal.
TEST_F(TeamMenuViewTest, TheFirstMatchingRowDecides)
{
    struct Case {
        bool canJoin;
        uint status;
        int apply; // -1: no application
        bool strip, full;
        QString fullTitle;
        bool joinEnabled;
        QString joinTitle;
    };
    const Case cases[] = {
        {true, 1, -1, true, false, "", true, "立即加入"},
        {true, 3, 1, true, false, "", true, "立即加入"},          // joinable wins over everything
        {false, 3, 1, false, true, "组队已满", true, "立即加入"}, // full beats joined
        {false, 5, -1, false, true, "活动已结束", true, "立即加入"},
        {false, 4, 2, false, true, "报名已结束", true, "立即加入"},
        {false, 2, -1, false, true, "活动已取消", true, "立即加入"},
        {false, 1, 1, false, false, "", false, "已加入"},
        {false, 1, 2, false, false, "", false, "已加入"},
        {false, 1, 5, false, false, "", false, "已加入"},
        {false, 1, 3, false, true, "无法加入组队", true, "立即加入"},
        {false, 1, -1, false, true, "无法加入组队", true, "立即加入"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "can_join " << c.canJoin << " status " << c.status << " apply " << c.apply);
        // A new bar for each row, so that nothing a former row set can make this one pass. The
        // change of state on one bar has its own test below.
        QVTeamMakeMenuView fresh;
        fresh.resize(375, 88);
        fresh.show();
        fresh.configMenuView(team(c.canJoin, c.status, c.apply));
        // isVisibleTo() asks whether the strip would show within the bar, whatever the state of
        // the windows above it.
        EXPECT_EQ(fresh.countContainerView()->isVisibleTo(&fresh), c.strip);
        // The deadline is an hour ahead in these rows, so a visible strip must also be running.
        EXPECT_EQ(fresh.countView()->hourCountView()->isCounting(), c.strip);
        EXPECT_EQ(fresh.fullBtn()->isVisibleTo(&fresh), c.full);
        if (c.full) {
            EXPECT_EQ(fresh.fullBtn()->title(), c.fullTitle);
            EXPECT_FALSE(fresh.fullBtn()->isEnabled());
        }
        // Checked also where the full button shows: the join button then keeps its enabled look
        // and 立即加入, and only the joined rows change it.
        EXPECT_EQ(fresh.joinBtn()->isEnabled(), c.joinEnabled);
        EXPECT_EQ(fresh.joinBtn()->title(), c.joinTitle);
        EXPECT_TRUE(fresh.shareBtn()->isVisibleTo(&fresh));
    }
}

// One bar goes from joined to joinable. The second configMenuView() has to undo the disabled
// button and its title as well as start the countdown.
TEST_F(TeamMenuViewTest, JoinableAgainRestartsTheCountdownWhichEndsOnce)
{
    bar.configMenuView(team(false, 1, 1));
    EXPECT_FALSE(counting());
    EXPECT_EQ(bar.joinBtn()->title(), "已加入");
    // The deadline is 5 s ahead, so the advance by 5 below lands exactly on it.
    bar.configMenuView(team(true, 1, -1, 5));
    EXPECT_TRUE(counting());
    EXPECT_TRUE(bar.joinBtn()->isEnabled());
    EXPECT_EQ(bar.joinBtn()->title(), "立即加入");
    EXPECT_TRUE(bar.countContainerView()->isVisibleTo(&bar));
    platform::Clock::advance(5);
    EXPECT_EQ(timeouts, 1);
    // Another 30 s past the end must not report a second time.
    platform::Clock::advance(30);
    EXPECT_EQ(timeouts, 1);
}

TEST_F(TeamMenuViewTest, APassedDeadlineShowsZeroAndStartsNothing)
{
    bar.configMenuView(team(true, 1, -1, -60));
    EXPECT_TRUE(bar.countContainerView()->isVisibleTo(&bar));
    // The remaining time stops at 0 and does not go to -60.
    EXPECT_EQ(bar.countView()->hourCountView()->remainingSeconds(), 0);
    EXPECT_FALSE(counting());
    platform::Clock::advance(10);
    EXPECT_EQ(timeouts, 0) << "an end here would reload a page that ends again, without end";
}

// The first two taps come while no callback is set and must simply do nothing; the same taps count
// once the callbacks are there.
TEST_F(TeamMenuViewTest, ButtonsReportOnlyWhenSet)
{
    ASSERT_TRUE(vesmar::test::tap(bar.joinBtn()));
    ASSERT_TRUE(vesmar::test::tap(bar.shareBtn()));
    int joins = 0, shares = 0;
    bar.clickJoinBtnBlock = [&] { ++joins; };
    bar.clickShareBtnBlock = [&] { ++shares; };
    ASSERT_TRUE(vesmar::test::tap(bar.joinBtn()));
    ASSERT_TRUE(vesmar::test::tap(bar.shareBtn()));
    EXPECT_EQ(joins, 1);
    EXPECT_EQ(shares, 1);
}

// ---- The team card --------------------------------------------------------------------

class TeamCardTest : public ::testing::Test {
protected:
    // The location manager is shared by the whole process, so the city is cleared before and after
    // each test; otherwise one test's city would give another test's card a distance.
    void SetUp() override { QVLocationManager::shared().setCityName(QString()); }
    void TearDown() override { QVLocationManager::shared().setCityName(QString()); }
    // Fills the one cell of the fixture. A second call in the same test therefore acts like a
    // reused list row, with what the former team left behind.
    QVTeamMakeListCell *show(const TeamPtr &t)
    {
        cell.resize(375, int(QVTeamMakeListCell::kHeight));
        cell.configList(t);
        cell.show();
        return &cell;
    }
    QVTeamMakeListCell cell;
};

// The name decides, not the id: level id 1 without a name still reads 无要求 in light grey.
TEST_F(TeamCardTest, LevelTextAndColourFollowTheLevelName)
{
    struct Case {
        QString levelId, levelName, text;
        QColor colour;
    };
    const Case cases[] = {
        {"1", "初级", "段位：初级及以上", Theme::textOrangeColor()},
        {"1", "", "段位：无要求", Theme::textLightGrayColor()},
        {"", "", "段位：无要求", Theme::textLightGrayColor()},
    };
    for (const Case &c : cases) {
        show(makeTeam({{"level_id", c.levelId}, {"level_name", c.levelName}}));
        EXPECT_EQ(cell.levelLabel()->text(), c.text);
        EXPECT_EQ(cell.levelLabel()->textColor(), c.colour);
    }
    // The checks from here on read the team shown last. They hold for any row of the table, since
    // the rows differ in the level alone.
    EXPECT_EQ(cell.stadiumNameLabel()->text(), "羽毛球 | 天鹅湖羽毛球馆");
    EXPECT_EQ(cell.timeLabel()->text(), "19:00-21:00");
    EXPECT_EQ(plain(cell.numLabel()), "已报名 8/10");
    EXPECT_EQ(plain(cell.priceLabel()), "费用 男¥30/人;女¥20/人");
    EXPECT_TRUE(cell.priceLabel()->adjustsFontSizeToFitWidth());
}

TEST_F(TeamCardTest, TheDistanceIsClearedOnAReusedRowWithoutACity)
{
    // The position is about 0.0026 degrees of latitude, some 290 m, from the team's venue. The
    // check below looks at the last letter, so it would accept km as well as m.
    QVLocationManager::shared().cacheUserLocationInfo("安徽省", "合肥市", "天鹅湖", 31.8206, 117.2272);
    show(makeTeam());
    EXPECT_TRUE(cell.distanceLabel()->text().endsWith("m")) << cell.distanceLabel()->text().toStdString();
    QVLocationManager::shared().setCityName(QString());
    // Shown in the same cell as before: the distance text of the first team must go, not just stay
    // unset.
    show(makeTeam({{"team_id", "5002"}}));
    EXPECT_TRUE(cell.distanceLabel()->text().isEmpty());
}

TEST_F(TeamCardTest, AFullTeamStillOffersBothButtonsAndNoLeaderReadsNone)
{
    // Status 3 with can_join 0 makes the join bar say 组队已满, while the card keeps both of its
    // buttons. The members array has one person who isn't the leader.
    const TeamPtr full =
        makeTeam({{"status", 3}, {"can_join", 0}, {"members", QJsonArray{member(9002, false)}}});
    show(full);
    ASSERT_TRUE(vesmar::test::tap(cell.joinBtn())) << "no callback: nothing";
    TeamPtr joined, detailed;
    cell.clickJoinBtnBlock = [&](const TeamPtr &t) { joined = t; };
    cell.clickDetailBtnBlock = [&](const TeamPtr &t) { detailed = t; };
    EXPECT_TRUE(cell.joinBtn()->isVisibleTo(&cell) && cell.joinBtn()->isEnabled());
    EXPECT_TRUE(cell.detailBtn()->isVisibleTo(&cell) && cell.detailBtn()->isEnabled());
    ASSERT_TRUE(vesmar::test::tap(cell.joinBtn()));
    ASSERT_TRUE(vesmar::test::tap(cell.detailBtn()));
    // Comparing shared pointers compares addresses, so the callbacks must hand over the very item
    // that was configured, not an equal copy.
    EXPECT_EQ(joined, full);
    EXPECT_EQ(detailed, full);
    EXPECT_EQ(cell.infoView()->nameLabel()->text(), "无");
}

// ---- The main block -------------------------------------------------------------------

class TeamDetailCellTest : public ::testing::Test {
protected:
    // The height depends on the content, so the cell is filled at a provisional 600 points, cut to
    // its fitting height and laid out again. Reading frames before that last step could give the
    // old positions.
    QVTeamMakeDetailCell *show(const TeamPtr &t)
    {
        cell.resize(375, 600);
        cell.configList(t);
        cell.resize(375, int(cell.fittingHeight(375)));
        cell.show();
        cell.layoutSubviews();
        return &cell;
    }
    // Gives the edge just below the widget. QRect::bottom() would be one less, because it names
    // the last row inside.
    static int bottom(QWidget *w) { return w->geometry().y() + w->geometry().height(); }
    QVTeamMakeDetailCell cell;
};

// The badge needs a court id above zero: "1" and "12" show it, while "0", "", "-3" and a missing
// id do not.
TEST_F(TeamDetailCellTest, BadgeByCourtIdAndSuppliesTag)
{
    struct Case {
        QJsonValue placeId;
        bool badge;
    };
    for (const Case &c : {Case{"0", false}, Case{"", false}, Case{QJsonValue(), false}, Case{"1", true},
                          Case{"12", true}, Case{"-3", false}}) {
        QJsonObject extra;
        // A null value stands for a team without the key, so the key is left out instead of being
        // sent as JSON null.
        if (!c.placeId.isNull())
            extra.insert("place_id", c.placeId);
        show(makeTeam(extra));
        EXPECT_EQ(cell.statusView()->isVisibleTo(&cell), c.badge) << c.placeId.toString().toStdString();
    }
    struct Supplies {
        int value;
        QString text;
    };
    // Supplies 1 means the players bring shuttlecocks and 2 that they are free. The values 0 and 3
    // on either side must hide the tag, also after a row that showed it.
    for (const Supplies &s :
         {Supplies{0, ""}, Supplies{1, "羽毛球自备"}, Supplies{2, "免费提供羽毛球"}, Supplies{3, ""}}) {
        show(makeTeam({{"supplies", s.value}}));
        EXPECT_EQ(cell.freeTagContainerView()->isVisibleTo(&cell), !s.text.isEmpty()) << s.value;
        if (!s.text.isEmpty()) {
            EXPECT_EQ(cell.freeTagLabel()->text(), s.text);
        }
    }
    EXPECT_TRUE(cell.freeTagLabel()->adjustsFontSizeToFitWidth());
    EXPECT_EQ(plain(cell.numberLabel()), " 人数：8/10");
    EXPECT_EQ(plain(cell.dateLabel()), " 时间：3月4日 19:00-21:00");
}

// Shuttlecocks are badminton's: a table-tennis team shows no supply tag whatever its value.
TEST_F(TeamDetailCellTest, ATableTennisTeamShowsNoShuttlecockTag)
{
    // Each value is shown for table tennis first and for badminton next in the same cell, so the
    // tag must also come back after it was hidden.
    for (const int supplies : {1, 2}) {
        show(makeTeam({{"supplies", supplies}, {"ball_id", "3"}, {"ball_name", "乒乓球"}}));
        EXPECT_FALSE(cell.freeTagContainerView()->isVisibleTo(&cell)) << supplies;
        show(makeTeam({{"supplies", supplies}, {"ball_id", "1"}, {"ball_name", "羽毛球"}}));
        EXPECT_TRUE(cell.freeTagContainerView()->isVisibleTo(&cell)) << supplies;
    }
}

TEST_F(TeamDetailCellTest, NoLeaderShowsNoneSixteenPointsAfterTheTitle)
{
    show(makeTeam({{"members", QJsonArray{member(9002, false)}}}));
    EXPECT_EQ(cell.managerNameLabel()->text(), "无");
    EXPECT_FALSE(cell.managerAvatarView()->isVisibleTo(&cell));
    // Taken as a copy and used for both teams, so the test also relies on the title staying where
    // it is when a leader appears.
    const QRect title = cell.managerLabel()->geometry();
    EXPECT_EQ(cell.managerNameLabel()->x(), title.x() + title.width() + 16);
    show(makeTeam());
    EXPECT_EQ(cell.managerNameLabel()->text(), "球友9001");
    EXPECT_TRUE(cell.managerAvatarView()->isVisibleTo(&cell));
    // With a leader the name moves right by 48 points: a gap of 8, the avatar of 32 and another
    // gap of 8. Without one the gap is 16.
    EXPECT_EQ(cell.managerNameLabel()->x(), title.x() + title.width() + 8 + 32 + 8);
}

// The caption is drawn whole: its frame holds the size its icon and text need.
TEST_F(TeamDetailCellTest, TheLeaderCaptionIsNotCut)
{
    show(makeTeam());
    platform::Label *caption = cell.managerLabel();
    // A default QSize is invalid, so the label is asked for its size without a bound to fit into.
    const QSize needs = caption->sizeThatFits(QSize());
    EXPECT_LE(needs.width(), caption->width());
    EXPECT_LE(needs.height(), caption->height());
    // U+2026 is the ellipsis. It would appear in the drawn lines if the text were shortened, while
    // text() would still return the whole string.
    EXPECT_FALSE(caption->shownLines().join(QString()).contains(QChar(0x2026)));
    // QRect::right() is the last column inside the caption, so 1 leads to its real edge and 8 is
    // the gap to the avatar.
    EXPECT_GE(cell.managerAvatarView()->x(), caption->geometry().right() + 1 + 8);
    vesmar::test::saveScreenshot(&cell, QStringLiteral("team-detail-leader-caption"));
}

TEST_F(TeamDetailCellTest, EmptyCourtAndTagRowsFoldWithTheirSeparators)
{
    const QJsonArray tags{QJsonObject{{"name", "准时"}, {"color", "#07C160"}}};
    struct Case {
        QString placeName;
        QJsonArray tags;
        QString level;
    };
    // Runs through both rows shown, each one folded alone, and both folded. In the first case the
    // level counts as a tag next to 准时.
    for (const Case &c :
         {Case{"3号场", tags, "初级"}, Case{"", tags, ""}, Case{"3号场", {}, ""}, Case{"", {}, ""}}) {
        SCOPED_TRACE(c.placeName.toStdString() + " tags " + std::to_string(c.tags.size()));
        show(makeTeam({{"place_name", c.placeName},
                       {"member_tags", c.tags},
                       {"level_id", c.level.isEmpty() ? "" : "1"},
                       {"level_name", c.level}}));
        const bool court = !c.placeName.isEmpty();
        const bool anyTag = !c.tags.isEmpty() || !c.level.isEmpty();
        EXPECT_EQ(cell.addressTagLabel()->isVisibleTo(&cell), court);
        EXPECT_EQ(cell.addressTagView()->isVisibleTo(&cell), court);
        // A separator keeps 18 points below a tag row that shows. When the row folds it moves up
        // to 20 points below the label above, so no empty band is left.
        EXPECT_EQ(cell.seperateLine2()->y(),
                  court ? bottom(cell.addressTagView()) + 18 : bottom(cell.addressLabel()) + 20);
        EXPECT_EQ(cell.userTagLabel()->isVisibleTo(&cell), anyTag);
        EXPECT_EQ(cell.seperateLine3()->y(),
                  anyTag ? bottom(cell.teamTagView()) + 18 : bottom(cell.managerLabel()) + 20);
        EXPECT_EQ(int(cell.fittingHeight(375)), bottom(cell.numberLabel()) + 20);
    }
}

// The reported height has a floor of one row, 18 points: 0 and 12 become 18, while 41 is taken as
// it is and puts the separator 41 + 18 = 59 points below the top of the tag row.
TEST_F(TeamDetailCellTest, FlowHeightsBelowARowAreOneRowAndTallerOnesPushTheSeparator)
{
    show(makeTeam({{"place_name", "3号场"}}));
    struct Case {
        double reported, used;
    };
    for (const Case &c : {Case{0, 18}, Case{12, 18}, Case{18, 18}, Case{41, 41}}) {
        // The test calls the flow layout's callback itself. The view passed along tells the cell
        // which of its tag rows has changed.
        cell.flowLayoutViewDidUpdateFrameWithHeight(c.reported, cell.addressTagView());
        EXPECT_EQ(cell.addressTagHeight(), c.used);
        EXPECT_EQ(cell.seperateLine2()->y(), cell.addressTagView()->y() + int(c.used) + 18);
    }
}

TEST_F(TeamDetailCellTest, PictureTapPassesTheFirstIndexAndEveryUrlOnlyWhenThereArePictures)
{
    QList<QPair<int, QStringList>> taps;
    cell.clickStadiumPicBrowserBlock = [&](int i, const QStringList &urls) { taps.append({i, urls}); };
    show(makeTeam({{"gym_gallery", QJsonArray{}}}));
    EXPECT_FALSE(cell.iconCountView()->isVisibleTo(&cell));
    // Calls the handler directly, so the empty gallery is held off by the handler and not merely
    // by a hidden picture counter.
    cell.clickStadiumPicView();
    EXPECT_TRUE(taps.isEmpty());
    const QStringList urls{"http://127.0.0.1:9/a.png", "http://127.0.0.1:9/b.png",
                           "http://127.0.0.1:9/c.png"};
    show(makeTeam({{"gym_gallery", QJsonArray::fromStringList(urls)}}));
    EXPECT_TRUE(cell.iconCountView()->isVisibleTo(&cell));
    EXPECT_EQ(plain(cell.iconCountLabel()), " 3");
    ASSERT_TRUE(vesmar::test::tap(cell.iconView()));
    ASSERT_EQ(taps.size(), 1);
    // The index starts at 0, and the list comes in the gallery's order.
    EXPECT_EQ(taps[0].first, 0);
    EXPECT_EQ(taps[0].second, urls);
    TeamPtr membersOf;
    cell.clickMemberViewBlock = [&](const TeamPtr &t) { membersOf = t; };
    cell.tapMemberView();
    EXPECT_EQ(membersOf, cell.detailItem());
}

// ---- The description row --------------------------------------------------------------

TEST(TeamDetailTextCellTest, ExpandingShowsEveryLineForGoodAndServerTextStaysText)
{
    QVTeamMakeDetailTextCell cell;
    cell.resize(375, 120);
    cell.show();
    // Two hundred wide characters need several lines at 375 points. The tags in front must come
    // back as plain characters, since the label must not read them as markup.
    const QString longText = QString("<b>不是粗体</b>") + QString(200, QChar(0x7403));
    cell.configText(longText);
    const double collapsed = cell.fittingHeight(375);
    EXPECT_EQ(cell.contentLabel()->text(), longText);
    // One line is the collapsed state; after expanding, 0 lifts the limit.
    EXPECT_EQ(cell.contentLabel()->numberOfLines(), 1);
    int expands = 0;
    cell.clickExpandBlock = [&] { ++expands; };
    ASSERT_TRUE(vesmar::test::tap(cell.expandBtn()));
    EXPECT_EQ(expands, 1);
    EXPECT_FALSE(cell.expandBtn()->isVisibleTo(&cell));
    EXPECT_GT(cell.fittingHeight(375), collapsed);
    // The same text configured again, as when a table reloads, must not fold the row.
    cell.configText(longText);
    EXPECT_TRUE(cell.isExpanded());
    EXPECT_EQ(cell.contentLabel()->numberOfLines(), 0);
}
