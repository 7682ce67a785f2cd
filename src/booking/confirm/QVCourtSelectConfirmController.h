#pragma once

#include "booking/model/QVCourtSelectItem.h"
#include "core/services/QVPayTypeItem.h"
#include "platform/ui/ViewController.h"
#include "venues/model/QVMapStadiumItem.h"

#include <memory>
#include <vector>

// The order confirmation page. For now it keeps the six inputs the booking page hands in
// and shows the title; the order and its payment come with the confirmation page itself.
class QVCourtSelectConfirmController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVCourtSelectConfirmController(QObject *parent = nullptr);

    QString courtIds() const { return m_courtIds; }
    void setCourtIds(const QString &v) { m_courtIds = v; }
    std::vector<std::shared_ptr<QVCourtSelectItem>> selectCourtList() const { return m_selectCourtList; }
    void setSelectCourtList(const std::vector<std::shared_ptr<QVCourtSelectItem>> &v)
    {
        m_selectCourtList = v;
    }
    std::shared_ptr<QVMapStadiumItem> stadiumInfoItem() const { return m_stadiumInfoItem; }
    void setStadiumInfoItem(const std::shared_ptr<QVMapStadiumItem> &v) { m_stadiumInfoItem = v; }
    std::vector<std::shared_ptr<QVPayTypeItem>> payTypeList() const { return m_payTypeList; }
    void setPayTypeList(const std::vector<std::shared_ptr<QVPayTypeItem>> &v) { m_payTypeList = v; }
    QString confirmTitle() const { return m_confirmTitle; }
    void setConfirmTitle(const QString &v) { m_confirmTitle = v; }
    QString payAmountCount() const { return m_payAmountCount; }
    void setPayAmountCount(const QString &v) { m_payAmountCount = v; }

    void viewDidLoad() override;

private:
    QString m_courtIds;
    std::vector<std::shared_ptr<QVCourtSelectItem>> m_selectCourtList;
    std::shared_ptr<QVMapStadiumItem> m_stadiumInfoItem;
    std::vector<std::shared_ptr<QVPayTypeItem>> m_payTypeList;
    QString m_confirmTitle;
    QString m_payAmountCount;
};
