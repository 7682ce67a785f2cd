#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"

#include <QPointer>
#include <memory>

class QVCourtPlaceItem;

// One court name of the name row, green while a slot of the court is chosen.
class QVCourtTitleCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit QVCourtTitleCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);
    void configTitle(const std::shared_ptr<QVCourtPlaceItem> &item);
    platform::Label *titleLabel() const { return m_titleLabel; }
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_titleLabel;
};
