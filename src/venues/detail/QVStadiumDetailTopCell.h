/*
 * Declares a carousel page with an image view of its own, which the data source fills through
 * iconView after taking or making a page.
 */
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/PagedFlowView.h"

#include <QPointer>

// One gallery page of the venue header.
class QVStadiumDetailTopCell : public platform::PagedFlowViewCell {
    Q_OBJECT
public:
    explicit QVStadiumDetailTopCell(QWidget *parent = nullptr);
    platform::ImageView *iconView() const { return m_iconView; }
    void setSubviewsWithSuperViewBounds(const QRect &bounds) override;

private:
    QPointer<platform::ImageView> m_iconView;
};
