/*
 * Checks the fee text and the two small team widgets on their own, with no server behind them. The
 * fee text comes as an attributed string, so its plain wording and its styled runs are tested
 * apart. The member strip and the leader chip are sized by hand, filled with items and then
 * measured. The tap test depends on the signed-in user, which is shared state, so it signs out
 * again at its end.
 */
#include "core/account/QVAccountManager.h"
#include "core/util/QVCurrentUser.h"
#include "model/QVTeamMemberItem.h"
#include "platform/ui/Font.h"
#include "support/Pump.h"
#include "support/Ui.h"
#include "ui/team/QVInfoDisplayHelper.h"
#include "ui/team/QVTeamManagerView.h"
#include "ui/team/QVTeamMemberView.h"

#include <gtest/gtest.h>

using platform::AttributedString;

namespace {

// The session owns the signed-in user: QVCurrentUser and the login gate ask it.
inline void setSignedInUid(int uid)
{
    // The user id and the account are both global and outlive the test that sets them, so a caller
    // finishes with uid 0.
    QVCurrentUser::setUid(uid);
    if (uid == 0) {
        QVAccountManager::sharedAccountManager().clearAccountInfo();
        return;
    }
    auto account = std::make_shared<QVAccount>();
    account->uid = uid;
    account->sessionId = QStringLiteral("test-session");
    QVAccountManager::sharedAccountManager().setAccount(account);
}

// Three different colours, so that a run styled for the wrong role shows up; the two font sizes
// below differ for the same reason.
const QColor kNormal(Qt::black), kHigh(Qt::red), kTitle(Qt::gray);
QFont normalFont()
{
    return platform::Font::systemFont(13);
}
QFont highFont()
{
    return platform::Font::systemFont(16);
}

AttributedString fee(uint gender, const QString &boy, const QString &girl, bool title = false)
{
    return QVInfoDisplayHelper::priceDisplayWithGender(gender, boy, girl, kNormal, kHigh, normalFont(),
                                                       highFont(), title, kTitle);
}

std::shared_ptr<QVTeamMemberItem> member(const QString &name, const QString &phone = {})
{
    auto m = std::make_shared<QVTeamMemberItem>();
    m->setNickname(name);
    m->setPhone(phone);
    return m;
}

} // namespace

TEST(TeamViewsTest, FeeTextByGenderRule)
{
    // Gender 1 shows only the men's price and 2 only the women's, while 0 and 3 show both. An
    // empty, zero, negative or unreadable amount counts as free. If just one side is free the
    // paying side comes first, so "0.00" and "25" put the women in front, and two free sides
    // shrink to one word. Trailing zeros go: "7.50" becomes 7.5.
    const struct {
        uint gender;
        QString boy, girl, text;
    } cases[] = {
        {1, "30", "20", "限男¥30/人"},
        {1, "0", "20", "限男 免费"},
        {2, "30", "20", "限女¥20/人"},
        {2, "30", "", "限女 免费"},
        {0, "30", "25", "男¥30/人;女¥25/人"},
        {0, "30", "30", "男¥30/人;女¥30/人"},
        {0, "30", "", "男¥30/人;女免费"},
        {0, "0.00", "25", "女¥25/人;男免费"},
        {0, "-5", "abc", "免费"},
        {3, "7.50", "8", "男¥7.5/人;女¥8/人"},
        {0, "7.25", "0", "男¥7.25/人;女免费"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(fee(c.gender, c.boy, c.girl).string(), c.text);
    }
    EXPECT_EQ(fee(0, "0", "0", true).string(), "费用 免费");
}

TEST(TeamViewsTest, FeeTextStylesWordsAmountsAndAppendix)
{
    // The men's "0" must not matter here, since gender 2 reads only the women's price.
    const AttributedString s = QVInfoDisplayHelper::priceDisplayWithGender(
        2, "0", "20", kNormal, kHigh, normalFont(), highFont(), true, kTitle, "(自备羽毛球)", Qt::blue,
        platform::Font::systemFont(10));
    EXPECT_EQ(s.string(), "费用 限女¥20/人;(自备羽毛球)");
    const auto &runs = s.runs();
    // An assertion that stops the test, because the checks below index up to run 6.
    ASSERT_EQ(runs.size(), 7);
    EXPECT_EQ(*runs[0].attributes.color, kTitle);
    EXPECT_EQ(runs[3].text, "¥20");
    EXPECT_EQ(*runs[3].attributes.color, kHigh);
    EXPECT_EQ(*runs[3].attributes.font, highFont());
    // The amount carries an offset of -1, while the word before it has no offset set at all.
    EXPECT_EQ(runs[3].attributes.baselineOffset.value_or(0), -1);
    EXPECT_FALSE(runs[2].attributes.baselineOffset);
    EXPECT_EQ(*runs[4].attributes.color, kNormal);
    EXPECT_EQ(runs[6].text, "(自备羽毛球)");
    EXPECT_EQ(*runs[6].attributes.color, QColor(Qt::blue));
    EXPECT_EQ(fee(2, "", "20").string() + QString(), "限女¥20/人");
}

TEST(TeamViewsTest, MemberStripIsAsWideAsItsOverlappedAvatars)
{
    // The first avatar takes 22 points and each further one adds 18, as it overlaps its neighbour
    // by 4: seven give 22 + 6 * 18 = 130. No entries give 0.
    const struct {
        int entries;
        double width;
    } cases[] = {{0, 0}, {1, 22}, {7, 130}, {9, 166}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entries);
        QVTeamMemberView strip;
        // Starts at a width that matches none of the cases, so the strip must resize itself on
        // reload.
        strip.resize(10, 22);
        std::vector<std::shared_ptr<QVTeamMemberItem>> list;
        for (int i = 0; i < c.entries; ++i)
            list.push_back(member(QString::number(i)));
        strip.reloadView(list);
        EXPECT_DOUBLE_EQ(strip.contentWidth(), c.width);
        EXPECT_EQ(strip.width(), int(c.width));
        EXPECT_EQ(strip.dateCollectionView()->numberOfItemsInSection(0),
                  c.entries); // maxCount 5 limits nothing
        if (c.entries > 1) {
            const QRectF second = strip.dateCollectionView()->frameForItem({0, 1});
            EXPECT_DOUBLE_EQ(second.left(), 18);
        }
    }
    QVTeamMemberView big(32, 7, 10);
    big.reloadView({member("a"), member("b")});
    // Avatars of 32 points overlapped by 10: 32 + 22 = 54.
    EXPECT_DOUBLE_EQ(big.contentWidth(), 54);
}

TEST(TeamViewsTest, LeaderChipShowsTheMemberOrNone)
{
    QVTeamManagerView chip;
    chip.resize(120, 21);
    chip.configInfo(member("张教练", "13800000000"));
    EXPECT_EQ(chip.nameLabel()->text(), "张教练");
    EXPECT_FALSE(chip.avatarView()->isHidden());
    EXPECT_EQ(chip.avatarView()->width(), 22);
    EXPECT_EQ(chip.nameLabel()->x(), 24);
    // The name starts at 24, after the 22-point avatar and a gap of 2, and stops 5 points before
    // the chip's right edge: 91 points here.
    EXPECT_EQ(chip.nameLabel()->width(), 120 - 5 - 24);

    // A null member is allowed. The avatar is hidden and the name moves left to 2, so the item
    // before leaves no trace.
    chip.configInfo(nullptr);
    EXPECT_EQ(chip.nameLabel()->text(), "无");
    EXPECT_TRUE(chip.avatarView()->isHidden());
    EXPECT_EQ(chip.nameLabel()->x(), 2);

    chip.configInfo(member("李", "139"), true, false);
    EXPECT_EQ(chip.nameLabel()->text(), "李(139)");
    EXPECT_TRUE(chip.enablePhoneGes());
    // Without a number the brackets go too, not just their content.
    chip.configInfo(member("李", ""), true, true);
    EXPECT_EQ(chip.nameLabel()->text(), "李");
    EXPECT_FALSE(chip.enablePhoneGes());
}

TEST(TeamViewsTest, LeaderChipCallsOnlyBehindTheLoginGate)
{
    QVTeamManagerView chip;
    chip.resize(120, 21);
    QStringList calls;
    chip.clickPhoneBlock = [&calls](const QString &phone) { calls << phone; };
    struct Case {
        int uid;
        bool dark;
        QString phone;
        bool calls;
    };
    const Case cases[] = {
        {0, false, "13800000000", false}, // signed out: the gate stops the tap
        {7, false, "13800000000", true},  //
        {7, true, "13800000000", false},  // grey chip
        {7, false, "", false},            // no phone
    };
    // One chip serves all the cases, so each configInfo must also undo what the case before left
    // behind, such as an active phone tap.
    for (const Case &c : cases) {
        calls.clear();
        setSignedInUid(c.uid);
        if (c.dark)
            chip.configInfo(member("张", c.phone), true, true);
        else
            chip.configInfo(member("张", c.phone));
        chip.show();
        vesmar::test::tap(chip.nameLabel());
        EXPECT_EQ(calls.size(), c.calls ? 1 : 0) << c.uid << c.dark << c.phone.toStdString();
    }
    setSignedInUid(0);
}
