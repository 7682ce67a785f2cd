#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QHttpServer;

namespace devserver {

// Serves the files of one folder over HTTP on 127.0.0.1; a folder's address serves its
// index.html. Nothing outside the folder can be named.
class HttpFiles {
public:
    explicit HttpFiles(const QString &root);
    ~HttpFiles();

    // Serves the files of root under "/<prefix>/", streamed in pieces; only pictures, audio
    // and video keep their own content type. Takes effect at the next listen.
    void mount(const QString &prefix, const QString &root);
    // Answers POSTs to one exact path (form body in, body out); before the files.
    using PostHandler = std::function<QByteArray(const QByteArray &body)>;
    void routePost(const QString &path, PostHandler handler);
    quint16 listen(quint16 port); // 0 = any free port; returns 0 on failure
    void close();
    // The file a request path names, or empty when there is none inside the root.
    static QString resolve(const QString &root, const QString &urlPath);

private:
    QString m_root;
    std::vector<std::pair<QString, QString>> m_mounts;
    std::vector<std::pair<QString, PostHandler>> m_posts;
    std::unique_ptr<QHttpServer> m_server;
};

} // namespace devserver
