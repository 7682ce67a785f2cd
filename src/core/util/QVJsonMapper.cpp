/*
 * Puts an underscore before each ASCII capital except a leading one and lowercases it; other
 * characters pass unchanged, so "URL" becomes "u_r_l".
 */
#include "core/util/QVJsonMapper.h"

QString QVJsonSnakeCase(const QString &camelCase)
{
    QString out;
    out.reserve(camelCase.size() + 4);
    for (qsizetype i = 0; i < camelCase.size(); ++i) {
        const QChar c = camelCase[i];
        if (c.isUpper() && c.unicode() < 128) {
            if (i > 0)
                out += QLatin1Char('_');
            out += c.toLower();
        } else {
            out += c;
        }
    }
    return out;
}
