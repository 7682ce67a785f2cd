#pragma once

#include "core/link/RequestScope.h"
#include "platform/ui/ViewController.h"
#include "teams/join/QVTeamDetailItem.h"

#include <QPointer>
#include <memory>

#include "platform/ui/Label.h"

// A team's detail page in its least form: loads the team of `teamId` ("vm.team.detail")
// and shows its name, time and fee; the full page comes with the team pages.
class QVTeamMakeDetailController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVTeamMakeDetailController(QObject *parent = nullptr);

    QString teamId() const { return m_teamId; }
    void setTeamId(const QString &id) { m_teamId = id; }
    std::shared_ptr<QVTeamDetailItem> detailItem() const { return m_detailItem; }

    void viewDidLoad() override;

private:
    void reqForDetail();

    QString m_teamId;
    std::shared_ptr<QVTeamDetailItem> m_detailItem;
    QPointer<platform::Label> m_nameLabel;
    RequestScope m_requests;
};
