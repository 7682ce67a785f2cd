#include "ui/UIViewQVPlaceholderView.h"

#include "platform/Dispatch.h"
#include "platform/ui/ScrollView.h"
#include "ui/WPPlaceholderContainer.h"

#include <QAbstractScrollArea>
#include <QLayout>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

namespace UIViewQVPlaceholderView {

namespace {

const char *const kOriginalScrollEnabled = "wp_originalScrollEnabled";
const char *const kScrollEnabled = "scrollEnabled";

// Scroll views: the platform's, and plain Qt scroll areas.
bool isScrollView(QWidget *host)
{
    return qobject_cast<platform::ScrollView *>(host) || qobject_cast<QAbstractScrollArea *>(host);
}

// Where the cover goes: over the visible area of a scroll view (the platform scroll view
// keeps direct children fixed over its content; a Qt scroll area shows its viewport).
QWidget *coverParent(QWidget *host)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(host))
        return area->viewport();
    return host;
}

bool isScrollEnabled(QWidget *host)
{
    if (auto *scroll = qobject_cast<platform::ScrollView *>(host))
        return scroll->isScrollEnabled();
    const QVariant v = host->property(kScrollEnabled);
    return v.isValid() ? v.toBool() : true;
}

// A Qt scroll area has no such switch: the cover swallows wheel and drag input, and the
// scroll bars are switched off.
void setScrollEnabled(QWidget *host, bool on)
{
    if (auto *scroll = qobject_cast<platform::ScrollView *>(host)) {
        scroll->setScrollEnabled(on);
    } else if (auto *area = qobject_cast<QAbstractScrollArea *>(host)) {
        area->setProperty(kScrollEnabled, on);
        area->verticalScrollBar()->setEnabled(on);
        area->horizontalScrollBar()->setEnabled(on);
    }
}

void layoutHost(QWidget *host)
{
    host->ensurePolished();
    if (host->layout())
        host->layout()->activate();
}

void showOnMain(QWidget *host, QWidget *customView, const QMarginsF &edgeInset,
                std::function<void()> tapHandle)
{
    layoutHost(host);
    WPPlaceholderContainer *container = wp_placeholderContainer(host);
    if (isScrollView(host)) {
        // A second show keeps the setting from before the first.
        if (container && container->parentWidget())
            setScrollEnabled(host, host->property(kOriginalScrollEnabled).toBool());
        host->setProperty(kOriginalScrollEnabled, isScrollEnabled(host));
        setScrollEnabled(host, false);
    }
    if (!container) {
        container = new WPPlaceholderContainer;
        container->setParent(coverParent(host));
        container->show();
        container->raise();
    }
    container->prepareForReuse();
    container->setContentEdgeInsets(edgeInset);
    container->setPlaceHolderView(customView);
    container->setupConstraints();
    container->setWp_containerTapHandle(std::move(tapHandle));
    container->layoutSubviews();
}

} // namespace

WPPlaceholderContainer *wp_placeholderContainer(QWidget *view)
{
    if (!view)
        return nullptr;
    const auto found =
        coverParent(view)->findChildren<WPPlaceholderContainer *>(QString(), Qt::FindDirectChildrenOnly);
    return found.isEmpty() ? nullptr : found.last();
}

void wp_showPlaceholderViewWithType(QWidget *view, QVPlaceholderType type, const QString &title,
                                    const QMarginsF &edgeInset, std::function<void()> tapHandle)
{
    if (!view)
        return;
    // Widgets are made on the main thread only, so the whole step moves there.
    if (!platform::Dispatch::isMainThread()) {
        QPointer<QWidget> host(view);
        platform::Dispatch::toMain([host, type, title, edgeInset, tapHandle] {
            if (host)
                wp_showPlaceholderViewWithType(host, type, title, edgeInset, tapHandle);
        });
        return;
    }
    QVPlaceholderView *placeholder =
        QVPlaceholderView::placeholderWithType(type, title, std::move(tapHandle));
    wp_showCustomPlaceholderView(view, placeholder, edgeInset, nullptr);
}

void wp_showPlaceholderViewWithType(QWidget *view, QVPlaceholderType type, const QString &title,
                                    std::function<void()> tapHandle)
{
    wp_showPlaceholderViewWithType(view, type, title, QMarginsF(), std::move(tapHandle));
}

void wp_showPlaceholderViewWithType(QWidget *view, QVPlaceholderType type, std::function<void()> tapHandle)
{
    wp_showPlaceholderViewWithType(view, type, QString(), QMarginsF(), std::move(tapHandle));
}

void wp_showPlaceholderViewWithType(QWidget *view, QVPlaceholderType type, const QMarginsF &edgeInset,
                                    std::function<void()> tapHandle)
{
    wp_showPlaceholderViewWithType(view, type, QString(), edgeInset, std::move(tapHandle));
}

void wp_showCustomPlaceholderView(QWidget *view, QWidget *customView, const QMarginsF &edgeInset,
                                  std::function<void()> tapHandle)
{
    if (!view || !customView)
        return;
    if (!platform::Dispatch::isMainThread()) {
        QPointer<QWidget> host(view);
        QPointer<QWidget> custom(customView);
        platform::Dispatch::toMain([host, custom, edgeInset, tapHandle] {
            if (host && custom)
                showOnMain(host, custom, edgeInset, tapHandle);
        });
        return;
    }
    showOnMain(view, customView, edgeInset, std::move(tapHandle));
}

void wp_showCustomPlaceholderView(QWidget *view, QWidget *customView, std::function<void()> tapHandle)
{
    wp_showCustomPlaceholderView(view, customView, QMarginsF(), std::move(tapHandle));
}

void wp_removePlaceholderView(QWidget *view)
{
    if (!view)
        return;
    // Queued behind any show still on its way from the same thread, so the order holds.
    if (!platform::Dispatch::isMainThread()) {
        QPointer<QWidget> host(view);
        platform::Dispatch::toMain([host] {
            if (host)
                wp_removePlaceholderView(host);
        });
        return;
    }
    WPPlaceholderContainer *container = wp_placeholderContainer(view);
    if (!container)
        return;
    // Taken out of the view tree, a placeholder stops its animation and drops its frames.
    for (QVPlaceholderView *placeholder : container->findChildren<QVPlaceholderView *>()) {
        placeholder->setParent(nullptr);
        placeholder->deleteLater();
    }
    container->hide();
    container->setParent(nullptr);
    container->deleteLater();
    if (isScrollView(view))
        setScrollEnabled(view, view->property(kOriginalScrollEnabled).toBool());
}

} // namespace UIViewQVPlaceholderView
