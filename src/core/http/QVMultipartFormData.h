#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Builds a multipart/form-data body part by part; handed to a request's body block.
class QVMultipartFormData {
public:
    explicit QVMultipartFormData(QByteArray boundary = {});

    void appendPartWithFileData(const QByteArray &data, const QString &name, const QString &fileName,
                                const QString &mimeType);
    void appendPartWithFormData(const QByteArray &data, const QString &name);
    // Reads the file now (memory-mapped where possible). False, and no part, when it cannot be read.
    bool appendPartWithFileURL(const QString &path, const QString &name, const QString &fileName,
                               const QString &mimeType);

    QByteArray boundary() const { return m_boundary; }
    QByteArray contentType() const; // "multipart/form-data; boundary=…"
    QByteArray body() const;
    int partCount() const { return int(m_parts.size()); }
    // Set by a body block that could not add what it meant to (e.g. an unreadable file).
    void setFailed(const QString &reason) { m_failure = reason; }
    QString failure() const { return m_failure; }

private:
    struct Part {
        QByteArray headers;
        QByteArray data;
    };
    static QByteArray quoted(const QString &text);
    QByteArray m_boundary;
    QList<Part> m_parts;
    QString m_failure;
};
