/*
 * Drives Player through playing, seeking, ending, item changes and sound, and checks the picture
 * on show by the number painted in it. Movie time follows platform::Clock, which the tests move by
 * hand, so no test depends on real playing speed. Decoding happens on a worker, so after a clock
 * step or a seek the tests pump events until the expected picture or callback arrives. Where
 * nothing should change they pump once and compare.
 */
#include "platform/av/Player.h"
#include "AvTestSupport.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "support/Pump.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

using platform::MediaTime;
using platform::Player;
using vesmar::test::pumpUntil;

namespace {

class PlayerTest : public ::testing::Test {
protected:
    QString clip(const QString &name, const av_test::ClipShape &shape = {})
    {
        const QString path = QDir(vesmar::test::sandboxHome()).filePath(name);
        EXPECT_TRUE(av_test::writeClip(path, shape));
        return path;
    }
    // Gives -1 while the player has no picture, so waiting for picture 0 also waits for the first
    // decode.
    static int shown(const Player &p) { return av_test::frameNumber(p.currentFrame()); }
    // Moves the test clock and waits for the worker to catch up with the picture due then.
    static bool advanceTo(Player &p, double seconds, int expectFrame)
    {
        // Steps by the distance still to go, which is right only while playing at rate 1; at rate
        // 2 the movie would move twice as far.
        platform::Clock::advance(seconds - p.currentTime().seconds());
        return pumpUntil([&] { return shown(p) == expectFrame; });
    }
};

TEST_F(PlayerTest, PicturesShowAtTheirTimesAndFollowPauseAndRate)
{
    Player player(clip("a.mp4"));
    ASSERT_EQ(player.status(), Player::Status::ReadyToPlay);
    EXPECT_NEAR(player.duration().seconds(), 2.0, 0.05);
    // The first picture is the poster; nothing moves before play.
    ASSERT_TRUE(pumpUntil([&] { return !player.currentFrame().isNull(); }));
    EXPECT_EQ(shown(player), 0);
    // A whole second passes on the clock, but movie time stays at 0 until play.
    platform::Clock::advance(1.0);
    vesmar::test::pumpEvents();
    EXPECT_EQ(shown(player), 0);
    EXPECT_DOUBLE_EQ(player.currentTime().seconds(), 0);

    EXPECT_EQ(player.timeControlStatus(), Player::TimeControlStatus::Paused);
    player.play();
    // 0.5 s at 30 pictures a second is picture 15.
    ASSERT_TRUE(advanceTo(player, 0.5, 15));
    EXPECT_NEAR(player.currentTime().seconds(), 0.5, 1e-3);
    EXPECT_EQ(player.timeControlStatus(), Player::TimeControlStatus::Playing);
    // Between two pictures' times the earlier one stays.
    platform::Clock::advance(0.02);
    vesmar::test::pumpEvents();
    EXPECT_EQ(shown(player), 15);

    player.pause();
    const double pausedAt = player.currentTime().seconds();
    platform::Clock::advance(1.0);
    vesmar::test::pumpEvents();
    EXPECT_DOUBLE_EQ(player.currentTime().seconds(), pausedAt);
    EXPECT_EQ(shown(player), 15);

    // Setting a rate also resumes from the pause, without a call to play.
    player.setRate(2.0);
    // From 0.52, where the pause left it, 0.24 s on the clock at rate 2 reaches 1.0 s and so
    // picture 30.
    platform::Clock::advance(0.25 - 0.01); // 0.48 s of movie at twice the speed
    ASSERT_TRUE(pumpUntil([&] { return shown(player) == 30; }));
    EXPECT_NEAR(player.currentTime().seconds(), 1.0, 1e-3);
    player.setRate(-1); // not supported: pauses
    EXPECT_DOUBLE_EQ(player.rate(), 0);
}

TEST_F(PlayerTest, SeeksExactlyOrToTheNearestKeyFrameInsideTheTolerances)
{
    av_test::ClipShape shape;
    shape.gop = 15; // key frames at 0, 0.5, 1.0, 1.5 s
    Player player(clip("seek.mp4", shape));
    ASSERT_TRUE(pumpUntil([&] { return !player.currentFrame().isNull(); }));
    const MediaTime zero = MediaTime::make(0, 1), open = MediaTime();
    // A time of -1 stands for the movie's duration. An exact seek to 1.01 shows picture 30 yet
    // leaves the player at 1.01, while a seek that settles on a key frame moves the time there
    // too. From 1.2 the key frame at 1.0 is nearer than 1.5; from 1.4 the one at 1.5 is nearer,
    // and it lies inside 1.1 to 1.7. A window of 1.15 to 1.25 holds none, so the seek is exact.
    struct Case {
        double at;
        MediaTime before, after;
        int frame;
        double time;
    } cases[] = {
        {1.0, zero, zero, 30, 1.0},
        {1.01, zero, zero, 30, 1.01}, // the picture showing at the time
        {1.2, zero, zero, 36, 1.2},
        {1.2, open, open, 30, 1.0}, // nearest key frame
        {1.4, MediaTime::fromSeconds(0.3, 600), MediaTime::fromSeconds(0.3, 600), 45, 1.5},
        {1.2, MediaTime::fromSeconds(0.05, 600), MediaTime::fromSeconds(0.05, 600), 36, 1.2}, // none inside
        {5.0, zero, zero, 59, -1}, // past the end: the last picture, at the end
        {-1.0, zero, zero, 0, 0},  // before the start: the first
    };
    EXPECT_FALSE(player.seekToTime(MediaTime())); // no time to seek to
    for (const Case &c : cases) {
        // Three states: -1 until the handler runs, then 0 or 1 from its bool.
        int finished = -1;
        ASSERT_TRUE(player.seekToTime(MediaTime::fromSeconds(c.at, 600), c.before, c.after,
                                      [&](bool ok) { finished = ok; }));
        ASSERT_TRUE(pumpUntil([&] { return finished != -1; })) << c.at;
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(shown(player), c.frame) << c.at;
        EXPECT_NEAR(player.currentTime().seconds(), c.time < 0 ? player.duration().seconds() : c.time, 0.002)
            << c.at;
    }
    // A seek made before the last one finished reports that it did not.
    std::vector<bool> results;
    // Two seeks in a row without pumping between them: the first is overtaken, its handler hears
    // false before the second hears true, and only the second decides the picture, 0.6 x 30 = 18.
    player.seekToTime(MediaTime::fromSeconds(0.3, 600), [&](bool ok) { results.push_back(ok); });
    player.seekToTime(MediaTime::fromSeconds(0.6, 600), [&](bool ok) { results.push_back(ok); });
    ASSERT_TRUE(pumpUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(shown(player), 18);
    // Playing on from a seek.
    player.play();
    ASSERT_TRUE(advanceTo(player, 0.8, 24));
}

TEST_F(PlayerTest, TheEndIsPostedOnceAndTheActionAtTheEndDecidesTheRate)
{
    const QString path = clip("end.mp4", {.seconds = 1.0});
    // A fresh player for each action; one stops the rate at the end, the other leaves it at 1.
    for (auto action : {Player::ActionAtItemEnd::Pause, Player::ActionAtItemEnd::None}) {
        Player player(path);
        player.actionAtItemEnd = action;
        int ends = 0;
        QObject observer;
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, platform::AVPlayerItemDidPlayToEndTimeNotification,
            [&](const platform::Notification &n) {
                // The notification centre is shared, so only ends of this player's own item are
                // counted.
                if (n.object.value<QObject *>() == player.currentItem())
                    ++ends;
            });
        player.play();
        // Steps of 0.1 s are three pictures each, and waiting after each step lets the worker keep
        // up. The clip's last picture is 29, hence the cap; 15 steps go past its 1.0 s and leave
        // room for a late end.
        for (int i = 0; i < 15 && ends == 0; ++i) {
            platform::Clock::advance(0.1);
            pumpUntil([&] { return ends > 0 || shown(player) >= std::min(29, int((i + 1) * 3)); }, 2000);
        }
        ASSERT_TRUE(pumpUntil([&] { return ends == 1; }));
        EXPECT_EQ(shown(player), 29);
        EXPECT_TRUE(player.isAtEnd());
        EXPECT_DOUBLE_EQ(player.rate(), action == Player::ActionAtItemEnd::Pause ? 0 : 1);
        // With the action None the rate is still 1 here, so this shows that running on past the
        // end does not post again.
        platform::Clock::advance(1.0);
        vesmar::test::pumpEvents();
        EXPECT_EQ(ends, 1);
        // Back to the start and playing again ends again: a loop.
        bool done = false;
        // Seeking away from the end is what allows the end to be posted a second time.
        player.seekToTime(MediaTime::make(0, 1), [&](bool) { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        EXPECT_EQ(shown(player), 0);
        // Needed after Pause, where the end set the rate to 0; after None the player has kept its
        // rate.
        player.play();
        for (int i = 0; i < 15 && ends == 1; ++i) {
            platform::Clock::advance(0.1);
            pumpUntil([&] { return ends > 1 || shown(player) >= std::min(29, int((i + 1) * 3)); }, 2000);
        }
        EXPECT_TRUE(pumpUntil([&] { return ends == 2; }));
    }
}

TEST_F(PlayerTest, ReplacingTheItemCancelsItsSeekAndShowsTheNewPoster)
{
    Player player(clip("one.mp4"));
    QSignalSpy changed(&player, &Player::currentItemChanged);
    ASSERT_TRUE(pumpUntil([&] { return !player.currentFrame().isNull(); }));
    int finished = -1;
    // Left unfinished on purpose, without pumping, so that the replacement finds it pending.
    player.seekToTime(MediaTime::fromSeconds(1.5, 600), [&](bool ok) { finished = ok; });
    player.replaceCurrentItemWithPlayerItem(new platform::PlayerItem(clip("two.mp4", {.seconds = 1.0})));
    // Checked without pumping: the replacement itself calls the pending seek's handler with false
    // before it returns.
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(pumpUntil([&] { return shown(player) == 0; }));
    // Both movies begin with picture 0, so the duration is what tells them apart, 1 s against 2 s.
    EXPECT_NEAR(player.duration().seconds(), 1.0, 0.05);

    // An unreadable file fails and refuses seeks; no item empties the player.
    const QString junk = QDir(vesmar::test::sandboxHome()).filePath("junk.mp4");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    player.replaceCurrentItemWithPlayerItem(new platform::PlayerItem(junk));
    // The failure is known as soon as the item is set, and the previous movie's picture is gone
    // with it.
    EXPECT_EQ(player.status(), Player::Status::Failed);
    EXPECT_TRUE(player.currentFrame().isNull());
    EXPECT_FALSE(player.seekToTime(MediaTime::make(0, 1)));
    player.replaceCurrentItemWithPlayerItem(nullptr);
    EXPECT_EQ(player.status(), Player::Status::Unknown);
    // One change for each replacement: the second movie, the unreadable file and no item.
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(PlayerTest, SoundIsDecodedAtItsTimesOnlyWhilePlaying)
{
    Player player(clip("tone.mp4"));
    EXPECT_FALSE(player.isOutputtingSound()); // the test clock has no audio device
    ASSERT_TRUE(pumpUntil([&] { return !player.currentFrame().isNull(); }));
    // Time passing before play must not count as sound played.
    platform::Clock::advance(0.5);
    vesmar::test::pumpEvents();
    EXPECT_EQ(player.audioFramesPlayed(), 0);
    player.play();
    ASSERT_TRUE(advanceTo(player, 1.0, 30));
    // The second played, at 44.1 kHz, and at most the lead and one AAC frame beyond it.
    EXPECT_TRUE(pumpUntil([&] { return player.audioFramesPlayed() >= 44100 - 1100; }));
    // The allowance is 0.1 s of lead plus 1100 frames, above the 941 that 1024 samples at 48 kHz
    // become at 44.1 kHz; together at most 49610.
    EXPECT_LE(player.audioFramesPlayed(), 44100 * 1.1 + 1100);
    // A 0.4 tone in 16 bits.
    EXPECT_NEAR(player.audioPeak(), 0.4 * 32767, 0.08 * 32767);
    player.pause();
    const qint64 atPause = player.audioFramesPlayed();
    platform::Clock::advance(0.5);
    vesmar::test::pumpEvents();
    EXPECT_EQ(player.audioFramesPlayed(), atPause);

    // Without a sound track the pictures still advance, so movie time does not hang on sound being
    // decoded.
    Player silent(clip("silent.mp4", {.sound = false}));
    silent.play();
    ASSERT_TRUE(advanceTo(silent, 0.5, 15));
    EXPECT_EQ(silent.audioFramesPlayed(), 0);
}

TEST_F(PlayerTest, TheLayerTurnsThePictureByTheTrackTransform)
{
    Player player(clip("turned.mp4", {.rotation = 90}));
    ASSERT_TRUE(pumpUntil([&] { return !player.currentFrame().isNull(); }));
    platform::PlayerLayer layer;
    layer.resize(300, 300);
    layer.setPlayer(&player);
    // 320 x 180 stored, shown upright as 180 x 320: fitted into 300 x 300.
    EXPECT_EQ(layer.videoRect().size().toSize(), QSize(169, 300));
    // Filling scales by the larger ratio, 300/180, so 320 becomes 533 and overhangs the layer;
    // fitting used 300/320, which made 180 into 169. The next videoRect call already follows the
    // changed gravity.
    layer.videoGravity = platform::VideoGravity::ResizeAspectFill;
    EXPECT_EQ(layer.videoRect().size().toSize(), QSize(300, 533));
}

} // namespace
