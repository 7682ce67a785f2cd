#pragma once

#include "model/QVCourtOrderListItem.h"
#include "model/QVTeamOrderListItem.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "ui/list/QVCourtOrderDetailCourtItemCell.h"
#include "ui/list/TileStripCell.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

// The top block of an order's detail: sport, courts on a green pill, status, booked time
// and a sideways row of entry-code tiles. Reports a tapped code through clickCodeBlock.
class QVCourtOrderDetailCourtCell : public TileStripCell<QVCourtOrderDetailCourtItemCell> {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVCourtOrderDetailCourtCell");
    static constexpr double kHeightWithCodes = 259;
    static constexpr double kHeightWithoutCodes = 91;

    explicit QVCourtOrderDetailCourtCell(QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVCourtOrderListItem> &item);
    // A team order: only its team's sport, court, time and codes; the status stays hidden.
    void configTeamList(const std::shared_ptr<QVTeamOrderListItem> &item);
    // The codes of a "," separated text: empty parts dropped, the others kept as they are.
    static QStringList splitCodes(const QString &codes);

    std::function<void(const QString &code)> clickCodeBlock;

    platform::Label *ballNameLabel() const { return m_ballNameLabel; }
    platform::ImageView *courtContainerView() const { return m_courtContainerView; }
    platform::Label *courtNameLabel() const { return m_courtNameLabel; }
    platform::Label *statusLabel() const { return m_statusLabel; }
    platform::Label *dateLabel() const { return m_dateLabel; }
    platform::CollectionView *codeCollectionView() const { return m_codeCollectionView; }

    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    void configureTile(QVCourtOrderDetailCourtItemCell *tile, const QString &code) override;
    void tileTapped(const QString &code, int index) override;
    void configStatus(const QVCourtOrderListItem &item);
    void reloadCodes(const QString &codes);

    QPointer<platform::Label> m_ballNameLabel;
    QPointer<platform::ImageView> m_courtContainerView;
    QPointer<platform::Label> m_courtNameLabel;
    QPointer<platform::Label> m_statusLabel;
    QPointer<platform::Label> m_dateLabel;
    QPointer<platform::CollectionView> m_codeCollectionView;
};
