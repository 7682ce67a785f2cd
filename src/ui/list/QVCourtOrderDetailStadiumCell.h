/*
 * Declares a block with two fixed heights, chosen by whether the venue has pictures, and the
 * callbacks through which it reports to its owner.
 */
#pragma once

#include "model/QVMapStadiumItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "ui/list/QVCourtOrderDetailPicItemCell.h"
#include "ui/list/TileStripCell.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

// The venue block of an order: name, a sideways picture strip, the address with the
// distance, and "电话" / "地图". It only reports taps; the page acts on them.
class QVCourtOrderDetailStadiumCell : public TileStripCell<QVCourtOrderDetailPicItemCell> {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVCourtOrderDetailStadiumCell");
    // The two heights differ by 100, the 88 high strip and the 12 above it. They are not computed
    // from the layout sizes, so a change there has to be repeated here.
    static constexpr double kHeightWithPictures = 212;
    static constexpr double kHeightWithoutPictures = 112;

    explicit QVCourtOrderDetailStadiumCell(QWidget *parent = nullptr);

    // teamTyp 2 offers the call button.
    void configList(const std::shared_ptr<QVMapStadiumItem> &item, uint teamTyp);

    // These three may stay empty; the methods that call them test for that first.
    std::function<void()> clickCallBtnBlock;
    std::function<void()> clickMapBtnBlock;
    std::function<void(const QString &url, int index)> clickImageBlock;

    // Public, so code can take the same path as a tap without going through the button.
    void clickCallBtn();
    void clickMapBtn();

    platform::Label *nameLabel() const { return m_nameLabel; }
    platform::CollectionView *picCollectionView() const { return m_picCollectionView; }
    platform::Button *callBtn() const { return m_callBtn; }
    platform::Button *mapBtn() const { return m_mapBtn; }
    platform::Label *infoLabel() const { return m_infoLabel; }

    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    void configureTile(QVCourtOrderDetailPicItemCell *tile, const QString &url) override;
    void tileTapped(const QString &url, int index) override;

    // These turn null once their widget is destroyed; the content view is the parent and owner.
    QPointer<platform::Label> m_nameLabel;
    QPointer<platform::ImageView> m_arrowView;
    QPointer<platform::CollectionView> m_picCollectionView;
    QPointer<platform::Button> m_callBtn;
    QPointer<platform::Button> m_mapBtn;
    QPointer<platform::Label> m_infoLabel;
};
