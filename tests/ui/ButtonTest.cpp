/*
 * Checks the gradient button, its black variant, the touch handler helper, two ways of placing an
 * image beside a title, and solid-colour images. Styling is checked through state getters and
 * through pixels grabbed from the widgets. The inset tests compare exact margins, worked out from
 * image size, title size and spacing.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/QVBlackGradientButton.h"
#include "ui/QVGradientButton.h"
#include "ui/UIButtonKXEdgeInsets.h"
#include "ui/UIButtonQVBlock.h"
#include "ui/UIButtonRZAdd.h"
#include "ui/UIImageRZAdd.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QColor pixelAt(QWidget &w, QPoint p)
{
    // The grabbed image is indexed in device pixels, so p equals a widget coordinate only at a
    // device pixel ratio of 1.
    return w.grab().toImage().pixelColor(p);
}

TEST(QVGradientButton, CornersStyledOnceAtFirstRealLayout)
{
    QWidget host;
    host.resize(375, 200);
    host.show();

    QVGradientButton round(&host);
    round.setTitle(QStringLiteral("确定"));
    EXPECT_FALSE(round.isConfigImage());
    round.setFrame(20, 20, 200, 0); // laid out before it has a height: not yet
    EXPECT_FALSE(round.isConfigImage());
    round.setFrame(20, 20, 200, 44);
    EXPECT_TRUE(round.isConfigImage());
    // With no radius set beforehand, the corners are half the height of the first real layout, 44
    // / 2. At the later height of 60 the radius stays at 22 instead of becoming 30.
    EXPECT_DOUBLE_EQ(round.cornerRadius(), 22);
    round.setMCornerRadius(10); // after the first layout: no effect
    round.setFrame(20, 20, 200, 60);
    EXPECT_DOUBLE_EQ(round.cornerRadius(), 22);

    QVGradientButton ten(&host);
    // The radius has to be set before the first frame with a height, because that layout fixes the
    // corners.
    ten.setMCornerRadius(10);
    ten.setFrame(20, 80, 200, 44);
    EXPECT_DOUBLE_EQ(ten.cornerRadius(), 10);
    EXPECT_EQ(ten.titleColor(platform::ControlState::Disabled), QColor(Qt::white));
    EXPECT_EQ(ten.titleFont().pixelSize(), 16);
}

TEST(QVGradientButton, StateBackgrounds)
{
    QWidget host;
    host.resize(375, 100);
    host.show();
    QVGradientButton button(&host);
    button.setFrame(0, 0, 200, 44);
    // The point (100, 5) is far from both rounded ends, so it shows the plain background of the
    // current state.
    EXPECT_EQ(pixelAt(button, QPoint(100, 5)), QColor(0x07, 0xC1, 0x60));
    button.setDown(true);
    EXPECT_EQ(pixelAt(button, QPoint(100, 5)), QColor(0x6A, 0xDA, 0xA0));
    // Released before being disabled, so that the grey is read with no pressed state left over.
    button.setDown(false);
    button.setEnabled(false);
    EXPECT_EQ(pixelAt(button, QPoint(100, 5)), QColor(0xDE, 0xDE, 0xDE));
    // The corner itself is not painted (round ends).
    EXPECT_NE(pixelAt(button, QPoint(0, 0)), QColor(0xDE, 0xDE, 0xDE));
}

TEST(QVBlackGradientButton, LeftHalfSolidThenDarkening)
{
    const QPixmap image = QVGradientButton::createImageWithSize(
        QSizeF(100, 10), {QColor(0x3C, 0x3B, 0x40), QColor(0x29, 0x28, 0x2E)}, {0.5, 1.0}, 2);
    const QImage img = image.toImage();
    // The first stop is at 0.5, so x = 10 and x = 49 of 100 still have the first colour. The pixel
    // at x = 99 is about 0.99 of the way between the stops: red is 60 - 19 * 0.99, which rounds to
    // 41, or 0x29.
    EXPECT_EQ(img.pixelColor(10, 5), QColor(0x3C, 0x3B, 0x40));
    EXPECT_EQ(img.pixelColor(49, 5), QColor(0x3C, 0x3B, 0x40));
    EXPECT_EQ(img.pixelColor(99, 5).red(), 0x29);
    const QImage vertical =
        QVGradientButton::createImageWithSize(QSizeF(10, 100), {Qt::white, Qt::black}, {0, 1}, 1).toImage();
    // With 1 as the last argument the colours run from top to bottom, where 2 above ran from left
    // to right.
    EXPECT_GT(vertical.pixelColor(5, 5).red(), vertical.pixelColor(5, 95).red());

    QWidget host;
    host.resize(200, 100);
    host.show();
    QVBlackGradientButton dark(&host);
    dark.setFrame(0, 0, 100, 44);
    EXPECT_TRUE(dark.isConfigImage());
    // Near mid-height a rounded end takes almost nothing off the left edge, so x = 10 is inside
    // the painted, solid half.
    EXPECT_EQ(pixelAt(dark, QPoint(10, 20)), QColor(0x3C, 0x3B, 0x40));
}

TEST(ButtonBlocks, SecondHandlerReplacesTheFirstAndGetsTheButton)
{
    QWidget host;
    host.resize(200, 100);
    host.show();
    platform::Button button(&host);
    button.setFrame(0, 0, 100, 40);
    int first = 0, second = 0;
    platform::Button *tapped = nullptr;
    QVBlock::qv_addEventHandler(
        &button, [&](platform::Button *) { ++first; }, QVBlock::ControlEventTouchUpInside);
    QVBlock::qv_addEventHandler(
        &button,
        [&](platform::Button *b) {
            ++second;
            tapped = b;
        },
        QVBlock::ControlEventTouchUpInside);
    // With no position given, the click lands in the centre of the button and sends both press and
    // release.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1); // wired once for the event, however often it is added
    EXPECT_EQ(tapped, &button);
}

TEST(ButtonEdgeInsets, ImageAboveTitleAndTitleOnly)
{
    platform::Button button;
    button.setImage(platform::Image::withColor(Qt::red, QSizeF(20, 20)));
    button.setTitle(QStringLiteral("标题"));
    // The bounds of 1e7 leave the title unconstrained, so this is its natural size, the th and tw
    // of the formula below.
    const QSizeF title =
        KXEdgeInsets::sizeForText(QStringLiteral("标题"), button.titleFont(), QSizeF(1e7, 1e7),
                                  KXEdgeInsets::titleLineBreakMode(&button));
    KXEdgeInsets::setImagePositionWithType(&button, KXImagePositionTop, 6);
    // top, left, bottom, right = 0, -iw, -(ih + s), 0 and -(th + s), 0, 0, -tw
    EXPECT_EQ(button.titleEdgeInsets(), QMarginsF(-20, 0, 0, -26));
    EXPECT_EQ(button.imageEdgeInsets(), QMarginsF(0, -(title.height() + 6), -title.width(), 0));

    platform::Button plain;
    plain.setTitle(QStringLiteral("标题"));
    KXEdgeInsets::setImagePositionWithType(&plain, KXImagePositionLeft, 8);
    // Without an image only the spacing of 8 is left, as the title's left inset.
    EXPECT_EQ(plain.titleEdgeInsets(), QMarginsF(8, 0, 0, 0));
    KXEdgeInsets::setImagePositionWithType(&plain, 9, 8); // outside 0..3: unchanged
    EXPECT_EQ(plain.titleEdgeInsets(), QMarginsF(8, 0, 0, 0));
    // A null text measures as zero even with no font and an empty bounding size.
    EXPECT_EQ(KXEdgeInsets::sizeForText(QString(), std::nullopt, QSizeF(), LineBreakByWordWrapping),
              QSizeF(0, 0));
}

TEST(ButtonEdgeInsets, OlderPlacementWidensContent)
{
    platform::Button button;
    button.setImage(platform::Image::withColor(Qt::red, QSizeF(20, 20)));
    button.setTitle(QStringLiteral("标签"));
    RZAdd::setImagePosition(&button, 0, 10);
    // The spacing of 10 is split in two: the image moves 5 to the left and the title 5 to the
    // right. The content insets then add 5 on each side, so the button makes room for the wider
    // pair.
    EXPECT_EQ(button.imageEdgeInsets(), QMarginsF(-5, 0, 5, 0));
    EXPECT_EQ(button.titleEdgeInsets(), QMarginsF(5, 0, -5, 0));
    EXPECT_EQ(button.contentEdgeInsets(), QMarginsF(5, 0, 5, 0));
}

TEST(ImageWithColor, SizeScaleAndAlpha)
{
    // An empty size or an invalid colour gives a null pixmap instead of a blank one.
    EXPECT_TRUE(RZAdd::imageWithColor(Qt::red, QSizeF(0, 10)).isNull());
    EXPECT_TRUE(RZAdd::imageWithColor(QColor(), QSizeF(10, 10)).isNull());
    const QPixmap half = RZAdd::imageWithColor(QColor(255, 0, 0, 128), QSizeF(4, 2));
    EXPECT_EQ(platform::Image::pointSize(half), QSizeF(4, 2));
    // The colour's alpha survives in the pixels, so the fill is not flattened onto an opaque
    // background.
    EXPECT_EQ(half.toImage().pixelColor(0, 0).alpha(), 128);
    EXPECT_EQ(platform::Image::pointSize(RZAdd::imageWithColor(Qt::blue)), QSizeF(1, 1));
}

} // namespace
