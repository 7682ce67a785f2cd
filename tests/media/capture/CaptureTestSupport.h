/*
 * Shared helpers that put the simulated platform into a known state, move its clock in step with
 * the capture pipeline, and make test buffers and movies. resetPlatform comes first in a test;
 * stepFrames then advances the clock by one camera frame at a time and calls settle, so that the
 * work of a frame is done before the next begins. videoFrame also feeds writeMovie, which produces
 * files without the capture engine.
 */
#pragma once

#include "media/capture/KXCaptureSessionAssetWriterCoordinator.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Screen.h"
#include "platform/av/AssetWriter.h"
#include "platform/av/CaptureDevice.h"
#include "platform/av/CaptureSession.h"
#include "platform/av/Motion.h"
#include "support/Pump.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <cmath>
#include <gtest/gtest.h>

namespace capturetest {

// Every test starts with the phone's own cameras, permissions and orientation.
inline void resetPlatform()
{
    platform::CaptureDevice::resetDevices();
    platform::DeviceOrientation::reset();
    platform::MotionManager::setAccelerometerAvailable(true);
    // Notched is the starting profile, so a test that needs another one sets it after this call.
    platform::Screen::setProfile(platform::Screen::Profile::Notched);
}

// Waits until every buffer handed out so far has gone through the data queues, the
// writer's queue and its encoder.
inline void settle(KXCaptureSessionAssetWriterCoordinator *engine)
{
    // The waits follow a buffer's way from the data queues to the writer and the encoder. The
    // second round catches work that a later stage handed on after its queue had been waited for.
    for (int round = 0; round < 2; ++round) {
        engine->videoDataOutputQueue()->waitForIdle();
        engine->audioDataOutputQueue()->waitForIdle();
        // There is a writer coordinator only around a recording, so it may be null here.
        if (auto w = engine->assetWriterCoordinator())
            w->writingQueue()->waitForIdle();
        platform::AssetWriter::waitUntilAllDrained();
    }
    // Last, so that reports posted to the main thread by the queues are delivered before the
    // caller checks anything.
    vesmar::test::pumpEvents();
}

// Moves the test clock one camera frame at a time, letting the pipeline keep up.
inline void stepFrames(KXCaptureSessionAssetWriterCoordinator *engine, int frames)
{
    for (int i = 0; i < frames; ++i) {
        platform::Clock::advance(1.0 / platform::CaptureSession::kFramesPerSecond);
        // Settled after each frame and not once at the end, because tests compare exact frame
        // counts.
        settle(engine);
    }
}

inline platform::SampleBufferRef videoFrame(int64_t n, int w = 320, int h = 240, int ts = 600,
                                            int64_t step = 20)
{
    auto b = std::make_shared<platform::SampleBuffer>();
    // The default step of 20 at a timescale of 600 is 1/30 s, so frame 3 starts at 60/600 = 0.1 s.
    b->mediaType = platform::MediaType::Video;
    b->presentationTime = platform::MediaTime::make(n * step, ts);
    b->duration = platform::MediaTime::make(step, ts);
    b->format = std::make_shared<platform::FormatDescription>(
        platform::FormatDescription{platform::MediaType::Video, w, h, 0, 0});
    QImage img(w, h, QImage::Format_RGB32);
    // The hue moves by 7 a frame, so neighbours differ, and the colours repeat after 360 frames. n
    // must not be negative, since the remainder has to be a valid hue.
    img.fill(QColor::fromHsv(int(n * 7 % 360), 160, 200));
    b->image = img;
    return b;
}

inline platform::SampleBufferRef toneBuffer(int64_t firstSample, int samples = 1600)
{
    auto b = std::make_shared<platform::SampleBuffer>();
    b->mediaType = platform::MediaType::Audio;
    b->presentationTime = platform::MediaTime::make(firstSample, 48000);
    b->duration = platform::MediaTime::make(samples, 48000);
    b->format = std::make_shared<platform::FormatDescription>(
        platform::FormatDescription{platform::MediaType::Audio, 0, 0, 48000, 1});
    b->samples.resize(samples);
    // The phase counts from firstSample, so buffers whose sample ranges follow each other join
    // without a jump. The default 1600 samples at 48000 Hz last 1/30 s, as long as a default video
    // frame.
    for (int i = 0; i < samples; ++i)
        b->samples[i] = int16_t(std::sin((firstSample + i) * 2 * M_PI * 440 / 48000) * 5000);
    return b;
}

// A movie written straight through the platform writer: `frames` pictures spread over
// `seconds`, at the given size and transform.
inline bool writeMovie(const QString &path, double seconds, int frames, int w, int h,
                       const QTransform &transform = platform::Transforms::identity())
{
    platform::MediaErrorRef error;
    auto writer = platform::AssetWriter::make(path, platform::MediaKeys::FileTypeMPEG4, &error);
    if (!writer)
        return false;
    QVariantMap settings{{platform::MediaKeys::VideoCodec, platform::MediaKeys::VideoCodecH264},
                         {platform::MediaKeys::VideoWidth, w},
                         {platform::MediaKeys::VideoHeight, h}};
    auto input = std::make_shared<platform::AssetWriterInput>(platform::MediaType::Video, settings, nullptr);
    input->transform = transform;
    writer->addInput(input);
    if (!writer->startWriting())
        return false;
    const int ts = 6000;
    // frames must be above 0. Two seconds in 30 frames give 2 * 6000 / 30 = 400 ticks each; uneven
    // divisions are rounded, so the total can be a few ticks off.
    const int64_t step = int64_t(std::llround(seconds * ts / frames));
    writer->startSessionAtSourceTime(platform::MediaTime::make(0, ts));
    for (int i = 0; i < frames; ++i) {
        // Waits for the encoder instead of skipping, so that no picture is lost.
        while (!input->isReadyForMoreMediaData())
            platform::AssetWriter::waitUntilAllDrained();
        input->appendSampleBuffer(videoFrame(i, w, h, ts, step));
    }
    std::atomic<bool> done{false};
    writer->finishWriting([&] { done = true; });
    // A finished callback alone does not mean success, so the status is checked as well.
    return vesmar::test::pumpUntil([&] { return done.load(); }, 20000) &&
           writer->status() == platform::AssetWriter::Status::Completed;
}

// Pads an MP4 with a top-level free box so that it is exactly `size` bytes.
inline bool padMovieTo(const QString &path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::Append))
        return false;
    // A box starts with four bytes of size and four of type, so fewer than 8 bytes cannot be
    // filled. A file already at or above the wanted size fails here too.
    const qint64 extra = size - f.size();
    if (extra < 8)
        return false;
    QByteArray box(int(extra), '\0');
    // The size counts the header and is stored highest byte first: 1000 becomes 0, 0, 3, 232.
    const quint32 n = quint32(extra);
    box[0] = char(n >> 24);
    box[1] = char(n >> 16);
    box[2] = char(n >> 8);
    box[3] = char(n);
    box.replace(4, 4, "free");
    return f.write(box) == extra;
}

} // namespace capturetest
