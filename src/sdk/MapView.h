#pragma once

#include "platform/ui/View.h"
#include "sdk/MapTypes.h"

#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPixmap>
#include <QPointer>
#include <algorithm>
#include <memory>
#include <optional>

class MapView;

// Something shown at a coordinate of the map.
class MapAnnotation {
public:
    virtual ~MapAnnotation() = default;
    virtual LocationCoordinate2D coordinate() const = 0;
    virtual QString title() const { return {}; }
    virtual bool isUserLocation() const { return false; }
};

class MapPointAnnotation : public MapAnnotation {
public:
    LocationCoordinate2D coordinate() const override { return m_coordinate; }
    void setCoordinate(LocationCoordinate2D c) { m_coordinate = c; }
    QString title() const override { return m_title; }
    void setTitle(const QString &t) { m_title = t; }
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &t) { m_subtitle = t; }

private:
    LocationCoordinate2D m_coordinate;
    QString m_title, m_subtitle;
};

// The user's own position; the map keeps one and moves it with the simulated phone.
class MapUserLocation : public MapAnnotation {
public:
    LocationCoordinate2D coordinate() const override { return m_coordinate; }
    bool isUserLocation() const override { return true; }
    bool isUpdating() const { return m_known; }

private:
    friend class MapView;
    LocationCoordinate2D m_coordinate;
    bool m_known = false;
};

// The view drawn for one annotation, its bottom centre on the coordinate (plus centreOffset).
class MapAnnotationView : public platform::View {
    Q_OBJECT
public:
    explicit MapAnnotationView(std::shared_ptr<MapAnnotation> annotation, const QString &reuseIdentifier);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    std::shared_ptr<MapAnnotation> annotation() const { return m_annotation; }
    void setAnnotation(std::shared_ptr<MapAnnotation> a) { m_annotation = std::move(a); }
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap &image);
    QPointF centerOffset() const { return m_centerOffset; }
    void setCenterOffset(const QPointF &p) { m_centerOffset = p; }
    bool canShowCallout() const { return m_callout; }
    void setCanShowCallout(bool on) { m_callout = on; }

    // Drawn highlighted by the map's own pins; custom views draw themselves.
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    friend class MapView;
    bool m_selected = false;
    std::shared_ptr<MapAnnotation> m_annotation;
    QString m_reuseIdentifier;
    QPixmap m_image;
    QPointF m_centerOffset;
    bool m_callout = false;
};

// A pin; without an image of its own it draws the provider's red pin.
class MapPinAnnotationView : public MapAnnotationView {
    Q_OBJECT
public:
    using MapAnnotationView::MapAnnotationView;
};

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // nullptr: the map's default view for the annotation.
    virtual MapAnnotationView *viewForAnnotation(MapView *mapView,
                                                 const std::shared_ptr<MapAnnotation> &annotation)
    {
        Q_UNUSED(mapView);
        Q_UNUSED(annotation);
        return nullptr;
    }
    virtual void regionDidChange(MapView *mapView, bool animated)
    {
        Q_UNUSED(mapView);
        Q_UNUSED(animated);
    }
    virtual void didUpdateUserLocation(MapView *mapView, MapUserLocation *userLocation)
    {
        Q_UNUSED(mapView);
        Q_UNUSED(userLocation);
    }
    // A view was selected (a tap on it, or selectAnnotation) or lost its selection.
    virtual void didSelectAnnotationView(MapView *mapView, MapAnnotationView *view)
    {
        Q_UNUSED(mapView);
        Q_UNUSED(view);
    }
    virtual void didDeselectAnnotationView(MapView *mapView, MapAnnotationView *view)
    {
        Q_UNUSED(mapView);
        Q_UNUSED(view);
    }
    // After every region change, with whether the user made it (a drag) or a call did.
    virtual void regionDidChangeByUser(MapView *mapView, bool wasUserAction)
    {
        Q_UNUSED(mapView);
        Q_UNUSED(wasUserAction);
    }
};

enum class MapUserTrackingMode { None = 0, Follow = 1, FollowWithHeading = 2 };

// The map provider's 2D map, without tiles: coordinates are projected onto a plain
// plane (longitude to the right, latitude up) drawn as a grid. A zoom level z shows
// 360 / (256 · 2^z) degrees per point, as tiled maps do at the equator.
class MapView : public platform::View {
    Q_OBJECT
public:
    explicit MapView(QWidget *parent = nullptr);
    ~MapView() override;

    // Weak; the owner clears it before it goes.
    MapViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MapViewDelegate *d) { m_delegate = d; }

    LocationCoordinate2D centerCoordinate() const { return m_center; }
    void setCenterCoordinate(LocationCoordinate2D c, bool animated = false);
    double zoomLevel() const { return m_zoom; }
    void setZoomLevel(double z, bool animated = false);
    static constexpr double kMinZoom = 3;
    static constexpr double kMaxZoom = 19;
    // Limits within kMinZoom..kMaxZoom; every zoom change is clamped to them.
    double minZoomLevel() const { return m_minZoom; }
    void setMinZoomLevel(double z);
    double maxZoomLevel() const { return m_maxZoom; }
    void setMaxZoomLevel(double z);
    // Follow: the map centres on the user's location now and whenever it moves, until the
    // user drags the map (the mode then falls back to None).
    MapUserTrackingMode userTrackingMode() const { return m_tracking; }
    void setUserTrackingMode(MapUserTrackingMode mode, bool animated = false);
    // Whether the last region change came from the user's drag.
    bool lastChangeByUser() const { return m_lastByUser; }
    // A drag of the map by the user, in points (what a finger does).
    void panByUser(const QPointF &delta);
    // The region in view; setting one centres on it and picks the zoom that shows its span.
    CoordinateRegion region() const;
    void setRegion(const CoordinateRegion &region, bool animated = false);
    // Whether the last centre or region change was animated (what tests look at).
    bool lastChangeAnimated() const { return m_lastAnimated; }

    bool showsUserLocation() const { return m_showsUser; }
    void setShowsUserLocation(bool on);
    MapUserLocation *userLocation() { return &m_userLocation; }
    // The simulated phone moved (the location service's fixes come through here too).
    void updateUserLocation(LocationCoordinate2D c);

    bool showsCompass() const { return m_compass; }
    void setShowsCompass(bool on)
    {
        m_compass = on;
        update();
    }
    bool showsScale() const { return m_scale; }
    void setShowsScale(bool on)
    {
        m_scale = on;
        update();
    }

    void addAnnotation(const std::shared_ptr<MapAnnotation> &annotation);
    void addAnnotations(const QList<std::shared_ptr<MapAnnotation>> &annotations);
    void removeAnnotation(const std::shared_ptr<MapAnnotation> &annotation);
    void removeAnnotations(const QList<std::shared_ptr<MapAnnotation>> &annotations);
    QList<std::shared_ptr<MapAnnotation>> annotations() const { return m_annotations; }
    // nullptr too while the view waits for the hidden map to show.
    MapAnnotationView *viewForAnnotation(const MapAnnotation *annotation) const;
    // A view that left the map, kept for its identifier; nullptr when none waits.
    MapAnnotationView *dequeueReusableAnnotationView(const QString &identifier);

    // Centre and zoom so every given annotation lies at least padding inside the edges. On a
    // hidden map whose views wait, the fit waits with them (a later region change drops it).
    void showAnnotations(const QList<std::shared_ptr<MapAnnotation>> &annotations, const QMarginsF &padding,
                         bool animated);

    // One annotation selected at a time; selecting another deselects the first. Removing a
    // selected annotation drops the selection without telling the delegate.
    QList<std::shared_ptr<MapAnnotation>> selectedAnnotations() const;
    void selectAnnotation(const std::shared_ptr<MapAnnotation> &annotation, bool animated);
    void deselectAnnotation(const MapAnnotation *annotation, bool animated);

    QPointF convertCoordinate(LocationCoordinate2D c) const;
    LocationCoordinate2D convertPoint(const QPointF &p) const;
    double degreesPerPoint() const;

    void layoutSubviews() override;
    // A map its owner hides (setHidden(true)) makes no annotation views: they, and a fit that
    // needs their sizes, are made when it is shown again.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    friend class MapAnnotationView;
    void annotationViewTapped(MapAnnotationView *view);
    double clampZoom(double z) const { return std::clamp(z, m_minZoom, m_maxZoom); }
    MapAnnotationView *makeView(const std::shared_ptr<MapAnnotation> &annotation);
    void recycle(MapAnnotationView *view);
    void placeViews();
    void stackViews();
    bool viewsWait() const;
    void makeWaitingViews();
    void fit(const QList<std::shared_ptr<MapAnnotation>> &annotations, const QMarginsF &padding,
             bool animated);
    void regionChanged(bool animated, bool byUser = false);

    MapViewDelegate *m_delegate = nullptr;
    LocationCoordinate2D m_center{39.909187, 116.397451};
    double m_zoom = 13;
    bool m_lastAnimated = false;
    bool m_lastByUser = false;
    double m_minZoom = kMinZoom;
    double m_maxZoom = kMaxZoom;
    MapUserTrackingMode m_tracking = MapUserTrackingMode::None;
    std::shared_ptr<MapAnnotation> m_selected;
    std::optional<QPointF> m_pressPoint;
    QPointF m_lastDragPoint;
    bool m_dragged = false;
    bool m_showsUser = false;
    MapUserLocation m_userLocation;
    std::shared_ptr<MapAnnotation> m_userAnnotation;
    QPointer<MapAnnotationView> m_userView;
    bool m_compass = true;
    bool m_scale = true;
    QList<std::shared_ptr<MapAnnotation>> m_annotations;
    QHash<const MapAnnotation *, QPointer<MapAnnotationView>> m_views;
    QHash<QString, QList<QPointer<MapAnnotationView>>> m_reuse;
    struct WaitingFit {
        QList<std::shared_ptr<MapAnnotation>> annotations;
        QMarginsF padding;
        bool animated = false;
    };
    std::optional<WaitingFit> m_waitingFit;
};
