#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <optional>

// NSObject(JSONConvert): between JSON values, JSON text and JSON bytes. Every failure is
// std::nullopt. The receiver is any value: a text, bytes, a QJsonObject/QJsonArray/
// QJsonValue, a QVariantMap/QVariantList.
namespace JSONConvert {

// Text → its UTF-8 bytes; bytes → themselves; an array or dictionary → compact JSON.
std::optional<QByteArray> qv_JSONData(const QVariant &object);
// Text → itself; bytes → decoded as UTF-8; an array or dictionary → compact JSON text.
std::optional<QString> qv_JSONString(const QVariant &object);
// An array or dictionary → itself; text or bytes → parsed (an array or object only).
std::optional<QJsonValue> qv_JSONObject(const QVariant &object);

} // namespace JSONConvert
