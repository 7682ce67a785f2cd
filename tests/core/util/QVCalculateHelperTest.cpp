/*
 * Checks how QVCalculateHelper shortens numbers for display and measures text for layout. The
 * measuring tests compare sizes with each other or with the system font's own metrics, so they
 * don't depend on fixed pixel values.
 */
#include "core/util/QVCalculateHelper.h"
#include "platform/ui/Font.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

TEST(QVCalculateHelper, FormatFloatDropsNeedlessDecimals)
{
    // Whether decimals are needed is decided before rounding: 1.101 keeps two and prints 1.10, not
    // 1.1. As a float 0.005 lies slightly below its decimal value, so it rounds down to 0.00.
    const struct {
        float value;
        const char *text;
    } rows[] = {
        {12, "12"},        {12.5f, "12.5"},    {19.9f, "19.9"},  {12.25f, "12.25"}, {1.101f, "1.10"},
        {0, "0"},          {-3, "-3"},         {-0.5f, "-0.5"},  {0.05f, "0.05"},   {2.3f, "2.3"},
        {99.99f, "99.99"}, {100000, "100000"}, {0.005f, "0.00"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(QVCalculateHelper::formatFloat(r.value), r.text) << r.value;
}

TEST(QVCalculateHelper, TextSizeWrapsWithinWidth)
{
    const QSizeF one = QVCalculateHelper::calculateTextSize("场馆", QSizeF(300, 1000), 14);
    EXPECT_GT(one.width(), 0);
    EXPECT_GT(one.height(), 0);
    // The spaces give the text places to break.
    const QSizeF wrapped =
        QVCalculateHelper::calculateTextSize(QString("羽毛球 ").repeated(20), QSizeF(100, 1000), 14);
    EXPECT_LE(wrapped.width(), 100);
    EXPECT_GT(wrapped.height(), one.height() * 3);
    EXPECT_GT(QVCalculateHelper::calculateTextSize("场馆", QSizeF(300, 1000), 28).height(), one.height());
}

TEST(QVCalculateHelper, TextSizeIsMeasuredInTheSystemFont)
{
    // A label in the system font needs this width; a size from another font cuts it off.
    const QString text = QString::fromUtf8("场馆预订 12:30 ¥99.5");
    // The bounds are wide enough for one line, so the result can be compared with a single line's
    // metrics.
    const QSizeF measured = QVCalculateHelper::calculateTextSize(text, QSizeF(1000, 1000), 15);
    const QFontMetricsF label(platform::Font::systemFont(15));
    EXPECT_NEAR(measured.width(), label.horizontalAdvance(text), 1.0);
    EXPECT_NEAR(measured.height(), label.height(), 1.0);
}
