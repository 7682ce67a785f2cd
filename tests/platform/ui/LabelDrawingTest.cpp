/*
 * Compares two labels pixel by pixel over a table of changes. One label is painted, changed and
 * painted again; the other gets the same set-up and change before its first paint. Each row gives
 * a set-up function and either a change function or a second size. Measured size and fit scale are
 * compared too, so a stale measurement fails as a stale picture does.
 */
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

using platform::AttributedString;
using platform::Label;

namespace {

QImage drawn(Label &label)
{
    // Both sides go to one format because QImage's comparison also depends on the format, not on
    // the pixels alone.
    return label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

AttributedString styled(const QString &tail, const QColor &tailColor)
{
    // Two runs with different size and weight, so no single font can draw the string. The tail's
    // text and colour are the parts that rows vary.
    AttributedString s(QStringLiteral("¥"), {platform::Font::systemFont(12), Qt::red});
    s.append(tail, {platform::Font::boldSystemFont(18), tailColor});
    return s;
}

} // namespace

// A label keeps what it drew; whatever changes afterwards, it draws what a new label
// given the final state draws.
TEST(LabelDrawing, FollowsEveryChangeAfterAPaint)
{
    struct Case {
        const char *name;
        std::function<void(Label &)> setUp;
        std::function<void(Label &)> change;
        QSize size = QSize(120, 40);
        // Left out, this is an invalid QSize, for which isEmpty() is true, so the label keeps its
        // first size.
        QSize resized; // when set, the change is a new width
    };
    const auto plainLine = [](Label &l) { l.setText(QStringLiteral("天鹅湖羽毛球馆 3号场 周末畅打")); };
    const auto shrinking = [](Label &l) {
        l.setAdjustsFontSizeToFitWidth(true);
        l.setMinimumScaleFactor(0.3);
        l.setText(QStringLiteral("合肥市政务区天鹅湖路18号"));
    };
    const Case cases[] = {
        {"plain text", plainLine, [](Label &l) { l.setText(QStringLiteral("明光路羽毛球馆")); }},
        {"plain text cut at a new width", plainLine, nullptr, QSize(200, 40), QSize(90, 40)},
        {"plain text, font", plainLine, [](Label &l) { l.setFont(platform::Font::systemFont(11)); }},
        {"plain text, colour", plainLine, [](Label &l) { l.setTextColor(Qt::blue); }},
        {"shrunk to fit, new width", shrinking, nullptr, QSize(200, 40), QSize(110, 40)},
        {"shrunk to fit, new text", shrinking, [](Label &l) { l.setText(QStringLiteral("蜀山区")); }},
        {"wrapped lines, new width",
         [](Label &l) {
             l.setNumberOfLines(0);
             l.setText(QStringLiteral("欢迎新手，一起打球，请穿运动鞋入场，开场前24小时全额退款"));
         },
         nullptr, QSize(200, 90), QSize(120, 90)},
        {"attributed text", [](Label &l) { l.setAttributedText(styled(QStringLiteral("40.00"), Qt::red)); },
         [](Label &l) { l.setAttributedText(styled(QStringLiteral("125.50"), Qt::red)); }},
        {"attributed runs' attributes",
         [](Label &l) { l.setAttributedText(styled(QStringLiteral("40.00"), Qt::red)); },
         [](Label &l) { l.setAttributedText(styled(QStringLiteral("40.00"), Qt::darkGreen)); }},
        {"plain text after the same text styled",
         [](Label &l) { l.setAttributedText(styled(QStringLiteral("40.00"), Qt::red)); },
         [](Label &l) { l.setText(QStringLiteral("¥40.00")); }},
        {"styled text after the same text plain", [](Label &l) { l.setText(QStringLiteral("¥40.00")); },
         [](Label &l) { l.setAttributedText(styled(QStringLiteral("40.00"), Qt::red)); }},
        {"attributed document, font",
         [](Label &l) {
             // Runs without a font of their own take the label's.
             AttributedString::Attributes raised;
             // A baseline offset is meant to need the document way of drawing;
             // PlatformAdditionsTest checks needsDocument() for a run that has one.
             raised.baselineOffset = 3;
             AttributedString s(QStringLiteral("价格 "));
             s.append(QStringLiteral("40.00"), raised);
             l.setAttributedText(s);
         },
         [](Label &l) { l.setFont(platform::Font::systemFont(9)); }},
        {"attributed, shrunk, new width",
         [](Label &l) {
             l.setAdjustsFontSizeToFitWidth(true);
             l.setAttributedText(styled(QStringLiteral("12345.00 元起"), Qt::red));
         },
         nullptr, QSize(200, 40), QSize(80, 40)},
        {"attributed, wrapped anywhere, new width",
         [](Label &l) {
             l.setNumberOfLines(0);
             // The numbers are joined by commas without spaces, so there is no word gap to wrap
             // at.
             l.setWrapsAnywhere(true);
             l.setAttributedText(styled(QStringLiteral("83726154,83726155,83726156"), Qt::black));
         },
         nullptr, QSize(200, 90), QSize(90, 90)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Label cached;
        c.setUp(cached);
        cached.resize(c.size);
        cached.show(); // shown: its resize events are not sent again on each grab
        // This paint has to come before the change. Without it the label would have nothing kept,
        // and would be no different from the fresh one below.
        const QImage before = drawn(cached);
        // Rows that only resize have no change function, and calling an empty std::function
        // throws.
        if (c.change)
            c.change(cached);
        if (!c.resized.isEmpty())
            cached.resize(c.resized);
        const QImage after = drawn(cached);

        Label fresh;
        c.setUp(fresh);
        if (c.change)
            c.change(fresh);
        // The fresh label only ever has the final size: where the cached one went from 200 to 90
        // wide, this one starts at 90.
        fresh.resize(c.resized.isEmpty() ? c.size : c.resized);
        fresh.show();
        EXPECT_EQ(after, drawn(fresh));
        // No row draws at a width of 100, so a measurement kept for the drawn width would show up
        // here.
        EXPECT_EQ(cached.sizeThatFits(QSize(100, 0)), fresh.sizeThatFits(QSize(100, 0)));
        EXPECT_EQ(cached.fontScaleToFit(), fresh.fontScaleToFit());
        // Guards the table itself: a change that alters no pixel would let a stale picture pass
        // the comparison above. Images of different sizes are unequal anyway, so only rows that
        // keep their size are checked.
        if (before.size() == after.size())
            EXPECT_NE(before, after) << "the change shows";
    }
}
