/*
 * Compares decimalToFloat with QString::toFloat on a table of chosen texts and on 20000 generated
 * decimals. Qt's result is the reference, so no expected values are written down. Both tests of
 * agreement go through one helper that compares the raw bits.
 */
#include "ui/list/DecimalText.h"

#include <QRandomGenerator>
#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The same float, bit for bit (so -0 and 0 differ).
::testing::AssertionResult sameAsQt(const QString &text)
{
    const float ours = decimalToFloat(text), qt = text.toFloat();
    // Comparing bytes also lets a NaN match an identical NaN, which == would not. Text that Qt
    // cannot parse gives 0, so ours must give a positive zero there too.
    if (std::memcmp(&ours, &qt, sizeof ours) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << '"' << text.toStdString() << "\": " << ours << " against Qt's " << qt;
}

} // namespace

// Coordinates and prices read the way QString::toFloat reads them, whatever the text.
TEST(DecimalText, ReadsAsQtDoes)
{
    // Some entries sit on limits: 16777217 is 2^24 + 1, the first whole number a float cannot
    // hold, and there are runs of 15 and 16 digits. The dotless ı is U+0131, whose low byte is the
    // code of '1', so narrowing characters to bytes would misread "ı2" as 12.
    const QStringList table{"0",
                            "-0",
                            "7",
                            "007",
                            "-007.50",
                            "22.543099",
                            "114.057868",
                            "-33.8688",
                            "0.1",
                            "0.30000001",
                            "16777217",
                            "999999999999999",
                            "123456789012345.123456789012345",
                            "0.000000000000001",
                            "3.4028235e38",
                            "1e5",
                            "1E-3",
                            "",
                            "-",
                            ".",
                            ".5",
                            "5.",
                            "-.5",
                            "+5",
                            " 5",
                            "5 ",
                            "1,5",
                            "1.2.3",
                            "--1",
                            "5-",
                            "abc",
                            "nan",
                            "inf",
                            "-inf",
                            "0x10",
                            "１２",
                            "٣",
                            "1234567890123456",
                            "0.1234567890123456",
                            "ı2",
                            "1ı",
                            "-ı",
                            "12345678901234567890123456789012345",
                            "99999999999999999999999999999999999999999"};
    for (const QString &text : table)
        EXPECT_TRUE(sameAsQt(text));

    // The fixed seed repeats the same texts on each run, so a mismatch can be reproduced.
    QRandomGenerator random(38);
    for (int i = 0; i < 20000; ++i) {
        QString text = random.bounded(4) == 0 ? QStringLiteral("-") : QString();
        // The upper bound is exclusive: 1 to 15 whole digits and 0 to 15 decimals. With 0 decimals
        // the point is left out as well. Leading zeros can occur.
        const int whole = 1 + random.bounded(15), fraction = random.bounded(16);
        for (int d = 0; d < whole; ++d)
            text += QChar(u'0' + random.bounded(10));
        if (fraction > 0) {
            text += u'.';
            for (int d = 0; d < fraction; ++d)
                text += QChar(u'0' + random.bounded(10));
        }
        // Stops at the first mismatch, where the table loop above goes on and reports each one.
        ASSERT_TRUE(sameAsQt(text));
    }
}
