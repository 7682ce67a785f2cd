/*
 * Exercises alerts, styled text, pictures, text input, gestures, timed animations and label
 * shrinking through their public calls and simulated input. Time-dependent checks advance the test
 * clock rather than wait, while presentation and picture loading are given the chance to finish by
 * pumping events. Picture tests write their files into the loader's own disk cache first, so the
 * loads need no server. The animation switch is global, so the test that changes it turns it off
 * again at the end.
 */
#include "platform/Animations.h"
#include "platform/Clock.h"
#include "platform/Sandbox.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/Ui.h"

#include <QBuffer>
#include <QInputMethodEvent>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Checks the order of events when a button is tapped, and the difference between the two styles: a
// tap on the background leaves an alert up but closes an action sheet.
TEST(AlertControllerTest, ActionDismissesThenRunsItsHandlerAndTheBackgroundTapIsOptional)
{
    Window window;
    auto *root = new ViewController;
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    QStringList log;
    // The message contains markup on purpose: it must appear as typed, which the plain text format
    // checked below ensures.
    auto *alert = AlertController::alertControllerWithTitle(
        QStringLiteral("提示"), QStringLiteral("<b>不是标记</b>"), AlertController::Style::Alert);
    alert->addAction(AlertAction::actionWithTitle(QStringLiteral("取消"), AlertAction::Style::Cancel,
                                                  [&](AlertAction *) { log << "cancel"; }));
    alert->addAction(AlertAction::actionWithTitle(
        QStringLiteral("去设置"), AlertAction::Style::Default, [&](AlertAction *a) {
            // Records what the root still presents at the moment the handler runs. "gone" shows
            // that the alert was dismissed first, so a handler can present something else straight
            // away.
            log << a->title() << (root->presentedViewController() ? "still shown" : "gone");
        }));
    EXPECT_EQ(alert->modalPresentationStyle(), ModalPresentationStyle::Custom);
    root->presentViewController(alert, true);
    vesmar::test::pumpEvents();
    EXPECT_TRUE(root->view()->isVisible()) << "an alert leaves the screen below visible";
    auto *message = vesmar::test::findByName<Label>(&window, "alertMessage");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->panel()->width(), 270);
    vesmar::test::saveScreenshot(&window, "platform_alert");

    // The background of an alert does not dismiss; the second button does.
    vesmar::test::tapByName(&window, "alertBackdrop");
    vesmar::test::pumpEvents();
    EXPECT_EQ(root->presentedViewController(), alert);
    // Button names count actions in the order they were added from 0, so this is the second one,
    // not the cancel action. ASSERT makes sure the button was found and tapped before the log is
    // judged.
    ASSERT_TRUE(vesmar::test::tapByName(&window, "alertAction1"));
    vesmar::test::pumpEvents();
    EXPECT_EQ(log, (QStringList{QStringLiteral("去设置"), "gone"}));

    // An action sheet's background dismisses without running any action.
    auto *sheet = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    sheet->addAction(AlertAction::actionWithTitle(QStringLiteral("拍照"), AlertAction::Style::Default));
    sheet->addAction(AlertAction::actionWithTitle(QStringLiteral("取消"), AlertAction::Style::Cancel,
                                                  [&](AlertAction *) { log << "cancel"; }));
    root->presentViewController(sheet, false);
    vesmar::test::pumpEvents();
    QTest::mouseClick(sheet->view(), Qt::LeftButton, {}, QPoint(100, 100));
    vesmar::test::pumpEvents();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The two entries are still those of the alert. A third would mean that the background tap had
    // run the sheet's cancel handler.
    EXPECT_EQ(log.size(), 2);
}

// A sheet shows a header row only when it has a text for it.
TEST(AlertControllerTest, ASheetWithoutTitleOrMessageStartsWithItsFirstAction)
{
    Window window;
    auto *root = new ViewController;
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    // Either text on its own is enough for a header row; only when both are empty does the row
    // disappear.
    const struct {
        const char *title, *message;
        bool header;
    } cases[] = {{"", "", false}, {"选择图片", "", true}, {"", "最多三张", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.title) + "/" + c.message);
        auto *sheet = new AlertController(QString::fromUtf8(c.title), QString::fromUtf8(c.message),
                                          AlertController::Style::ActionSheet);
        sheet->addAction(AlertAction::actionWithTitle(QStringLiteral("拍照"), AlertAction::Style::Default));
        sheet->addAction(
            AlertAction::actionWithTitle(QStringLiteral("从手机相册选择"), AlertAction::Style::Default));
        sheet->addAction(AlertAction::actionWithTitle(QStringLiteral("取消"), AlertAction::Style::Cancel));
        root->presentViewController(sheet, false);
        vesmar::test::pumpEvents();
        // The search starts at this sheet's panel, because buttons of earlier rounds carry the
        // same names.
        auto *first = vesmar::test::findByName<Button>(sheet->panel(), "alertAction0");
        auto *second = vesmar::test::findByName<Button>(sheet->panel(), "alertAction1");
        ASSERT_TRUE(first && second);
        if (c.header) {
            EXPECT_GT(first->y(), 20);
        } else {
            EXPECT_EQ(first->y(), 0) << "no empty row above the first action";
            // Two action rows with 1 point between them fill the panel exactly. The cancel action,
            // though added like the others, is not counted in this height.
            EXPECT_EQ(sheet->panel()->height(), first->height() + 1 + second->height());
            vesmar::test::saveScreenshot(&window, "platform_sheet_without_title");
        }
        // Dismissed before the next round, so that the root is free to present the next sheet.
        root->dismissViewController(false);
        vesmar::test::pumpEvents();
    }
}

// The controller takes ownership of the header. Both cases must end with exactly one deletion,
// whether or not a parent widget holds the header by then.
TEST(AlertControllerTest, CustomHeaderGoesWithTheControllerShownOrNot)
{
    // Never shown: the header never got a widget parent.
    QPointer<QWidget> unshown(new View);
    auto *alert = new AlertController(QString(), QString(), AlertController::Style::Alert);
    alert->setCustomHeaderView(unshown);
    // A header without a parent is not deleted by Qt, so the controller has to do it.
    delete alert;
    EXPECT_TRUE(unshown.isNull());

    // Shown: the panel holds it, and it goes once, with the view.
    QPointer<QWidget> shown(new View);
    alert = new AlertController(QString(), QString(), AlertController::Style::Alert);
    alert->setCustomHeaderView(shown);
    EXPECT_EQ(shown->parentWidget(), alert->panel());
    // Here the panel is the parent and Qt deletes the header along with it; a second delete by the
    // controller would hit freed memory.
    delete alert;
    EXPECT_TRUE(shown.isNull());
}

TEST(AttributedStringTest, EveryRunIsEscapedAndRangesSplitRuns)
{
    AttributedString s(QStringLiteral("<img src=x>"), {});
    // The link contains a quote and a closing bracket, which would end the attribute and open a
    // script tag if they were written into the HTML unescaped.
    s.append(QStringLiteral(" & 场馆"),
             {.color = QColor(Qt::red), .link = QStringLiteral("vesmar://x\"><script>")});
    // The range starts inside the first run and its other end also falls inside a run, so the two
    // runs become four. The text itself does not change.
    s.addAttributes({.underline = true}, 3, 10);
    EXPECT_EQ(s.string(), QStringLiteral("<img src=x> & 场馆"));
    EXPECT_EQ(s.runs().size(), 4);
    const QString html = s.toHtml(QFont(), Qt::black);
    EXPECT_FALSE(html.contains("<img"));
    EXPECT_FALSE(html.contains("<script>"));
    // The split after three characters leaves "<im" as a run of its own, so the search is for its
    // escaped form and not for the whole "&lt;img".
    EXPECT_TRUE(html.contains("&lt;im"));

    Label label;
    label.setAttributedText(s);
    // The label reports the plain characters, not the HTML made from them. Setting plain text
    // afterwards must also leave rich text mode, or "<b>" would be taken as a tag.
    EXPECT_EQ(label.text(), s.string());
    label.setText(QStringLiteral("<b>x</b>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);

    // A button title is shown as given and makes no keyboard shortcut of its "&".
    Button button;
    // Qt reads "&B" in a button text as a mnemonic: it would hide the "&" and create a shortcut.
    // The title must come back unchanged, with no shortcut set.
    button.setTitle(QStringLiteral("R&B 球馆"));
    EXPECT_EQ(button.title(ControlState::Normal), QStringLiteral("R&B 球馆"));
    EXPECT_TRUE(button.shortcut().isEmpty());
}

TEST(ImageViewTest, MissingNameShowsThePlaceholderAndOnlyWebAddressesLoad)
{
    ImageView known(QStringLiteral("icon_nav_back"));
    EXPECT_FALSE(known.isShowingMissingPlaceholder());
    // An invalid QSize sets no limit, so the answer is the picture's natural size.
    EXPECT_EQ(known.sizeThatFits(QSize()), QSize(24, 24));
    ImageView missing(QStringLiteral("icon_not_drawn_yet"));
    EXPECT_TRUE(missing.isShowingMissingPlaceholder());
    missing.resize(40, 40);
    const QImage drawn = missing.grab().toImage();
    // Compares the centre of the 40 x 40 view with a point above it; equal colours would mean that
    // no cross can be seen there.
    EXPECT_NE(drawn.pixelColor(20, 5), drawn.pixelColor(20, 20)) << "a visible cross";

    int answers = 0;
    for (const char *url :
         {"file:///etc/passwd", "ftp://example.com/a.png", "javascript:alert(1)", "http:///nohost.png"}) {
        // Three addresses have a scheme that is not loaded, and the fourth is http without a host.
        // The callback still runs for each, with a null image, so a caller is not left waiting.
        ImageLoader::shared().load(QUrl(QString::fromLatin1(url)), nullptr,
                                   [&](const ImageLoader::Result &r) {
                                       ++answers;
                                       EXPECT_TRUE(r.image.isNull());
                                   });
    }
    // No events are pumped before this count, so the refusals must arrive inside load() itself.
    EXPECT_EQ(answers, 4) << "refused at once";
}

// A green picture of that size in the loader's disk cache for url, as if loaded before.
bool cacheGreenPicture(const QUrl &url, const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    picture.save(&buf, "PNG");
    // The loader supplies the file path for the address, so a later load looks in the same place.
    // False means that the folder or the file could not be written, which callers assert on.
    return Sandbox::ensureDir(ImageLoader::shared().diskCachePath()) &&
           Sandbox::writeFile(ImageLoader::shared().diskCacheFile(url), png);
}

// A cell configured again gives its views what they show: that changes nothing, and any
// other picture after it still shows.
TEST(ImageViewTest, ThePictureGivenAgainStaysAndAnyOtherStillShows)
{
    const QString backName = QStringLiteral("icon_nav_back");
    const QPixmap back = Image::named(backName);
    const QUrl url(QStringLiteral("http://127.0.0.1:9/again.png"));
    ASSERT_TRUE(cacheGreenPicture(url, QSize(8, 8)));
    const QUrl refused(QStringLiteral("ftp://127.0.0.1/again.png"));

    ImageView view;
    // What the view must hold after a step: the named icon, the green cached picture, or no
    // picture.
    enum class Shows { Back, Loaded, Nothing };
    struct Step {
        const char *what;
        std::function<void()> set;
        Shows shows;
        QString name;
    };
    // All steps act on one view, so each starts from what the last one left, and their order
    // matters. Giving the same pixmap without its name keeps the picture but clears the name. A
    // placeholder passed with an address already on show is ignored, while with a refused address
    // it becomes the picture and its name is reported. A refused address without a placeholder
    // empties the view.
    const Step steps[] = {
        {"a name", [&] { view.setImageNamed(backName); }, Shows::Back, backName},
        {"the same picture without its name", [&] { view.setImage(back); }, Shows::Back, QString()},
        {"the name again", [&] { view.setImageNamed(backName); }, Shows::Back, backName},
        {"an address", [&] { view.setImageWithURL(url); }, Shows::Loaded, QString()},
        {"the address again", [&] { view.setImageWithURL(url, backName); }, Shows::Loaded, QString()},
        {"a refused address", [&] { view.setImageWithURL(refused, backName); }, Shows::Back, backName},
        {"the refused address again", [&] { view.setImageWithURL(refused); }, Shows::Nothing, QString()},
        {"the first address again", [&] { view.setImageWithURL(url); }, Shows::Loaded, QString()},
        {"no picture", [&] { view.setImage(QPixmap()); }, Shows::Nothing, QString()},
        {"the address after it", [&] { view.setImageWithURL(url); }, Shows::Loaded, QString()},
        {"the address after a cancel",
         [&] {
             // Cancelling must not leave the view believing that this address is already taken
             // care of; setting it again still has to end with the picture.
             view.cancelCurrentImageLoad();
             view.setImageWithURL(url);
         },
         Shows::Loaded, QString()},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.set();
        switch (step.shows) {
        case Shows::Back:
            // Equal cache keys mean that the view holds the very same pixmap data, not a copy
            // drawn again to look alike.
            EXPECT_EQ(view.image().cacheKey(), back.cacheKey());
            break;
        case Shows::Loaded:
            // The picture may arrive later, so the view is polled. The centre pixel of the 8 x 8
            // picture tells the loaded green one from an icon still showing.
            EXPECT_TRUE(vesmar::test::pumpUntil([&view] {
                return !view.image().isNull() && view.image().toImage().pixelColor(4, 4) == Qt::green;
            }));
            break;
        case Shows::Nothing:
            EXPECT_TRUE(view.image().isNull());
            break;
        }
        EXPECT_EQ(view.imageName(), step.name);
    }
}

TEST(ImageTest, DrawnRendersADrawingAtTheShownSizeAndAPictureAsNamed)
{
    // The guide's drawing is 375 x 812 points; shown in 100 x 200 at 3x it is 300 x 600 pixels.
    const QPixmap guide = Image::drawn(QStringLiteral("icon_launch_guide_01"), QSizeF(100, 200), 3);
    EXPECT_EQ(guide.size(), QSize(300, 600));
    EXPECT_EQ(guide.devicePixelRatio(), 3);
    // The pixmap carries its ratio of 3, so its size in points is 300 / 3 by 600 / 3.
    EXPECT_EQ(Image::pointSize(guide), QSizeF(100, 200));
    EXPECT_NE(guide.toImage().pixelColor(150, 10), QColor(Qt::transparent)) << "drawn, not blank";
    // Not the cached one: that stays at its own size.
    EXPECT_EQ(Image::pointSize(Image::named(QStringLiteral("icon_launch_guide_01"))), QSizeF(375, 812));
    // An unknown name gives a null pixmap here, where an image view would show its placeholder
    // cross.
    EXPECT_TRUE(Image::drawn(QStringLiteral("icon_not_drawn_yet"), QSizeF(10, 10), 2).isNull());
    // The icon exists under its plain name, but a name with path parts is not resolved to it.
    EXPECT_TRUE(Image::drawn(QStringLiteral("../images/icon_nav_back"), QSizeF(10, 10), 2).isNull());
}

TEST(ImageLoaderTest, DiskCacheAnswersWithoutTheNetworkAndBigPicturesAreScaledDown)
{
    const QUrl url(QStringLiteral("http://127.0.0.1:9/pic.png"));
    ASSERT_TRUE(cacheGreenPicture(url, QSize(5000, 100)));
    // Empties the memory cache, so the answer has to come from the file just written.
    ImageLoader::shared().clearMemory();

    QImage got;
    ImageLoader::shared().load(url, nullptr, [&](const ImageLoader::Result &r) { got = r.image; });
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return !got.isNull(); }));
    // The 5000-pixel side is brought down to the limit. The result is also kept in memory, which
    // the next check reads.
    EXPECT_EQ(got.width(), ImageLoader::kMaxDecodedSide);
    EXPECT_FALSE(ImageLoader::shared().cachedImage(url).isNull());
}

// Refuses any replacement that contains a non-digit and otherwise returns no value, which leaves
// the decision to the field. An empty replacement passes the loop, so this delegate does not block
// deletions.
class Digits : public TextFieldDelegate {
public:
    std::optional<bool> shouldChangeCharacters(TextField *, int, int, const QString &r) override
    {
        for (QChar c : r)
            if (!c.isDigit())
                return false;
        return std::nullopt;
    }
};

TEST(TextFieldTest, DelegateRefusalsAndTheLengthLimitApplyAfterComposing)
{
    TextField field;
    Digits digits;
    field.setDelegate(&digits);
    field.setMaxLength(4);
    field.setKeyboardType(KeyboardType::NumberPad);
    int changes = 0;
    field.editingChanged = [&](TextField *) { ++changes; };
    field.show();
    EXPECT_TRUE(field.becomeFirstResponder());
    EXPECT_TRUE(field.isFirstResponder());
    QTest::keyClicks(&field, "12a345");
    // "a" is refused by the delegate and "5" by the limit of four. Neither key changes the text,
    // so editingChanged fires four times for six keys.
    EXPECT_EQ(field.text(), "1234");
    EXPECT_EQ(changes, 4);

    // Composing text is not counted until committed.
    field.setText(QString());
    // The letters being composed would fail the digit rule, yet they are neither refused nor part
    // of text(). The rules meet only the committed string: "12" passes both the delegate and the
    // limit.
    QInputMethodEvent composing(QStringLiteral("zu"), {});
    QCoreApplication::sendEvent(&field, &composing);
    EXPECT_TRUE(field.isComposing());
    EXPECT_EQ(field.text(), QString());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("12"));
    QCoreApplication::sendEvent(&field, &commit);
    EXPECT_FALSE(field.isComposing());
    EXPECT_EQ(field.text(), "12");
    field.resignFirstResponder();
    EXPECT_FALSE(field.isFirstResponder());
}

// Puts three recognizers on one view and checks that each gesture reaches the right one. The tap
// count runs through the whole test, so the last check also shows that the long press was not
// taken for a tap.
TEST(GestureTest, TapLongPressAndPanOnAView)
{
    View view;
    view.resize(200, 200);
    view.show();
    int taps = 0;
    QList<GestureRecognizer::State> press, pan;
    new TapGestureRecognizer(&view, [&](GestureRecognizer *) { ++taps; });
    auto *longPress =
        new LongPressGestureRecognizer(&view, [&](GestureRecognizer *g) { press << g->state(); });
    QPointF moved;
    new PanGestureRecognizer(&view, [&](GestureRecognizer *g) {
        pan << g->state();
        // Overwritten on each callback, so after the drag it holds the final translation. The cast
        // is valid because this handler is given to a pan recognizer only.
        moved = static_cast<PanGestureRecognizer *>(g)->translation();
    });
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(press.isEmpty()) << "released before the press duration";

    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 50));
    // Advancing by exactly the minimum duration is enough to begin the press; the release then
    // ends it.
    Clock::advance(longPress->minimumPressDuration());
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(press, (QList<GestureRecognizer::State>{GestureRecognizer::State::Began,
                                                      GestureRecognizer::State::Ended}));

    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(&view, QPoint(60, 50));
    QTest::mouseMove(&view, QPoint(90, 70));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(90, 70));
    // Only the first and last states are fixed; the number of changes in between is left open.
    EXPECT_EQ(pan.first(), GestureRecognizer::State::Began);
    EXPECT_EQ(pan.last(), GestureRecognizer::State::Ended);
    // Measured from the press at (50, 50) to (90, 70), not from the point where the drag was
    // recognized.
    EXPECT_EQ(moved, QPointF(40, 20));
    EXPECT_EQ(taps, 1) << "a drag is no tap";
}

// With animations on, completions come in order of duration: 0.1, 0.2, then 0.3 seconds. With them
// off, each call finishes before the next one starts, so the order is that of the calls.
TEST(AnimatorTest, CompletionsRunInOrderWithAnimationsOnAndOff)
{
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        Animations::setEnabled(on);
        QObject context;
        QStringList log;
        Animator::animate(0.3, &context, nullptr, [&] { log << "long"; });
        Animator::animate(0.1, &context, nullptr, [&] { log << "short"; });
        Animator::animate(
            0.2, &context,
            [&](double t) {
                // "step end" is expected exactly once and before the completion, so the final
                // value of 1.0 is delivered once, even when animations are off.
                if (t >= 1.0)
                    log << "step end";
            },
            [&] { log << "middle"; });
        // Longer than the longest animation, so one advance finishes all three and must still run
        // them in order of their end times.
        Clock::advance(0.5);
        EXPECT_EQ(log, on ? (QStringList{"short", "step end", "middle", "long"})
                          : (QStringList{"long", "short", "step end", "middle"}));
    }
    Animations::setEnabled(false);
}

} // namespace

TEST(LabelShrinkTest, OneLineTextWiderThanTheLabelIsDrawnSmallerDownToTheFloor)
{
    platform::Label label;
    label.setFont(platform::Font::systemFont(10));
    label.setText(QStringLiteral("免费提供羽毛球"));
    // The width the text wants when nothing limits it; the later sizes are fractions of it, so the
    // expected scales follow directly.
    const int natural = label.sizeThatFits(QSize()).width();
    label.resize(natural / 2, 14);
    EXPECT_DOUBLE_EQ(label.fontScaleToFit(), 1.0) << "off by default: the text is cut";
    label.setAdjustsFontSizeToFitWidth(true);
    // Half the width needs about half the font size. The tolerance allows for integer widths and
    // for glyphs that do not scale evenly.
    EXPECT_NEAR(label.fontScaleToFit(), 0.5, 0.05);
    label.resize(natural / 4, 14);
    // A quarter of the width would need 0.25, but the default minimum of 0.5 stops the shrinking
    // there. Lowering the minimum to 0.2 lets the scale reach about 0.25.
    EXPECT_DOUBLE_EQ(label.fontScaleToFit(), 0.5) << "never below the minimum scale";
    label.setMinimumScaleFactor(0.2);
    EXPECT_NEAR(label.fontScaleToFit(), 0.25, 0.05);
    label.resize(natural + 10, 14);
    EXPECT_DOUBLE_EQ(label.fontScaleToFit(), 1.0) << "text that fits keeps its size";
    // Styled text shrinks as a whole.
    platform::AttributedString s(QStringLiteral("费用 "), {platform::Font::systemFont(13), Qt::gray});
    // The two runs have sizes 13 and 16, and a single factor applies to both, so their proportions
    // hold. At three quarters of the natural width it is about 0.75, above the 0.2 minimum still
    // in force.
    s.append(QStringLiteral("男¥30/人;女¥20/人"), {platform::Font::systemFont(16), Qt::red});
    label.setAttributedText(s);
    label.resize(label.sizeThatFits(QSize()).width() * 3 / 4, 21);
    EXPECT_NEAR(label.fontScaleToFit(), 0.75, 0.05);
    label.show();
    label.grab(); // paints without trouble
}
