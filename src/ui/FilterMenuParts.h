#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

// What the filter menu's files share: the cells its lists register, moving its views in
// and out of their container, and the chosen flags of a list of options.
namespace filtermenu {

inline const QString kTitleCell = QStringLiteral("QVFilterTitleCell");
inline const QString kStationCell = QStringLiteral("QVFilterStationCell");
inline const QString kItemCell = QStringLiteral("QVFilterItemCell");
inline const QString kInputCell = QStringLiteral("QVFilterItemInputCell");

inline void addTo(QWidget *container, QWidget *child)
{
    if (!container || !child)
        return;
    if (child->parentWidget() != container)
        child->setParent(container);
    child->show();
    child->raise();
}

inline void removeFromSuperview(QWidget *w)
{
    if (w && w->parentWidget()) {
        w->hide();
        w->setParent(nullptr);
    }
}

inline QRectF frameOf(const QWidget *w)
{
    return w ? QRectF(w->geometry()) : QRectF();
}

inline QRectF lerp(const QRectF &a, const QRectF &b, double t)
{
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t,
                  a.width() + (b.width() - a.width()) * t, a.height() + (b.height() - a.height()) * t);
}

template <class E> void unchooseAll(const std::vector<std::shared_ptr<E>> &list)
{
    for (const auto &e : list)
        if (e)
            e->setSelected(false);
}

template <class E> int chosenCount(const std::vector<std::shared_ptr<E>> &list)
{
    int n = 0;
    for (const auto &e : list)
        if (e && e->selected())
            ++n;
    return n;
}

// Unchooses the chosen lines and their stations.
template <class Line> void unchooseLines(const std::vector<std::shared_ptr<Line>> &lines)
{
    for (const auto &line : lines)
        if (line && line->selected()) {
            line->setSelected(false);
            unchooseAll(line->stationList());
        }
}

// Chooses only the row-th option; false when it is missing or already the chosen one.
template <class E> bool chooseOne(const std::vector<std::shared_ptr<E>> &list, size_t row)
{
    if (row >= list.size() || !list[row] || list[row]->selected())
        return false;
    unchooseAll(list);
    list[row]->setSelected(true);
    return true;
}

} // namespace filtermenu
