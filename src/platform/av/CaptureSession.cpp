/*
 * Produces timed video frames and audio buffers from the session's input devices and hands them to
 * its outputs. While the session runs, a repeating timer calls tick(), which draws a picture for
 * the camera, synthesises a tone for the microphone, and passes each buffer to deliver(), which
 * posts it to the delegate's queue. Stills go the other way: the still output fetches the latest
 * frame when a capture is requested. Inputs, outputs and the latest frame are guarded by m_lock,
 * while starting and stopping are sent to the main thread.
 */
#include "platform/av/CaptureSession.h"

#include "platform/Dispatch.h"
#include "platform/Locked.h"
#include "platform/Timer.h"
#include "platform/av/MetadataOutput.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>

namespace platform {

// ---- data outputs

void CaptureDataOutput::setSampleBufferDelegate(CaptureSampleBufferDelegate *delegate,
                                                std::shared_ptr<DispatchQueue> queue)
{
    std::lock_guard<std::mutex> g(m_lock);
    // Delegate and queue are kept as a pair: a null in either clears both. This line must come
    // first, because the next one moves queue out and leaves it empty.
    m_delegate = queue ? delegate : nullptr;
    m_queue = delegate ? std::move(queue) : nullptr;
}

std::shared_ptr<DispatchQueue> CaptureDataOutput::sampleBufferCallbackQueue() const
{
    return lockedCopy(m_lock, m_queue);
}

QVariantMap CaptureDataOutput::recommendedAudioSettingsForAssetWriter() const
{
    return {{MediaKeys::FormatID, MediaKeys::FormatMPEG4AAC},
            {MediaKeys::SampleRate, CaptureSession::kAudioSampleRate},
            {MediaKeys::NumberOfChannels, 1},
            {MediaKeys::EncoderBitRate, 64000}};
}

// Posts the buffer to the delegate's queue and returns without waiting. Only a weak reference to
// the output travels along, so waiting buffers do not keep it alive.
void CaptureDataOutput::deliver(const SampleBufferRef &buffer)
{
    std::shared_ptr<DispatchQueue> queue;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_delegate || !m_queue)
            return;
        queue = m_queue;
    }
    std::weak_ptr<CaptureDataOutput> weak = weak_from_this();
    ++m_pending;
    queue->async([weak, buffer] {
        auto self = weak.lock();
        if (!self)
            return;
        // Read again here rather than captured above, so a delegate cleared while the buffer
        // waited is not called. The call is made with m_lock free, which lets the delegate change
        // its own registration.
        CaptureSampleBufferDelegate *d;
        {
            std::lock_guard<std::mutex> g(self->m_lock);
            d = self->m_delegate;
        }
        if (d)
            d->captureOutput(self.get(), buffer, self->connectionWithMediaType(self->m_type));
        --self->m_pending;
    });
}

// ---- stills

void CaptureStillImageOutput::captureStillImageAsynchronouslyFromConnection(CaptureConnection *connection,
                                                                            StillHandler handler)
{
    // Frame, orientation and mirroring are read on the caller's thread, so the still shows the
    // moment of the request even if the queue is busy. The frame is null, and the handler gets the
    // error, when the output was not added to a session or the session holds no frame.
    SampleBufferRef frame = m_latestFrame ? m_latestFrame() : nullptr;
    const VideoOrientation o = connection ? connection->videoOrientation() : VideoOrientation::LandscapeRight;
    const bool mirrored = connection && connection->isVideoMirrored();
    DispatchQueue::serial(QStringLiteral("platform.capture.still"))->async([frame, o, mirrored, handler] {
        if (!handler)
            return;
        if (!frame) {
            handler(nullptr, makeMediaError(QStringLiteral("AVFoundationErrorDomain"), -11803,
                                            QStringLiteral("Cannot Record"),
                                            QStringLiteral("The session is not running.")));
            return;
        }
        // The sensor is upright in landscape right; turn the still for the asked orientation.
        QTransform t;
        switch (o) {
        case VideoOrientation::Portrait:
            t = Transforms::rotateHalfPi();
            break;
        case VideoOrientation::PortraitUpsideDown:
            t = Transforms::rotateThreeHalfPi();
            break;
        case VideoOrientation::LandscapeLeft:
            t = Transforms::rotatePi();
            break;
        case VideoOrientation::LandscapeRight:
            break;
        }
        QImage still = frame->image.transformed(t);
        // Mirrored after the turn, so left and right swap in the finished picture whatever the
        // orientation.
        if (mirrored)
            still = still.mirrored(true, false);
        // The frame and its format are shared with other receivers, so both are copied before
        // being changed. A quarter turn swaps the sides: kFrameWidth by kFrameHeight comes out as
        // kFrameHeight by kFrameWidth, and the new format must say so.
        auto out = std::make_shared<SampleBuffer>(*frame);
        out->image = still;
        auto fmt = std::make_shared<FormatDescription>(*frame->format);
        fmt->width = still.width();
        fmt->height = still.height();
        out->format = fmt;
        handler(out, nullptr);
    });
}

// Encodes just the pixels, at quality 90; the buffer's attachments are not passed on. A null
// buffer or image gives an empty array.
QByteArray CaptureStillImageOutput::jpegStillImageNSDataRepresentation(const SampleBufferRef &buffer)
{
    if (!buffer || buffer->image.isNull())
        return {};
    QByteArray data;
    QBuffer io(&data);
    io.open(QIODevice::WriteOnly);
    buffer->image.save(&io, "JPEG", 90);
    return data;
}

// ---- session

CaptureSession::CaptureSession(QObject *parent) : QObject(parent), m_timer(new Timer(this))
{
    m_videoFormat = std::make_shared<FormatDescription>(
        FormatDescription{MediaType::Video, kFrameWidth, kFrameHeight, 0, 0});
    m_audioFormat =
        std::make_shared<FormatDescription>(FormatDescription{MediaType::Audio, 0, 0, kAudioSampleRate, 1});
}

CaptureSession::~CaptureSession()
{
    m_timer->stop();
}

// A second camera is refused while one is attached, so switching from back to front needs
// removeInput() first.
bool CaptureSession::canAddInput(const CaptureDeviceInputRef &input) const
{
    if (!input)
        return false;
    std::lock_guard<std::mutex> g(m_lock);
    for (const auto &i : m_inputs)
        if (i == input || i->device()->mediaType() == input->device()->mediaType())
            return false; // one input per media type
    return true;
}

void CaptureSession::addInput(const CaptureDeviceInputRef &input)
{
    // Checked before locking, since canAddInput() takes the same non-recursive mutex. A refused
    // input is dropped silently.
    if (!canAddInput(input))
        return;
    std::lock_guard<std::mutex> g(m_lock);
    m_inputs.append(input);
}

void CaptureSession::removeInput(const CaptureDeviceInputRef &input)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_inputs.removeAll(input);
}

QList<CaptureDeviceInputRef> CaptureSession::inputs() const
{
    return lockedCopy(m_lock, m_inputs);
}

bool CaptureSession::canAddOutput(const CaptureOutputRef &output) const
{
    if (!output)
        return false;
    std::lock_guard<std::mutex> g(m_lock);
    return !m_outputs.contains(output);
}

void CaptureSession::addOutput(const CaptureOutputRef &output)
{
    if (!canAddOutput(output))
        return;
    std::lock_guard<std::mutex> g(m_lock);
    output->m_connection = std::make_unique<CaptureConnection>(output->mediaType());
    if (auto still = std::dynamic_pointer_cast<CaptureStillImageOutput>(output))
        still->m_latestFrame = [this] { return latestVideoFrame(); };
    m_outputs.append(output);
}

QList<CaptureOutputRef> CaptureSession::outputs() const
{
    return lockedCopy(m_lock, m_outputs);
}

void CaptureSession::beginConfiguration()
{
    std::lock_guard<std::mutex> g(m_lock);
    ++m_configDepth;
}

void CaptureSession::commitConfiguration()
{
    std::lock_guard<std::mutex> g(m_lock);
    // Only the outermost commit counts: begin, begin, commit, commit takes the depth through 1, 2,
    // 1, 0 and adds one to m_commits. A commit without a begin does nothing.
    if (m_configDepth > 0 && --m_configDepth == 0)
        ++m_commits;
}

// Running state changes on the main thread; the QPointer turns the call into nothing if the
// session is destroyed before it runs.
void CaptureSession::startRunning()
{
    QPointer<CaptureSession> self(this);
    Dispatch::onMain([self] {
        if (self)
            self->applyRunning(true);
    });
}

void CaptureSession::stopRunning()
{
    QPointer<CaptureSession> self(this);
    Dispatch::onMain([self] {
        if (self)
            self->applyRunning(false);
    });
}

void CaptureSession::applyRunning(bool run)
{
    if (run == m_running.load())
        return;
    m_running = run;
    if (run)
        m_timer->start(1.0 / kFramesPerSecond, true, [this] { tick(); });
    else {
        // With the latest frame dropped, a still requested after the stop reports an error instead
        // of an old picture. m_frameIndex is left alone, so after a restart the timestamps carry
        // on from the last frame without counting the pause.
        m_timer->stop();
        std::lock_guard<std::mutex> g(m_lock);
        m_latest.reset();
    }
}

CaptureDeviceRef CaptureSession::currentCamera() const
{
    std::lock_guard<std::mutex> g(m_lock);
    for (const auto &i : m_inputs)
        if (i->device()->mediaType() == MediaType::Video)
            return i->device();
    return nullptr;
}

SampleBufferRef CaptureSession::latestVideoFrame() const
{
    return lockedCopy(m_lock, m_latest);
}

// m_observers is used without m_lock here and in tick(), so call this on the thread that runs
// tick(). An observer lasts as long as its owner, and one with a null owner is not called.
void CaptureSession::addFrameObserver(QObject *owner, std::function<void(const SampleBufferRef &)> fn)
{
    m_observers.emplace_back(QPointer<QObject>(owner), std::move(fn));
}

QImage CaptureSession::renderFrame(const CaptureDevice &camera, int64_t n)
{
    QImage frame(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    const QImage scene = camera.scene();
    if (!scene.isNull()) {
        QPainter p(&frame);
        p.drawImage(frame.rect(), scene);
        return frame;
    }
    const bool front = camera.position() == CaptureDevicePosition::Front;
    frame.fill(front ? QColor(0x6b, 0x4a, 0x3a) : QColor(0x24, 0x4a, 0x6e));
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A floor with stripes and a bouncing ball, one second a sweep. The sensor lies a
    // quarter turn from upright portrait, so the floor is along its right edge.
    const int phase = int(n % kFramesPerSecond);
    p.setPen(Qt::NoPen);
    p.setBrush(front ? QColor(0x8c, 0x64, 0x50) : QColor(0x3a, 0x7a, 0x4a));
    const int floorX = kFrameWidth * 3 / 4;
    p.drawRect(floorX, 0, kFrameWidth - floorX, kFrameHeight);
    p.setBrush(QColor(255, 255, 255, 90));
    // Starts up to one period above the top so that a stripe can slide in: at phase 5 the tops are
    // at -200, 40, 280 and so on.
    for (int y = -240 + (phase * 8) % 240; y < kFrameHeight; y += 240)
        p.drawRect(floorX, y, kFrameWidth - floorX, 60);
    p.setBrush(front ? QColor(0xf2, 0xc1, 0x4e) : QColor(0xf5, 0xf5, 0xf5));
    const int by = 160 + (kFrameHeight - 320) * phase / kFramesPerSecond;
    // The ball's radius is 90, so at phase 0 it just touches the floor; halfway through the second
    // the sine is 1 and it is 500 pixels farther away.
    const int bx = floorX - 90 - int(std::abs(std::sin(phase * M_PI / kFramesPerSecond)) * 500);
    p.drawEllipse(QPoint(bx, by), 90, 90);
    // A mark in the sensor's top-left corner shows which way the picture stands.
    p.setBrush(front ? QColor(0xe0, 0x40, 0x40) : QColor(0x07, 0xc1, 0x60));
    p.drawRect(40, 40, 200, 120);
    return frame;
}

double CaptureSession::brightnessOf(const QImage &frame)
{
    if (frame.isNull())
        return 0;
    // Sample a coarse grid: enough for a light meter.
    double sum = 0;
    int count = 0;
    for (int y = 0; y < frame.height(); y += 60)
        for (int x = 0; x < frame.width(); x += 60) {
            const QRgb c = frame.pixel(x, y);
            sum += 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
            ++count;
        }
    const double mean = count ? sum / count / 255.0 : 0;
    // Maps mean luma from 0 ... 1 onto -4 ... 10: black gives -4, a mean of 0.5 gives 3, white
    // gives 10.
    return -4.0 + mean * 14.0;
}

void CaptureSession::tick()
{
    const int64_t n = m_frameIndex++;
    QList<CaptureOutputRef> outs;
    CaptureDeviceRef camera, mic;
    {
        // Copied out so that delegates and observers run with m_lock free and may call back into
        // the session.
        std::lock_guard<std::mutex> g(m_lock);
        outs = m_outputs;
        for (const auto &i : m_inputs)
            (i->device()->mediaType() == MediaType::Video ? camera : mic) = i->device();
    }
    if (camera) {
        auto b = std::make_shared<SampleBuffer>();
        b->mediaType = MediaType::Video;
        // Each frame lasts 20/600 = 1/30 s, so frame 45 is stamped 900/600 = 1.5 s. The 20 is a
        // literal, while the timer and the audio follow kFramesPerSecond, so the two must be
        // changed together.
        b->presentationTime = MediaTime::make(n * 20, 600);
        b->duration = MediaTime::make(20, 600);
        b->format = m_videoFormat;
        b->image = renderFrame(*camera, n);
        b->attachments = {{QStringLiteral("{Exif}"),
                           QVariantMap{{QStringLiteral("BrightnessValue"),
                                        camera->sceneBrightness().value_or(brightnessOf(b->image))}}}};
        SampleBufferRef frame = b;
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_latest = frame;
        }
        for (const auto &o : outs)
            if (o->mediaType() == MediaType::Video)
                if (auto d = std::dynamic_pointer_cast<CaptureDataOutput>(o))
                    d->deliver(frame);
                else if (auto m = std::dynamic_pointer_cast<CaptureMetadataOutput>(o))
                    m->deliver(frame);
        // Loops over a copy because an observer may add another while being called, which would
        // change the container under the loop. The owner is tested just before each call, as an
        // earlier observer may have deleted it.
        auto observers = m_observers;
        for (auto &[owner, fn] : observers)
            if (owner)
                fn(frame);
        std::erase_if(m_observers, [](const auto &e) { return e.first.isNull(); });
    }
    if (mic) {
        constexpr int kSamples = kAudioSampleRate / kFramesPerSecond;
        auto b = std::make_shared<SampleBuffer>();
        b->mediaType = MediaType::Audio;
        b->presentationTime = MediaTime::make(n * kSamples, kAudioSampleRate);
        b->duration = MediaTime::make(kSamples, kAudioSampleRate);
        b->format = m_audioFormat;
        b->samples.resize(kSamples);
        for (int i = 0; i < kSamples; ++i) {
            // Time counts from sample 0 of the first buffer, not of this one, so the 440 Hz wave
            // runs on across buffers without a jump.
            const double t = double(n * kSamples + i) / kAudioSampleRate;
            b->samples[i] = int16_t(std::sin(2 * M_PI * 440.0 * t) * 6000);
        }
        SampleBufferRef buf = b;
        for (const auto &o : outs)
            if (o->mediaType() == MediaType::Audio)
                if (auto d = std::dynamic_pointer_cast<CaptureDataOutput>(o))
                    d->deliver(buf);
    }
}

} // namespace platform
