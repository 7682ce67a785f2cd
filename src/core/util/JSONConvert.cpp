/*
 * Moves values between JSON objects, text and bytes. Each function tests for text and bytes
 * separately from containers, and container() decides what counts as an array or dictionary.
 * Numbers, bools and invalid variants have no JSON form here and give nullopt.
 */
#include "core/util/JSONConvert.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace JSONConvert {

namespace {
// Only arrays and dictionaries serialise, as on the platform (no top-level fragments).
std::optional<QJsonValue> container(const QVariant &object)
{
    const int type = object.typeId();
    if (type == QMetaType::QString || type == QMetaType::QByteArray || !object.isValid())
        return std::nullopt;
    // The conversion also takes variant lists and maps, so callers need not build JSON types
    // first.
    const QJsonValue v = QJsonValue::fromVariant(object);
    if (v.isArray() || v.isObject())
        return v;
    return std::nullopt;
}

// Expects an array or object, as container() ensures; any other value would come out as an empty
// object.
QByteArray compact(const QJsonValue &v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}
} // namespace

// Text and bytes pass through without being parsed, so a result is not necessarily valid JSON.
std::optional<QByteArray> qv_JSONData(const QVariant &object)
{
    if (object.typeId() == QMetaType::QString)
        return object.toString().toUtf8();
    if (object.typeId() == QMetaType::QByteArray)
        return object.toByteArray();
    if (auto v = container(object))
        return compact(*v);
    return std::nullopt;
}

std::optional<QString> qv_JSONString(const QVariant &object)
{
    if (object.typeId() == QMetaType::QString)
        return object.toString();
    if (object.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(object.toByteArray());
    if (auto v = container(object)) {
        const QByteArray data = compact(*v);
        if (data.isEmpty())
            return std::nullopt;
        return QString::fromUtf8(data);
    }
    return std::nullopt;
}

std::optional<QJsonValue> qv_JSONObject(const QVariant &object)
{
    // A container is returned directly, without a detour through text. Only text and bytes reach
    // the parser, where "[1,2]" gives an array and "12" gives nullopt.
    if (auto v = container(object))
        return v;
    QByteArray data;
    if (object.typeId() == QMetaType::QString)
        data = object.toString().toUtf8();
    else if (object.typeId() == QMetaType::QByteArray)
        data = object.toByteArray();
    else
        return std::nullopt;
    if (data.isEmpty())
        return std::nullopt;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &err);
    if (err.error != QJsonParseError::NoError)
        return std::nullopt;
    if (doc.isArray())
        return QJsonValue(doc.array());
    if (doc.isObject())
        return QJsonValue(doc.object());
    return std::nullopt;
}

} // namespace JSONConvert
