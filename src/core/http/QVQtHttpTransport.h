#pragma once

#include "core/http/QVHttpTransport.h"

#include <QNetworkRequest>
#include <QPointer>

class QNetworkAccessManager;

// The transport on Qt Network. Replies are driven on the main thread (the access manager
// lives there); a call from another thread is handed over. Certificates and host names
// are always verified: no SSL error is ever ignored. Only http and https are sent.
class QVQtHttpTransport : public QVHttpTransport {
public:
    QVQtHttpTransport();
    ~QVQtHttpTransport() override;

    std::shared_ptr<QVHttpTask> dataTask(const QVHttpTransferRequest &request, Progress uploadProgress,
                                         Progress downloadProgress, DataCompletion completion) override;
    std::shared_ptr<QVHttpTask> downloadTask(const QVHttpTransferRequest &request, const QString &partialPath,
                                             const QByteArray &resumeData, Progress downloadProgress,
                                             DownloadCompletion completion) override;

    // The Qt request a transfer request becomes (also what tests inspect).
    static QNetworkRequest networkRequest(const QVHttpTransferRequest &request, float priority);
    // Resume data of a partial download: {"url", "bytes", "validator"} as JSON.
    static QByteArray resumeDataFor(const QUrl &url, qint64 bytes, const QByteArray &validator);

    QNetworkAccessManager *accessManager(); // main thread only

private:
    QPointer<QNetworkAccessManager> m_manager;
};
