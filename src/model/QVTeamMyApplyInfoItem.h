/*
 * Holds what the signed-in user pays and how many places the application takes, as plain values
 * without derived results; a team detail carries it through a shared pointer that may be null.
 */
#pragma once

#include "core/util/QVJsonMapper.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The signed-in user's own application to a team; states 1, 2 and 5 mean joined.
class QVTeamMyApplyInfoItem {
public:
    static const QVJsonMapper<QVTeamMyApplyInfoItem> &jsonMapper();

    // The four amounts are text, so adding or comparing them as numbers needs a conversion first.
    QString amount() const { return m_amount; }
    void setAmount(const QString &v) { m_amount = v; }
    QString pay_amount() const { return m_pay_amount; }
    void setPay_amount(const QString &v) { m_pay_amount = v; }
    QString discount_amount() const { return m_discount_amount; }
    void setDiscount_amount(const QString &v) { m_discount_amount = v; }
    QString card_pay_amount() const { return m_card_pay_amount; }
    void setCard_pay_amount(const QString &v) { m_card_pay_amount = v; }
    qint32 number_boy() const { return m_number_boy; }
    void setNumber_boy(qint32 v) { m_number_boy = v; }
    qint32 number_girl() const { return m_number_girl; }
    void setNumber_girl(qint32 v) { m_number_girl = v; }
    uint state() const { return m_state; }
    void setState(uint v) { m_state = v; }

private:
    QString m_amount;
    QString m_pay_amount;
    QString m_discount_amount;
    QString m_card_pay_amount;
    qint32 m_number_boy = 0;
    qint32 m_number_girl = 0;
    // Starts at 0, which is not one of the joined states, so an unfilled application does not
    // count as joined.
    uint m_state = 0;
};
