/*
 * Fills in the parts of a shared order detail screen that are specific to a court order. The base
 * class gets the title, the request method and the id key, while the overrides here parse the
 * reply, configure cells and open further pages. takeOrder stores the parsed order in m_orderItem,
 * which the cell methods then read.
 */
#include "orders/QVCourtOrderDetailController.h"

#include "core/link/ReplyData.h"
#include "photopicker/PictureViewer.h"
#include "photopicker/QVPhotoPreviewChooseController.h"
#include "platform/ui/NavigationController.h"
#include "ui/UIViewQVHUD.h"
#include "ui/list/QVCourtOrderDetailCourtCell.h"
#include "ui/list/QVCourtOrderDetailInfoCell.h"
#include "ui/shell/Screens.h"

#include <QJsonObject>

namespace {
constexpr uint kCourtTeamType = 2;
} // namespace

QVCourtOrderDetailController::QVCourtOrderDetailController(QObject *parent)
    : OrderDetailScreen(
          {.title = QStringLiteral("约场地详情"), .method = kMethod, .idKey = QStringLiteral("order_id")},
          parent)
{
}

// Both objects must be present before anything is parsed. On false, m_orderItem keeps its earlier
// value, so a malformed reply does not replace an order already held.
bool QVCourtOrderDetailController::takeOrder(const QJsonValue &data)
{
    if (!ReplyData::hasObjects(data, {QStringLiteral("order_info"), QStringLiteral("gym_info")}))
        return false;
    m_orderItem =
        QVCourtOrderListItem::jsonMapper().fromJson(data.toObject().value(QStringLiteral("order_info")));
    return true;
}

void QVCourtOrderDetailController::registerInfoCell(platform::TableView *table)
{
    table->registerCell(QVCourtOrderDetailInfoCell::kReuseIdentifier,
                        [] { return new QVCourtOrderDetailInfoCell; });
}

void QVCourtOrderDetailController::configCourtCell(QVCourtOrderDetailCourtCell *cell)
{
    cell->configList(m_orderItem);
    cell->clickCodeBlock = [this](const QString &) {
        QVHUD::qv_showSuccess(view(), QStringLiteral("点击了二维码图片"), 2.0);
    };
}

platform::TableViewCell *QVCourtOrderDetailController::infoCell(platform::TableView *tableView)
{
    // The cast is unchecked and relies on registerInfoCell having registered this cell class under
    // the same identifier.
    auto *cell = static_cast<QVCourtOrderDetailInfoCell *>(
        tableView->dequeueReusableCell(QVCourtOrderDetailInfoCell::kReuseIdentifier));
    cell->configList(m_orderItem);
    return cell;
}

uint QVCourtOrderDetailController::stadiumTeamType() const
{
    return kCourtTeamType;
}

void QVCourtOrderDetailController::openRoute()
{
    push(Screens::venueRoute(stadiumItem()));
}

void QVCourtOrderDetailController::openPicture(const QString &, int index)
{
    if (!stadiumItem() || !navigationController())
        return;
    // The whole strip, starting on the tapped picture.
    const QStringList urls = stadiumItem()->galleryList();
    // The index comes from the tapped view while the list is read now, so it is checked against
    // the current size: with 3 pictures, 0 to 2 pass and 3 is ignored.
    if (index < 0 || index >= urls.size())
        return;
    push(PictureViewer::make(urls, index));
}

void QVCourtOrderDetailController::openStadium()
{
    push(Screens::venueDetail(stadiumItem()->stadiumId()));
}
