#pragma once

#include <QString>
#include <memory>
#include <vector>

// One refund rule of a team: leaving `hour` hours or more before the start costs
// `persent` per cent of the fee. Both are whole numbers as typed; empty until typed.
class QVTeamBuildRefunConfigItem {
public:
    QString hour() const { return m_hour; }
    void setHour(const QString &v) { m_hour = v; }
    QString persent() const { return m_persent; }
    void setPersent(const QString &v) { m_persent = v; }

    // "24_100,2_50": each rule's whole-number hour and per cent, in list order.
    static QString wireText(const std::vector<std::shared_ptr<QVTeamBuildRefunConfigItem>> &rules);
    // A team's "refund_cfg" read back; rules of 0 per cent are not kept.
    static std::vector<std::shared_ptr<QVTeamBuildRefunConfigItem>> listFromWireText(const QString &text);

private:
    QString m_hour;
    QString m_persent;
};

using QVRefunConfigList = std::vector<std::shared_ptr<QVTeamBuildRefunConfigItem>>;
