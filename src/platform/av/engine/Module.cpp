/*
 * Puts the engine's free functions behind the virtual Backend interface and exports one C function
 * that hands out the single instance. ModuleBackend keeps no state of its own: each media call
 * passes its arguments straight on to the engine function of the same name.
 */
#include "platform/av/engine/Engine.h"

namespace platform::av::engine {

namespace {

class ModuleBackend final : public Backend {
public:
    bool isLoaded() const override { return true; }
    // The engine:: prefix is needed here and in the methods below: the member's name hides the
    // free function's, so an unqualified call would find the method itself.
    AssetProbe probeAsset(const QString &path) override { return engine::probeAsset(path); }
    PictureAnswer picture(const QString &path, const PictureRequest &r) override
    {
        return engine::picture(path, r);
    }
    ExportOutcome exportMovie(const QString &source, const QString &preset, const QString &output,
                              bool network, const std::atomic<bool> &cancelled,
                              std::atomic<double> &progress) override
    {
        return engine::exportMovie(source, preset, output, network, cancelled, progress);
    }
    std::unique_ptr<MovieEncoder> movieEncoder(const QString &path) override
    {
        return engine::movieEncoder(path);
    }
    std::shared_ptr<PlayerFeed> playerFeed(const QString &path) override { return engine::playerFeed(path); }
    std::unique_ptr<SoundOutput> soundOutput(int rate, int channels) override
    {
        return engine::soundOutput(rate, channels);
    }
    QList<MetadataObjectRef> decodeLuminance(const uchar *data, int width, int height, int stride,
                                             const QStringList &types) override
    {
        return engine::decodeLuminance(data, width, height, stride, types);
    }
    QImage barcode(const QString &type, const QString &text, int width, int height) override
    {
        return engine::barcode(type, text, width, height);
    }
    VideoInfo probeVideo(const QString &path) override { return engine::probeVideo(path); }
    QImage videoFirstFrame(const QString &path) override { return engine::videoFirstFrame(path); }
    QSize heifSize(const QString &path) override { return engine::heifSize(path); }
    QImage decodeHeif(const QString &path) override { return engine::decodeHeif(path); }
    QImage decodeHeif(const QByteArray &data) override { return engine::decodeHeif(data); }
};

} // namespace

} // namespace platform::av::engine

// C linkage keeps the symbol's name unmangled, and default visibility exports it even when the
// module is built with hidden symbols.
extern "C" __attribute__((visibility("default"))) platform::av::Backend *vesmarMediaBackend()
{
    // Built on the first call and shared by later ones. The module owns it, so callers must not
    // delete the pointer.
    static platform::av::engine::ModuleBackend backend;
    return &backend;
}
