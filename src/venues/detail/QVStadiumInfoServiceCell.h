/*
 * Declares a table cell that is filled from a venue item by configList and then measured by
 * fittingHeight or laid out by layoutSubviews.
 */
#pragma once

#include "model/QVMapStadiumItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <memory>

// The facilities row: icon, "设施服务" and the parking text in a rounded tag.
class QVStadiumInfoServiceCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVStadiumInfoServiceCell");
    explicit QVStadiumInfoServiceCell(QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVMapStadiumItem> &item);
    // Static, so the wording can be had without building a cell.
    static QString parkingText(const std::shared_ptr<QVMapStadiumItem> &item);

    platform::ImageView *topLineView() const { return m_topLineView; }
    platform::ImageView *iconView() const { return m_iconView; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *partLabel() const { return m_partLabel; }
    platform::View *tagView() const { return m_tagView; }

    // Measures the text set last, so configList has to run first.
    double fittingHeight(int width) const;
    void layoutSubviews() override;

private:
    // Size of the tag, padding included, in a cell of this width.
    QSize tagSize(int width) const;

    // The content view or the tag owns these children; a QPointer turns null when its view is
    // deleted.
    QPointer<platform::ImageView> m_topLineView;
    QPointer<platform::ImageView> m_iconView;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::View> m_tagView;
    QPointer<platform::Label> m_partLabel;
};
