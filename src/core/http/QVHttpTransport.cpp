/*
 * Holds the parts of the transport layer that do not depend on a network backend: header access
 * for requests and responses, charset lookup, and the identifier and stored response of a task.
 * Both header() methods go through findHeader(), so names match in either case.
 */
#include "core/http/QVHttpTransport.h"

namespace {
std::atomic<quint64> g_nextTaskIdentifier{0};

QByteArray findHeader(const QVHttpHeaders &headers, const QByteArray &name)
{
    // With repeated headers the first one wins; an absent one gives an empty value.
    for (const auto &pair : headers)
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    return {};
}
} // namespace

QByteArray QVHttpTransferRequest::header(const QByteArray &name) const
{
    return findHeader(headers, name);
}

void QVHttpTransferRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    headers.removeIf([&](const auto &pair) { return pair.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

QByteArray QVHttpResponse::header(const QByteArray &name) const
{
    return findHeader(headers, name);
}

QString QVHttpResponse::textEncodingName() const
{
    const QList<QByteArray> parts = header("Content-Type").split(';');
    for (int i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        // For `text/html; Charset="utf-8"` the second part matches despite its capital, mid(8)
        // leaves `"utf-8"`, and the quotes are stripped to give utf-8.
        if (part.toLower().startsWith("charset=")) {
            QByteArray name = part.mid(8).trimmed();
            if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
                name = name.mid(1, name.size() - 2);
            return QString::fromLatin1(name);
        }
    }
    return {};
}

QVHttpTask::QVHttpTask() : m_identifier(++g_nextTaskIdentifier) {}

QVHttpTask::~QVHttpTask() = default;

QByteArray QVHttpTask::cancelByProducingResumeData()
{
    // Default for tasks with nothing to resume from.
    cancel();
    return {};
}

std::optional<QVHttpResponse> QVHttpTask::response() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_response;
}

void QVHttpTask::setResponse(const QVHttpResponse &response)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_response = response;
}
