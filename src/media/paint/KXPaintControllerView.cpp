/*
 * Builds the paint editor's page: a scrollable canvas over the picture, a toolbar, a brush menu
 * and a panel of colours and sizes. Menu presses end up as a new brush on the canvas or as a
 * changed colour or width on its present one. Throughout, a disabled button stands for the current
 * choice, so the button states double as the page's state. The canvas reports back through its
 * undo flag, which switches the undo button. Cancel and send only call the blocks set from
 * outside.
 */
#include "media/paint/KXPaintControllerView.h"

#include "media/paint/KXBaseBrust.h"
#include "media/paint/KXPaintBtn.h"
#include "media/paint/KXPaintScrollView.h"
#include "media/paint/KXPaintStyle.h"
#include "media/paint/KXPaintView.h"
#include "platform/Device.h"
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

namespace {

// The three tags run on in menu order because buttons are tagged kUndoTag + i; the name and image
// lists must keep the same order.
constexpr int kUndoTag = 1000;
constexpr int kEraserTag = 1001;
constexpr int kPencilTag = 1002;
// Colour buttons are tagged 100 to 105, and the tag less this base is the index into the colour
// lists.
constexpr int kFirstColorTag = 100;

QColor colorOf255(int r, int g, int b)
{
    // Channels come as 0 to 255 and are handed on as 0 to 1: 227 becomes about 0.89.
    return QColor::fromRgbF(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f);
}

void setStateImages(platform::Button *b, const QString &normal, const QString &high, const QString &disabled)
{
    b->setImageNamed(normal, platform::ControlState::Normal);
    // An empty name leaves the state without an image of its own.
    if (!high.isEmpty())
        b->setImageNamed(high, platform::ControlState::Highlighted);
    if (!disabled.isEmpty())
        b->setImageNamed(disabled, platform::ControlState::Disabled);
}

} // namespace

// The order of the steps counts: the menus read the names and values filled by initData, and the
// first brush needs both the canvas and the chosen colour and size buttons.
KXPaintControllerView::KXPaintControllerView(const QRectF &frame, const QImage &editImage, QWidget *parent)
    : platform::View(parent)
{
    setObjectName(QStringLiteral("paintControllerView"));
    setFrame(frame);
    // The layout below works from this copy and not from the widget's current size.
    m_size = frame.size();
    initData();
    initPaintViewWithEditImage(editImage);
    initBottomMenu();
    setupPaintBrush();
}

KXPaintControllerView::~KXPaintControllerView()
{
    // Before the children go: the canvas clears its flags as it leaves.
    removeObserver();
}

double KXPaintControllerView::bottomInset()
{
    // The extra room applies only to a phone that reports a bottom safe area; elsewhere the menus
    // go right to the lower edge.
    return platform::Device::isPhone() && platform::Screen::safeAreaInsets().bottom() > 0
               ? KXPaintStyle::kFullScreenInset
               : 0;
}

QRectF KXPaintControllerView::brustMenuButtonFrame(int i)
{
    // Spreads three 40 point buttons with 30 at either side. On a 375 point screen the step is
    // 97.5 + 40 = 137.5, so they start at 30, 167.5 and 305, and the last ends 30 short of the
    // edge.
    const double step = (platform::Screen::width() - 120 - 60) * 0.5 + 40;
    return QRectF(30 + step * i, 5, 40, 40);
}

void KXPaintControllerView::initData()
{
    m_brustNormalImages = {QStringLiteral("涂鸦_返回上一步"), QStringLiteral("涂鸦_橡皮"),
                           QStringLiteral("涂鸦_涂鸦默认")};
    m_brustHighImages = {QStringLiteral("涂鸦_返回点击"), QStringLiteral("涂鸦_橡皮点击"),
                         QStringLiteral("涂鸦_涂鸦点击")};
    // These go to the disabled state: the chosen look for eraser and pencil, and the
    // nothing-to-undo look for undo.
    m_brustSelectImages = {QStringLiteral("涂鸦_不可返回"), QStringLiteral("涂鸦_橡皮开启"),
                           QStringLiteral("涂鸦_涂鸦开启")};
    // The names must stay in the order of m_colorValues, since one index picks a button's images,
    // its indicator and its colour.
    const QStringList names = {QStringLiteral("红"), QStringLiteral("绿"), QStringLiteral("黄"),
                               QStringLiteral("蓝"), QStringLiteral("黑"), QStringLiteral("白")};
    for (const QString &n : names) {
        m_colorNormalImages << QStringLiteral("涂鸦_") + n;
        m_colorSelectImages << QStringLiteral("涂鸦_") + n + QStringLiteral("选中");
        m_colorIndicatorImages << QStringLiteral("涂鸦_颜色显示") + n;
    }
    // Image numbers start at 1 but buttons at 0, so button 0 shows tip 1 and paints with width 6.
    for (int i = 1; i <= 6; ++i) {
        m_sizeNormalImages << QStringLiteral("涂鸦_笔尖%1默认").arg(i);
        m_sizeHighImages << QStringLiteral("涂鸦_笔尖%1点击").arg(i);
        m_sizeSelectImages << QStringLiteral("涂鸦_笔尖%1选中").arg(i);
    }
    m_colorValues = {colorOf255(227, 0, 0),    colorOf255(0, 153, 68), colorOf255(255, 241, 0),
                     colorOf255(24, 180, 237), colorOf255(0, 0, 0),    colorOf255(255, 255, 255)};
    m_sizeValues = {6.0f, 9.0f, 12.0f, 15.0f, 18.0f, 21.0f};
}

void KXPaintControllerView::initPaintViewWithEditImage(const QImage &editImage)
{
    const double W = m_size.width(), H = m_size.height();
    m_paintingScrollView = new KXPaintScrollView(QRectF(0, 0, W, H - KXPaintStyle::kCanvasRoom), this);
    addSubview(m_paintingScrollView);
    m_paintingScrollView->setContentImage(editImage);
}

platform::Button *KXPaintControllerView::makeButton(QWidget *parent, const QString &name, const QRectF &frame,
                                                    const QStringList &images)
{
    auto *b = new platform::Button(parent);
    b->setObjectName(name);
    b->setFrame(frame);
    // value() gives an empty string past the end of the list, so a button with two images simply
    // gets no disabled one.
    setStateImages(b, images.value(0), images.value(1), images.value(2));
    return b;
}

void KXPaintControllerView::initBottomMenu()
{
    const double W = m_size.width(), H = m_size.height();
    const double inset = bottomInset();

    m_toolbar = new platform::View(this);
    m_toolbar->setObjectName(QStringLiteral("toolbarView"));
    // The bar grows by the inset so that its colour reaches the bottom edge, while its buttons,
    // placed from its top, stay clear of it.
    m_toolbar->setFrame(
        QRectF(0, H - KXPaintStyle::kToolbarHeight - inset, W, KXPaintStyle::kToolbarHeight + inset));
    m_toolbar->setBackgroundColor(KXPaintStyle::toolbarColor());
    addSubview(m_toolbar);

    auto *cancel = makeButton(m_toolbar, QStringLiteral("cancelBtn"), QRectF(15, 9, 69, 31),
                              {QStringLiteral("涂鸦_取消"), QStringLiteral("涂鸦_取消点击")});
    cancel->setClickedHandler([this] { leftBtnClick(); });
    auto *send = makeButton(m_toolbar, QStringLiteral("sendBtn"), QRectF(W - 15 - 69, 9, 69, 31),
                            {QStringLiteral("涂鸦_发送"), QStringLiteral("涂鸦_发送点击")});
    send->setClickedHandler([this] { rightBtnClick(); });
    m_brustBtn = makeButton(
        m_toolbar, QStringLiteral("brustBtn"), QRectF(W / 2 - 22 - 40, 5, 40, 40),
        {QStringLiteral("涂鸦_画笔默认"), QStringLiteral("涂鸦_画笔点击"), QStringLiteral("涂鸦_画笔选中")});
    m_brustBtn->setEnabled(false); // the brush menu shows first
    m_brustBtn->setClickedHandler([this] { brustMenuShow(); });
    // Starts with the first colour's indicator, to match the colour button chosen further down.
    m_colorBtn = makeButton(m_toolbar, QStringLiteral("colorBtn"), QRectF(W / 2 + 22, 5, 40, 40),
                            {m_colorIndicatorImages[0], QString(), m_colorIndicatorImages[0]});
    m_colorBtn->setClickedHandler([this] { colorMenuShow(); });

    // The brush menu.
    m_brustScrollView = new platform::ScrollView(this);
    m_brustScrollView->setObjectName(QStringLiteral("brustScrollView"));
    m_brustScrollView->setFrame(QRectF(0, H - 100 - inset, W, KXPaintStyle::kMenuHeight));
    m_brustScrollView->setBackgroundColor(KXPaintStyle::brustMenuColor());
    m_brustScrollView->setShowsHorizontalScrollIndicator(false);
    m_brustScrollView->setShowsVerticalScrollIndicator(false);
    m_brustScrollView->setContentSize(QSizeF(69 * 3 + 31, 50));
    addSubview(m_brustScrollView);
    const QStringList brustNames = {QStringLiteral("undoBtn"), QStringLiteral("eraserBtn"),
                                    QStringLiteral("paintBtn")};
    platform::Button *entries[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto *b = makeButton(m_brustScrollView->contentView(), brustNames[i], brustMenuButtonFrame(i),
                             {m_brustNormalImages[i], m_brustHighImages[i], m_brustSelectImages[i]});
        b->setTag(kUndoTag + i);
        // The handler captures its own button, whose tag then tells brustMenuAct what was pressed.
        b->setClickedHandler([this, b] { brustMenuAct(b); });
        entries[i] = b;
    }
    m_undoBtn = entries[0];
    m_eraserBtn = entries[1];
    m_paintBtn = entries[2];
    m_undoBtn->setEnabled(false);  // nothing to undo
    m_paintBtn->setEnabled(false); // the pencil is chosen

    // The colour and size panel.
    m_colorBgView = new platform::View(this);
    m_colorBgView->setObjectName(QStringLiteral("colorBgView"));
    // The panel reaches from 150 to 50 points above the inset and so overlaps the brush menu,
    // which starts at 100. Only one of the two may show at a time, hence the panel starts hidden.
    m_colorBgView->setFrame(QRectF(0, H - 150 - inset, W, 100));
    m_colorBgView->setHidden(true);
    addSubview(m_colorBgView);
    auto *colorRow = new platform::ScrollView(m_colorBgView);
    colorRow->setObjectName(QStringLiteral("colorScrollView"));
    colorRow->setFrame(QRectF(0, 0, W, 50));
    colorRow->setBackgroundColor(KXPaintStyle::colorRowColor());
    auto *sizeRow = new platform::ScrollView(m_colorBgView);
    sizeRow->setObjectName(QStringLiteral("sizeScrollView"));
    sizeRow->setFrame(QRectF(0, 50, W, 50));
    sizeRow->setBackgroundColor(KXPaintStyle::sizeRowColor());
    for (auto *row : {colorRow, sizeRow}) {
        row->setShowsHorizontalScrollIndicator(false);
        row->setShowsVerticalScrollIndicator(false);
        // Six buttons 62 apart from 18 on: the last runs from 328 to 358, and 376 leaves 18 free
        // at the right as well.
        row->setContentSize(QSizeF(62 * 6 + 4, 50));
    }
    for (int i = 0; i < 6; ++i) {
        auto *c = new KXPaintBtn(colorRow->contentView());
        c->setObjectName(QStringLiteral("colorValueBtn%1").arg(i));
        c->setFrame(QRectF(18 + 62 * i, 10, 30, 30));
        c->setTag(kFirstColorTag + i);
        c->setBrustColor(m_colorValues[i]);
        setStateImages(c, m_colorNormalImages[i], QString(), m_colorSelectImages[i]);
        c->setClickedHandler([this, c] { colorMenuAct(c); });
        auto *s = new KXPaintBtn(sizeRow->contentView());
        s->setObjectName(QStringLiteral("sizeValueBtn%1").arg(i));
        s->setFrame(QRectF(18 + 62 * i, 10, 30, 30));
        s->setBrustWidth(m_sizeValues[i]);
        setStateImages(s, m_sizeNormalImages[i], m_sizeHighImages[i], m_sizeSelectImages[i]);
        s->setClickedHandler([this, s] { sizeMenuAct(s); });
        // The first colour and size start as chosen. Both pointers must be set here, because
        // setupPaintBrush reads them without a check.
        if (i == 0) {
            m_currentColorBtn = c;
            m_currentSizeBtn = s;
            c->setEnabled(false);
            s->setEnabled(false);
        }
    }
}

void KXPaintControllerView::setupPaintBrush()
{
    // Type 0 gives a pencil and not null, so the brush can be used directly.
    auto brush = KXBaseBrust::brushWithType(0);
    brush->setLineWidth(m_currentSizeBtn->brustWidth());
    brush->setLineColor(m_currentColorBtn->brustColor());
    KXPaintView *canvas = m_paintingScrollView->paintingView();
    canvas->setPaintBrush(brush);
    // The returned handles are kept because removeObserver needs them to take these observers off
    // again.
    m_undoObserver = canvas->canUndoFlag().addObserver(
        this, [this](bool) { observeValueForKeyPath(QStringLiteral("canUndo")); });
    m_redoObserver = canvas->canRedoFlag().addObserver(
        this, [this](bool) { observeValueForKeyPath(QStringLiteral("canRedo")); });
    m_observing = true;
}

void KXPaintControllerView::observeValueForKeyPath(const QString &keyPath)
{
    // Asks the canvas for its present state instead of relying on the value sent with the notice.
    if (keyPath == QLatin1String("canUndo"))
        m_undoBtn->setEnabled(m_paintingScrollView->paintingView()->canUndo());
    // canRedo: the page has no redo button.
}

void KXPaintControllerView::removeObserver()
{
    // Both removeFromSuperview and the destructor come here; the flag makes the second call do
    // nothing.
    if (!m_observing)
        return;
    KXPaintView *canvas = m_paintingScrollView->paintingView();
    canvas->canUndoFlag().removeObserver(m_undoObserver);
    canvas->canRedoFlag().removeObserver(m_redoObserver);
    m_observing = false;
}

// Detaches the view without deleting it, so after this the holder has to delete it. The undo
// button no longer follows the canvas from here on.
void KXPaintControllerView::removeFromSuperview()
{
    removeObserver();
    hide();
    setParent(nullptr);
}

void KXPaintControllerView::brustMenuShow()
{
    // The disabled brush button also records that the brush menu is showing, which colorMenuShow
    // relies on.
    m_brustBtn->setEnabled(false);
    m_brustScrollView->setHidden(false);
    m_colorBgView->setHidden(true);
}

// Works as a toggle: the first press swaps the brush menu for the panel, the next one goes back.
void KXPaintControllerView::colorMenuShow()
{
    if (!m_brustBtn->isEnabled()) {
        m_brustBtn->setEnabled(true);
        m_brustScrollView->setHidden(true);
        m_colorBgView->setHidden(false);
    } else {
        brustMenuShow();
    }
}

void KXPaintControllerView::brustMenuAct(platform::Button *sender)
{
    KXPaintView *canvas = m_paintingScrollView->paintingView();
    // Undo is an action and not a choice of brush, so it returns before the chosen button or the
    // brush is touched.
    if (sender->tag() == kUndoTag) {
        canvas->undo();
        return;
    }
    // Both are released before the pressed one is disabled, so exactly one of the two stays
    // chosen.
    m_eraserBtn->setEnabled(true);
    m_paintBtn->setEnabled(true);
    sender->setEnabled(false);
    std::shared_ptr<KXBaseBrust> brush;
    if (sender->tag() == kEraserTag) {
        brush = KXBaseBrust::brushWithType(1);
        brush->setLineWidth(KXPaintStyle::kEraserWidth); // whatever width is chosen
    } else if (sender->tag() == kPencilTag) {
        brush = KXBaseBrust::brushWithType(0);
        // Takes over a size picked in the meantime, since m_currentSizeBtn outlives the change of
        // brush.
        brush->setLineWidth(m_currentSizeBtn->brustWidth());
    } else {
        return;
    }
    // The eraser gets the colour too, though clearing takes no notice of it.
    brush->setLineColor(m_currentColorBtn->brustColor());
    canvas->setPaintBrush(brush);
}

void KXPaintControllerView::colorMenuAct(KXPaintBtn *sender)
{
    // The old button must be released before the pointer moves on, or it would stay disabled and
    // could not be chosen again.
    m_currentColorBtn->setEnabled(true);
    m_currentColorBtn = sender;
    sender->setEnabled(false);
    // Changes the present brush in place. Without one only the choice is kept, and brustMenuAct
    // uses it for the next brush.
    if (auto brush = m_paintingScrollView->paintingView()->paintBrush())
        brush->setLineColor(sender->brustColor());
    const int index = sender->tag() - kFirstColorTag;
    // Tag 102 gives index 2, the yellow indicator; a tag outside the range leaves the indicator as
    // it is.
    if (index >= 0 && index < m_colorIndicatorImages.size()) {
        m_colorBtn->setImageNamed(m_colorIndicatorImages[index], platform::ControlState::Normal);
        m_colorBtn->setImageNamed(m_colorIndicatorImages[index], platform::ControlState::Disabled);
    }
}

void KXPaintControllerView::sizeMenuAct(KXPaintBtn *sender)
{
    // Same exchange as for colours: release the old choice, remember the new one, then lock it.
    m_currentSizeBtn->setEnabled(true);
    m_currentSizeBtn = sender;
    sender->setEnabled(false);
    if (auto brush = m_paintingScrollView->paintingView()->paintBrush())
        brush->setLineWidth(sender->brustWidth());
}

void KXPaintControllerView::leftBtnClick()
{
    // Tells the receiver whether there is anything to undo, and leaves closing the page to it.
    if (didClickCancelBlock)
        didClickCancelBlock(m_paintingScrollView->paintingView()->canUndo());
}

void KXPaintControllerView::rightBtnClick()
{
    // The painted image is asked for only when someone is there to take it.
    if (didClickSendBlock)
        didClickSendBlock(m_paintingScrollView->paintingView()->getPaintedImage());
}
