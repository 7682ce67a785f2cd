// The picker grid's edit button hands the picked picture to the paint editor and the
// painted picture to the host.
#include "core/util/QVCurrentUser.h"
#include "core/util/QVFileManagerHelper.h"
#include "media/paint/KXPaintControllerView.h"
#include "media/paint/KXPaintMainController.h"
#include "media/paint/KXPaintScrollView.h"
#include "media/paint/KXPaintView.h"
#include "photopicker/QVPhotoPickerManager.h"
#include "photopicker/QVPhotoPickerPreviewVC.h"
#include "platform/ui/Button.h"
#include "tests/media/PaintTestSupport.h"
#include "tests/photopicker/PickerTestSupport.h"

#include <QFileInfo>
#include <QPointer>

namespace {

using ItemPtr = std::shared_ptr<QVPhotoItem>;

// Keeps the items in a list rather than a flag, so a test can tell one delivery from two by its
// size.
class EditingHost : public platform::ViewController, public QVPhotoPickerPicListVCDelegate {
public:
    void photoPickerFinishEditPhoto(const std::shared_ptr<QVEditPhotoItem> &item) override { edited << item; }
    QList<std::shared_ptr<QVEditPhotoItem>> edited;
};

// Answers none of the optional operations.
class PlainHost : public platform::ViewController, public QVPhotoPickerPicListVCDelegate {};

// Gives each test two pictures, a current user and a fresh window. The usual path is openPicker,
// then editSelected or the preview's edit button, then the editor's send or cancel button. The
// helpers settle after each of these steps, because the next controller may not be on top as soon
// as a tap returns.
class PaintHandOff : public picker_test::PhotosTest {
protected:
    void SetUp() override
    {
        PhotosTest::SetUp();
        // The painted picture is expected in this uid's image directory, so it must match the 1001
        // used in the path checks.
        QVCurrentUser::setUid(1001);
        // Both files must exist before load() runs. Their seeds differ, so the colour in the
        // editor shows which of the two it was given.
        picker_test::put(root, QStringLiteral("A.JPG"), picker_test::jpeg(600, 450, 1));
        picker_test::put(root, QStringLiteral("B.JPG"), picker_test::jpeg(600, 450, 2));
        load();
        window = std::make_unique<platform::Window>();
    }
    void TearDown() override
    {
        // The window goes first, while the user and the photo fixture that its controllers work
        // with are still in place.
        window.reset();
        QVCurrentUser::setUid(0);
        PhotosTest::TearDown();
    }
    // Moves the platform clock on by a second before settling, so that work timed to fall within
    // that second is due when the events are handled.
    void settleAll()
    {
        platform::Clock::advance(1.0);
        settle();
    }
    // Presents a picker that allows editing and up to three picks, and returns its host. The host
    // type decides whether the edit operation is answered. Each call overwrites grid and nav, so
    // they refer to the latest picker only.
    template <class Host> Host *openPicker()
    {
        auto *host = new Host;
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        auto config = std::make_shared<QVPhotoPickerConfig>();
        config->setType(0);
        config->setMaxNum(3);
        config->setPhotoCanEdit(true);
        config->setBtnTitle(QStringLiteral("确定"));
        grid = new QVPhotoPickerPicListVC;
        grid->setConfig(config);
        grid->setDelegate(host);
        nav = new platform::NavigationController(grid);
        host->presentViewController(nav, true);
        settleAll();
        // The list may still be empty after settling, and the callers index rows straight away.
        // EXPECT is used because gtest's ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(vesmar::test::pumpUntil([&] { return !grid->allArray().isEmpty(); }));
        settle();
        return host;
    }
    // Picks the given row and opens the editor through the grid's bottom bar. The result is null
    // when no editor came up, so callers assert on it before use.
    KXPaintMainController *editSelected(int row)
    {
        grid->didSelectItem(grid->photoListView(), platform::IndexPath{0, row});
        vesmar::test::pumpEvents();
        grid->bottomBarDidClickEditBtn();
        // Each round lets the image manager's pool finish first, then looks for the editor on top
        // of the stack; it need not be there when the button call returns.
        EXPECT_TRUE(vesmar::test::pumpUntil([&] {
            platform::photos::ImageManager::defaultManager().waitForPool();
            return qobject_cast<KXPaintMainController *>(nav->topViewController()) != nullptr;
        }));
        settleAll();
        return qobject_cast<KXPaintMainController *>(nav->topViewController());
    }
    // The editor opened by the preview's own edit button.
    KXPaintMainController *editFromPreview(platform::NavigationController *stack,
                                           QVPhotoPickerPreviewVC *preview)
    {
        // Checked apart from the tap, so a disabled button is reported as such and not just as an
        // editor that never came. The stack is a parameter because direct mode runs on its own
        // one, not on nav.
        EXPECT_TRUE(preview->bottomView()->editBtn()->isEnabled());
        EXPECT_TRUE(vesmar::test::tap(preview->bottomView()->editBtn()));
        EXPECT_TRUE(vesmar::test::pumpUntil([&] {
            platform::photos::ImageManager::defaultManager().waitForPool();
            return qobject_cast<KXPaintMainController *>(stack->topViewController()) != nullptr;
        }));
        settleAll();
        return qobject_cast<KXPaintMainController *>(stack->topViewController());
    }
    // A horizontal red stroke across the middle, then the send button.
    void paintAndSend(KXPaintMainController *editor)
    {
        // The points pass through (200, 140), which is where showsTheStroke looks for red.
        painttest::dragOn(canvasOf(editor), {{40, 140}, {120, 140}, {200, 140}, {280, 140}, {330, 140}});
        settleAll();
        tapNamed(editor, QStringLiteral("sendBtn"));
        settleAll();
    }
    // Checks one point on the stroke and one 60 points below it. An unreadable file counts as no
    // stroke. The points are scaled from a 375-point-wide canvas: in a PNG 750 pixels wide s is 2,
    // so the pixels are (400, 280) and (400, 400).
    static bool showsTheStroke(const QString &pngPath)
    {
        const QImage png(pngPath, "PNG");
        if (png.isNull())
            return false;
        // The tests choose no colour, so this is the one the editor starts with.
        const QColor red = QColor::fromRgbF(227 / 255.0f, 0, 0);
        const double s = png.width() / 375.0;
        // The second pixel rules out a picture that is red all over. Its wider tolerance makes the
        // check stricter, as even a roughly similar red fails it.
        return painttest::near(png.pixelColor(int(200 * s), int(140 * s)), red, 12) &&
               !painttest::near(png.pixelColor(int(200 * s), int(200 * s)), red, 60);
    }
    // Has to agree with the colour the test JPEGs are filled with: seed 1 gives hue 53 and seed 2
    // gives hue 106.
    static QColor seedColour(int seed) { return QColor::fromHsv((seed * 53) % 360, 160, 220); }
    static KXPaintView *canvasOf(KXPaintMainController *editor)
    {
        return editor->paintControllerView()->paintingScrollView()->paintingView();
    }
    // Finds the button by its name inside the editor's view, so the names used here must match
    // those set there.
    static void tapNamed(KXPaintMainController *editor, const QString &name)
    {
        vesmar::test::tap(vesmar::test::findByName<platform::Button>(editor->paintControllerView(), name));
    }

    std::unique_ptr<platform::Window> window;
    // Null until openPicker runs.
    QVPhotoPickerPicListVC *grid = nullptr;
    platform::NavigationController *nav = nullptr;
};

TEST_F(PaintHandOff, PaintUndoRedoSendGivesTheHostThePaintedPngAndClosesThePicker)
{
    auto *host = openPicker<EditingHost>();
    // A QPointer turns null if the editor is destroyed, which can happen once the picker closes.
    QPointer<KXPaintMainController> editor = editSelected(0);
    ASSERT_TRUE(editor);
    // The picture at full size.
    EXPECT_EQ(editor->editImage().size(), QSize(600, 450));
    KXPaintView *canvas = canvasOf(editor);
    painttest::dragOn(canvas, {{40, 140}, {90, 140}, {150, 140}, {210, 140}, {270, 140}, {330, 140}});
    settleAll();
    tapNamed(editor, QStringLiteral("undoBtn"));
    // One undo is enough to empty the history, so the whole drag counts as a single step.
    EXPECT_FALSE(canvas->canUndo());
    // Brings the stroke back before sending. Without a working redo the red check on the PNG below
    // would fail.
    canvas->redo();
    tapNamed(editor, QStringLiteral("sendBtn"));
    settleAll();

    ASSERT_EQ(host->edited.size(), 1);
    const auto item = host->edited.first();
    EXPECT_TRUE(item->editPath().endsWith(QStringLiteral(".PNG"), Qt::CaseInsensitive));
    // The added slash keeps a sibling folder whose name merely begins the same way from passing.
    EXPECT_TRUE(item->editPath().startsWith(QVFileManagerHelper::imageDirectoryPathWithUid(1001) + "/"));
    const QImage png(item->editPath(), "PNG");
    ASSERT_FALSE(png.isNull());
    const QColor red = QColor::fromRgbF(227 / 255.0f, 0, 0);
    const double s = png.width() / 375.0; // shown 375 wide at the screen's scale
    EXPECT_TRUE(painttest::near(png.pixelColor(int(200 * s), int(140 * s)), red, 12));
    EXPECT_FALSE(painttest::near(png.pixelColor(int(200 * s), int(200 * s)), red, 60));
    // The picker closed.
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(PaintHandOff, CancellingTheEditorReturnsToTheGridWithItsSelection)
{
    openPicker<EditingHost>();
    KXPaintMainController *editor = editSelected(1);
    ASSERT_TRUE(editor);
    tapNamed(editor, QStringLiteral("cancelBtn"));
    settleAll();
    EXPECT_EQ(nav->topViewController(), grid);
    ASSERT_EQ(grid->manager()->selectedArray().size(), 1);
    // Compares the shared pointers, so it must be the very item of the tapped row and not an equal
    // copy.
    EXPECT_EQ(grid->manager()->selectedArray().first(), grid->allArray().value(1));
}

// PlainHost overrides nothing, so closing the picker cannot depend on the host's answer. Nothing
// is painted either: an untouched picture can be sent too.
TEST_F(PaintHandOff, AHostWithoutTheEditOperationStillSeesThePickerClose)
{
    auto *host = openPicker<PlainHost>();
    KXPaintMainController *editor = editSelected(0);
    ASSERT_TRUE(editor);
    tapNamed(editor, QStringLiteral("sendBtn"));
    settleAll();
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(PaintHandOff, FromThePreviewTheEditorTakesThePageOnScreenAndSendingClosesThePicker)
{
    // A host with and one without the edit operation: both see the picker close.
    for (bool answers : {true, false}) {
        // The two branches have different pointer types, so one is cast to the common base and the
        // other converts to it. The second pass replaces the window's root controller with a new
        // host.
        platform::ViewController *host =
            answers ? static_cast<platform::ViewController *>(openPicker<EditingHost>())
                    : openPicker<PlainHost>();
        // B alone is picked; the preview pages through the pick.
        grid->didSelectItem(grid->photoListView(), platform::IndexPath{0, 1});
        vesmar::test::pumpEvents();
        grid->bottomBarView()->didClickPreViewBtn();
        settleAll();
        auto *preview = qobject_cast<QVPhotoPickerPreviewVC *>(nav->topViewController());
        ASSERT_TRUE(preview);
        // value(0) yields null for an empty selection, which the assertion then reports, where
        // first() would be undefined.
        const ItemPtr picked = grid->manager()->selectedArray().value(0);
        ASSERT_TRUE(picked);
        QPointer<KXPaintMainController> editor = editFromPreview(nav, preview);
        ASSERT_TRUE(editor);
        // The page's photo at full size.
        EXPECT_EQ(editor->editImage().size(), QSize(600, 450));
        // The expected colour follows the picked item's own filename, so the check compares the
        // editor with the pick and not with an assumed grid order.
        EXPECT_TRUE(painttest::near(editor->editImage().pixelColor(5, 5),
                                    seedColour(picked->asset()->filename == "A.JPG" ? 1 : 2), 12));
        paintAndSend(editor);

        if (answers) {
            auto *editing = static_cast<EditingHost *>(host);
            ASSERT_EQ(editing->edited.size(), 1); // once: by the grid, not again by the preview
            EXPECT_TRUE(editing->edited.first()->editPath().startsWith(
                QVFileManagerHelper::imageDirectoryPathWithUid(1001) + "/"));
            EXPECT_TRUE(showsTheStroke(editing->edited.first()->editPath()));
        }
        // Prints the flag on failure, to show which of the two passes broke.
        EXPECT_EQ(host->presentedViewController(), nullptr) << answers;
        // The pick itself is untouched: no finishing step ran.
        EXPECT_TRUE(picked->filepath().isEmpty());
    }
}

// Here no grid exists: the test builds the manager and its selection by hand and pushes the
// preview onto a stack of its own, so results can only arrive through the preview's two callbacks.
TEST_F(PaintHandOff, DirectModeHandsTheEditedItemToItsCallbackAndReturnsBelowThePreview)
{
    auto *host = new PlainHost;
    window->setRootViewController(host);
    window->makeKeyAndVisible();
    auto config = std::make_shared<QVPhotoPickerConfig>();
    config->setType(0);
    config->setMaxNum(3);
    config->setPhotoCanEdit(true);
    auto manager = std::make_shared<QVPhotoPickerManager>();
    manager->setConfiguration(config);
    const auto collections = platform::photos::PhotoLibrary::shared().fetchAssetCollections(2, 2);
    ASSERT_FALSE(collections.isEmpty());
    ItemPtr item;
    // Looked up by name, so the order of the library does not matter. If the file is missing, item
    // stays null and the assertion below stops the test.
    for (const auto &asset : collections[0]->assets)
        if (asset->filename == "A.JPG")
            item = QVPhotoItem::photoModelWithPHAsset(asset);
    ASSERT_TRUE(item);
    manager->selectedListAddPhotoModel(item);

    // The root of the stack, which gives the preview something to return to.
    auto *below = new platform::ViewController;
    auto *stack = new platform::NavigationController(below);
    host->presentViewController(stack, false);
    auto *preview = new QVPhotoPickerPreviewVC;
    preview->setManager(manager);
    preview->setModelArray({item});
    // Selects direct mode, in which the two blocks set below take the place of a grid.
    preview->setIsTopPhotoPreview(true);
    QList<std::shared_ptr<QVEditPhotoItem>> edited;
    int sent = 0;
    // Both blocks capture locals by reference, so they must not be called after this test body
    // ends.
    preview->didTopPhotoPreviewSendEditPhotoBlock = [&](const std::shared_ptr<QVEditPhotoItem> &e) {
        edited << e;
    };
    preview->didTopPhotoPreviewSendPhotoBlock = [&](const QList<ItemPtr> &) { ++sent; };
    stack->pushViewController(preview, false);
    settleAll();

    QPointer<KXPaintMainController> editor = editFromPreview(stack, preview);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->editImage().size(), QSize(600, 450));
    EXPECT_TRUE(painttest::near(editor->editImage().pixelColor(5, 5), seedColour(1), 12));
    paintAndSend(editor);

    ASSERT_EQ(edited.size(), 1);
    EXPECT_TRUE(edited.first()->editPath().endsWith(QStringLiteral(".PNG"), Qt::CaseInsensitive));
    EXPECT_TRUE(showsTheStroke(edited.first()->editPath()));
    EXPECT_EQ(sent, 0); // the pick is not sent
    // Back on the host's own screen below the preview; the stack itself stays.
    EXPECT_EQ(stack->topViewController(), below);
    // A size of 1 shows that the editor and the preview have both left the stack, not just the one
    // on top.
    EXPECT_EQ(stack->viewControllers().size(), 1);
    EXPECT_EQ(host->presentedViewController(), stack);
}

} // namespace
