#pragma once

#include "ui/QVCourtDateCollectionCell.h"

// A chip of the home page's day strip: flat and white, a thin separator at its right.
class QVCourtDateHomeStyleCell : public QVCourtDateCollectionCell {
    Q_OBJECT
public:
    explicit QVCourtDateHomeStyleCell(QWidget *parent = nullptr);

    void configCell(const QVCommonDateItemPtr &item, bool isLast);
    platform::ImageView *seperateView() const { return m_seperateView; }

    void layoutSubviews() override;

protected:
    double titleTop() const override { return 7; }
    double containerTop() const override { return 0; }
    bool tintsContainer() const override { return false; }

private:
    QPointer<platform::ImageView> m_seperateView;
};
