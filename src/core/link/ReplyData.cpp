/*
 * Shape checks on a reply's data; those that take keys first require an object, then stop at the
 * first key whose value does not fit.
 */
#include "core/link/ReplyData.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ReplyData {

bool isFilledObject(const QJsonValue &value)
{
    return value.isObject() && !value.toObject().isEmpty();
}

bool isListOfObjects(const QJsonValue &value)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue &e : value.toArray())
        if (!e.isObject())
            return false;
    return true;
}

bool hasListsOfObjects(const QJsonValue &data, const QStringList &keys)
{
    if (!data.isObject())
        return false;
    // A missing key reads as undefined, which is no array, so it fails like a wrong type; with no
    // keys, any object passes.
    for (const QString &k : keys)
        if (!isListOfObjects(data[k]))
            return false;
    return true;
}

bool hasObjects(const QJsonValue &data, const QStringList &keys)
{
    if (!data.isObject())
        return false;
    for (const QString &k : keys)
        if (!isFilledObject(data[k]))
            return false;
    return true;
}

bool hasListsOfValues(const QJsonValue &data, const QStringList &keys)
{
    if (!data.isObject())
        return false;
    for (const QString &k : keys) {
        const QJsonValue v = data[k];
        if (!v.isArray())
            return false;
        // [1, "a", true] passes and [1, null] fails; an empty list passes, having no entry to
        // reject.
        for (const QJsonValue &e : v.toArray())
            if (!(e.isString() || e.isDouble() || e.isBool()))
                return false;
    }
    return true;
}

} // namespace ReplyData
