#include "ui/UIViewQVPlaceholderView.h"

#include "platform/Dispatch.h"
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

QAbstractScrollArea *scrollView(QWidget *host) { return qobject_cast<QAbstractScrollArea *>(host); }

// Where the cover goes: the visible content area of a scroll view, else the host.
QWidget *coverParent(QWidget *host)
{
    if (QAbstractScrollArea *scroll = scrollView(host))
        return scroll->viewport();
    return host;
}

bool isScrollEnabled(QAbstractScrollArea *scroll)
{
    const QVariant v = scroll->property(kScrollEnabled);
    return v.isValid() ? v.toBool() : true;
}

// Views that know "scrollEnabled" take it as a property; for other scroll areas the
// cover swallows wheel and drag input, and the scroll bars are switched off.
void setScrollEnabled(QAbstractScrollArea *scroll, bool on)
{
    scroll->setProperty(kScrollEnabled, on);
    if (scroll->metaObject()->indexOfProperty(kScrollEnabled) < 0) {
        scroll->verticalScrollBar()->setEnabled(on);
        scroll->horizontalScrollBar()->setEnabled(on);
    }
}

void layoutHost(QWidget *host)
{
    host->ensurePolished();
    if (host->layout())
        host->layout()->activate();
}

void showOnMain(QWidget *host, QWidget *customView, const QMarginsF &edgeInset, std::function<void()> tapHandle)
{
    layoutHost(host);
    WPPlaceholderContainer *container = wp_placeholderContainer(host);
    if (QAbstractScrollArea *scroll = scrollView(host)) {
        // A second show keeps the setting from before the first.
        if (container && container->parentWidget())
            setScrollEnabled(scroll, scroll->property(kOriginalScrollEnabled).toBool());
        scroll->setProperty(kOriginalScrollEnabled, isScrollEnabled(scroll));
        setScrollEnabled(scroll, false);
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

}  // namespace

WPPlaceholderContainer *wp_placeholderContainer(QWidget *view)
{
    if (!view)
        return nullptr;
    const auto found = coverParent(view)->findChildren<WPPlaceholderContainer *>(QString(), Qt::FindDirectChildrenOnly);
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
    QVPlaceholderView *placeholder = QVPlaceholderView::placeholderWithType(type, title, std::move(tapHandle));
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
    if (QAbstractScrollArea *scroll = scrollView(view))
        setScrollEnabled(scroll, scroll->property(kOriginalScrollEnabled).toBool());
}

}  // namespace UIViewQVPlaceholderView
