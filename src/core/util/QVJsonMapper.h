#pragma once

#include "core/util/Foundation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

// Snake-case form of a camel-case name: "ballName" → "ball_name", "userID" → "user_i_d".
QString QVJsonSnakeCase(const QString &camelCase);

// A model that the mapper can build as an element or nested object declares
//     static const QVJsonMapper<Model> &jsonMapper();
template <class M>
concept QVJsonMappable = requires
{
    {M::jsonMapper()};
};

// The one JSON-to-model mapper. A model declares its key table once, binding each field
// to a member pointer:
//
//     const QVJsonMapper<QVBaseBallItem> &QVBaseBallItem::jsonMapper() {
//         static const auto m = QVJsonMapper<QVBaseBallItem>()
//             .field("ballId", &QVBaseBallItem::m_ballId, {"ball_id"})
//             .field("placeNumber", &QVBaseBallItem::m_placeNumber, {"place_num"})
//             .field("iconPlaceholder", &QVBaseBallItem::m_iconPlaceholder); // "iconPlaceholder", then
//             "icon_placeholder"
//         return m;
//     }
//     auto item = QVBaseBallItem::jsonMapper().fromJson(data);          // shared_ptr, nullptr if not an
//     object auto list = QVBaseBallItem::jsonMapper().listFromJson(data["ball"]);
//
// Keys: the listed ones, first present wins (a JSON null counts as present and clears the
// field); a field without listed keys takes its own name, then that name in snake case.
// Absent keys leave the field as it is. Numbers and texts convert both ways (Foundation
// rules); arrays of objects become vectors of shared_ptr of the element model; a nested
// object becomes a shared_ptr of its model.
template <class T> class QVJsonMapper {
public:
    QVJsonMapper &field(const QString &name, QString T::*m, const QStringList &keys = {})
    {
        return add(
            name, keys,
            [m](T &o, const QJsonValue &v) {
                if (v.isString())
                    o.*m = v.toString();
                else if (v.isDouble() || v.isBool())
                    o.*m = Foundation::formatValue(v);
                else if (v.isNull())
                    o.*m = QString();
            },
            [m](const T &o) { return QJsonValue(o.*m); });
    }

    // Integers and floating-point numbers (members of T or of a base of T).
    template <class N, class C>
    requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool> &&
             std::is_base_of_v<C, T>) QVJsonMapper &field(const QString &name, N C::*m,
                                                          const QStringList &keys = {})
    {
        return add(
            name, keys,
            [m](T &o, const QJsonValue &v) {
                if (v.isNull()) {
                    o.*m = N{};
                    return;
                }
                if (!(v.isDouble() || v.isString() || v.isBool()))
                    return;
                if constexpr (std::is_floating_point_v<N>) {
                    o.*m = N(Foundation::doubleValueOf(v));
                } else {
                    o.*m = integerOf<N>(v);
                }
            },
            [m](const T &o) { return numberJson(o.*m); });
    }

    QVJsonMapper &field(const QString &name, bool T::*m, const QStringList &keys = {})
    {
        return add(
            name, keys,
            [m](T &o, const QJsonValue &v) {
                if (v.isNull())
                    o.*m = false;
                else if (v.isBool() || v.isDouble())
                    o.*m = Foundation::boolValueOf(v);
                else if (v.isString())
                    o.*m = stringBool(v.toString());
            },
            [m](const T &o) { return QJsonValue(o.*m); });
    }

    // Any JSON, kept as it came.
    QVJsonMapper &field(const QString &name, QJsonValue T::*m, const QStringList &keys = {})
    {
        return add(
            name, keys, [m](T &o, const QJsonValue &v) { o.*m = v; }, [m](const T &o) { return o.*m; });
    }

    QVJsonMapper &field(const QString &name, QJsonObject T::*m, const QStringList &keys = {})
    {
        return add(
            name, keys,
            [m](T &o, const QJsonValue &v) {
                if (v.isObject())
                    o.*m = v.toObject();
                else if (v.isNull())
                    o.*m = QJsonObject();
            },
            [m](const T &o) { return QJsonValue(o.*m); });
    }

    // A list of texts; numbers in it become their text.
    QVJsonMapper &field(const QString &name, QStringList T::*m, const QStringList &keys = {})
    {
        return add(
            name, keys,
            [m](T &o, const QJsonValue &v) {
                if (v.isNull()) {
                    (o.*m).clear();
                    return;
                }
                if (!v.isArray())
                    return;
                QStringList list;
                for (const QJsonValue &e : v.toArray())
                    if (e.isString() || e.isDouble() || e.isBool())
                        list << Foundation::formatValue(e);
                o.*m = list;
            },
            [m](const T &o) { return QJsonValue(QJsonArray::fromStringList(o.*m)); });
    }

    // A list of element models; elements that are not objects are skipped.
    template <QVJsonMappable E, class C>
    requires std::is_base_of_v<C, T> QVJsonMapper &
    field(const QString &name, std::vector<std::shared_ptr<E>> C::*m, const QStringList &keys = {})
    {
        return add(
            name, keys,
            [m](T &o, const QJsonValue &v) {
                if (v.isNull()) {
                    (o.*m).clear();
                    return;
                }
                if (v.isArray())
                    o.*m = E::jsonMapper().listFromJson(v);
            },
            [m](const T &o) {
                QJsonArray a;
                for (const auto &e : o.*m)
                    if (e)
                        a.append(E::jsonMapper().toJson(*e));
                return QJsonValue(a);
            });
    }

    // A nested model.
    template <QVJsonMappable E, class C>
    requires std::is_base_of_v<C, T> QVJsonMapper &field(const QString &name, std::shared_ptr<E> C::*m,
                                                         const QStringList &keys = {})
    {
        return add(
            name, keys,
            [m](T &o, const QJsonValue &v) {
                if (v.isNull())
                    o.*m = nullptr;
                else if (v.isObject())
                    o.*m = E::jsonMapper().fromJson(v);
            },
            [m](const T &o) {
                return o.*m ? QJsonValue(E::jsonMapper().toJson(*(o.*m))) : QJsonValue(QJsonValue::Null);
            });
    }

    // A subclass's table starts from its base's: .inherit(Base::jsonMapper()).field(...)
    template <class B>
    requires(std::is_base_of_v<B, T> &&
             !std::is_same_v<B, T>) QVJsonMapper &inherit(const QVJsonMapper<B> &base)
    {
        for (const auto &f : base.m_fields)
            m_fields.push_back(Field{f.name, f.keys, [set = f.set](T &o, const QJsonValue &v) { set(o, v); },
                                     [get = f.get](const T &o) { return get(o); }});
        return *this;
    }

    // Fills the fields whose keys the object carries; the others keep their values.
    void fill(T &model, const QJsonObject &object) const
    {
        for (const Field &f : m_fields) {
            for (const QString &key : f.keys) {
                auto it = object.constFind(key);
                if (it != object.constEnd()) {
                    f.set(model, it.value());
                    break;
                }
            }
        }
    }

    // A new model from a JSON object or the JSON text of one; nullptr for anything else.
    std::shared_ptr<T> fromJson(const QJsonValue &value) const
    {
        const QJsonValue v = parsedText(value);
        if (!v.isObject())
            return nullptr;
        auto model = std::make_shared<T>();
        fill(*model, v.toObject());
        return model;
    }

    // Models from a JSON array (or its text); elements that are not objects are skipped.
    std::vector<std::shared_ptr<T>> listFromJson(const QJsonValue &value) const
    {
        std::vector<std::shared_ptr<T>> list;
        const QJsonValue v = parsedText(value);
        if (!v.isArray())
            return list;
        for (const QJsonValue &e : v.toArray())
            if (e.isObject())
                list.push_back(fromJson(e));
        return list;
    }

    // The model as JSON under each field's first key.
    QJsonObject toJson(const T &model) const
    {
        QJsonObject o;
        for (const Field &f : m_fields)
            o.insert(f.keys.first(), f.get(model));
        return o;
    }

    QStringList keysForField(const QString &name) const
    {
        for (const Field &f : m_fields)
            if (f.name == name)
                return f.keys;
        return {};
    }

private:
    template <class> friend class QVJsonMapper;

    struct Field {
        QString name;
        QStringList keys;
        std::function<void(T &, const QJsonValue &)> set;
        std::function<QJsonValue(const T &)> get;
    };

    QVJsonMapper &add(const QString &name, const QStringList &keys,
                      std::function<void(T &, const QJsonValue &)> set,
                      std::function<QJsonValue(const T &)> get)
    {
        QStringList k = keys;
        if (k.isEmpty()) {
            k << name;
            const QString snake = QVJsonSnakeCase(name);
            if (snake != name)
                k << snake;
        }
        m_fields.push_back(Field{name, k, std::move(set), std::move(get)});
        return *this;
    }

    static QJsonValue parsedText(const QJsonValue &value)
    {
        if (!value.isString())
            return value;
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8(), &err);
        if (err.error != QJsonParseError::NoError)
            return QJsonValue();
        if (doc.isObject())
            return doc.object();
        if (doc.isArray())
            return doc.array();
        return QJsonValue();
    }

    static bool stringBool(const QString &s)
    {
        const QString t = s.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("yes"))
            return true;
        if (t == QLatin1String("false") || t == QLatin1String("no"))
            return false;
        return Foundation::doubleValue(t) != 0;
    }

    // What reads back as the same value: unsigned 64-bit values past the signed range as
    // their decimal text, infinities as a number text that overflows to them (JSON has
    // neither; a QJsonValue holds neither as a number).
    template <class N> static QJsonValue numberJson(N value)
    {
        if constexpr (std::is_floating_point_v<N>) {
            if (std::isinf(value))
                return QJsonValue(value > 0 ? QStringLiteral("1e999") : QStringLiteral("-1e999"));
            return QJsonValue(double(value));
        } else if constexpr (std::is_unsigned_v<N> && sizeof(N) >= sizeof(qint64)) {
            if (quint64(value) > quint64(std::numeric_limits<qint64>::max()))
                return QJsonValue(QString::number(quint64(value)));
            return QJsonValue(qint64(value));
        } else {
            return QJsonValue(qint64(value));
        }
    }

    // Leading digits of a text as an unsigned count, held at its maximum.
    static quint64 unsignedText(const QString &text)
    {
        QStringView s = QStringView(text).trimmed();
        if (s.startsWith(QLatin1Char('+')))
            s = s.mid(1);
        quint64 acc = 0;
        for (QChar c : s) {
            if (c < u'0' || c > u'9')
                break;
            const unsigned d = unsigned(c.unicode() - u'0');
            if (acc > (std::numeric_limits<quint64>::max() - d) / 10)
                return std::numeric_limits<quint64>::max();
            acc = acc * 10 + d;
        }
        return acc;
    }

    template <class N> static N integerOf(const QJsonValue &v)
    {
        constexpr bool kWideUnsigned = std::is_unsigned_v<N> && sizeof(N) >= sizeof(qint64);
        // Texts with a fraction or exponent read as a number first, then truncate.
        if (v.isString()) {
            const QString s = v.toString();
            if (s.contains(QLatin1Char('.')) || s.contains(QLatin1Char('e')) || s.contains(QLatin1Char('E')))
                return clampTo<N>(Foundation::doubleValue(s));
            if constexpr (kWideUnsigned) {
                if (!s.trimmed().startsWith(QLatin1Char('-')))
                    return N(unsignedText(s));
            }
            return clampTo<N>(Foundation::integerValue(s));
        }
        // Past the signed range only a double holds the value.
        if constexpr (kWideUnsigned) {
            // (2^63 - 1 kept as an integer also reads as a double of 2^63.)
            if (v.isDouble() && v.toDouble() >= 9223372036854775808.0 && v.toInteger(0) <= 0)
                return clampTo<N>(v.toDouble());
        }
        if (v.isDouble() && v.toDouble() != std::trunc(v.toDouble()))
            return clampTo<N>(v.toDouble());
        return clampTo<N>(Foundation::integerValueOf(v));
    }

    template <class N, class V> static N clampTo(V value)
    {
        using L = std::numeric_limits<N>;
        if constexpr (std::is_floating_point_v<V>) {
            if (std::isnan(value))
                return N{};
            if (value <= double(L::lowest()))
                return L::lowest();
            if (value >= double(L::max()))
                return L::max();
            return N(value);
        } else {
            if constexpr (std::is_signed_v<N>) {
                if (value < qint64(L::lowest()))
                    return L::lowest();
                if (sizeof(N) < sizeof(qint64) && value > qint64(L::max()))
                    return L::max();
                return N(value);
            } else {
                if (value < 0)
                    return N{}; // negative into unsigned: 0, not a wrapped huge count
                if (sizeof(N) < sizeof(qint64) && quint64(value) > quint64(L::max()))
                    return L::max();
                return N(value);
            }
        }
    }

    std::vector<Field> m_fields;
};
