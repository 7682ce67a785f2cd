/*
 * Declares a picture tile of fixed size that is given an address and fills itself with the image.
 */
#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"

#include <QPointer>

// One venue picture of an order's venue block, grey until it arrives.
class QVCourtOrderDetailPicItemCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVCourtOrderDetailPicItemCell");
    static constexpr double kWidth = 114;
    // Equals the 88 high strip that the venue block lays out for these tiles, so the two change
    // together.
    static constexpr double kHeight = 88;

    explicit QVCourtOrderDetailPicItemCell(QWidget *parent = nullptr);
    void configCell(const QString &url);
    platform::ImageView *iconView() const { return m_iconView; }
    void layoutSubviews() override;

private:
    QPointer<platform::ImageView> m_iconView;
};
