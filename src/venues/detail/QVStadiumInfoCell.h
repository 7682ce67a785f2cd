#pragma once

#include "model/QVMapStadiumItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <memory>

// One row of the venue information list: icon, title, text and two hairlines; which of
// them show depends on the row's position, set anew on every fill.
class QVStadiumInfoCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVStadiumInfoCell");
    explicit QVStadiumInfoCell(QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVMapStadiumItem> &item, const QString &currentBallId,
                    const platform::IndexPath &indexPath);

    // The texts of the rows, as the list shows them.
    static platform::AttributedString businessText(const std::shared_ptr<QVMapStadiumItem> &item);
    static platform::AttributedString courtsText(const std::shared_ptr<QVMapStadiumItem> &item,
                                                 const QString &currentBallId);
    static platform::AttributedString facilitiesText(const std::shared_ptr<QVMapStadiumItem> &item);
    static platform::AttributedString bookingText(const std::shared_ptr<QVMapStadiumItem> &item);

    platform::ImageView *topLineView() const { return m_topLineView; }
    platform::ImageView *iconView() const { return m_iconView; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *infoLabel() const { return m_infoLabel; }
    platform::ImageView *bottomLineView() const { return m_bottomLineView; }

    double fittingHeight(int width) const;
    void layoutSubviews() override;

private:
    QPointer<platform::ImageView> m_topLineView;
    QPointer<platform::ImageView> m_iconView;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_infoLabel;
    QPointer<platform::ImageView> m_bottomLineView;
};
