/*
 * Draws the scanner's overlay as stacked full-size layers and works out where the scan frame lies.
 * scanCrop derives that frame from the view's size and the configuration, and the mask, border,
 * corner marks, tip, line animation and rect of interest are all placed by it. layoutSubviews
 * redraws the still parts and then calls the layout handler, so an owner that follows the frame
 * sees the new size. The view takes its parent's size, both on being given one and when that
 * parent is resized.
 */
#include "media/scanner/WPScanPreviewView.h"

#include "platform/Screen.h"
#include "platform/av/ShapeLayer.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <cmath>

WPScanPreviewViewConfiguration::WPScanPreviewViewConfiguration()
    : scanningAnimationItem(std::make_shared<WPScanningLineAnimation>()),
      tipText(QStringLiteral("将二维码/条形码放入取景框即可自动扫描"))
{
}

std::shared_ptr<WPScanPreviewViewConfiguration> WPScanPreviewViewConfiguration::defaultConfiguration()
{
    return std::make_shared<WPScanPreviewViewConfiguration>();
}

WPScanPreviewView::WPScanPreviewView(const QRectF &frame, WPScanPreviewViewConfigurationRef configuration,
                                     QWidget *parent)
    : platform::View(parent), m_configuration(std::move(configuration))
{
    setObjectName(QStringLiteral("WPScanPreviewView"));
    setFrame(frame);
    buildLayers();
}

WPScanPreviewView::WPScanPreviewView(const QRectF &frame, QWidget *parent)
    : WPScanPreviewView(frame, WPScanPreviewViewConfiguration::defaultConfiguration(), parent)
{
}

WPScanPreviewView *WPScanPreviewView::defaultPreview()
{
    return new WPScanPreviewView(QRectF());
}

void WPScanPreviewView::buildLayers()
{
    // The order of creation is the stacking order: mask, border, tip, then the corner marks on
    // top.
    auto shape = [this](const QString &name) {
        auto *l = new platform::ShapeLayer(this);
        l->setObjectName(name);
        l->setGeometry(rect());
        return l;
    };
    m_maskLayer = shape(QStringLiteral("maskLayer"));
    m_maskLayer->setFillRule(Qt::OddEvenFill);
    m_interestRectLayer = shape(QStringLiteral("interestRectLayer"));
    m_interestRectLayer->setFillColor(Qt::transparent);
    QPainterPath border;
    border.addRect(scanCrop());
    m_interestRectLayer->setPath(border);
    m_tipTextLabel = new platform::Label(this);
    m_tipTextLabel->setObjectName(QStringLiteral("tipTextLabel"));
    m_tipTextLabel->setFont(platform::Font::systemFont(15));
    m_tipTextLabel->setTextAlignment(Qt::AlignCenter);
    m_tipTextLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_angles[0] = shape(QStringLiteral("topLeftAngleLayer"));
    m_angles[1] = shape(QStringLiteral("topRightAngleLayer"));
    m_angles[2] = shape(QStringLiteral("bottomLeftAngleLayer"));
    m_angles[3] = shape(QStringLiteral("bottomRightAngleLayer"));
}

void WPScanPreviewView::setConfiguration(WPScanPreviewViewConfigurationRef configuration)
{
    // Setting the same object again does nothing, so edits made inside it show only at the next
    // layout; null brings back the defaults.
    if (configuration && configuration == m_configuration)
        return;
    m_configuration =
        configuration ? std::move(configuration) : WPScanPreviewViewConfiguration::defaultConfiguration();
    setNeedsLayout();
}

bool WPScanPreviewView::event(QEvent *e)
{
    // Two events surround a change of parent. The old parent stops being watched while
    // parentWidget still names it; the new one is matched in size and watched once it is in place.
    if (e->type() == QEvent::ParentChange) {
        if (auto *p = parentWidget()) {
            setGeometry(p->rect());
            p->installEventFilter(this);
        }
    } else if (e->type() == QEvent::ParentAboutToChange) {
        if (auto *p = parentWidget())
            p->removeEventFilter(this);
    }
    return platform::View::event(e);
}

// The overlay keeps covering its superview when that one is resized.
bool WPScanPreviewView::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == parentWidget() && e->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return platform::View::eventFilter(watched, e);
}

QRectF WPScanPreviewView::scanCrop() const
{
    const auto &c = m_configuration ? *m_configuration : WPScanPreviewViewConfiguration();
    const double m = c.scanCropXMargin;
    // A view of 375 by 667 with margin 60 and ratio 1 is inset to 255 by 547 at (60, 60). The
    // wanted height is 255, so the frame moves down by (547 - 255) / 2 = 146 and becomes a square
    // at (60, 206). A positive centre offset moves it further down.
    QRectF R = QRectF(0, 0, width(), height()).adjusted(m, m, -m, -m);
    if (c.scanCropAspectRatio != 0) {
        const double h = R.width() / c.scanCropAspectRatio;
        R.translate(0, (R.height() - h) / 2);
        R.setHeight(h);
    }
    R.translate(0, c.scanCropCenterYOffset);
    return R;
}

QRectF WPScanPreviewView::getRectOfInterest() const
{
    const double W = width(), H = height();
    // Without a size there is nothing to divide by; the engine ignores the null rect returned
    // here.
    if (W <= 0 || H <= 0)
        return QRectF();
    const QRectF C = scanCrop();
    // The picture is taken as 1080 by 1920, filling the view with its overhang cut off. The result
    // is in fractions with the axes swapped: x comes from the frame's y. Here the overhang is
    // above and below: a 360 by 600 view gives P = 640 and pad = 20, so a 240 square at (60, 180)
    // becomes x = 200 / 640 = 0.3125, y = 60 / 360 = 0.167, width 0.375 and height 0.667.
    if (H / W < 1920.0 / 1080.0) {
        const double P = W * 1920.0 / 1080.0;
        const double pad = (P - H) / 2;
        return QRectF((C.y() + pad) / P, C.x() / W, C.height() / P, C.width() / W);
    }
    // In a taller view the overhang is at the sides: 360 by 800 gives Q = 450 and pad = 45, so a
    // frame starting at x = 60 yields y = 105 / 450 = 0.233.
    const double Q = H * 1080.0 / 1920.0;
    const double pad = (Q - W) / 2;
    return QRectF(C.y() / H, (C.x() + pad) / Q, C.height() / H, C.width() / Q);
}

QSizeF WPScanPreviewView::calculateTitleSizeWithString(const QString &string)
{
    if (string.isEmpty())
        return QSizeF();
    const QFontMetricsF fm(platform::Font::systemFont(15));
    // Wraps at 280 in the size of font the label is given. The width is rounded up with 2 to
    // spare, so 200.3 becomes 203.
    const QRectF r = fm.boundingRect(QRectF(0, 0, 280, 1e6), Qt::TextWordWrap, string);
    return QSizeF(std::ceil(float(r.width())) + 2, r.height());
}

void WPScanPreviewView::layoutSubviews()
{
    ++m_layouts;
    for (QWidget *w : {static_cast<QWidget *>(m_maskLayer), static_cast<QWidget *>(m_interestRectLayer),
                       static_cast<QWidget *>(m_angles[0]), static_cast<QWidget *>(m_angles[1]),
                       static_cast<QWidget *>(m_angles[2]), static_cast<QWidget *>(m_angles[3])})
        w->setGeometry(rect());
    if (m_configuration) {
        configMaskLayer();
        configInterestRectLayer();
        configInterestRectAngleLayer();
        configTipTextLayer();
    }
    if (m_didLayout)
        m_didLayout();
}

void WPScanPreviewView::configMaskLayer()
{
    QPainterPath path;
    // Under the odd-even rule a point inside both rectangles stays unfilled, which cuts the scan
    // frame out of the mask.
    path.addRect(QRectF(0, 0, width(), height()));
    path.addRect(scanCrop());
    m_maskLayer->setPath(path);
    m_maskLayer->setFillRule(Qt::OddEvenFill);
    // An opaque fill at the colour's alpha as opacity, not a translucent fill.
    QColor c = m_configuration->maskFillColor.toRgb();
    const double alpha = c.alphaF();
    c.setAlphaF(1.0);
    m_maskLayer->setFillColor(c);
    m_maskLayer->setOpacity(alpha);
}

void WPScanPreviewView::configInterestRectLayer()
{
    QPainterPath path;
    path.addRect(scanCrop());
    m_interestRectLayer->setPath(path);
    m_interestRectLayer->setLineWidth(m_configuration->scanCropBorderWidth);
    m_interestRectLayer->setStrokeColor(
        m_configuration->showScanCropBorder ? m_configuration->scanCropBorderColor : QColor(Qt::transparent));
}

double WPScanPreviewView::angleOffset() const
{
    const double lw = m_configuration->angleLineWidth, bw = m_configuration->scanCropBorderWidth;
    // Negative results move the marks outwards from the frame's corners. With a mark 2 thick and a
    // border of 0.5, the cases give -1.5, -0.25 and -0.75.
    switch (m_configuration->angleAttachment) {
    case 0:
        return bw - lw;
    case 1:
        return -bw / 2;
    case 2:
        return (bw - lw) / 2;
    default:
        return 0;
    }
}

void WPScanPreviewView::configInterestRectAngleLayer()
{
    const QRectF C = scanCrop();
    const double x = C.x(), y = C.y(), w = C.width(), h = C.height();
    const double lw = m_configuration->angleLineWidth, lh = m_configuration->angleLineHeight;
    const double d = angleOffset();
    QPainterPath shape;
    // The two bars of the L overlap at the corner; winding fill keeps that square filled, and
    // simplified joins them into one outline.
    shape.setFillRule(Qt::WindingFill);
    shape.addRect(QRectF(0, 0, lw, lh));
    shape.addRect(QRectF(0, 0, lh, lw));
    shape = shape.simplified();
    struct Place {
        platform::ShapeLayer *layer;
        QPointF at;
        double turns;
    };
    // One L serves all four corners, turned clockwise by a further quarter at each step. The list
    // therefore runs around the frame, with bottom right (index 3) before bottom left (index 2).
    const Place places[] = {{m_angles[0], {x + d, y + d}, 0},
                            {m_angles[1], {x + w - d, y + d}, 1},
                            {m_angles[3], {x + w - d, y + h - d}, 2},
                            {m_angles[2], {x + d, y + h - d}, 3}};
    for (const auto &p : places) {
        p.layer->setPath(shape);
        p.layer->setFillColor(m_configuration->angleLineColor);
        p.layer->setAffineTransform(QTransform().rotate(90 * p.turns));
        p.layer->setPosition(p.at);
    }
}

void WPScanPreviewView::configTipTextLayer()
{
    const QString plain = m_configuration->tipText.string();
    if (plain.isEmpty())
        return;
    const QSizeF S = calculateTitleSizeWithString(plain);
    const QRectF C = scanCrop();
    // The label centres its text; a tip without a paragraph alignment of its own follows it.
    platform::AttributedString tip = m_configuration->tipText;
    if (tip.alignment() == Qt::AlignLeft)
        tip.setAlignment(Qt::AlignCenter);
    m_tipTextLabel->setAttributedText(tip);
    const double sw = platform::Screen::width();
    // The text's centre lies its full height plus 8 above the frame. With the frame's top at 206
    // and a height of 18 it is at 180, so the label spans 171 to 189.
    const QPointF centre(C.x() + C.width() / 2, C.y() - S.height() - 8);
    m_tipTextLabel->setGeometry(int(std::lround(centre.x() - sw / 2)),
                                int(std::lround(centre.y() - S.height() / 2)), int(std::lround(sw)),
                                int(std::ceil(S.height())));
    if (m_tipHidden)
        m_tipTextLabel->hide();
}

void WPScanPreviewView::startScanningAnimation()
{
    if (m_configuration && m_configuration->scanningAnimationItem)
        m_configuration->scanningAnimationItem->startAnimationInView(this, scanCrop());
}

void WPScanPreviewView::stopScanningAnimation()
{
    if (m_configuration && m_configuration->scanningAnimationItem)
        m_configuration->scanningAnimationItem->stopAnimation();
}

void WPScanPreviewView::hideTipView()
{
    // Remembered, because configTipTextLayer consults it at later layouts to keep the label
    // hidden.
    m_tipHidden = true;
    m_tipTextLabel->hide();
}

void WPScanPreviewView::insertPreviewLayer(QWidget *preview)
{
    if (!preview)
        return;
    // Changing the parent hides a Qt widget, so it has to be shown again once it lies below its
    // siblings.
    preview->setParent(this);
    preview->lower();
    preview->show();
}
