#pragma once

#include "core/util/QVJsonMapper.h"
#include "model/QVBaseBallItem.h"
#include "model/QVMapStadiumServiceItem.h"
#include "model/QVStadiumBusinessInfoItem.h"
#include "model/QVStadiumUnsubscribeConfigItem.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A venue as every screen passes it on: built once per reply by the mapper and then
// shared by reference (detail page → booking page → confirmation page).
class QVMapStadiumItem {
public:
    static const QVJsonMapper<QVMapStadiumItem> &jsonMapper();

    QString stadiumId() const { return m_stadiumId; }
    void setStadiumId(const QString &v) { m_stadiumId = v; }
    QString stadiumName() const { return m_stadiumName; }
    void setStadiumName(const QString &v) { m_stadiumName = v; }
    QString stadiumIconUrl() const { return m_stadiumIconUrl; }
    void setStadiumIconUrl(const QString &v) { m_stadiumIconUrl = v; }
    QStringList galleryList() const { return m_galleryList; }
    void setGalleryList(const QStringList &v) { m_galleryList = v; }
    QString longitude() const { return m_longitude; }
    void setLongitude(const QString &v) { m_longitude = v; }
    QString latitude() const { return m_latitude; }
    void setLatitude(const QString &v) { m_latitude = v; }
    QString area() const { return m_area; }
    void setArea(const QString &v) { m_area = v; }
    QString address() const { return m_address; }
    void setAddress(const QString &v) { m_address = v; }
    QString telephone() const { return m_telephone; }
    void setTelephone(const QString &v) { m_telephone = v; }
    qint32 parkingFree() const { return m_parkingFree; }
    void setParkingFree(qint32 v) { m_parkingFree = v; }
    QString parkingService() const { return m_parkingService; }
    void setParkingService(const QString &v) { m_parkingService = v; }
    std::vector<std::shared_ptr<QVBaseBallItem>> ballList() const { return m_ballList; }
    void setBallList(const std::vector<std::shared_ptr<QVBaseBallItem>> &v) { m_ballList = v; }
    QString startTime() const { return m_startTime; }
    void setStartTime(const QString &v) { m_startTime = v; }
    QString endTime() const { return m_endTime; }
    void setEndTime(const QString &v) { m_endTime = v; }
    QString businessTimeStr() const { return m_businessTimeStr; }
    void setBusinessTimeStr(const QString &v) { m_businessTimeStr = v; }
    std::vector<std::shared_ptr<QVStadiumBusinessInfoItem>> businessList() const { return m_businessList; }
    void setBusinessList(const std::vector<std::shared_ptr<QVStadiumBusinessInfoItem>> &v)
    {
        m_businessList = v;
    }
    QString unsubscribeCfgInfo() const { return m_unsubscribeCfgInfo; }
    void setUnsubscribeCfgInfo(const QString &v) { m_unsubscribeCfgInfo = v; }
    qint32 teamCount() const { return m_teamCount; }
    void setTeamCount(qint32 v) { m_teamCount = v; }
    qint32 placeCount() const { return m_placeCount; }
    void setPlaceCount(qint32 v) { m_placeCount = v; }
    qint32 bookingTime() const { return m_bookingTime; }
    void setBookingTime(qint32 v) { m_bookingTime = v; }
    std::shared_ptr<QVStadiumUnsubscribeConfigItem> unsubscribeConfigItem() const
    {
        return m_unsubscribeConfigItem;
    }
    void setUnsubscribeConfigItem(const std::shared_ptr<QVStadiumUnsubscribeConfigItem> &v)
    {
        m_unsubscribeConfigItem = v;
    }
    bool selected() const { return m_selected; }
    void setSelected(bool v) { m_selected = v; }
    bool operateService() const { return m_operateService; }
    void setOperateService(bool v) { m_operateService = v; }

    // The facilities with a parking entry first. The entry is put in once per venue, at
    // the first read, named by `parkingFree` at that moment.
    std::vector<std::shared_ptr<QVMapStadiumServiceItem>> stadiumServiceList();
    // A list stored here gets no parking entry once the first read has happened.
    void setStadiumServiceList(const std::vector<std::shared_ptr<QVMapStadiumServiceItem>> &v)
    {
        m_stadiumServiceList = v;
    }
    // The court price of that sport here; "0" when the venue does not offer it.
    QString ballPriceForBallId(const QString &ballId) const;
    // The least court price over the sports it offers ("from" for a search across sports);
    // "0" when it offers none.
    QString lowestBallPrice() const;

private:
    QString m_stadiumId;
    QString m_stadiumName;
    QString m_stadiumIconUrl;
    QStringList m_galleryList;
    QString m_longitude;
    QString m_latitude;
    QString m_area;
    QString m_address;
    QString m_telephone;
    qint32 m_parkingFree = 0;
    QString m_parkingService;
    std::vector<std::shared_ptr<QVBaseBallItem>> m_ballList;
    QString m_startTime;
    QString m_endTime;
    QString m_businessTimeStr;
    std::vector<std::shared_ptr<QVStadiumBusinessInfoItem>> m_businessList;
    QString m_unsubscribeCfgInfo;
    qint32 m_teamCount = 0;
    qint32 m_placeCount = 0;
    qint32 m_bookingTime = 0;
    std::shared_ptr<QVStadiumUnsubscribeConfigItem> m_unsubscribeConfigItem;
    bool m_selected = false;
    bool m_operateService = false;
    std::vector<std::shared_ptr<QVMapStadiumServiceItem>> m_stadiumServiceList;
};
