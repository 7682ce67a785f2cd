#include "teams/join/QVTeamMakeDetailController.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"

QVTeamMakeDetailController::QVTeamMakeDetailController(QObject *parent) : platform::ViewController(parent) {}

void QVTeamMakeDetailController::viewDidLoad()
{
    view()->setObjectName(QStringLiteral("QVTeamMakeDetailController"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    setTitle(QStringLiteral("组队详情"));
    m_nameLabel = new platform::Label(view());
    m_nameLabel->setObjectName(QStringLiteral("teamNameLabel"));
    m_nameLabel->setFont(platform::Font::boldSystemFont(16));
    m_nameLabel->setTextColor(Theme::textBlackColor());
    m_nameLabel->setNumberOfLines(0);
    view()->setLayoutHandler([this](platform::View *v) {
        if (m_nameLabel)
            m_nameLabel->setGeometry(16, 16, v->width() - 32, 60);
    });
    reqForDetail();
}

void QVTeamMakeDetailController::reqForDetail()
{
    m_requests.send(QStringLiteral("vm.team.detail"), {{QStringLiteral("team_id"), m_teamId}},
                    [this](uint status, int, const QString &msg, const QJsonValue &data) {
                        if (status != 0) {
                            UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(
                                view(), QVPlaceholderTypeNoNetwork, msg, [this] {
                                    UIViewQVPlaceholderView::wp_removePlaceholderView(view());
                                    reqForDetail();
                                });
                            return;
                        }
                        m_detailItem = QVTeamDetailItem::jsonMapper().fromJson(data);
                        if (m_detailItem && m_nameLabel)
                            m_nameLabel->setText(m_detailItem->teamName() + QStringLiteral("\n") +
                                                 m_detailItem->displayOpenTime());
                    });
}
