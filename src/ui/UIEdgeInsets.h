#pragma once

#include <QMarginsF>
#include <QStringView>

// Small helpers the UI components share.

// The phone writes insets top, left, bottom, right; Qt margins are left, top, right, bottom.
inline QMarginsF UIEdgeInsetsMake(double top, double left, double bottom, double right)
{
    return QMarginsF(left, top, right, bottom);
}

// Reads like an unsigned hex scan: digits of either case up to the first other character;
// no leading digit reads 0.
inline unsigned UIScanHexDigits(QStringView digits)
{
    unsigned value = 0;
    for (QChar c : digits) {
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'F')
            d = c.unicode() - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            d = c.unicode() - u'a' + 10;
        if (d < 0)
            break;
        value = value * 16 + unsigned(d);
    }
    return value;
}
