/*
 * Declares the free functions behind the media backend, covering probing, pictures, export,
 * encoding, playback, sound, barcodes and HEIF, with results returned by value or through smart
 * pointers.
 */
#pragma once

// The media module's pieces, one file each; Module.cpp hands them out as the backend.

#include "platform/av/MediaBackend.h"

namespace platform::av::engine {

AssetProbe probeAsset(const QString &path);
PictureAnswer picture(const QString &path, const PictureRequest &request);
// Both atomics are held by reference, so they must outlive the call; another thread can set
// `cancelled` and read `progress` while it runs.
ExportOutcome exportMovie(const QString &source, const QString &preset, const QString &output, bool network,
                          const std::atomic<bool> &cancelled, std::atomic<double> &progress);
std::unique_ptr<MovieEncoder> movieEncoder(const QString &path);
std::shared_ptr<PlayerFeed> playerFeed(const QString &path);
std::unique_ptr<SoundOutput> soundOutput(int rate, int channels);
QList<MetadataObjectRef> decodeLuminance(const uchar *data, int width, int height, int stride,
                                         const QStringList &types);
QImage barcode(const QString &type, const QString &text, int width, int height);
VideoInfo probeVideo(const QString &path);
QImage videoFirstFrame(const QString &path);
QSize heifSize(const QString &path);
QImage decodeHeif(const QString &path);
QImage decodeHeif(const QByteArray &data);

} // namespace platform::av::engine
