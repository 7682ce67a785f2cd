#pragma once

#include <QJsonValue>
#include <QString>

// The Foundation habits the server protocol relies on, in one place: how a JSON value
// prints with "%@" and how a text reads as a number.
namespace Foundation {

// "%@" of a JSON value: a number prints as Foundation prints it (integers without ".0",
// other doubles in their shortest form), a text as itself, a bool as "1"/"0", a missing
// value (undefined) as "(null)", JSON null as "<null>"; arrays and objects as compact JSON.
QString formatValue(const QJsonValue &value);
// A server value where a text is expected: "%@" of it, but a missing value or JSON null
// reads as empty.
QString textOf(const QJsonValue &value);

// Text → number the way Foundation reads it: optional leading whitespace, an optional
// sign, then as many digits as form a number; anything else gives 0. Integers saturate.
int intValue(const QString &text);
qint64 integerValue(const QString &text); // also longLongValue
double doubleValue(const QString &text);  // digits, optional fraction and exponent
float floatValue(const QString &text);
// Yes for a leading "Y", "y", "T", "t" or a non-zero digit (after whitespace, sign and zeros).
bool boolValue(const QString &text);

// The same readings for any JSON value: numbers as they are (truncated toward zero for
// the integer forms), texts as above, bools 1/0, everything else 0.
int intValueOf(const QJsonValue &value);
qint64 integerValueOf(const QJsonValue &value);
double doubleValueOf(const QJsonValue &value);
bool boolValueOf(const QJsonValue &value);

// Shortest decimal text of a double as Foundation's description gives it ("12", "0.1",
// "1e-07"); integral values within 64 bits print without a fraction.
QString formatNumber(double value);

} // namespace Foundation
