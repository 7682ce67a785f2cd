/*
 * Supplies what a navigation bar shows for one item: a given widget, a gap, or a button built on
 * the first request and then kept. A tap on that button ends in trigger(), which checks the
 * enabled flag before running the action. QPointer holds both widgets, so one deleted elsewhere
 * reads as null.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Palette.h"

namespace platform {

BarButtonItem::BarButtonItem(QWidget *customView, QObject *parent) : QObject(parent), m_customView(customView)
{
}

BarButtonItem::BarButtonItem(const QString &title, std::function<void()> action, QObject *parent)
    : QObject(parent), m_title(title), m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(const QPixmap &image, std::function<void()> action, QObject *parent)
    : QObject(parent), m_image(image), m_action(std::move(action))
{
}

bool BarButtonItem::isOwnView(const QWidget *view)
{
    // Without a parent, or lent to a bar that shows it: a bar outlives the screens whose
    // items it shows, so their views would pile up in it.
    return view && (!view->parent() || qobject_cast<const NavigationBar *>(view->parent()));
}

BarButtonItem::~BarButtonItem()
{
    if (isOwnView(m_customView))
        delete m_customView.data();
    if (isOwnView(m_madeView))
        delete m_madeView.data();
}

BarButtonItem *BarButtonItem::fixedSpace(double width, QObject *parent)
{
    auto *item = new BarButtonItem(QString(), nullptr, parent);
    item->m_fixedSpace = true;
    item->m_width = width;
    return item;
}

void BarButtonItem::setEnabled(bool on)
{
    m_enabled = on;
    // A button not built yet takes the flag in barView().
    if (m_madeView)
        m_madeView->setEnabled(on);
    emit changed();
}

void BarButtonItem::trigger()
{
    if (m_enabled && m_action) {
        // The copy keeps the callable alive if the action deletes this item, and m_action with it.
        auto fn = m_action;
        fn();
    }
}

QWidget *BarButtonItem::barView()
{
    // A caller must expect null for a gap, whose size is in width().
    if (m_fixedSpace)
        return nullptr;
    if (m_customView)
        return m_customView;
    if (!m_madeView) {
        auto *b = new Button;
        b->setObjectName(QStringLiteral("barButtonItem"));
        if (!m_image.isNull())
            b->setImage(m_image);
        if (!m_title.isEmpty()) {
            b->setTitle(m_title);
            b->setTitleColor(palette::text);
            b->setTitleFont(Font::systemFont(16));
        }
        b->setEnabled(m_enabled);
        b->setClickedHandler([this] { trigger(); });
        const QSize s = b->sizeThatFits(QSize());
        // Eight points of slack, but never under 44: a fitted width of 30 gives 44, one of 60
        // gives 68.
        b->resize(std::max(44, s.width() + 8), 44);
        m_madeView = b;
    }
    return m_madeView;
}

} // namespace platform
