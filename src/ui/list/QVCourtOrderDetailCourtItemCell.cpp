/*
 * Turns one code string into a QR picture with the same string printed below it. configCode sets
 * the picture and the text and then lays out, because the label is centred by the width of its new
 * text. The picture is drawn at a fixed size that does not depend on the tile's width.
 */
#include "ui/list/QVCourtOrderDetailCourtItemCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/QRCodeGenerator.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"

#include <QPixmap>

namespace {
constexpr double kContainerSide = 135;
constexpr double kContainerTop = 11;
constexpr double kIconInset = 10;
// Drawn one point larger than its view.
constexpr double kQRSide = 116;
} // namespace

QVCourtOrderDetailCourtItemCell::QVCourtOrderDetailCourtItemCell(QWidget *parent)
    : platform::CollectionViewCell(kReuseIdentifier, parent)
{
    setObjectName(kReuseIdentifier);
    m_container = new platform::View(contentView());
    m_container->setObjectName(QStringLiteral("codeContainerView"));
    m_container->setBackgroundColor(Qt::white);
    m_container->setClipsToBounds(true);
    m_container->setBorderWidth(0.5);
    m_container->setBorderColor(Theme::tableViewSeparatorColor());
    m_iconView = new platform::ImageView(m_container);
    m_iconView->setObjectName(QStringLiteral("iconView"));
    m_iconView->setContentMode(platform::ContentMode::ScaleToFill);
    m_codeLabel = new platform::Label(contentView());
    m_codeLabel->setObjectName(QStringLiteral("codeLabel"));
    m_codeLabel->setFont(CustomFont::kvRegularOfSize(15).value_or(platform::Font::systemFont(15)));
    m_codeLabel->setTextColor(Theme::textBlackColor());
    m_codeLabel->setTextAlignment(Qt::AlignCenter);
}

QImage QVCourtOrderDetailCourtItemCell::generateQRCode(const QString &text, const QSizeF &size)
{
    if (size == QSizeF(0, 0) || text.isEmpty())
        return {};
    const QImage output =
        platform::QRCodeFilter::outputImage(text.toUtf8(), platform::QRCodeFilter::CorrectionLevel::H);
    return platform::QRCodeFilter::scaledImage(output, size.toSize());
}

void QVCourtOrderDetailCourtItemCell::configCode(const QString &code)
{
    // An empty code gives a null image and so a null pixmap, which is still handed to the view in
    // place of the former picture.
    m_iconView->setImage(QPixmap::fromImage(generateQRCode(code, QSizeF(kQRSide, kQRSide))));
    m_codeLabel->setText(code);
    layoutSubviews();
}

void QVCourtOrderDetailCourtItemCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    const double w = contentView()->width();
    // At the tile width of 151 the frame starts at (151 - 135) / 2 = 8, and the picture inside it
    // measures 135 - 20 = 115.
    m_container->setGeometry(int((w - kContainerSide) / 2), int(kContainerTop), int(kContainerSide),
                             int(kContainerSide));
    m_iconView->setGeometry(int(kIconInset), int(kIconInset), int(kContainerSide - 2 * kIconInset),
                            int(kContainerSide - 2 * kIconInset));
    const QSize text = m_codeLabel->sizeHint();
    // QRect::center rounds down: for x 8 and width 135 it is 75, while the true middle is 75.5.
    // The added 0.5 makes up for that, so a text 40 wide starts at 55.5, cut to 55.
    m_codeLabel->setGeometry(int(m_container->geometry().center().x() - text.width() / 2.0 + 0.5),
                             int(kContainerTop + kContainerSide + 8), text.width(), text.height());
}
