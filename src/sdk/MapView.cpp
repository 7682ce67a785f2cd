#include "sdk/MapView.h"

#include "platform/Numbers.h"
#include "platform/ui/Image.h"
#include "sdk/LocationService.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

MapAnnotationView::MapAnnotationView(std::shared_ptr<MapAnnotation> annotation,
                                     const QString &reuseIdentifier)
    : m_annotation(std::move(annotation)), m_reuseIdentifier(reuseIdentifier)
{
    setObjectName(QStringLiteral("mapAnnotationView"));
    resize(24, 34);
}

void MapAnnotationView::setImage(const QPixmap &image)
{
    m_image = image;
    // A null image leaves the size as it is, and painting falls back to the drawn dot or pin.
    if (!image.isNull())
        resize(platform::Image::pointSize(image).toSize());
    update();
}

void MapAnnotationView::paintEvent(QPaintEvent *e)
{
    platform::View::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_image.isNull()) {
        p.drawPixmap(rect(), m_image);
        return;
    }
    if (m_annotation && m_annotation->isUserLocation()) {
        // The provider's blue dot with a white ring.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        // Half of the 3 wide pen lies outside the ellipse, so the inset of 2 keeps the white ring
        // from being cut off at the view's edge.
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(QColor(0x1E, 0x88, 0xE5));
        p.drawEllipse(r);
        return;
    }
    // The default red pin: a head over a point.
    const double w = width();
    QPainterPath path;
    // The tip is at the bottom centre because placeViews puts that spot on the coordinate. At the
    // default 24 by 34 the tip is (12, 34) and the head is a circle 24 across, its arc running
    // clockwise from the left side over the top.
    path.moveTo(w / 2, height());
    path.cubicTo(w * 0.1, height() * 0.55, 0, height() * 0.45, 0, w / 2);
    path.arcTo(QRectF(0, 0, w, w), 180, -180);
    path.cubicTo(w, height() * 0.45, w * 0.9, height() * 0.55, w / 2, height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE5, 0x39, 0x35));
    p.drawPath(path);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(w / 2, w / 2), w / 5, w / 5);
}

void MapAnnotationView::mousePressEvent(QMouseEvent *e)
{
    // Accepting the press keeps it from the map underneath, which would otherwise start a drag or
    // take the release as a tap on bare ground and deselect.
    e->accept();
}

void MapAnnotationView::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    // A release outside the view cancels the tap.
    if (rect().contains(e->position().toPoint()))
        if (auto *map = qobject_cast<MapView *>(parentWidget()))
            map->annotationViewTapped(this);
}

MapView::MapView(QWidget *parent) : platform::View(parent)
{
    setObjectName(QStringLiteral("mapView"));
    setBackgroundColor(QColor(0xF2, 0xEF, 0xE9));
    // The map keeps its one user location; views hold it without owning it.
    m_userAnnotation = std::shared_ptr<MapAnnotation>(&m_userLocation, [](MapAnnotation *) {});
}

MapView::~MapView() = default;

double MapView::degreesPerPoint() const
{
    // At zoom 0 the full 360° span 256 points, and each level halves the degrees per point:
    // 1.40625 at zoom 0, about 0.0000215 at zoom 16. The same scale serves latitude and longitude,
    // so the projection is flat.
    return 360.0 / (256.0 * std::pow(2.0, m_zoom));
}

void MapView::setCenterCoordinate(LocationCoordinate2D c, bool animated)
{
    // An invalid centre leaves the region alone and the delegate hears nothing.
    if (!LocationCoordinate2DIsValid(c))
        return;
    m_center = c;
    regionChanged(animated);
}

void MapView::setZoomLevel(double z, bool animated)
{
    m_zoom = clampZoom(z);
    regionChanged(animated);
}

void MapView::setMinZoomLevel(double z)
{
    // The new minimum wins over an older, lower maximum: with a maximum of 10, setting 12 raises
    // both to 12. The limits are settled before the zoom is applied again, and the region changes
    // only if the current zoom lies below the new minimum.
    m_minZoom = std::clamp(z, kMinZoom, kMaxZoom);
    m_maxZoom = std::max(m_maxZoom, m_minZoom);
    if (m_zoom < m_minZoom)
        setZoomLevel(m_zoom);
}

void MapView::setMaxZoomLevel(double z)
{
    m_maxZoom = std::clamp(z, kMinZoom, kMaxZoom);
    m_minZoom = std::min(m_minZoom, m_maxZoom);
    if (m_zoom > m_maxZoom)
        setZoomLevel(m_zoom);
}

void MapView::setUserTrackingMode(MapUserTrackingMode mode, bool animated)
{
    // The mode is kept even when no location is known yet; updateUserLocation then centres the map
    // on the next one.
    m_tracking = mode;
    if (mode != MapUserTrackingMode::None && m_userLocation.m_known)
        setCenterCoordinate(m_userLocation.m_coordinate, animated);
}

void MapView::panByUser(const QPointF &delta)
{
    const double dpp = degreesPerPoint();
    // Dragging down brings in the north, so latitude grows with y; dragging right brings in the
    // west, so longitude falls with x.
    m_center.latitude += delta.y() * dpp;
    m_center.longitude -= delta.x() * dpp;
    // Tracking ends here, or the next location update would pull the map back from where the user
    // dragged it.
    m_tracking = MapUserTrackingMode::None;
    regionChanged(false, true);
}

void MapView::showAnnotations(const QList<std::shared_ptr<MapAnnotation>> &annotations,
                              const QMarginsF &padding, bool animated)
{
    // The fit needs the views' sizes; on a hidden map it is made when the views are.
    const bool waits =
        viewsWait() && std::any_of(annotations.begin(), annotations.end(), [this](const auto &a) {
            return a && !m_views.contains(a.get()) && m_annotations.contains(a);
        });
    // Only markers that belong to the map and still lack a view cause a wait. One fit is kept, so
    // a later call replaces an earlier one.
    if (waits) {
        m_waitingFit = WaitingFit{annotations, padding, animated};
        return;
    }
    fit(annotations, padding, animated);
}

void MapView::fit(const QList<std::shared_ptr<MapAnnotation>> &annotations, const QMarginsF &given,
                  bool animated)
{
    QList<LocationCoordinate2D> points;
    // The padding keeps the markers' views inside, not just their points: a view stands on
    // its point (bottom centre, moved by its offset), so it reaches that far past it.
    QMarginsF reach;
    for (const auto &a : annotations) {
        if (!a || !LocationCoordinate2DIsValid(a->coordinate()))
            continue;
        points.append(a->coordinate());
        if (const MapAnnotationView *v = viewForAnnotation(a.get())) {
            const QPointF off = v->centerOffset();
            // A 24 by 34 pin without offset reaches 12 left, 12 right, 34 up and 0 down; the 18 by
            // 18 user dot with offset (0, 9) reaches 9 on every side.
            reach.setLeft(std::max(reach.left(), v->width() / 2.0 - off.x()));
            reach.setRight(std::max(reach.right(), v->width() / 2.0 + off.x()));
            reach.setTop(std::max(reach.top(), v->height() - off.y()));
            reach.setBottom(std::max(reach.bottom(), off.y()));
        }
    }
    if (points.isEmpty())
        return;
    const QMarginsF padding = given + reach;
    double minLat = points.first().latitude, maxLat = minLat;
    double minLon = points.first().longitude, maxLon = minLon;
    for (const auto &c : points) {
        minLat = std::min(minLat, c.latitude);
        maxLat = std::max(maxLat, c.latitude);
        minLon = std::min(minLon, c.longitude);
        maxLon = std::max(maxLon, c.longitude);
    }
    // Padding larger than the view would make the size zero or negative, which the logarithm below
    // can't take.
    const double w = std::max(1.0, width() - padding.left() - padding.right());
    const double h = std::max(1.0, height() - padding.top() - padding.bottom());
    // The smaller of the two axis zooms wins, so both spreads fit. A spread of 0.36° over 256
    // points gives log2(1000), about 9.97. A single point has no spread, which skips both
    // divisions and leaves the maximum zoom.
    double z = m_maxZoom;
    if (maxLon > minLon)
        z = std::min(z, std::log2(360.0 * w / (256.0 * (maxLon - minLon))));
    if (maxLat > minLat)
        z = std::min(z, std::log2(360.0 * h / (256.0 * (maxLat - minLat))));
    m_zoom = clampZoom(z);
    // Must follow the zoom assignment, since the scale depends on it.
    const double dpp = degreesPerPoint();
    // The padded box's centre sits on the points' centre.
    const double dx = (padding.left() - padding.right()) / 2.0, dy = (padding.top() - padding.bottom()) / 2.0;
    // With 40 more padding at the top than at the bottom, dy is 20: the centre moves 20 points
    // north and the markers appear 20 points lower. Extra left padding likewise shifts them right.
    m_center = {(minLat + maxLat) / 2.0 + dy * dpp, (minLon + maxLon) / 2.0 - dx * dpp};
    regionChanged(animated);
}

QList<std::shared_ptr<MapAnnotation>> MapView::selectedAnnotations() const
{
    if (!m_selected)
        return {};
    return {m_selected};
}

void MapView::selectAnnotation(const std::shared_ptr<MapAnnotation> &annotation, bool animated)
{
    Q_UNUSED(animated);
    if (!annotation || annotation == m_selected)
        return;
    MapAnnotationView *view = viewForAnnotation(annotation.get());
    if (!view && m_annotations.contains(annotation) && !m_views.contains(annotation.get())) {
        view = makeView(annotation); // selected while its view waits: it is wanted now
        m_views.insert(annotation.get(), view);
        placeViews();
    }
    // An annotation that was never added has no view and can't be selected.
    if (!view)
        return;
    // The old selection goes first, so the delegate hears of the deselection before the new
    // selection.
    if (m_selected)
        deselectAnnotation(m_selected.get(), animated);
    m_selected = annotation;
    view->m_selected = true;
    view->raise();
    view->update();
    if (m_delegate)
        m_delegate->didSelectAnnotationView(this, view);
}

void MapView::deselectAnnotation(const MapAnnotation *annotation, bool animated)
{
    Q_UNUSED(animated);
    if (!annotation || annotation != m_selected.get())
        return;
    MapAnnotationView *view = viewForAnnotation(annotation);
    // Cleared before the callback, so a delegate asking for the selection there no longer finds
    // this marker.
    m_selected.reset();
    if (view) {
        view->m_selected = false;
        view->update();
    }
    if (m_delegate && view)
        m_delegate->didDeselectAnnotationView(this, view);
}

void MapView::annotationViewTapped(MapAnnotationView *view)
{
    // Holding a shared pointer keeps the annotation alive even if a delegate callback removes it
    // from the map.
    const std::shared_ptr<MapAnnotation> a = view->annotation();
    if (!a || a == m_selected || a->isUserLocation())
        return;
    selectAnnotation(a, true);
}

void MapView::mousePressEvent(QMouseEvent *e)
{
    m_pressPoint = e->position();
    // Starting from the press point makes the first pan cover the distance moved before the
    // threshold was reached, so the map doesn't lag behind the pointer.
    m_lastDragPoint = e->position();
    m_dragged = false;
    e->accept();
}

void MapView::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_pressPoint)
        return;
    // Small jitter still counts as a tap: a move of (2, 1) measures 3 and is ignored, (2, 2)
    // measures 4 and starts a drag. Once dragging, every move pans.
    if (!m_dragged && (e->position() - *m_pressPoint).manhattanLength() < 4)
        return;
    m_dragged = true;
    panByUser(e->position() - m_lastDragPoint);
    m_lastDragPoint = e->position();
}

void MapView::mouseReleaseEvent(QMouseEvent *e)
{
    // Read before the press point is reset, as it depends on it.
    const bool tapped = m_pressPoint && !m_dragged;
    m_pressPoint.reset();
    e->accept();
    // A tap on the bare map deselects, as the provider's map does.
    if (tapped && m_selected)
        deselectAnnotation(m_selected.get(), true);
}

CoordinateRegion MapView::region() const
{
    const double dpp = degreesPerPoint();
    return {m_center, {height() * dpp, width() * dpp}};
}

void MapView::setRegion(const CoordinateRegion &region, bool animated)
{
    if (!LocationCoordinate2DIsValid(region.center))
        return;
    m_center = region.center;
    // The largest zoom at which the whole span fits the view.
    const double w = std::max(1, width()), h = std::max(1, height());
    // A span of zero or less sets no limit on its axis. One zoom serves both axes, so the region
    // shown can be larger than the one asked for.
    double z = kMaxZoom;
    if (region.span.longitudeDelta > 0)
        z = std::min(z, std::log2(360.0 * w / (256.0 * region.span.longitudeDelta)));
    if (region.span.latitudeDelta > 0)
        z = std::min(z, std::log2(360.0 * h / (256.0 * region.span.latitudeDelta)));
    m_zoom = clampZoom(z);
    regionChanged(animated);
}

void MapView::regionChanged(bool animated, bool byUser)
{
    // The move itself happens at once; the flag is only recorded and passed to the delegate.
    m_lastAnimated = animated;
    m_lastByUser = byUser;
    m_waitingFit.reset(); // a later change wins over a fit still waiting
    // Views are placed before the delegate is called, so it sees positions that match the new
    // region.
    placeViews();
    update();
    if (m_delegate) {
        m_delegate->regionDidChange(this, animated);
        // Checked again because the first callback may have cleared the delegate.
        if (m_delegate)
            m_delegate->regionDidChangeByUser(this, byUser);
    }
}

void MapView::setShowsUserLocation(bool on)
{
    m_showsUser = on;
    // The provider's map finds the phone by itself.
    if (on && !m_userLocation.m_known) {
        m_userLocation.m_coordinate = LocationSimulator::shared().currentCoordinate();
        m_userLocation.m_known = true;
    }
    // Switching off gives up the dot's view but keeps the known location, so tracking still works
    // and switching on again doesn't ask the simulator.
    if (!on && m_userView) {
        recycle(m_userView);
        m_userView = nullptr;
    }
    placeViews();
}

void MapView::updateUserLocation(LocationCoordinate2D c)
{
    m_userLocation.m_coordinate = c;
    m_userLocation.m_known = true;
    if (m_tracking != MapUserTrackingMode::None)
        setCenterCoordinate(c, true);
    // Still needed after centring: without tracking, or with an invalid coordinate,
    // setCenterCoordinate hasn't placed anything.
    placeViews();
    if (m_showsUser && m_delegate)
        m_delegate->didUpdateUserLocation(this, &m_userLocation);
}

void MapView::addAnnotation(const std::shared_ptr<MapAnnotation> &annotation)
{
    if (!annotation || m_annotations.contains(annotation))
        return;
    m_annotations.append(annotation);
    if (!viewsWait())
        m_views.insert(annotation.get(), makeView(annotation));
    placeViews();
}

void MapView::addAnnotations(const QList<std::shared_ptr<MapAnnotation>> &annotations)
{
    // Placed once for the lot: placing after each would place every view once per marker.
    bool added = false;
    for (const auto &a : annotations) {
        if (!a || m_annotations.contains(a))
            continue;
        m_annotations.append(a);
        if (!viewsWait())
            m_views.insert(a.get(), makeView(a));
        if (!added && m_showsUser && m_userLocation.m_known && !m_userView)
            m_userView = makeView(m_userAnnotation); // where the first placing made it
        added = true;
    }
    if (added)
        placeViews();
}

void MapView::removeAnnotation(const std::shared_ptr<MapAnnotation> &annotation)
{
    if (!annotation || !m_annotations.removeOne(annotation))
        return;
    // Removing the selected marker clears the selection without a deselect callback.
    if (annotation == m_selected)
        m_selected.reset();
    // The entry must go with the annotation: the key is a bare address, and a later annotation at
    // the same address would find the old view.
    if (MapAnnotationView *v = m_views.take(annotation.get())) {
        // Reset so that a pooled view doesn't come back marked as selected.
        v->m_selected = false;
        recycle(v);
    }
}

void MapView::removeAnnotations(const QList<std::shared_ptr<MapAnnotation>> &annotations)
{
    for (const auto &a : annotations)
        removeAnnotation(a);
}

MapAnnotationView *MapView::viewForAnnotation(const MapAnnotation *annotation) const
{
    // The user's dot is kept apart from the marker views and recognised by its address.
    if (annotation == &m_userLocation)
        return m_userView;
    return m_views.value(annotation);
}

MapAnnotationView *MapView::dequeueReusableAnnotationView(const QString &identifier)
{
    auto it = m_reuse.find(identifier);
    // Takes the most recently recycled view first and drops entries whose view has been deleted
    // meanwhile. A null result means the caller has to create one.
    while (it != m_reuse.end() && !it->isEmpty()) {
        QPointer<MapAnnotationView> v = it->takeLast();
        if (v)
            return v;
    }
    return nullptr;
}

MapAnnotationView *MapView::makeView(const std::shared_ptr<MapAnnotation> &annotation)
{
    MapAnnotationView *v = m_delegate ? m_delegate->viewForAnnotation(this, annotation) : nullptr;
    if (!v) {
        if (annotation->isUserLocation()) {
            v = new MapAnnotationView(annotation, QString());
            v->resize(18, 18);
            v->setCenterOffset(QPointF(0, 9)); // centred on the point, not standing on it
            v->setObjectName(QStringLiteral("mapUserLocationView"));
        } else {
            v = new MapPinAnnotationView(annotation, QString());
        }
    }
    // Set on delegate views too, because recycle cleared the annotation of any view that comes
    // from the pool.
    v->setAnnotation(annotation);
    v->setParent(this);
    // Has to follow setParent, which hides a widget when its parent changes.
    v->show();
    return v;
}

void MapView::recycle(MapAnnotationView *view)
{
    if (!view)
        return;
    view->hide();
    view->setAnnotation(nullptr);
    // Views without an identifier can't be found again, so they are deleted, but later: a tap's
    // callback may remove the marker while its view is still inside its own mouse handler.
    if (view->reuseIdentifier().isEmpty())
        view->deleteLater();
    else
        m_reuse[view->reuseIdentifier()].append(view);
}

QPointF MapView::convertCoordinate(LocationCoordinate2D c) const
{
    const double dpp = degreesPerPoint();
    // Screen y grows downwards and latitude northwards, hence the minus. At zoom 0 a place
    // 14.0625° north of the centre lands 10 points above the middle. convertPoint is the exact
    // inverse.
    return {width() / 2.0 + (c.longitude - m_center.longitude) / dpp,
            height() / 2.0 - (c.latitude - m_center.latitude) / dpp};
}

LocationCoordinate2D MapView::convertPoint(const QPointF &p) const
{
    const double dpp = degreesPerPoint();
    return {m_center.latitude - (p.y() - height() / 2.0) * dpp,
            m_center.longitude + (p.x() - width() / 2.0) * dpp};
}

void MapView::placeViews()
{
    if (m_showsUser && m_userLocation.m_known && !m_userView)
        m_userView = makeView(m_userAnnotation);
    auto place = [this](MapAnnotationView *v, LocationCoordinate2D c) {
        if (!LocationCoordinate2DIsValid(c)) {
            v->hide();
            return;
        }
        const QPointF pt = convertCoordinate(c) + v->centerOffset();
        // Stands the view's bottom centre on the point: a 24 by 34 pin for (100, 100) gets its top
        // left corner at (88, 66).
        v->move(platform::widgetPixels(pt.x() - v->width() / 2.0),
                platform::widgetPixels(pt.y() - v->height()));
    };
    for (const auto &a : std::as_const(m_annotations))
        if (MapAnnotationView *v = m_views.value(a.get()))
            place(v, a->coordinate());
    if (m_userView) {
        // Visibility is set before placing, so that an invalid coordinate can still hide the dot.
        m_userView->setVisible(m_showsUser && m_userLocation.m_known);
        place(m_userView, m_userLocation.m_coordinate);
    }
    // Comes last because a newly made view starts on top of its siblings, the map's controls
    // included.
    stackViews();
}

// Markers stack in the order they were added, the selected one over the rest; all stay
// over the user's dot and under the map's own controls (buttons added later).
void MapView::stackViews()
{
    MapAnnotationView *selected = m_selected ? m_views.value(m_selected.get()).data() : nullptr;
    // lower() puts a view under all the others: the top one goes first.
    if (selected)
        selected->lower();
    // With A, B and C added in that order and B selected, the calls lower B, C, A and then the
    // dot, which leaves dot, A, C, B from bottom to top.
    for (auto it = m_annotations.crbegin(); it != m_annotations.crend(); ++it)
        if (MapAnnotationView *v = m_views.value(it->get()); v && v != selected)
            v->lower();
    if (m_userView)
        m_userView->lower();
}

void MapView::layoutSubviews()
{
    // Positions are measured from the middle of the map, so a new size moves the markers even when
    // centre and zoom stay the same.
    placeViews();
}

bool MapView::viewsWait() const
{
    // A widget that was never shown also counts as hidden; the attribute tells an explicit hide
    // from that state, so a map still being set up makes its views immediately.
    return isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
}

void MapView::setVisible(bool visible)
{
    // The base call comes first: viewsWait is then false, and markers the delegate adds during the
    // catch-up get their views directly.
    platform::View::setVisible(visible);
    if (visible)
        makeWaitingViews();
}

void MapView::makeWaitingViews()
{
    bool made = false;
    // A copy: the delegate making a view may change the annotations.
    const QList<std::shared_ptr<MapAnnotation>> all = m_annotations;
    for (const auto &a : all)
        if (m_annotations.contains(a) && !m_views.contains(a.get())) {
            m_views.insert(a.get(), makeView(a));
            made = true;
        }
    // Taken out of the member before use, since fit ends in regionChanged, which clears it. If the
    // delegate moved the map while views were being made, the fit is already gone and the views
    // are only placed.
    if (std::optional<WaitingFit> f = std::exchange(m_waitingFit, std::nullopt))
        fit(f->annotations, f->padding, f->animated); // places the views
    else if (made)
        placeViews();
}

void MapView::paintEvent(QPaintEvent *e)
{
    platform::View::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Grid lines every 0.001°, stronger every 0.01°, fixed to coordinates so they move.
    const double dpp = degreesPerPoint();
    // Far out, the step becomes the next power of ten that keeps lines at least 40 points apart.
    // At zoom 10, 40 points cover about 0.055°, so the step is 0.1° and lines are about 73 points
    // apart.
    const double step = dpp * 40 < 0.001 ? 0.001 : std::pow(10.0, std::ceil(std::log10(dpp * 40)));
    const LocationCoordinate2D tl = convertPoint(QPointF(0, 0));
    const LocationCoordinate2D br = convertPoint(QPointF(width(), height()));
    // Measures the distance to the nearest multiple of ten steps; the half-step tolerance absorbs
    // the rounding error that repeated addition builds up.
    auto strong = [step](double v) { return std::fabs(std::remainder(v, step * 10)) < step / 2; };
    // Starting at a multiple of the step at or before the edge ties the lines to coordinates
    // rather than to the view.
    for (double lon = std::floor(tl.longitude / step) * step; lon <= br.longitude; lon += step) {
        const double x = convertCoordinate({m_center.latitude, lon}).x();
        p.setPen(
            QPen(strong(lon) ? QColor(0xD5, 0xD0, 0xC6) : QColor(0xE6, 0xE2, 0xDA), strong(lon) ? 2 : 1));
        p.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
    for (double lat = std::floor(br.latitude / step) * step; lat <= tl.latitude; lat += step) {
        const double y = convertCoordinate({lat, m_center.longitude}).y();
        p.setPen(
            QPen(strong(lat) ? QColor(0xD5, 0xD0, 0xC6) : QColor(0xE6, 0xE2, 0xDA), strong(lat) ? 2 : 1));
        p.drawLine(QPointF(0, y), QPointF(width(), y));
    }
    p.setPen(QColor(0x9E, 0x9E, 0x9E));
    QFont f = font();
    f.setPixelSize(10);
    p.setFont(f);
    if (m_scale) {
        // Metres covered by the 50 point bar, at 111320 metres per degree of latitude: about 119
        // at zoom 16. East-west shrinking away from the equator isn't included.
        const double metres = 50.0 / (1.0 / (dpp * 111320.0));
        p.drawLine(QPointF(12, height() - 14), QPointF(62, height() - 14));
        p.drawText(QPointF(12, height() - 18), QStringLiteral("%1m").arg(qRound(metres)));
    }
    if (m_compass) {
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(width() - 26, 26), 14, 14);
        p.drawText(QRectF(width() - 40, 12, 28, 28), Qt::AlignCenter, QStringLiteral("N"));
    }
}
