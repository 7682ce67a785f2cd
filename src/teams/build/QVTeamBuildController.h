#pragma once

#include "orders/QVCourtOrderListItem.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The form for a new or edited team. For now it keeps its mode and the court order a team
// is launched from, and shows its title; the form itself comes with team organizing.
class QVTeamBuildController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVTeamBuildController(QObject *parent = nullptr);

    // 2: a team launched from a court order; 3: the team of a court order edited.
    uint buildType() const { return m_buildType; }
    void setBuildType(uint v) { m_buildType = v; }
    std::shared_ptr<QVCourtOrderListItem> courtOrderItem() const { return m_courtOrderItem; }
    void setCourtOrderItem(const std::shared_ptr<QVCourtOrderListItem> &v) { m_courtOrderItem = v; }

    QString teamId() const { return m_teamId; }
    void setTeamId(const QString &v) { m_teamId = v; }
    // What the form shows of its order or team (until the form itself comes).
    QString summaryText() const;

    void viewDidLoad() override;

private:
    uint m_buildType = 0;
    std::shared_ptr<QVCourtOrderListItem> m_courtOrderItem;
    QString m_teamId;
};
