#pragma once

#include "core/util/QVJsonMapper.h"

#include <QString>
#include <memory>
#include <vector>

// One payment kind the server offers ("pay_cfg"), shown as a row of a pay sheet.
class QVPayTypeItem {
public:
    static const QVJsonMapper<QVPayTypeItem> &jsonMapper();

    // A tap on row `row` of a pay sheet: the kind there becomes `current`, the only one
    // selected. False (nothing changes) for a row outside the list or the kind already chosen.
    static bool chooseRow(const std::vector<std::shared_ptr<QVPayTypeItem>> &list, int row,
                          std::shared_ptr<QVPayTypeItem> &current);

    // 1 WeChat Pay, 2 Alipay, 3 settled by the server.
    qint32 payType() const { return m_payType; }
    void setPayType(qint32 v) { m_payType = v; }
    QString payName() const { return m_payName; }
    void setPayName(const QString &v) { m_payName = v; }
    QString payIconUrl() const { return m_payIconUrl; }
    void setPayIconUrl(const QString &v) { m_payIconUrl = v; }
    QString appId() const { return m_appId; }
    void setAppId(const QString &v) { m_appId = v; }
    bool isOpen() const { return m_isOpen; }
    void setIsOpen(bool v) { m_isOpen = v; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool v) { m_isSelected = v; }

private:
    qint32 m_payType = 0;
    QString m_payName;
    QString m_payIconUrl;
    QString m_appId;
    bool m_isOpen = false;
    bool m_isSelected = false;
};

// The server method that lists the payment kinds; its reply data carries "pay_cfg".
inline const QString QVPayCfgInterface = QStringLiteral("vm.basic.payCfg");
