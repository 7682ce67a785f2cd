#pragma once

#include "model/QVMapStadiumItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

// The venue block of an order: name, a sideways picture strip, the address with the
// distance, and "电话" / "地图". It only reports taps; the page acts on them.
class QVCourtOrderDetailStadiumCell : public platform::TableViewCell,
                                      public platform::CollectionViewDataSource,
                                      public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVCourtOrderDetailStadiumCell");
    static constexpr double kHeightWithPictures = 212;
    static constexpr double kHeightWithoutPictures = 112;

    explicit QVCourtOrderDetailStadiumCell(QWidget *parent = nullptr);

    // teamTyp 2 offers the call button.
    void configList(const std::shared_ptr<QVMapStadiumItem> &item, uint teamTyp);

    std::function<void()> clickCallBtnBlock;
    std::function<void()> clickMapBtnBlock;
    std::function<void(const QString &url, int index)> clickImageBlock;

    void clickCallBtn();
    void clickMapBtn();

    QStringList dataList() const { return m_dataList; }
    platform::Label *nameLabel() const { return m_nameLabel; }
    platform::CollectionView *picCollectionView() const { return m_picCollectionView; }
    platform::Button *callBtn() const { return m_callBtn; }
    platform::Button *mapBtn() const { return m_mapBtn; }
    platform::Label *infoLabel() const { return m_infoLabel; }

    double fittingHeight(double width) override;
    void layoutSubviews() override;

    int numberOfItemsInSection(platform::CollectionView *cv, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView *cv,
                                              const platform::IndexPath &ip) override;
    void didSelectItem(platform::CollectionView *cv, const platform::IndexPath &ip) override;

private:
    QPointer<platform::Label> m_nameLabel;
    QPointer<platform::ImageView> m_arrowView;
    QPointer<platform::CollectionView> m_picCollectionView;
    QPointer<platform::Button> m_callBtn;
    QPointer<platform::Button> m_mapBtn;
    QPointer<platform::Label> m_infoLabel;
    QStringList m_dataList;
};
