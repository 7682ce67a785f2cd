#pragma once

#include "model/QVCourtOrderListItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "ui/list/OrderCardCell.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

// One paid court order as a white card: court names, time, sport and venue, the entry
// codes, and "发起组队" / "转让" when the order has codes.
class QVCourtPayFinishListCell : public OrderCardBase {
    Q_OBJECT
public:
    using OrderPtr = std::shared_ptr<QVCourtOrderListItem>;
    explicit QVCourtPayFinishListCell(
        const QString &reuseIdentifier = QStringLiteral("QVCourtPayFinishListCell"),
        QWidget *parent = nullptr);

    void configList(const OrderPtr &item);
    void clickTeamBuildBtn();
    void clickShareBtn();
    platform::Button *factoryBtnWithTitle(const QString &title, void (QVCourtPayFinishListCell::*action)());

    // The card's height for an order (codes add the button row; no court names move up).
    static double heightForOrder(const OrderPtr &item);

    OrderPtr orderItem() const { return m_orderItem; }
    std::function<void(const OrderPtr &)> clickBuildTeamBtnBlock;
    std::function<void(const OrderPtr &)> clickShareBtnBlock;

    platform::Button *teamBuildBtn() const { return m_teamBuildBtn; }
    platform::Button *shareBtn() const { return m_shareBtn; }

    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    OrderPtr m_orderItem;
    QPointer<platform::Button> m_teamBuildBtn;
    QPointer<platform::Button> m_shareBtn;
};
