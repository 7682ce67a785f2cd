/*
 * Collects parts as ready-made header text plus data and joins them into one body on request.
 * contentType() and body() use the same boundary, so both must come from the same object for the
 * receiver to find the parts.
 */
#include "core/http/QVMultipartFormData.h"

#include <QFile>
#include <QRandomGenerator>

QVMultipartFormData::QVMultipartFormData(QByteArray boundary) : m_boundary(std::move(boundary))
{
    if (m_boundary.isEmpty())
        m_boundary = "Boundary+" + QByteArray::number(QRandomGenerator::global()->generate64(), 16).toUpper();
}

QByteArray QVMultipartFormData::quoted(const QString &text)
{
    // Quotes and line breaks in a name would end the header early.
    QByteArray out = text.toUtf8();
    // Backslashes are doubled first; done later, that step would also double the ones added before
    // quotes. `a"b` becomes `"a\"b"`.
    out.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', "").replace('\n', "");
    return '"' + out + '"';
}

void QVMultipartFormData::appendPartWithFileData(const QByteArray &data, const QString &name,
                                                 const QString &fileName, const QString &mimeType)
{
    QByteArray headers = "Content-Disposition: form-data; name=" + quoted(name) +
                         "; filename=" + quoted(fileName) + "\r\nContent-Type: " + mimeType.toUtf8() + "\r\n";
    m_parts.append({headers, data});
}

void QVMultipartFormData::appendPartWithFormData(const QByteArray &data, const QString &name)
{
    m_parts.append({"Content-Disposition: form-data; name=" + quoted(name) + "\r\n", data});
}

bool QVMultipartFormData::appendPartWithFileURL(const QString &path, const QString &name,
                                                const QString &fileName, const QString &mimeType)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data;
    // An empty file cannot be mapped; it still yields a part, with no data.
    if (file.size() > 0) {
        if (uchar *mapped = file.map(0, file.size())) {
            // This constructor copies the bytes, which must happen before unmap() makes the
            // pointer invalid.
            data = QByteArray(reinterpret_cast<const char *>(mapped), file.size());
            file.unmap(mapped);
        } else {
            data = file.readAll();
        }
    }
    // readAll() does not report failure in its result, so the file's error state is what reveals a
    // broken read.
    if (file.error() != QFileDevice::NoError)
        return false;
    appendPartWithFileData(data, name, fileName, mimeType);
    return true;
}

QByteArray QVMultipartFormData::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

QByteArray QVMultipartFormData::body() const
{
    QByteArray out;
    // Each header block already ends in a line break, so the extra one forms the blank line before
    // the data. With no parts, only the closing delimiter is written.
    for (const Part &part : m_parts)
        out += "--" + m_boundary + "\r\n" + part.headers + "\r\n" + part.data + "\r\n";
    out += "--" + m_boundary + "--\r\n";
    return out;
}
