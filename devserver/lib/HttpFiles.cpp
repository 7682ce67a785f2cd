#include "devserver/lib/HttpFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QUrl>

namespace devserver {

namespace {

QHttpServerResponse serve(const QString &root, const QString &path)
{
    const QString file = HttpFiles::resolve(root, path);
    if (file.isEmpty())
        return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
    return QHttpServerResponse::fromFile(file);
}

} // namespace

HttpFiles::HttpFiles(const QString &root) : m_root(root) {}

HttpFiles::~HttpFiles()
{
    close();
}

QString HttpFiles::resolve(const QString &root, const QString &urlPath)
{
    if (urlPath.contains(QChar(0)) || urlPath.contains(QLatin1Char('\\')))
        return QString();
    const QStringList parts = urlPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return QString();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return QString();
    QFileInfo info(canonicalRoot + QLatin1Char('/') + parts.join(QLatin1Char('/')));
    if (info.isDir())
        info = QFileInfo(info.filePath() + QStringLiteral("/index.html"));
    const QString canonical = info.canonicalFilePath();
    // Links pointing out of the folder are refused too.
    if (canonical.isEmpty() || !info.isFile() || !canonical.startsWith(canonicalRoot + QLatin1Char('/')))
        return QString();
    return canonical;
}

quint16 HttpFiles::listen(quint16 port)
{
    close();
    m_server = std::make_unique<QHttpServer>();
    const QString root = m_root;
    m_server->route(QStringLiteral("/"), [root] { return serve(root, QString()); });
    m_server->route(QStringLiteral("/<arg>"), [root](const QUrl &path) { return serve(root, path.path()); });
    const quint16 bound = m_server->listen(QHostAddress::LocalHost, port);
    if (bound == 0)
        m_server.reset();
    return bound;
}

void HttpFiles::close()
{
    m_server.reset();
}

} // namespace devserver
