#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace vesmar::test {

// Success replies whose data a screen cannot use: each case is one reply's "data".
struct MalformedData {
    QString name;
    QJsonValue data;
};

// Data that is no record at all.
inline QList<MalformedData> malformedRecords()
{
    return {{"null", QJsonValue(QJsonValue::Null)},
            {"a text", QStringLiteral("ok")},
            {"a number", 7},
            {"a list", QJsonArray{1, 2}},
            {"an empty object", QJsonObject{}}};
}

// A good record with one key spoiled: missing, null, a text, a number, a list of texts in
// place of a list of records (or of an object).
inline QList<MalformedData> spoiled(const QJsonObject &good, const QString &key)
{
    QList<MalformedData> out;
    QJsonObject without = good;
    without.remove(key);
    out.append({key + " missing", without});
    for (const MalformedData &v :
         QList<MalformedData>{{"null", QJsonValue(QJsonValue::Null)},
                              {"a text", QStringLiteral("[]")},
                              {"a number", 3},
                              {"a list of texts", QJsonArray{QStringLiteral("a"), QStringLiteral("b")}}}) {
        QJsonObject bad = good;
        bad.insert(key, v.data);
        out.append({key + " as " + v.name, bad});
    }
    return out;
}

// Both of the above.
inline QList<MalformedData> malformed(const QJsonObject &good, const QString &key)
{
    return malformedRecords() + spoiled(good, key);
}

} // namespace vesmar::test
