/*
 * Feeds small JSON literals through the record mappers and checks what the resulting team and
 * sport objects report. The helpers build the input: one parses a literal into a team, one
 * generates a member array of a given size, and one switches the signed-in user. The tests then
 * cover field mapping, the shortened member list, texts that stay fixed after their first read,
 * the deadline countdown, leader and membership checks, and copying a sport. Signed-in user and
 * clock are process-wide state, so the order of sign-ins and clock advances inside a test matters.
 */
#include "core/account/QVAccountManager.h"
#include "core/util/QVCurrentUser.h"
#include "model/QVBaseBallItem.h"
#include "model/QVTeamDetailItem.h"
#include "platform/Clock.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// The session owns the signed-in user: QVCurrentUser and the login gate ask it.
inline void setSignedInUid(int uid)
{
    QVCurrentUser::setUid(uid);
    // Zero means signed out, so the account is cleared instead of replaced. Any other value,
    // negatives included, installs an account with a session id.
    if (uid == 0) {
        QVAccountManager::sharedAccountManager().clearAccountInfo();
        return;
    }
    auto account = std::make_shared<QVAccount>();
    account->uid = uid;
    account->sessionId = QStringLiteral("test-session");
    QVAccountManager::sharedAccountManager().setAccount(account);
}

std::shared_ptr<QVTeamDetailItem> team(const QByteArray &json)
{
    // Text that fails to parse yields an empty object, so a typo in a literal behaves like "{}"
    // instead of raising an error here.
    return QVTeamDetailItem::jsonMapper().fromJson(QJsonDocument::fromJson(json).object());
}

QByteArray members(int n)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(QJsonObject{{"uid", QString::number(100 + i)}, {"nickname", QString("m%1").arg(i)}});
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

// Signs out in the destructor, so the shared account is reset even when a failed ASSERT leaves the
// test early.
struct UidGuard {
    ~UidGuard() { setSignedInUid(0); }
};

} // namespace

TEST(TeamRecordsTest, MapsTheTeamDictionary)
{
    // Numbers and strings are mixed on purpose of coverage: "8" must read as the integer 8, price
    // 20 as the text "20", and place parts 11 and 12 as strings.
    auto t = team(R"({"team_id":5001,"team_name":"周三晚羽毛球畅打","sex":2,"price_boy":"30","price_girl":20,
        "max_number":"8","number":3,"level_name":"初级","supplies":2,"can_join":1,"is_refund":true,
        "gym_gallery":["a.jpg"],"place_part":[11,12],"member_tags":[{"name":"新手友好","color":"#FF9F1F"}],
        "my_apply":{"state":2,"pay_amount":"20"},
        "members":[{"uid":"7","nickname":"张教练","head_url":"h.png","phone":"13800000000","is_leader":1,
                    "number_boy":1,"is_contact":1}]})");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->teamId(), "5001");
    EXPECT_EQ(t->genderType(), 2u);
    EXPECT_EQ(t->priceGirl(), "20");
    EXPECT_EQ(t->maxNumber(), 8);
    EXPECT_EQ(t->currentNumber(), 3);
    EXPECT_EQ(t->supplies(), 2);
    EXPECT_TRUE(t->enableJoin());
    EXPECT_TRUE(t->isRefundEnable());
    EXPECT_EQ(t->placePartList(), QStringList({"11", "12"}));
    EXPECT_EQ(t->stadiumUrl(), "a.jpg");
    ASSERT_TRUE(t->myApplyInfoItem());
    EXPECT_EQ(t->myApplyInfoItem()->state(), 2u);
    EXPECT_EQ(t->myApplyInfoItem()->pay_amount(), "20");
    ASSERT_TRUE(t->leaderItem());
    EXPECT_EQ(t->leaderItem()->nickname(), "张教练");
    EXPECT_TRUE(t->leaderItem()->enableContact());
    EXPECT_EQ(t->tagList().size(), 1u); // no level id: no level tag

    // With no keys at all, object getters give null and the member text still renders with zero
    // counts.
    auto empty = team("{}");
    EXPECT_FALSE(empty->leaderItem());
    EXPECT_TRUE(empty->stadiumUrl().isNull());
    EXPECT_FALSE(empty->myApplyInfoItem());
    EXPECT_EQ(empty->memberInfoText(), "0人(男0名，女0名)");
}

TEST(TeamRecordsTest, DisplayMembersListKeepsSixAndAMoreEntry)
{
    // The shown count includes the "more" entry: 7 members give six plus one, and 20 members also
    // give 7.
    const struct {
        int members;
        size_t shown;
        bool more;
    } cases[] = {{0, 0, false}, {6, 6, false}, {7, 7, true}, {20, 7, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.members);
        auto t = team(R"({"members":)" + members(c.members) + "}");
        const auto list = t->displayMembersList();
        ASSERT_EQ(list.size(), c.shown);
        // An empty list has no last element to inspect.
        if (c.shown)
            EXPECT_EQ(list.back()->isMore(), c.more);
        if (c.more) {
            EXPECT_EQ(list[5]->nickname(), "m5");
            EXPECT_TRUE(list.back()->nickname().isNull());
        }
        EXPECT_EQ(t->displayMembersList(), list); // kept
    }
}

TEST(TeamRecordsTest, DerivedTextsAreComputedOnceFromTheFirstRead)
{
    // 2026-03-02 19:00 and 21:00 Shanghai, the test clock's day.
    auto t = team(R"({"s_time":"1772449200","e_time":"1772456400","level_id":"3","level_name":"初级",
        "member_tags":[{"name":"a"}],
        "members":[{"number_boy":2,"number_girl":1},{"number_boy":0,"number_girl":0}]})");
    EXPECT_EQ(t->displayOpenTime(), "19:00-21:00");
    EXPECT_EQ(t->displayFullTime(), "今天 3月2日 19:00-21:00");
    // People are summed from the per-member counts, not from the entries: (2+1) + (0+0) = 3 from
    // two members.
    EXPECT_EQ(t->memberInfoText(), "3人(男2名，女1名)");
    auto tags = t->tagList();
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0]->name(), "初级");
    EXPECT_EQ(tags[0]->color(), "#5D77A5");
    // A second read must not add the level tag again.
    EXPECT_EQ(t->tagList().size(), 2u);

    t->setStartTime("0");
    EXPECT_EQ(t->displayOpenTime(), "19:00-21:00");

    // Here the tags are read before the level is set, so the later setters leave the list at one
    // tag.
    auto late = team(R"({"member_tags":[{"name":"a"}]})");
    EXPECT_EQ(late->tagList().size(), 1u);
    late->setLevelId("3");
    late->setLevelName("初级");
    EXPECT_EQ(late->tagList().size(), 1u);
}

TEST(TeamRecordsTest, DeadlineRemainIsWorkedOutOnEveryRead)
{
    const qint64 now = qint64(platform::Clock::now());
    auto t = team(QByteArray(R"({"deadline":)") + QByteArray::number(now + 90) + "}");
    EXPECT_EQ(t->deadlineRemain(), 90);
    // The stored value has no effect on the getter: after 30 seconds it gives 90 - 30 = 60, not
    // 5000.
    t->setDeadlineRemain(5000);
    platform::Clock::advance(30);
    EXPECT_EQ(t->deadlineRemain(), 60);
    platform::Clock::advance(600);
    // 600 seconds later the deadline has passed by 540, and the result stops at 0 instead of going
    // negative.
    EXPECT_EQ(t->deadlineRemain(), 0);
}

TEST(TeamRecordsTest, LeaderAndMembershipFollowTheSignedInUser)
{
    UidGuard guard;
    // One member lacks a uid and the other has a non-numeric one; neither may match a signed-out
    // user.
    auto leaderless = team(R"({"members":[{"nickname":"a"},{"uid":"abc"}]})");
    auto led = team(R"({"members":[{"uid":"8"},{"uid":"7","is_leader":1}]})");
    // Nobody signed in: a leaderless team (uid reads 0) and uid-less members are not "mine".
    setSignedInUid(0);
    EXPECT_FALSE(leaderless->imLeader());
    EXPECT_FALSE(leaderless->isJoined());
    setSignedInUid(-3);
    EXPECT_FALSE(led->imLeader());

    // User 7 is leader and member, 8 is a member only, and 9 is neither.
    setSignedInUid(7);
    EXPECT_TRUE(led->imLeader());
    EXPECT_TRUE(led->isJoined());
    EXPECT_FALSE(leaderless->imLeader());
    setSignedInUid(8);
    EXPECT_FALSE(led->imLeader());
    EXPECT_TRUE(led->isJoined());
    setSignedInUid(9);
    EXPECT_FALSE(led->isJoined());
}

TEST(TeamRecordsTest, SportsCopyWithoutTheirMark)
{
    auto ball = QVBaseBallItem::jsonMapper().fromJson(
        QJsonDocument::fromJson(
            R"({"ball_id":"1","ball_name":"羽毛球","icon":"i","icon_placeholder":"p","place_price":"40","place_num":8})")
            .object());
    // Marked before copying, so the false below shows that the copy drops the mark.
    ball->setSelected(true);
    auto copy = ball->copy();
    EXPECT_NE(copy, ball);
    EXPECT_FALSE(copy->selected());
    EXPECT_EQ(copy->ballName(), "羽毛球");
    EXPECT_EQ(copy->iconPlaceholder(), "p");
    EXPECT_EQ(copy->placeNumber(), 8);
    EXPECT_TRUE(copy->isBadminton());
    // The id is matched as exact text: "01" equals 1 as a number but still does not count as
    // badminton.
    for (const char *id : {"01", "", "2"}) {
        copy->setBallId(id);
        EXPECT_FALSE(copy->isBadminton()) << id;
    }
}
