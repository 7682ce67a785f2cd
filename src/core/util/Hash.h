#pragma once

#include <QString>

// NSString(Hash): the text digest used for file names and request signatures.
namespace Hash {

// MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits. Every byte counts,
// also those after an embedded zero, so different texts never share a digest by accident.
QString Hash(const QString &text);

} // namespace Hash
