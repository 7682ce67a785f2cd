#pragma once

// What several journeys share: taps where one text shows several times (a menu's tab and
// its row, a card and its list), and the server's record of a court order.
#include "journeys/Journey.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QWidget>

namespace vesmar::test {

inline QString journeyShownText(const QWidget *w)
{
    if (auto *label = qobject_cast<const platform::Label *>(w))
        return label->text();
    if (auto *button = qobject_cast<const platform::Button *>(w))
        return button->currentTitle();
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    return {};
}

// The visible widget under `container` (an objectName) showing `text`, or null.
inline QWidget *journeyTextIn(const Journey &j, const QString &container, const QString &text)
{
    QWidget *box = j.visible(container);
    if (!box)
        return nullptr;
    for (QWidget *child : box->findChildren<QWidget *>())
        if (child->isVisible() && journeyShownText(child) == text && child->width() > 0)
            return child;
    return nullptr;
}

inline QPoint journeyCentre(const QWidget *w)
{
    return w->mapTo(w->window(), w->rect().center());
}

// A press at the centre of `w` reaches it: not drawn over, clipped away or faded out.
inline bool journeyReachable(const Journey &j, const QWidget *w)
{
    if (!w || !w->isVisible())
        return false;
    QWidget *win = j.window();
    QWidget *hit = win->childAt(journeyCentre(w));
    return hit == w || w->isAncestorOf(hit);
}

// Waits for the text inside the container to be on screen, then taps its centre.
inline void tapTextIn(Journey &j, const QString &container, const QString &text)
{
    QWidget *target = nullptr;
    j.waitUntil(
        [&] {
            target = journeyTextIn(j, container, text);
            return target != nullptr;
        },
        QStringLiteral("the text \"%1\" in %2").arg(text, container));
    j.wait(150);
    target = journeyTextIn(j, container, text);
    if (!target)
        throw JourneyStepFailed(QStringLiteral("the text \"%1\" left %2").arg(text, container).toStdString());
    j.tapAt(journeyCentre(target));
}

// The ancestor of `w` (or w) with that objectName, or null.
inline QWidget *journeyAncestor(QWidget *w, const QString &name)
{
    for (; w; w = w->parentWidget())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

// Taps the child `button` (an objectName) of the `cell` (an objectName) showing `text`
// inside `container`: the 约场地 of one venue's card.
inline void tapInCellShowing(Journey &j, const QString &container, const QString &cell, const QString &text,
                             const QString &button)
{
    QWidget *target = nullptr;
    j.waitUntil(
        [&] {
            QWidget *label = journeyTextIn(j, container, text);
            QWidget *row = journeyAncestor(label, cell);
            target = row ? row->findChild<QWidget *>(button) : nullptr;
            return target && target->isVisible();
        },
        QStringLiteral("%1 of the %2 showing \"%3\"").arg(button, cell, text));
    j.wait(150);
    j.tapAt(journeyCentre(target));
}

// The user's court order as the server keeps it ({} when it has none of that id).
inline QJsonObject serverCourtOrder(Journey &j, const QString &orderId)
{
    for (int page = 1; page < 10; ++page) {
        const QJsonObject reply = j.serverReply(
            "vm.place.getUserOrderList", {{"state", "0"}, {"page", QString::number(page)}, {"limit", "100"}});
        const QJsonArray list = reply.value("data").toObject().value("list").toArray();
        for (const QJsonValue &v : list)
            if (v.toObject().value("order_id").toVariant().toString() == orderId)
                return v.toObject();
        if (list.size() < 100)
            break;
    }
    return {};
}

inline int serverCourtOrderState(Journey &j, const QString &orderId)
{
    return serverCourtOrder(j, orderId).value("order_state").toVariant().toInt();
}

// The outside app's sheet (WeChat's or Alipay's) come to rest and answering taps, with
// that title.
inline void waitForOutsideAppSheet(Journey &j, const QString &title)
{
    j.waitUntil(
        [&] {
            QWidget *panel = j.visible("outsideAppPanel");
            return panel && panel->isEnabled() && journeyTextIn(j, "outsideAppSheet", title);
        },
        QStringLiteral("the outside app's sheet \"%1\", up").arg(title));
}

} // namespace vesmar::test
