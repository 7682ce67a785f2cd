#include "ui/list/DecimalText.h"

#include <charconv>
#include <system_error>

float decimalToFloat(const QString &text)
{
    // Up to 32 characters: a plain decimal that short is well within a float's range, and both
    // readers give the nearest double, so its float is the same.
    constexpr qsizetype kLongest = 32;
    const qsizetype n = text.size();
    if (n == 0 || n > kLongest)
        return text.toFloat();
    char ascii[kLongest];
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (!((c >= u'0' && c <= u'9') || c == u'.' || (c == u'-' && i == 0)))
            return text.toFloat();
        ascii[i] = char(c);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(ascii, ascii + n, value);
    if (error != std::errc() || end != ascii + n)
        return text.toFloat();
    return float(value);
}
