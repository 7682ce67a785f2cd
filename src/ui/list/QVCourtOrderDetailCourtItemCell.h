#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QImage>
#include <QPointer>
#include <QSizeF>

// One entry-code tile: the code as a QR image in a framed square, the code printed below.
class QVCourtOrderDetailCourtItemCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVCourtOrderDetailCourtItemCell");
    static constexpr double kWidth = 151;
    static constexpr double kHeight = 184;

    explicit QVCourtOrderDetailCourtItemCell(QWidget *parent = nullptr);

    void configCode(const QString &code);
    // The text's UTF-8 bytes as a QR code at level H, scaled to size; null for an empty
    // text or a zero size.
    static QImage generateQRCode(const QString &text, const QSizeF &size);

    platform::ImageView *iconView() const { return m_iconView; }
    platform::Label *codeLabel() const { return m_codeLabel; }
    void layoutSubviews() override;

private:
    QPointer<platform::View> m_container;
    QPointer<platform::ImageView> m_iconView;
    QPointer<platform::Label> m_codeLabel;
};
