/*
 * Holds one rule as three independent strings, filled through the mapper or the setters, without
 * parsing or checking them.
 */
#pragma once

#include "core/util/QVJsonMapper.h"

#include <QString>
#include <memory>
#include <vector>

// One cancellation rule; only its text is shown.
class QVStadiumUnsubscribeRuleItem {
public:
    static const QVJsonMapper<QVStadiumUnsubscribeRuleItem> &jsonMapper();

    QString hours() const { return m_hours; }
    void setHours(const QString &v) { m_hours = v; }
    QString rates() const { return m_rates; }
    void setRates(const QString &v) { m_rates = v; }
    QString text() const { return m_text; }
    void setText(const QString &v) { m_text = v; }

private:
    // Null until filled, as are the other two, so an unfilled rule reads as empty text.
    QString m_hours;
    QString m_rates;
    QString m_text;
};
