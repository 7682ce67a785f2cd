#pragma once

#include "sdk/MapTypes.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

class PlaceSearch;

// A point of interest of the map provider.
struct PlacePOI {
    QString name;
    QString address;
    LocationCoordinate2D location;
};

// A keyword input tip; some (a district, a bus line) come without a location.
struct PlaceTip {
    QString name;
    QString address;
    QString district;
    std::optional<LocationCoordinate2D> location;
};

struct PlaceReGeocodeRequest {
    LocationCoordinate2D location;
    int radius = 1000;
    bool requireExtension = false; // points of interest too
};

struct PlaceInputTipsRequest {
    QString keywords;
    QString city;
};

struct PlaceReGeocode {
    QString province;
    QString city;
    QString district;
    QList<PlacePOI> pois;
};

struct PlaceSearchError {
    int code = 0;
    QString message;
};

class PlaceSearchDelegate {
public:
    virtual ~PlaceSearchDelegate() = default;
    virtual void onReGeocodeSearchDone(PlaceSearch *search, const PlaceReGeocodeRequest &request,
                                       const PlaceReGeocode &response)
    {
        Q_UNUSED(search);
        Q_UNUSED(request);
        Q_UNUSED(response);
    }
    virtual void onInputTipsSearchDone(PlaceSearch *search, const PlaceInputTipsRequest &request,
                                       const QList<PlaceTip> &tips)
    {
        Q_UNUSED(search);
        Q_UNUSED(request);
        Q_UNUSED(tips);
    }
    virtual void didFailWithError(PlaceSearch *search, const PlaceSearchError &error)
    {
        Q_UNUSED(search);
        Q_UNUSED(error);
    }
};

// The map provider's place search: reverse geocoding of a centre with nearby places, and
// keyword tips in a city, answered from a table of 合肥 and 北京市 places. Replies come on
// the main thread after the scripted delay (platform::Clock time; 0 = the next turn of
// the event loop); a scripted failure answers the next requests with an error.
class PlaceSearch : public QObject {
    Q_OBJECT
public:
    explicit PlaceSearch(QObject *parent = nullptr);
    ~PlaceSearch() override;

    PlaceSearchDelegate *delegate() const { return m_delegate; }
    void setDelegate(PlaceSearchDelegate *d) { m_delegate = d; }

    void reGeocodeSearch(const PlaceReGeocodeRequest &request);
    void inputTipsSearch(const PlaceInputTipsRequest &request);
    // Every outstanding request is dropped; its reply never comes.
    void cancelAllRequests();
    int pendingCount() const { return int(m_pending.size()); }

    // What the table answers, without a delay (also what the tests compare with).
    static PlaceReGeocode answerReGeocode(const PlaceReGeocodeRequest &request);
    static QList<PlaceTip> answerInputTips(const PlaceInputTipsRequest &request);

    // Test scripting, for every search object.
    static void setReplyDelay(double seconds);
    static void setFailures(int count, int code = 1806); // the next `count` requests fail
    static void resetSimulation();
    static int requestCount();
    static std::optional<PlaceInputTipsRequest> lastTipsRequest();

private:
    void schedule(std::function<void()> reply);

    PlaceSearchDelegate *m_delegate = nullptr;
    quint64 m_nextId = 0;
    QSet<quint64> m_pending;
};
