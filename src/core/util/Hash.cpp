/*
 * Gives texts a fixed-length digest that does not depend on locale.
 */
#include "core/util/Hash.h"

#include <QCryptographicHash>

namespace Hash {

QString Hash(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace Hash
