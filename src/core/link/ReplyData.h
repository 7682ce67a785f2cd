#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

// A success reply whose data lacks the shape a screen needs (null, a text where a list or
// an object belongs) is, to that screen, a failed request: it says so with a failed
// request's words and keeps nothing of it, rather than showing blank fields.
namespace ReplyData {

// What the link says when a request fails; also said for data that cannot be used.
inline const QString kUnusableText = QStringLiteral("请求失败，请稍后重试");

// An object with at least one key.
bool isFilledObject(const QJsonValue &value);
// A list whose every entry is an object (an empty list is a list).
bool isListOfObjects(const QJsonValue &value);
// An object whose each key holds a list of objects.
bool hasListsOfObjects(const QJsonValue &data, const QStringList &keys);
// An object whose each key holds a filled object.
bool hasObjects(const QJsonValue &data, const QStringList &keys);
// An object whose each key holds a list (of anything but null, lists and objects).
bool hasListsOfValues(const QJsonValue &data, const QStringList &keys);

} // namespace ReplyData
