#pragma once

#include "model/QVCommonDateItem.h"
#include "platform/ui/CollectionView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPointer>

namespace platform {
class Label;
class ImageView;
} // namespace platform

// A chip of the day strip. Style 0: rounded top corners, the page colour when chosen.
// The home style (QVCourtDateHomeStyleCell) shares the build and adds a separator.
class QVCourtDateCollectionCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit QVCourtDateCollectionCell(
        const QString &reuseIdentifier = QStringLiteral("QVCourtDateCollectionCell"),
        QWidget *parent = nullptr);

    void configCell(const QVCommonDateItemPtr &item);

    platform::View *containerView() const { return m_containerView; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *dateLabel() const { return m_dateLabel; }
    platform::View *indicatorView() const { return m_indicatorView; }

    void layoutSubviews() override;

protected:
    // Top of the title below the container's top.
    virtual double titleTop() const { return 6; }
    virtual double containerTop() const { return 7; }
    virtual bool tintsContainer() const { return true; }
    void drawItem(const QVCommonDateItemPtr &item);

    QPointer<platform::View> m_containerView;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_dateLabel;
    QPointer<platform::View> m_indicatorView;
    bool m_titleCentred = false;
};
