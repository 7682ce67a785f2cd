#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"

#include <QPointer>
#include <memory>

class QVCourtTimeItem;

// One boundary time of the time column, green while a chosen slot touches it.
class QVCourtTimeCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit QVCourtTimeCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);
    void configTitle(const std::shared_ptr<QVCourtTimeItem> &item);
    platform::Label *titleLabel() const { return m_titleLabel; }
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_titleLabel;
};
