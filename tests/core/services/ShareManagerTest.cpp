/*
 * Drives QVShareManager through its share and sign-in calls, checking both the request that
 * reaches WeChatApi and the answer that comes back through the callback. The fixture's share()
 * empties the results list and then collects each callback in it, so an empty list right after a
 * call means nothing was refused, and one entry means an answer came before the call returned.
 * OutsideApps decides whether WeChat is installed and how it answers, and both must be set before
 * the call they are meant for. Answers that come later need pumpUntil to run the event loop.
 */
#include "BridgeFixture.h"
#include "core/util/QVImageHelper.h"
#include "support/Pump.h"

#include <QPainter>
#include <QRandomGenerator>

using namespace vesmar::test;
using sdk::OutsideApps;
using sdk::WeChatApi;

namespace {

// The code starts at -1, which no test expects, so a result nobody filled in can't pass for a real
// answer.
struct ShareResult {
    qint64 code = -1;
    QString message;
};

// Noise compresses badly: its JPEG size grows with its area.
QImage noise(int side)
{
    // The side is also the random seed, so two calls with the same side give identical pixels.
    // Tests rely on this when they encode a picture again and compare the bytes with what was
    // sent.
    QImage img(side, side, QImage::Format_RGB32);
    QRandomGenerator rng(side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            img.setPixel(x, y, rng.generate() | 0xFF000000u);
    return img;
}

// The smallest noise square whose JPEG at the quality is over the size.
QImage noiseOver(qsizetype bytes, double quality)
{
    // Growing in small steps keeps the picture only just over the size. The thumbnail test needs
    // that: its medium picture must be too big at quality 1.0 and yet fit at 0.6. A picture of
    // exactly the given size still counts as fitting, so the loop goes on.
    int side = 8;
    while (QVImageHelper::jpegData(noise(side), quality).size() <= bytes)
        side += 8;
    return noise(side);
}

class ShareManagerTest : public BridgeFixture {
protected:
    // Type 0 ends up in WeChat's timeline and type 1 in a chat session. The callback holds this,
    // so it must not run after the test object is gone.
    void share(const QVShareContentItem &item, qint64 type)
    {
        // Without this, a loop of shares would read the answer of an earlier pass at results[0].
        results.clear();
        QVShareManager::shareWithContent(item, type, [this](qint64 code, const QString &msg) {
            results.append({code, msg});
        });
    }
    // Fills in every field whatever the kind, so a test can show which of them the manager picks:
    // 0 is text, 1 a picture, 4 a web page and 5 a mini program card.
    static QVShareContentItem item(qint64 kind)
    {
        QVShareContentItem c;
        c.setContentType(kind);
        c.setShareTitle("周六羽毛球约起来");
        c.setShareDescription("合肥体育中心 3 号场");
        c.setShareUrl("https://vesmar.example/team/88");
        c.setMiniProgramPath("pages/team/detail?id=88");
        c.setThumbImage(noise(40));
        c.setBigImage(noise(64));
        return c;
    }
    // Callbacks are appended, not overwritten, so a second call for one share shows up as a size
    // of 2.
    QList<ShareResult> results;
};

} // namespace

TEST_F(ShareManagerTest, RefusalsAreReportedAtOnceAndNothingIsSent)
{
    struct Case {
        qint64 kind, type;
        bool installed;
        qint64 code;
        QString message;
    };
    // Only the missing app gives code 4; the other refusals share code 3 and differ in their
    // message. Types 2 and -1 are unknown targets, kinds 2 and 3 are known but unsupported, and
    // kind 9 is unknown.
    const Case cases[] = {
        {4, 2, true, 3, "不支持的分享类型"},   {4, -1, true, 3, "不支持的分享类型"},
        {4, 1, false, 4, "未安装微信"},        {2, 1, true, 3, "不支持音乐内容分享"},
        {3, 0, true, 3, "不支持视频内容分享"}, {9, 0, true, 3, "不支持的内容类型"},
    };
    for (const Case &c : cases) {
        // Set on each pass, as the false of the third case would otherwise carry over to the cases
        // after it.
        OutsideApps::shared().setInstalled("wechat", c.installed);
        share(item(c.kind), c.type);
        // Nothing pumps the event loop here, so the callback must have run inside share() itself.
        ASSERT_EQ(results.size(), 1) << c.message.toStdString();
        EXPECT_EQ(results[0].code, c.code);
        EXPECT_EQ(results[0].message, c.message);
    }
    EXPECT_TRUE(WeChatApi::sentMessages().isEmpty());
    EXPECT_TRUE(OutsideApps::shared().launchedRequests().isEmpty());
}

TEST_F(ShareManagerTest, ATextShareSendsTheTitleAsTextWithoutMedia)
{
    QVShareContentItem text = item(0);
    text.setThumbImage(noise(400)); // far over the thumbnail limit: never sent, so no matter
    share(text, 1);
    EXPECT_TRUE(results.isEmpty());
    ASSERT_EQ(WeChatApi::sentMessages().size(), 1);
    const auto sent = WeChatApi::sentMessages()[0];
    EXPECT_TRUE(sent.bText);
    EXPECT_EQ(sent.text, "周六羽毛球约起来");
    // The title travels in the request's own text field, so the media part stays unset.
    EXPECT_EQ(sent.message.kind, sdk::WXMediaMessage::Kind::None);
    EXPECT_TRUE(sent.message.thumbData.isEmpty());
    EXPECT_EQ(sent.scene, sdk::WXSceneSession);
}

TEST_F(ShareManagerTest, AnImageShareSendsThePictureAndNoThumbnail)
{
    // Kept in a variable because its big image is encoded a second time below to get the expected
    // bytes.
    const QVShareContentItem picture = item(1);
    share(picture, 0);
    EXPECT_TRUE(results.isEmpty());
    ASSERT_EQ(WeChatApi::sentMessages().size(), 1);
    const auto m = WeChatApi::sentMessages()[0].message;
    EXPECT_EQ(m.kind, sdk::WXMediaMessage::Kind::Image);
    EXPECT_TRUE(m.imageData == QVImageHelper::jpegData(picture.bigImage(), 1.0));
    EXPECT_TRUE(m.thumbData.isEmpty());
}

TEST_F(ShareManagerTest, AWebPageToTheTimelineAndTheUsersAnswers)
{
    // WeChat's own codes are mapped to the manager's: 0 stays 0, -2 becomes 1, -4 becomes 2 and -1
    // becomes 3.
    const std::pair<QString, ShareResult> answers[] = {
        {"0", {0, "成功"}}, {"-2", {1, "用户已取消"}}, {"-4", {2, "用户已拒绝"}}, {"-1", {3, "失败"}}};
    for (const auto &[outcome, expected] : answers) {
        OutsideApps::shared().scriptOutcome("wechat", outcome);
        share(item(4), 0);
        ASSERT_TRUE(pumpUntil([&] { return !results.isEmpty(); })) << outcome.toStdString();
        EXPECT_EQ(results[0].code, expected.code);
        EXPECT_EQ(results[0].message, expected.message);
        // Messages from earlier passes stay in the list, so only the last one belongs to this
        // pass.
        const auto sent = WeChatApi::sentMessages().last();
        EXPECT_EQ(sent.scene, sdk::WXSceneTimeline);
        EXPECT_EQ(sent.message.kind, sdk::WXMediaMessage::Kind::Webpage);
        EXPECT_EQ(sent.message.webpageUrl, "https://vesmar.example/team/88");
        EXPECT_EQ(sent.message.title, "周六羽毛球约起来");
        EXPECT_EQ(sent.message.description, "合肥体育中心 3 号场");
    }
}

TEST_F(ShareManagerTest, ThumbnailsAreBroughtUnderTheLimit)
{
    // Three pictures for three ways of encoding: small fits at quality 1.0, medium fits only once
    // the quality drops to 0.6, and large is too big even then and goes through qv_compressImage.
    // The assertions on small and medium prove that each really falls in its own group.
    const QImage small = noise(40);
    ASSERT_LE(QVImageHelper::jpegData(small, 1.0).size(), QVShareManager::kThumbLimit);
    const QImage medium = noiseOver(QVShareManager::kThumbLimit, 1.0);
    ASSERT_LE(QVImageHelper::jpegData(medium, 0.6).size(), QVShareManager::kThumbLimit);
    const QImage large = noiseOver(QVShareManager::kThumbLimit, 0.6);

    const std::pair<QImage, QByteArray> cases[] = {
        {small, QVImageHelper::jpegData(small, 1.0)},
        {medium, QVImageHelper::jpegData(medium, 0.6)},
        {large, QVImageHelper::qv_compressImage(large, 32)},
    };
    for (const auto &[image, expected] : cases) {
        QVShareContentItem c = item(4);
        c.setThumbImage(image);
        share(c, 1);
        EXPECT_TRUE(results.isEmpty());
        const QByteArray sent = WeChatApi::sentMessages().last().message.thumbData;
        // The width in the failure text tells which of the three pictures went wrong.
        EXPECT_TRUE(sent == expected) << image.width();
        EXPECT_LE(sent.size(), QVShareManager::kThumbLimit);
    }
}

TEST_F(ShareManagerTest, MiniProgramCardsCompressBigPicturesOnly)
{
    // A card's picture comes from the big image and is sent as hdImageData. Up to the threshold it
    // goes out as a JPEG at quality 1.0; above it, qv_compressImage takes over.
    const QImage modest = noise(64);
    ASSERT_LE(QVImageHelper::jpegData(modest, 1.0).size(), QVShareManager::kMiniProgramImageThreshold);
    const QImage big = noiseOver(QVShareManager::kMiniProgramImageThreshold, 1.0);
    for (bool compressed : {false, true}) {
        const QImage &card = compressed ? big : modest;
        QVShareContentItem c = item(5);
        c.setBigImage(card);
        share(c, 1);
        EXPECT_TRUE(results.isEmpty());
        const auto m = WeChatApi::sentMessages().last().message;
        EXPECT_EQ(m.kind, sdk::WXMediaMessage::Kind::MiniProgram);
        EXPECT_EQ(m.userName, QVServiceKeys::wechatMiniProgramId());
        EXPECT_EQ(m.path, "pages/team/detail?id=88");
        EXPECT_EQ(m.webpageUrl, "https://vesmar.example/team/88");
        EXPECT_EQ(m.miniProgramType, sdk::WXMiniProgramTypeTest);
        const QByteArray expected =
            compressed ? QVImageHelper::qv_compressImage(card, 120) : QVImageHelper::jpegData(card, 1.0);
        EXPECT_TRUE(m.hdImageData == expected) << compressed;
    }
}

TEST_F(ShareManagerTest, AMessageWeChatRefusesFailsAtOnce)
{
    QVShareContentItem c = item(4);
    // These are ASCII letters, so the title is 600 long whether characters or UTF-8 bytes are
    // counted.
    c.setShareTitle(QString(600, QChar('a'))); // over WeChat's title limit
    share(c, 1);
    // The refusal arrives without pumping events, with the same code and message as WeChat's own
    // -1 answer.
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].code, 3);
    EXPECT_EQ(results[0].message, "失败");
}

TEST_F(ShareManagerTest, AuthorisationCodesAndTheirState)
{
    // The calls counter tells an answer that was ignored from one that repeated the same values.
    struct Auth {
        qint64 code = -1;
        QString authCode, message;
        int calls = 0;
    } auth;
    auto handler = [&](qint64 code, const QString &authCode, const QString &msg) {
        auth = {code, authCode, msg, auth.calls + 1};
    };

    OutsideApps::shared().setInstalled("wechat", false);
    QVShareManager::sendWechatAuthRequestWithCompletionHandler(handler);
    EXPECT_EQ(auth.code, 4);
    EXPECT_TRUE(auth.authCode.isNull());
    EXPECT_EQ(auth.message, "应用未安装");
    OutsideApps::shared().setInstalled("wechat", true);

    // Through the URL scheme, from WeChat: the code WeChat gave out.
    WeChatApi::setAnswersThroughUniversalLink(false);
    // Sets the counter back to 0; the refusal above already made it 1, and the wait below would
    // end at once.
    auth = {};
    OutsideApps::shared().scriptOutcome("wechat", "0");
    QVShareManager::sendWechatAuthRequestWithCompletionHandler(handler);
    ASSERT_TRUE(pumpUntil([&] { return auth.calls == 1; }));
    EXPECT_EQ(auth.code, 0);
    EXPECT_EQ(auth.authCode, WeChatApi::lastIssuedAuthCode());
    EXPECT_FALSE(auth.authCode.isEmpty());
    EXPECT_EQ(auth.message, "成功");
    // One entry, not two: the attempt made without WeChat installed was never sent.
    ASSERT_EQ(WeChatApi::sentAuthorisations().size(), 1);
    EXPECT_EQ(WeChatApi::sentAuthorisations()[0].scope, "snsapi_userinfo");

    // A fresh state each time; answers with another state, or with nothing pending, are ignored.
    auto respond = [](int errCode, const QString &state) {
        sdk::WeChatResp r;
        r.kind = sdk::WeChatResp::Kind::Auth;
        r.errCode = errCode;
        r.state = state;
        r.code = "c0de";
        QVShareManager::sharedManager().onResp(r);
    };
    const QString oldState = WeChatApi::sentAuthorisations()[0].state;
    respond(0, oldState); // nothing pending any more
    EXPECT_EQ(auth.calls, 1);

    const std::pair<int, std::pair<qint64, QString>> table[] = {
        {0, {0, "成功"}}, {-2, {1, "用户已取消"}}, {-4, {2, "用户已拒绝"}}, {-1, {3, "失败"}}};
    for (const auto &[errCode, expected] : table) {
        auth = {};
        QVShareManager::sendWechatAuthRequestWithCompletionHandler(handler);
        const QString state = WeChatApi::sentAuthorisations().last().state;
        EXPECT_NE(state, oldState);
        // Neither a stale nor an empty state may use up the pending request: the right state still
        // has to be accepted afterwards.
        respond(errCode, oldState);
        respond(errCode, "");
        EXPECT_EQ(auth.calls, 0);
        respond(errCode, state);
        EXPECT_EQ(auth.calls, 1);
        EXPECT_EQ(auth.code, expected.first);
        EXPECT_EQ(auth.message, expected.second);
        EXPECT_EQ(auth.authCode.isEmpty(), errCode != 0);
        respond(errCode, state); // answered once
        EXPECT_EQ(auth.calls, 1);
    }
}

TEST_F(ShareManagerTest, InstalledPlatforms)
{
    EXPECT_TRUE(QVShareManager::checkAppInstalled(0));
    EXPECT_FALSE(QVShareManager::checkAppInstalled(1));
    // These numbers are not the ones checkAppInstalled takes: 1 is listed here although
    // checkAppInstalled(1) is false. Both entries depend on WeChat and vanish with it.
    EXPECT_EQ(QVShareManager::availableaSharePlatforms(), (QList<qint64>{0, 1}));
    OutsideApps::shared().setInstalled("wechat", false);
    EXPECT_FALSE(QVShareManager::checkAppInstalled(0));
    EXPECT_TRUE(QVShareManager::availableaSharePlatforms().isEmpty());
}
