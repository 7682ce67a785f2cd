/*
 * Looks for machine-readable codes in video frames and hands what it finds to a delegate.
 * deliver() checks under m_lock that a result is wanted, claims m_busy and queues a job on the
 * delegate's queue. The job snapshots the settings, runs decodeFrame() and calls the delegate with
 * the lock released. decodeFrame() crops, converts to luminance, asks the media backend and maps
 * the bounds back to the full frame.
 */
#include "platform/av/MetadataOutput.h"

#include "platform/Dispatch.h"
#include "platform/Locked.h"

#include "platform/av/MediaBackend.h"

namespace platform {

// Leaves out the face type, so setMetadataObjectTypes() drops it even when the output is
// connected.
QStringList CaptureMetadataOutput::allCodeTypes()
{
    return {AVMetadataObjectTypeQRCode,
            AVMetadataObjectTypeUPCECode,
            AVMetadataObjectTypeCode39Code,
            AVMetadataObjectTypeCode39Mod43Code,
            AVMetadataObjectTypeEAN13Code,
            AVMetadataObjectTypeEAN8Code,
            AVMetadataObjectTypeCode93Code,
            AVMetadataObjectTypeCode128Code,
            AVMetadataObjectTypePDF417Code,
            AVMetadataObjectTypeAztecCode,
            AVMetadataObjectTypeInterleaved2of5Code,
            AVMetadataObjectTypeITF14Code,
            AVMetadataObjectTypeDataMatrixCode};
}

QStringList CaptureMetadataOutput::availableMetadataObjectTypes() const
{
    return connectionWithMediaType(MediaType::Video) ? allCodeTypes() : QStringList();
}

QStringList CaptureMetadataOutput::metadataObjectTypes() const
{
    return lockedCopy(m_lock, m_types);
}

// Needs the video connection first: before that nothing is available and the kept list ends up
// empty. Order is preserved and duplicates go, so QR, face, QR becomes just QR.
void CaptureMetadataOutput::setMetadataObjectTypes(const QStringList &types)
{
    const QStringList available = availableMetadataObjectTypes();
    QStringList kept;
    for (const auto &t : types)
        if (available.contains(t) && !kept.contains(t))
            kept.append(t);
    std::lock_guard<std::mutex> g(m_lock);
    m_types = kept;
}

QRectF CaptureMetadataOutput::rectOfInterest() const
{
    return lockedCopy(m_lock, m_rect);
}

void CaptureMetadataOutput::setRectOfInterest(const QRectF &rect)
{
    lockedSet(m_lock, m_rect, rect);
}

void CaptureMetadataOutput::setMetadataObjectsDelegate(CaptureMetadataOutputObjectsDelegate *delegate,
                                                       std::shared_ptr<DispatchQueue> queue)
{
    std::lock_guard<std::mutex> g(m_lock);
    // Delegate and queue are set together or cleared together; a null for either switches delivery
    // off. The queue is tested here before the next line moves it away. The delegate is a plain
    // pointer and is not owned.
    m_delegate = queue ? delegate : nullptr;
    m_queue = delegate ? std::move(queue) : nullptr;
}

std::shared_ptr<DispatchQueue> CaptureMetadataOutput::metadataObjectsCallbackQueue() const
{
    return lockedCopy(m_lock, m_queue);
}

void CaptureMetadataOutput::deliver(const SampleBufferRef &frame)
{
    std::shared_ptr<DispatchQueue> queue;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // These checks come before m_busy is claimed, so returning here cannot leave it set and
        // block later frames.
        if (!m_delegate || !m_queue || m_types.isEmpty() || !frame || frame->image.isNull())
            return;
        queue = m_queue;
    }
    // exchange() answers the old value, so of several callers just one sees false and goes on.
    if (m_busy.exchange(true))
        return; // still decoding the previous frame
    // Weak, so that a queued job does not keep the output alive.
    std::weak_ptr<CaptureMetadataOutput> weak = weak_from_this();
    queue->async([weak, frame] {
        auto self = weak.lock();
        if (!self)
            return;
        QStringList types;
        QRectF rect;
        {
            // Read when the job runs, so a change made while it was queued still applies to this
            // frame.
            std::lock_guard<std::mutex> g(self->m_lock);
            types = self->m_types;
            rect = self->m_rect;
        }
        const auto objects = decodeFrame(frame->image, rect, types);
        ++self->m_decoded;
        // Cleared before the early return below, or one frame without a code would stop all later
        // ones. The delegate's own work does not hold up the next frame's queueing.
        self->m_busy = false;
        if (objects.isEmpty())
            return;
        CaptureMetadataOutputObjectsDelegate *d;
        {
            std::lock_guard<std::mutex> g(self->m_lock);
            // Read again after decoding, so a delegate cleared meanwhile is not called. The call
            // is made outside the lock because the delegate may use the setters, which take
            // m_lock.
            d = self->m_delegate;
        }
        if (d)
            d->captureOutput(self.get(), objects, self->connectionWithMediaType(MediaType::Video));
    });
}

QRect CaptureMetadataOutput::cropFor(const QSize &frame, const QRectF &r)
{
    const QRectF unit = r.intersected(QRectF(0, 0, 1, 1));
    if (unit.isEmpty())
        return QRect();
    const QRectF px(unit.x() * frame.width(), unit.y() * frame.height(), unit.width() * frame.width(),
                    unit.height() * frame.height());
    // Rounds outwards, then trims to the frame: for a width of 101, the right half spans 50.5 to
    // 101 and becomes columns 50 to 100.
    return px.toAlignedRect().intersected(QRect(QPoint(0, 0), frame));
}

QList<MetadataObjectRef> CaptureMetadataOutput::decodeFrame(const QImage &frame, const QRectF &rectOfInterest,
                                                            const QStringList &types)
{
    const QRect crop = cropFor(frame.size(), rectOfInterest);
    if (crop.isEmpty() || types.isEmpty())
        return {};
    // Luminance of the crop straight from the frame's rows, into a buffer kept per thread.
    const QImage src = (frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32)
                           ? frame
                           : frame.convertToFormat(QImage::Format_RGB32);
    thread_local std::vector<uchar> lum;
    const int w = crop.width(), h = crop.height();
    lum.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(crop.y() + y)) + crop.x();
        uchar *out = lum.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            const QRgb c = in[x];
            // The weights add up to 256, so the shift keeps the range: white stays 255, pure green
            // gives 149.
            out[x] = uchar((qRed(c) * 77 + qGreen(c) * 150 + qBlue(c) * 29) >> 8);
        }
    }
    auto found = decodeLuminance(lum.data(), w, h, w, types);
    if (found.isEmpty())
        return found;
    // Bounds back into the whole sensor's normalised coordinates.
    auto obj = std::make_shared<MetadataObject>(*found.first());
    const QRectF b = obj->bounds;
    // The backend's bounds are fractions of the crop. With a crop at x 480, 960 wide, in a 1920
    // frame, x 0.5 becomes (480 + 480) / 1920 = 0.5 and width 0.1 becomes 0.05.
    obj->bounds =
        QRectF((crop.x() + b.x() * crop.width()) / frame.width(),
               (crop.y() + b.y() * crop.height()) / frame.height(), b.width() * crop.width() / frame.width(),
               b.height() * crop.height() / frame.height());
    return {obj};
}

QList<MetadataObjectRef> CaptureMetadataOutput::decodeLuminance(const uchar *data, int width, int height,
                                                                int stride, const QStringList &types)
{
    return av::backend().decodeLuminance(data, width, height, stride, types);
}

} // namespace platform
