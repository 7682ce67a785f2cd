#pragma once

#include "platform/av/CaptureSession.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>

namespace platform {

class DispatchQueue;

// Machine-readable code types, spelled as the platform spells them.
inline const QString AVMetadataObjectTypeQRCode = QStringLiteral("org.iso.QRCode");
inline const QString AVMetadataObjectTypeUPCECode = QStringLiteral("org.gs1.UPC-E");
inline const QString AVMetadataObjectTypeCode39Code = QStringLiteral("org.iso.Code39");
inline const QString AVMetadataObjectTypeCode39Mod43Code = QStringLiteral("org.iso.Code39Mod43");
inline const QString AVMetadataObjectTypeEAN13Code = QStringLiteral("org.gs1.EAN-13");
inline const QString AVMetadataObjectTypeEAN8Code = QStringLiteral("org.gs1.EAN-8");
inline const QString AVMetadataObjectTypeCode93Code = QStringLiteral("com.intermec.Code93");
inline const QString AVMetadataObjectTypeCode128Code = QStringLiteral("org.iso.Code128");
inline const QString AVMetadataObjectTypePDF417Code = QStringLiteral("org.iso.PDF417");
inline const QString AVMetadataObjectTypeAztecCode = QStringLiteral("org.iso.Aztec");
inline const QString AVMetadataObjectTypeInterleaved2of5Code = QStringLiteral("org.ansi.Interleaved2of5");
inline const QString AVMetadataObjectTypeITF14Code = QStringLiteral("org.gs1.ITF14");
inline const QString AVMetadataObjectTypeDataMatrixCode = QStringLiteral("org.iso.DataMatrix");
inline const QString AVMetadataObjectTypeFace = QStringLiteral("face");

// One thing found in a frame: a code with its text, or another kind (a face).
struct MetadataObject {
    QString type;
    QString stringValue;          // UTF-8 decoded text of a code
    bool machineReadable = false; // a code, as opposed to a face
    QRectF bounds;                // in the sensor's normalised coordinates
};
using MetadataObjectRef = std::shared_ptr<const MetadataObject>;

class CaptureMetadataOutputObjectsDelegate {
public:
    virtual ~CaptureMetadataOutputObjectsDelegate() = default;
    virtual void captureOutput(CaptureOutput *output, const QList<MetadataObjectRef> &objects,
                               CaptureConnection *connection) = 0;
};

// Decodes codes in the session's frames with ZXing-cpp, on the delegate's queue. Only the
// rect of interest (sensor axes, 0 ... 1) is searched and only the chosen types; a frame
// that arrives while the previous one is still being decoded is dropped.
class CaptureMetadataOutput : public CaptureOutput,
                              public std::enable_shared_from_this<CaptureMetadataOutput> {
public:
    MediaType mediaType() const override { return MediaType::Video; }

    // The types this output can find: every code type once it is in a session, else none.
    QStringList availableMetadataObjectTypes() const;
    QStringList metadataObjectTypes() const;
    // Types not available are dropped.
    void setMetadataObjectTypes(const QStringList &types);
    QRectF rectOfInterest() const;
    void setRectOfInterest(const QRectF &rect);
    void setMetadataObjectsDelegate(CaptureMetadataOutputObjectsDelegate *delegate,
                                    std::shared_ptr<DispatchQueue> queue);
    std::shared_ptr<DispatchQueue> metadataObjectsCallbackQueue() const;

    // Called by the session for each video frame.
    void deliver(const SampleBufferRef &frame);
    int framesDecoded() const { return m_decoded.load(); }

    // The whole pipeline for one frame: crop to the rect of interest, luminance, ZXing.
    // At most one object, the first found.
    static QList<MetadataObjectRef> decodeFrame(const QImage &frame, const QRectF &rectOfInterest,
                                                const QStringList &types);
    // The crop of a frame for a rect of interest, in pixels of the frame.
    static QRect cropFor(const QSize &frame, const QRectF &rectOfInterest);
    // Decodes a luminance picture (8 bits a pixel) with the given types only.
    static QList<MetadataObjectRef> decodeLuminance(const uchar *data, int width, int height, int stride,
                                                    const QStringList &types);
    static QStringList allCodeTypes();

private:
    mutable std::mutex m_lock; // "capture.metadataoutput"
    QStringList m_types;
    QRectF m_rect{0, 0, 1, 1};
    CaptureMetadataOutputObjectsDelegate *m_delegate = nullptr;
    std::shared_ptr<DispatchQueue> m_queue;
    std::atomic<bool> m_busy{false};
    std::atomic<int> m_decoded{0};
};
using CaptureMetadataOutputRef = std::shared_ptr<CaptureMetadataOutput>;

} // namespace platform
