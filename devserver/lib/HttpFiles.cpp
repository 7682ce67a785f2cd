/*
 * Answers HTTP requests from folders on disk and from registered POST handlers, on the loopback
 * address only. Mounts and POST handlers are just remembered until listen, which builds a new
 * QHttpServer and turns them into routes ahead of the root folder's. Every file request passes
 * through resolve, which maps a URL path to a canonical file inside its root or to an empty
 * string, answered as 404. Root files are sent whole, mounted files are streamed.
 */
#include "devserver/lib/HttpFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QMimeDatabase>
#include <QUrl>

namespace devserver {

namespace {

// fromFile picks the content type itself, so pages under the main root reach the browser as HTML,
// unlike files sent by stream.
QHttpServerResponse serve(const QString &root, const QString &path)
{
    const QString file = HttpFiles::resolve(root, path);
    if (file.isEmpty())
        return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
    return QHttpServerResponse::fromFile(file);
}

// Streams the file; a type that a browser could run is sent as plain bytes.
void stream(const QString &root, const QString &path, QHttpServerResponder &&responder)
{
    const QString file = HttpFiles::resolve(root, path);
    if (file.isEmpty()) {
        responder.write(QHttpServerResponder::StatusCode::NotFound);
        return;
    }
    // MatchExtension judges by the file name alone and does not read the content.
    QString type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name();
    if (!type.startsWith(QLatin1String("image/")) && !type.startsWith(QLatin1String("audio/")) &&
        !type.startsWith(QLatin1String("video/")))
        type = QStringLiteral("application/octet-stream");
    // SVG passes the image/ test above but can carry script, so it needs this test of its own.
    if (type == QLatin1String("image/svg+xml"))
        type = QStringLiteral("application/octet-stream");
    auto *device = new QFile(file);
    if (!device->open(QIODevice::ReadOnly)) {
        delete device;
        responder.write(QHttpServerResponder::StatusCode::NotFound);
        return;
    }
    // The responder owns the device and reads it piece by piece.
    responder.write(device, {{"Content-Type", type.toLatin1()}, {"X-Content-Type-Options", "nosniff"}});
}

} // namespace

void HttpFiles::mount(const QString &prefix, const QString &root)
{
    m_mounts.emplace_back(prefix, root);
}

void HttpFiles::routePost(const QString &path, PostHandler handler)
{
    m_posts.emplace_back(path, std::move(handler));
}

HttpFiles::HttpFiles(const QString &root) : m_root(root) {}

HttpFiles::~HttpFiles()
{
    close();
}

QString HttpFiles::resolve(const QString &root, const QString &urlPath)
{
    if (urlPath.contains(QChar(0)) || urlPath.contains(QLatin1Char('\\')))
        return QString();
    // The login screens and the app shell name the same two agreements by different paths.
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("/about/userAgreement.htm"), QStringLiteral("/user_agreement.htm")},
        {QStringLiteral("/about/privacyProtocol.htm"), QStringLiteral("/statement.htm")},
    };
    // Empty parts are dropped, so "/a//b/" and "a/b" name the same file.
    const QStringList parts = aliases.value(urlPath, urlPath).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Refused even where the result would stay inside: "/img/../x.png" gives nothing.
    for (const QString &part : parts)
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return QString();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return QString();
    QFileInfo info(canonicalRoot + QLatin1Char('/') + parts.join(QLatin1Char('/')));
    // An empty path names the root itself, so this is also how "/" finds its index.html.
    if (info.isDir())
        info = QFileInfo(info.filePath() + QStringLiteral("/index.html"));
    // Links are resolved here, and a missing file gives an empty string. The slash in the prefix
    // test below matters: without it a root of /srv/www would also accept /srv/www2/x.
    const QString canonical = info.canonicalFilePath();
    // Links pointing out of the folder are refused too.
    if (canonical.isEmpty() || !info.isFile() || !canonical.startsWith(canonicalRoot + QLatin1Char('/')))
        return QString();
    return canonical;
}

quint16 HttpFiles::listen(quint16 port)
{
    // The old server goes first, so calling listen again can bind the same port and picks up
    // mounts added since.
    close();
    m_server = std::make_unique<QHttpServer>();
    // Routes match in the order they were added: the mounts go before the catch-all.
    for (const auto &[path, handler] : m_posts) {
        // The route keeps its own copy, because a later routePost may move the elements of m_posts
        // while this server is still running.
        const PostHandler h = handler;
        m_server->route(path, QHttpServerRequest::Method::Post, [h](const QHttpServerRequest &request) {
            return QHttpServerResponse(h(request.body()));
        });
    }
    for (const auto &[prefix, mountRoot] : m_mounts) {
        const QString folder = mountRoot;
        m_server->route(QLatin1Char('/') + prefix + QStringLiteral("/<arg>"),
                        [folder](const QUrl &path, QHttpServerResponder &&responder) {
                            stream(folder, path.path(), std::move(responder));
                        });
    }
    const QString root = m_root;
    m_server->route(QStringLiteral("/"), [root] { return serve(root, QString()); });
    m_server->route(QStringLiteral("/<arg>"), [root](const QUrl &path) { return serve(root, path.path()); });
    const quint16 bound = m_server->listen(QHostAddress::LocalHost, port);
    // Without a bound port the server is dropped, leaving the same state as after close.
    if (bound == 0)
        m_server.reset();
    return bound;
}

void HttpFiles::close()
{
    m_server.reset();
}

} // namespace devserver
