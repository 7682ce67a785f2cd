/*
 * Checks how colour texts and packed numbers become QColor values, which values the theme palette
 * yields, and how a font is looked up by family name. Both text parsers are driven from tables of
 * HexCase rows, and expectColor compares a result with its row. The parsers answer a text they
 * cannot use differently: RZAdd gives an invalid colour, XXKit a valid but fully transparent
 * black. The font test depends on which families the machine has installed.
 */
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIColorXXKit.h"
#include "ui/UIFontCustomFont.h"

#include <QFontInfo>
#include <gtest/gtest.h>

namespace {

// One row of a parser table. The channels run from 0 to 255 and are compared only when valid is
// true, so the zeros in an invalid row are fillers.
struct HexCase {
    const char *text;
    bool valid;
    int r, g, b, a;
};

void expectColor(const QColor &c, const HexCase &hc)
{
    // The callers loop over many rows, so the text is put into the failure message to tell which
    // row failed.
    SCOPED_TRACE(hc.text);
    // A failed ASSERT leaves only this helper; the caller's loop goes on with the next row.
    ASSERT_EQ(c.isValid(), hc.valid);
    if (!hc.valid)
        return;
    EXPECT_EQ(c.red(), hc.r);
    EXPECT_EQ(c.green(), hc.g);
    EXPECT_EQ(c.blue(), hc.b);
    EXPECT_EQ(c.alpha(), hc.a);
}

TEST(ThemeColors, HexStringTable)
{
    // After trimming and dropping one prefix, 3, 4, 6 or 8 characters are accepted. "#07C16080"
    // splits into 07, C1, 60 and 80, which gives 7, 193, 96 and alpha 128; without a fourth part
    // alpha is 255.
    const HexCase cases[] = {
        {"07C160", true, 7, 193, 96, 255},
        {"#07C160", true, 7, 193, 96, 255},
        {"0x07c160", true, 7, 193, 96, 255},
        {" #07c160\n", true, 7, 193, 96, 255},
        {"#07C16080", true, 7, 193, 96, 128},
        {"#8007C160", true, 0x80, 0x07, 0xC1, 0x60}, // a leading pair is never alpha
        {"FFF", true, 15, 15, 15, 255},              // one digit is its own value, not doubled
        {"FFFF", true, 15, 15, 15, 15},
        {"0Xabc", true, 10, 11, 12, 255},
        {"#1G2H3I", true, 1, 2, 3, 255}, // a component reads up to its first non-digit
        {"GG0000", true, 0, 0, 0, 255},
        {"", false, 0, 0, 0, 0},
        {"#", false, 0, 0, 0, 0},
        {"12", false, 0, 0, 0, 0},
        {"12345", false, 0, 0, 0, 0},
        {"1234567", false, 0, 0, 0, 0},
        {"123456789", false, 0, 0, 0, 0},
        {"##07C160", false, 0, 0, 0, 0}, // one prefix dropped, 7 left
        {"0X#07C160", false, 0, 0, 0, 0},
    };
    for (const HexCase &hc : cases)
        expectColor(RZAdd::colorWithHexString(QString::fromUtf8(hc.text)), hc);
    // A null string is a separate case from the "" row, which fromUtf8 turns into an empty but
    // non-null string.
    EXPECT_FALSE(RZAdd::colorWithHexString(QString()).isValid());
}

TEST(ThemeColors, HexStringWithAlphaTable)
{
    // Alpha comes from the 0.6 passed below: 0.6 * 255 = 153. Six digits are required here, so
    // "#FFF", accepted by the other parser, gives alpha 0 and still counts as a valid colour.
    const HexCase cases[] = {
        {"#000000", true, 0, 0, 0, 153},
        {"0X#FF0000", true, 255, 0, 0, 153}, // both prefixes dropped
        {" 0xff5a00 ", true, 255, 0x5A, 0, 153},
        {"#FFF", true, 0, 0, 0, 0}, // clear
        {"12345", true, 0, 0, 0, 0},
        {"#07C16080", true, 0, 0, 0, 0}, // 8 after the "#"
        {"#G70000", true, 0, 0, 0, 153},
    };
    for (const HexCase &hc : cases)
        expectColor(XXKit::colorWithHexString(QString::fromUtf8(hc.text), 0.6), hc);
}

TEST(ThemeColors, PackedAndDerivedColours)
{
    // The set top byte must not leak into the result: alpha comes from the argument, 0.5 * 255 =
    // 127.5, rounded up to 128.
    const QColor dim = XXKit::colorWithHex(0xFF000000u | 0x102030u, 0.5f);
    EXPECT_EQ(dim.red(), 0x10);
    EXPECT_EQ(dim.green(), 0x20);
    EXPECT_EQ(dim.blue(), 0x30);
    EXPECT_EQ(dim.alpha(), 128);
    // With no alpha argument the colour is opaque, like the three-channel QColor it is compared
    // with.
    EXPECT_EQ(XXKit::colorWithHex(0x07C160u), QColor(7, 193, 96));

    // Compared through rgba() because QColor stores 16 bits a channel, so an alpha set from a
    // fraction may differ from 128 there and still be 128 in eight bits.
    EXPECT_EQ(XXKit::colorWithColor(Qt::white, 0.5f).rgba(), QColor(255, 255, 255, 128).rgba());
    EXPECT_EQ(XXKit::colorWithColor(Qt::black, 0.5f).rgba(), QColor(0, 0, 0, 128).rgba());
    EXPECT_EQ(XXKit::colorWithColor(QColor(7, 193, 96), 0.25f).rgba(), QColor(7, 193, 96, 64).rgba());

    // The arguments are the text, a start index and a length. A single digit F becomes FF, 255 /
    // 255 = 1.0, unlike the table above where F alone is 15.
    EXPECT_DOUBLE_EQ(XXKit::colorComponentFrom("F0C", 0, 1), 1.0); // doubled: FF
    EXPECT_DOUBLE_EQ(XXKit::colorComponentFrom("07C160", 2, 2), 193.0 / 255.0);
    // Two digits from index 1 would need index 2, but "07" ends at index 1, so the answer is 0.
    EXPECT_DOUBLE_EQ(XXKit::colorComponentFrom("07", 1, 2), 0.0); // past the end

    // The colour is random, so the bound on red and the full opacity are checked on twenty draws.
    for (int i = 0; i < 20; ++i) {
        const QColor c = XXKit::randomColor();
        EXPECT_LE(c.red(), 254);
        EXPECT_EQ(c.alpha(), 255);
    }
}

TEST(ThemeColors, PaletteIsParsedFromItsTexts)
{
    const struct {
        const char *name;
        QColor (*colour)();
        QRgb rgb;
    } palette[] = {
        {"commonBackgroundColor", Theme::commonBackgroundColor, 0xF6F6F6},
        {"navBottomLineColor", Theme::navBottomLineColor, 0xE5E5E5},
        {"chatTopBackgroundColor", Theme::chatTopBackgroundColor, 0xEDEDED},
        {"chatBackgroundColor", Theme::chatBackgroundColor, 0xF6F6F6},
        {"tableViewSeparatorColor", Theme::tableViewSeparatorColor, 0xEAEAEA},
        {"badgeBackgroundColor", Theme::badgeBackgroundColor, 0xEB4D3C},
        {"buttonNormalBackgroundColor", Theme::buttonNormalBackgroundColor, 0x07C160},
        {"buttonHighlightedBackgroundColor", Theme::buttonHighlightedBackgroundColor, 0x6ADAA0},
        {"buttonGrayNormalBackgroundColor", Theme::buttonGrayNormalBackgroundColor, 0xF5F5F5},
        {"buttonGrayHighlightedBackgroundColor", Theme::buttonGrayHighlightedBackgroundColor, 0xF0F0F0},
        {"buttonDisableBackgroundColor", Theme::buttonDisableBackgroundColor, 0xDEDEDE},
        {"redPointColor", Theme::redPointColor, 0xFA5151},
        {"layerBorderColor", Theme::layerBorderColor, 0xEEEEEE},
        {"textYellowColor", Theme::textYellowColor, 0xFFAA24},
        {"textDarkYellowColor", Theme::textDarkYellowColor, 0xFF8A00},
        {"textBlackColor", Theme::textBlackColor, 0x1C1919},
        {"textDarkGrayColor", Theme::textDarkGrayColor, 0x545454},
        {"textLightGrayColor", Theme::textLightGrayColor, 0x8C8C8C},
        {"textPlaceholderColor", Theme::textPlaceholderColor, 0xB8B8B8},
        {"textRedColor", Theme::textRedColor, 0xFF4343},
        {"textGreenColor", Theme::textGreenColor, 0x07C160},
        {"textDarkGreenColor", Theme::textDarkGreenColor, 0x01A750},
        {"textOrangeColor", Theme::textOrangeColor, 0xFF9F1F},
        {"textLinkColor", Theme::textLinkColor, 0x0066CC},
    };
    for (const auto &p : palette) {
        const QColor c = p.colour();
        // Checked apart from the value because an invalid QColor reads as opaque black, which
        // would hide that the text failed to parse.
        EXPECT_TRUE(c.isValid()) << p.name;
        // The table's numbers have an empty alpha byte, so an opaque value is rebuilt from their
        // three channels before comparing.
        EXPECT_EQ(c.rgba(), qRgba(qRed(p.rgb), qGreen(p.rgb), qBlue(p.rgb), 255)) << p.name;
    }
}

TEST(ThemeFonts, BrandFontsAnswerNoFontWhenAbsent)
{
    // Holds only on a machine without these families. The lookup must answer an empty optional and
    // not a substitute font.
    EXPECT_FALSE(CustomFont::kvBoldOfSize(16).has_value());
    EXPECT_FALSE(CustomFont::kvRegularOfSize(16).has_value());
    EXPECT_FALSE(CustomFont::kvLightOfSize(12).has_value());
    EXPECT_EQ(CustomFont::kBoldFontName, QStringLiteral("Keltor-Blod-Bold"));

    // The same lookup finds an installed family at exactly the asked size.
    const auto cjk = CustomFont::fontWithName(QStringLiteral("Noto Sans CJK SC"), 16);
    // The lines below dereference the optional, so the test stops here when the family is not
    // installed.
    ASSERT_TRUE(cjk.has_value());
    EXPECT_EQ(cjk->pixelSize(), 16);
    // QFontInfo tells which font Qt really matched; the QFont itself would only repeat the
    // requested name.
    EXPECT_EQ(QFontInfo(*cjk).family(), QStringLiteral("Noto Sans CJK SC"));
}

} // namespace
