/*
 * Reads, samples and re-encodes small movies through Asset, AssetImageGenerator and
 * AssetExportSession and checks the results. The movies are written into the sandbox home by
 * av_test::writeClip, so their length, size, turn and key frames are known in advance. The
 * pictures carry their numbers in grey squares, and frameNumber reads them back to tell which
 * picture was decoded or survived an export. An export completes on its own thread, so runExport
 * starts one, pumps until the completion has been counted and only then reads the status.
 */
#include "platform/av/Asset.h"
#include "AvTestSupport.h"
#include "support/Pump.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>

using platform::Asset;
using platform::AssetExportSession;
using platform::MediaTime;
using platform::MediaType;

namespace {

// Writes the clip and returns its path. A failed write marks the test as failed without stopping
// it, so the path comes back either way.
QString clip(const QString &name, const av_test::ClipShape &shape = {})
{
    const QString path = QDir(vesmar::test::sandboxHome()).filePath(name);
    EXPECT_TRUE(av_test::writeClip(path, shape));
    return path;
}

TEST(AssetTest, TheProbeReadsTracksTimeScalesSizesAndTheDisplayMatrix)
{
    // The 90 degree row is also the one with the index first, so three clips cover both index
    // positions and three display matrices.
    struct Case {
        int rotation;
        bool indexFirst;
        QTransform transform;
    } cases[] = {
        {0, false, platform::Transforms::identity()},
        {90, true, platform::Transforms::rotateHalfPi()},
        {180, false, platform::Transforms::rotatePi()},
    };
    for (const Case &c : cases) {
        const Asset asset(clip(QStringLiteral("p%1.mp4").arg(c.rotation), {.seconds = 1.5,
                                                                           .width = 320,
                                                                           .height = 176,
                                                                           .rotation = c.rotation,
                                                                           .indexFirst = c.indexFirst}));
        ASSERT_TRUE(asset.isReadable());
        EXPECT_EQ(asset.hasIndexFirst(), c.indexFirst);
        // The sound is written in whole AAC frames and can outlast the pictures: with 1024 samples
        // a frame, 71 frames are needed to cover 72000 samples, which makes 1.515 s instead of 1.5
        // s.
        EXPECT_NEAR(asset.duration().seconds(), 1.5, 0.05);
        EXPECT_EQ(asset.duration().timescale, 600);
        ASSERT_EQ(asset.tracks().size(), 2);
        const auto video = asset.tracksWithMediaType(MediaType::Video);
        const auto audio = asset.tracksWithMediaType(MediaType::Audio);
        ASSERT_EQ(video.size(), 1);
        ASSERT_EQ(audio.size(), 1);
        EXPECT_EQ(video[0].codec, "h264");
        EXPECT_EQ(video[0].naturalSize, QSizeF(320, 176));
        // The size stays as stored even for the turned clips; the turn is reported separately, by
        // preferredTransform.
        EXPECT_EQ(asset.naturalSize(), QSizeF(320, 176));
        EXPECT_TRUE(platform::Transforms::same(asset.preferredTransform(), c.transform)) << c.rotation;
        EXPECT_DOUBLE_EQ(video[0].nominalFrameRate, 30);
        EXPECT_GT(video[0].naturalTimeScale, 0);
        EXPECT_NEAR(video[0].timeRangeDuration.seconds(), 1.5, 0.05);
        EXPECT_EQ(audio[0].codec, "aac");
        EXPECT_EQ(audio[0].sampleRate, 48000);
        EXPECT_EQ(audio[0].naturalTimeScale, 48000);
        EXPECT_EQ(audio[0].channels, 1);
    }
    // Not a movie, or not a file: unreadable, whatever the name says.
    const QString junk = QDir(vesmar::test::sandboxHome()).filePath("junk.mp4");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2048, 'x'));
    f.close();
    EXPECT_FALSE(Asset(junk).isReadable());
    // A WAV file named as a movie: FFmpeg would happily read it, the mov demuxer alone does not.
    const QString wav = QDir(vesmar::test::sandboxHome()).filePath("sound.mp4");
    QFile w(wav);
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    // One second of silence: 8000 mono samples of two bytes each.
    const QByteArray pcm(8000 * 2, '\0');
    // These copy the number's bytes as they lie in memory, which gives the order WAV needs on a
    // little-endian host.
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    // A complete 44-byte header, so that the file is a valid WAV and only its container is wrong
    // for a movie. The first size leaves out the 8 bytes before it, hence 36 plus the data; 16000
    // bytes a second is 8000 samples of 2 bytes.
    w.write("RIFF" + le32(36 + pcm.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) +
            le32(16000) + le16(2) + le16(16) + "data" + le32(pcm.size()) + pcm);
    w.close();
    EXPECT_FALSE(Asset(wav).isReadable());
    EXPECT_FALSE(Asset("http://127.0.0.1:1/a.mp4").isReadable());
    EXPECT_FALSE(Asset(QString()).isReadable());
}

TEST(AssetTest, TheGeneratorAnswersTheExactPictureOrTheNearestKeyFrameTurnedWhenAsked)
{
    const QString path = clip("g.mp4", {.seconds = 2, .gop = 15, .rotation = 90});
    // A zero tolerance asks for the exact picture, while a default MediaTime sets no limit and
    // lets the nearest key frame answer.
    const MediaTime zero = MediaTime::make(0, 1), open = MediaTime();
    // With 30 pictures a second and a gop of 15, key frames lie at 0, 0.5, 1.0 and 1.5 s. An exact
    // request for 0.51 gets picture 15, on show from 0.5 to 0.533. With open tolerances 0.6 falls
    // back to 0.5, but 0.9 goes forward to 1.0, which is nearer. A tolerance of 0.05 around 0.6
    // holds no key frame, so the exact picture 18 is decoded.
    struct Case {
        double at;
        MediaTime tolerance;
        int frame;
        double actual;
    } cases[] = {
        {0.5, zero, 15, 0.5}, {0.51, zero, 15, 0.5}, {0.6, zero, 18, 0.6},
        {0.6, open, 15, 0.5}, {0.9, open, 30, 1.0},  {0.6, MediaTime::fromSeconds(0.05, 600), 18, 0.6},
        {0.1, open, 0, 0.0},
    };
    for (const Case &c : cases) {
        platform::AssetImageGenerator g(path);
        g.requestedTimeToleranceBefore = c.tolerance;
        g.requestedTimeToleranceAfter = c.tolerance;
        MediaTime actual;
        platform::MediaErrorRef error;
        const QImage img = g.copyCGImageAtTime(MediaTime::fromSeconds(c.at, 600), &actual, &error);
        ASSERT_FALSE(img.isNull()) << c.at;
        EXPECT_FALSE(error);
        EXPECT_EQ(img.size(), QSize(320, 180)); // as stored
        EXPECT_EQ(av_test::frameNumber(img), c.frame) << c.at;
        // The reported time is that of the picture returned, not the one asked for: a request for
        // 0.51 reports 0.5.
        EXPECT_NEAR(actual.seconds(), c.actual, 0.002) << c.at;
    }
    platform::AssetImageGenerator turned(path);
    turned.appliesPreferredTrackTransform = true;
    EXPECT_EQ(turned.copyCGImageAtTime(MediaTime::make(0, 1), nullptr, nullptr).size(), QSize(180, 320));
    // The limit applies to the turned picture and keeps its proportions: 180 x 320 shrinks by
    // 90/320, and the width of 50.6 comes out as 50.
    turned.maximumSize = QSizeF(90, 90);
    EXPECT_EQ(turned.copyCGImageAtTime(MediaTime::make(0, 1), nullptr, nullptr).size(), QSize(50, 90));

    platform::AssetImageGenerator missing(QDir(vesmar::test::sandboxHome()).filePath("none.mp4"));
    platform::MediaErrorRef error;
    // A failure shows twice, as a null picture and as a filled error; the calls above pass nullptr
    // for the error and the time, so both are optional.
    EXPECT_TRUE(missing.copyCGImageAtTime(MediaTime::make(0, 1), nullptr, &error).isNull());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, -11800);
}

TEST(AssetTest, TheRenderSizeFitsInside960x540WithoutEnlarging)
{
    // The scale is the smaller of 960/width and 540/height, never above 1, and both sides then go
    // down to an even number, as 4:2:0 video needs. For 1080 x 1920 the scale is 0.28125, giving
    // 303.75 and so 302; the box is not turned for upright pictures. 961 x 541 becomes 959.2 x 540
    // and then 958 x 540, and 321 x 181 only loses its odd points. An empty size gives an invalid
    // QSize.
    struct Case {
        QSize natural, expected;
    } cases[] = {
        {{1920, 1080}, {960, 540}},
        {{1080, 1920}, {302, 540}},
        {{1600, 1200}, {720, 540}},
        {{640, 360}, {640, 360}},
        {{961, 541}, {958, 540}},
        {{321, 181}, {320, 180}},
        {{0, 0}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AssetExportSession::renderSize(platform::AssetExportPreset960x540, c.natural), c.expected)
            << c.natural.width() << "x" << c.natural.height();
    EXPECT_EQ(AssetExportSession::renderSize(platform::AssetExportPresetHighestQuality, {1920, 1080}),
              QSize(1920, 1080));
}

// Runs an export and waits for its completion, which comes on the export's thread.
AssetExportSession::Status runExport(AssetExportSession &s, bool cancelAtOnce = false)
{
    // Atomic because the completion adds to it on the export's thread while this thread polls it.
    std::atomic<int> calls{0};
    s.exportAsynchronously([&] { ++calls; });
    if (cancelAtOnce)
        s.cancelExport();
    EXPECT_TRUE(vesmar::test::pumpUntil([&] { return calls.load() == 1; }, 60000));
    return s.status();
}

TEST(AssetTest, TheExportReencodesInside960x540WithTheIndexFirst)
{
    // The clip is stored lying down and turned by its matrix, so the checks below can tell whether
    // the export kept the matrix or turned the pictures themselves.
    const QString source = clip("big.mp4", {.seconds = 1.5, .width = 1280, .height = 720, .rotation = 90});
    const QString out = QDir(vesmar::test::sandboxHome()).filePath("out.mp4");
    AssetExportSession session(source, platform::AssetExportPreset960x540);
    EXPECT_EQ(session.status(), AssetExportSession::Status::Waiting);
    session.outputPath = out;
    session.shouldOptimizeForNetworkUse = true;
    ASSERT_EQ(runExport(session), AssetExportSession::Status::Completed);
    EXPECT_DOUBLE_EQ(session.progress(), 1);
    const Asset result(out);
    ASSERT_TRUE(result.isReadable());
    EXPECT_TRUE(result.hasIndexFirst());
    // The stored size is scaled by 0.75 and the turn stays in the matrix; had the pictures been
    // turned, the size would be upright and the matrix the identity.
    EXPECT_EQ(result.naturalSize(), QSizeF(960, 540));
    EXPECT_TRUE(
        platform::Transforms::same(result.preferredTransform(), platform::Transforms::rotateHalfPi()));
    // Wider than for the source, since the sound is resampled and framed anew; 1024 samples at
    // 44.1 kHz last about 23 ms.
    EXPECT_NEAR(result.duration().seconds(), 1.5, 0.1);
    const auto video = result.tracksWithMediaType(MediaType::Video);
    const auto audio = result.tracksWithMediaType(MediaType::Audio);
    ASSERT_EQ(video.size(), 1);
    ASSERT_EQ(audio.size(), 1);
    EXPECT_EQ(video[0].codec, "h264");
    // 1.5 s at 30 a second: no picture was lost or doubled on the way.
    EXPECT_EQ(video[0].frameCount, 45);
    EXPECT_EQ(audio[0].codec, "aac");
    EXPECT_EQ(audio[0].sampleRate, 44100);
    // The pictures survive the trip: the last one is still the last one.
    platform::AssetImageGenerator g(out);
    // 1.45 x 30 is 43.5, so picture 43, on show from 1.433 to 1.467 s, is the one expected.
    const QImage last = g.copyCGImageAtTime(MediaTime::fromSeconds(1.45, 600), nullptr, nullptr);
    // Scaling back puts the squares where frameNumber samples them. At 960 x 540 the second square
    // spans only 15 to 30, and the sample at 28 would fall close to its edge.
    EXPECT_EQ(av_test::frameNumber(last.scaled(1280, 720)), 43);

    // Without network use the index follows the data.
    const QString plain = QDir(vesmar::test::sandboxHome()).filePath("plain.mp4");
    AssetExportSession second(source, platform::AssetExportPreset960x540);
    second.outputPath = plain;
    ASSERT_EQ(runExport(second), AssetExportSession::Status::Completed);
    EXPECT_FALSE(Asset(plain).hasIndexFirst());
}

TEST(AssetTest, AnExportFailsOrIsCancelledWithoutLeavingAFile)
{
    // 180 pictures of 1280 x 720 give the export work to do when the cancel arrives right after
    // the start.
    const QString source = clip("src.mp4", {.seconds = 6, .width = 1280, .height = 720});
    const QString home = vesmar::test::sandboxHome();
    {
        AssetExportSession s(source, platform::AssetExportPreset960x540);
        s.outputPath = QDir(home).filePath("cancelled.mp4");
        EXPECT_EQ(runExport(s, true), AssetExportSession::Status::Cancelled);
        EXPECT_FALSE(QFileInfo::exists(s.outputPath));
    }
    // Each row spoils one thing: the output exists already, the source is missing, the preset is
    // unknown, the file type is not MPEG-4, or there is no output path.
    struct Case {
        QString source, output, preset, fileType;
    } cases[] = {
        {source, QDir(home).filePath("src.mp4"), platform::AssetExportPreset960x540,
         platform::MediaKeys::FileTypeMPEG4}, // an existing file is never overwritten
        {QDir(home).filePath("none.mp4"), QDir(home).filePath("o1.mp4"), platform::AssetExportPreset960x540,
         platform::MediaKeys::FileTypeMPEG4},
        {source, QDir(home).filePath("o2.mp4"), "AVAssetExportPresetLowQuality",
         platform::MediaKeys::FileTypeMPEG4},
        {source, QDir(home).filePath("o3.mov"), platform::AssetExportPreset960x540,
         "com.apple.quicktime-movie"},
        {source, QString(), platform::AssetExportPreset960x540, platform::MediaKeys::FileTypeMPEG4},
    };
    for (const Case &c : cases) {
        AssetExportSession s(c.source, c.preset);
        s.outputPath = c.output;
        s.outputFileType = c.fileType;
        // Even a request that cannot start reports through the completion, exactly like a finished
        // export, so callers need a single path for both.
        EXPECT_EQ(runExport(s), AssetExportSession::Status::Failed) << c.output.toStdString();
        ASSERT_TRUE(s.error());
        EXPECT_EQ(s.error()->code, -11800);
    }
    EXPECT_TRUE(Asset(source).isReadable()); // the source is untouched
    for (const char *n : {"o1.mp4", "o2.mp4", "o3.mov"})
        EXPECT_FALSE(QFileInfo::exists(QDir(home).filePath(n)));
}

} // namespace
