#include "teams/organize/QVTeamOrderDetailController.h"

#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"

#include <QJsonObject>

namespace {
const QString kMethod = QStringLiteral("vm.member.team.orderDetail");
} // namespace

QVTeamOrderDetailController::QVTeamOrderDetailController(QObject *parent) : platform::ViewController(parent)
{
}

void QVTeamOrderDetailController::viewDidLoad()
{
    setTitle(QStringLiteral("组队详情"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    auto *info = new platform::Label(view());
    info->setObjectName(QStringLiteral("infoLabel"));
    info->setFont(platform::Font::systemFont(15));
    info->setTextColor(Theme::textBlackColor());
    info->setNumberOfLines(0);
    m_infoLabel = info;
    view()->setLayoutHandler(
        [info](platform::View *v) { info->setFrame(16, 16, std::max(0, v->width() - 32), 80); });
    reqForDetail();
}

void QVTeamOrderDetailController::reqForDetail()
{
    using namespace UIViewQVPlaceholderView;
    wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeLoading, nullptr);
    m_requests.send(kMethod, {{"tm_id", m_orderId}},
                    [this](uint status, int, const QString &msg, const QJsonValue &data) {
                        if (status != 0) {
                            wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeNoNetwork, msg, [this] {
                                wp_removePlaceholderView(view());
                                reqForDetail();
                            });
                            return;
                        }
                        m_orderItem = QVTeamOrderListItem::jsonMapper().fromJson(data);
                        if (!m_orderItem)
                            m_orderItem = std::make_shared<QVTeamOrderListItem>();
                        const auto team = m_orderItem->teamInfoItem();
                        m_infoLabel->setText(QStringLiteral("%1\n%2\n报名  %3")
                                                 .arg(team ? team->teamName() : QString(),
                                                      m_orderItem->displayTime(),
                                                      team ? team->memberInfoText() : QString()));
                        wp_removePlaceholderView(view());
                    });
}
