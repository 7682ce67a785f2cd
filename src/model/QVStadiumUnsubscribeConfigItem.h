/*
 * Holds a venue's cancellation settings as plain values, filled through the JSON mapper or the
 * setters, which store what they get without checking it.
 */
#pragma once

#include "core/util/QVJsonMapper.h"
#include "model/QVStadiumUnsubscribeRuleItem.h"

#include <QString>
#include <memory>
#include <vector>

// A venue's cancellation settings: refund 1 means the rules apply, anything else no refund.
class QVStadiumUnsubscribeConfigItem {
public:
    static const QVJsonMapper<QVStadiumUnsubscribeConfigItem> &jsonMapper();

    qint32 days() const { return m_days; }
    void setDays(qint32 v) { m_days = v; }
    qint32 times() const { return m_times; }
    void setTimes(qint32 v) { m_times = v; }
    qint32 refund() const { return m_refund; }
    void setRefund(qint32 v) { m_refund = v; }
    // Returns a copy of the list with shared elements: adding to it leaves this item unchanged,
    // but editing a rule changes the rule held here.
    std::vector<std::shared_ptr<QVStadiumUnsubscribeRuleItem>> ruleList() const { return m_ruleList; }
    void setRuleList(const std::vector<std::shared_ptr<QVStadiumUnsubscribeRuleItem>> &v) { m_ruleList = v; }

private:
    qint32 m_days = 0;
    qint32 m_times = 0;
    // Starts at 0, so an item that was never filled reads as no refund.
    qint32 m_refund = 0;
    std::vector<std::shared_ptr<QVStadiumUnsubscribeRuleItem>> m_ruleList;
};
