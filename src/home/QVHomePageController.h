#pragma once

#include "core/link/RequestScope.h"
#include "core/services/QVLocationManager.h"
#include "platform/ui/ViewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

namespace platform {
class Button;
class Label;
class View;
} // namespace platform
class QVHomePagePreBeginCell;
class QVBaseBallItem;

// The home tab's root: the cached home data at once, then fresh data for the current
// place; locating only after the guide and the consent; the manual place choice when the
// permission is off; the unread-order flags of the home data.
class QVHomePageController : public platform::ViewController, public QVLocationManagerDelegate {
    Q_OBJECT
public:
    explicit QVHomePageController(QObject *parent = nullptr);
    ~QVHomePageController() override;

    void viewDidLoad() override;

    // QVLocationManagerDelegate
    void qvLocationManagerDidUpdateLocation(const std::optional<sdk::Location> &location,
                                            const std::optional<sdk::MapLocationError> &error) override;
    void qvLocationManagerDidFailWithAccessDisable(bool accessDisable) override;

    void locationCurrentUser();
    // The place picker from the address button; its pick becomes the user's address.
    bool pushLocationSearch();
    // The address shown in the header: the picked place's name, else the city.
    QString addressTitle() const;
    void openStadiumList(const std::shared_ptr<QVBaseBallItem> &ball);
    // "发起组队": the team form behind the login gate.
    void openTeamBuild();
    // The manual place choice, pushed when the rules allow it; true when pushed.
    bool pushManualLocationChoiceIfNeeded();
    void refreshData();
    void reqForIndexData();
    // Signed in: the day's first team or court booking that has not ended, in the row of
    // today ("vm.member.team.todayRelevant"); else the row's placeholder.
    void reqForTodayRelevant();
    // Stores the two unread-order flags and tells the tab frame and the orders tab.
    void setupOrderReadInfo(bool placeUnread, bool teamUnread);

    int refreshCount() const { return m_refreshCount; }
    bool guideAndConsentDone() const;

private:
    void showHomeData(const QJsonObject &data);
    void showToday(const QJsonObject &data);
    void layout();

    RequestScope m_requests;
    qint32 m_indexReq = 0;
    qint32 m_todayReq = 0;
    int m_refreshCount = 0;
    platform::Button *m_cityButton = nullptr;
    platform::Label *m_sportsTitle = nullptr;
    platform::View *m_sports = nullptr;
    platform::Label *m_todayTitle = nullptr;
    QVHomePagePreBeginCell *m_preBegin = nullptr;
};
