#pragma once

#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <functional>
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/QVGradientButton.h"
#include "ui/TextFlowLayoutView.h"
#include "ui/list/StadiumServiceTags.h"
class QVMapStadiumItem;

// A venue row of the venue lists: picture, name, area and distance, sports, facility
// tags, the price for the list's sport between "¥" and "起", open teams and "约场地".
// The row is the data source and delegate of its facility tags.
class QVStadiumListCell : public platform::TableViewCell, public StadiumServiceTags {
    Q_OBJECT
public:
    static constexpr double kHeight = 132;
    static inline const QString kReuseIdentifier = QStringLiteral("QVStadiumListCell");

    explicit QVStadiumListCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVMapStadiumItem> &item, const QString &ballTypeKey);
    std::shared_ptr<QVMapStadiumItem> item() const { return m_item; }
    void setClickReserveCourtBtn(std::function<void(const std::shared_ptr<QVMapStadiumItem> &)> fn)
    {
        m_clickReserveCourtBtn = std::move(fn);
    }

    platform::Label *nameLabel() const { return m_nameLabel; }
    platform::Label *areaLabel() const { return m_areaLabel; }
    platform::Label *distanceLabel() const { return m_distanceLabel; }
    platform::Label *ballLabel() const { return m_ballLabel; }
    TextFlowLayoutView *tagView() const { return m_tagView; }
    platform::Label *priceLabel() const { return m_priceLabel; }
    platform::Label *teamLabel() const { return m_teamLabel; }
    QVGradientButton *reserveBtn() const { return m_reserveBtn; }

    void layoutSubviews() override;

protected:
    std::shared_ptr<QVMapStadiumItem> tagStadium() const override { return m_item; }
    // Free parking, always the first tag, stands out in orange.
    QString tagAccent(int index) const override;

private:
    std::shared_ptr<QVMapStadiumItem> m_item;
    std::function<void(const std::shared_ptr<QVMapStadiumItem> &)> m_clickReserveCourtBtn;
    QPointer<platform::View> m_cardView;
    QPointer<platform::ImageView> m_iconView;
    QPointer<platform::Label> m_nameLabel, m_areaLabel, m_distanceLabel, m_ballLabel, m_priceLabel,
        m_teamLabel;
    QPointer<TextFlowLayoutView> m_tagView;
    QPointer<QVGradientButton> m_reserveBtn;
};
