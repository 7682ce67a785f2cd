#pragma once

#include "orders/QVChargebackImageItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

// A row of square picture tiles, three to a line; the add tile shows the add picture.
// A tap reports the tile's item.
class QVChargebackImageCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVChargebackImageCell");
    static constexpr double kSideInset = 20;
    static constexpr double kVerticalInset = 10;
    static constexpr double kSpacing = 3;
    static constexpr int kPerLine = 3;
    // (screen width - 46) / 3 - 1.
    static double tileSide();

    explicit QVChargebackImageCell(QWidget *parent = nullptr);

    void configImageCell(const QList<std::shared_ptr<QVChargebackImageItem>> &list);
    std::function<void(const std::shared_ptr<QVChargebackImageItem> &item)> didClickImageItemCellBlock;

    QList<platform::ImageView *> tiles() const;
    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    QList<std::shared_ptr<QVChargebackImageItem>> m_list;
    QList<QPointer<platform::ImageView>> m_tiles;
};
