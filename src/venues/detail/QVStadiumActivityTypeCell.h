/*
 * Declares a collection tile that is registered and dequeued under one shared identifier, then
 * filled through configList.
 */
#pragma once

#include "model/QVBaseBallItem.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPointer>
#include <memory>

// One sport tile of the venue header: icon over name.
class QVStadiumActivityTypeCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit QVStadiumActivityTypeCell(QWidget *parent = nullptr);
    static inline const QString kReuseIdentifier = QStringLiteral("QVStadiumActivityTypeCell");

    // A null item gives an empty name and a plain square, so a reused tile can be cleared this
    // way.
    void configList(const std::shared_ptr<QVBaseBallItem> &item);
    platform::ImageView *iconView() const { return m_iconView; }
    platform::Label *nameLabel() const { return m_nameLabel; }
    void layoutSubviews() override;

private:
    QPointer<platform::ImageView> m_iconView;
    QPointer<platform::Label> m_nameLabel;
};
